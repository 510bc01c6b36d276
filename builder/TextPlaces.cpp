/*
 * Holds the table of panels. Each entry gives a name for messages, the window and page, which
 * system generations show it, and the pane that shows each key. panelsShown filters the table by
 * the payload's generations and keeps the table's order. The welcome panel and the removal
 * confirmation appear twice, once with the OS X texts and once with the OS 9 texts, so a payload
 * of both generations lays out both.
 */
#include "builder/TextPlaces.h"

namespace {

// The window resources the panels name. The wizard's panels are numbered pages of one window; the
// About box has page 0, a window without pages.
constexpr ResIDT wizard = 128;
constexpr ResIDT aboutBox = 138;
// Named so that the onOsx and onOs9 columns of the table read as words.
constexpr bool yes = true, no = false;

// The order decides where a cut text is reported: the text room check warns at the first panel
// here that cuts it. The VERSION pane sets followedByVersion.
const PanelTexts panels[] = {
    {"the welcome panel", wizard, 1, yes, no,
     {{1003, "INSTALL_WELCOME_TITLE"}, {1011, "INSTALL_WELCOME_STR1_OSX"}, {1012, "INSTALL_WELCOME_STR2_OSX"},
      {1050, "CANCEL"}, {1051, "NEXT"}}},
    {"the welcome panel", wizard, 1, no, yes,
     {{1003, "INSTALL_WELCOME_TITLE"}, {1011, "INSTALL_WELCOME_STR1_OS9"}, {1012, "INSTALL_WELCOME_STR2_OS9"},
      {1050, "CANCEL"}, {1051, "NEXT"}}},
    {"the licence panel", wizard, 2, yes, yes,
     {{1003, "INSTALL_LICENSE_TITLE"}, {1013, "INSTALL_LICENSE_STR"}, {1050, "CANCEL"}, {1051, "ACCEPT"}}},
    {"the installing panel", wizard, 3, yes, yes,
     {{1003, "INSTALL_TITLE"}, {1014, "INSTALL_STR"}, {1050, "CANCEL"}, {1051, "NEXT"}}},
    {"the restart panel after installing", wizard, 4, yes, no,
     {{1003, "INSTALL_REBOOT_TITLE"}, {1015, "INSTALL_REBOOT_STR"}, {1005, "REBOOT_NOW"}, {1006, "REBOOT_LATER"},
      {1050, "CANCEL"}, {1051, "FINISH"}}},
    {"the finish panel", wizard, 10, no, yes,
     {{1003, "INSTALL_FINISH_TITLE"}, {1028, "INSTALL_FINISH_STR"}, {1050, "CANCEL"}, {1051, "FINISH"}}},
    {"the installation error panel", wizard, 5, yes, yes,
     {{1003, "INSTALL_ERR_TITLE"}, {1016, "INSTALL_ERR_STR1"}, {1017, "INSTALL_ERR_STR2"}, {1050, "CANCEL"},
      {1051, "FINISH"}}},
    {"the removal confirmation", wizard, 6, yes, no,
     {{1003, "REMOVE_CONFIRM_TITLE"}, {1018, "REMOVE_CONFIRM_STR1_OSX"}, {1019, "REMOVE_CONFIRM_STR2_OSX"},
      {1008, "REMOVE_CONFIRM_YES"}, {1009, "REMOVE_CONFIRM_NO"}, {1050, "CANCEL"}, {1051, "NEXT"}}},
    {"the removal confirmation", wizard, 6, no, yes,
     {{1003, "REMOVE_CONFIRM_TITLE"}, {1018, "REMOVE_CONFIRM_STR1_OS9"}, {1019, "REMOVE_CONFIRM_STR2_OS9"},
      {1008, "REMOVE_CONFIRM_YES"}, {1009, "REMOVE_CONFIRM_NO"}, {1050, "CANCEL"}, {1051, "NEXT"}}},
    {"the removing panel", wizard, 7, yes, yes,
     {{1003, "REMOVE_TITLE"}, {1020, "REMOVE_STR"}, {1050, "CANCEL"}, {1051, "NEXT"}}},
    {"the restart panel after removing", wizard, 8, yes, yes,
     {{1003, "REMOVE_REBOOT_TITLE"}, {1021, "REMOVE_REBOOT_STR"}, {1005, "REBOOT_NOW"}, {1006, "REBOOT_LATER"},
      {1050, "CANCEL"}, {1051, "FINISH"}}},
    {"the removal error panel", wizard, 9, yes, yes,
     {{1003, "REMOVE_ERR_TITLE"}, {1022, "REMOVE_ERR_STR1"}, {1023, "REMOVE_ERR_STR2"}, {1050, "CANCEL"},
      {1051, "FINISH"}}},
    {"the About box", aboutBox, 0, yes, yes,
     {{1024, "CAPTION"}, {1025, "VERSION", true}, {1026, "DESCRIPTION"}, {1027, "COPYRIGHT"}}},
};

} // namespace

std::vector<PanelTexts> panelsShown(Generations generations)
{
    std::vector<PanelTexts> shown;
    for (const PanelTexts& panel : panels) {
        // A panel is kept when either of its generations is in the payload. Example: with only os9
        // set, the OS X welcome panel, the restart panel after installing and the OS X removal
        // confirmation are left out.
        if ((panel.onOsx && generations.osx) || (panel.onOs9 && generations.os9))
            shown.push_back(panel);
    }
    return shown;
}
