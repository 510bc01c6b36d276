// What a screen reader learns of the wizard, asked in this process as the
// toolkit's bridge asks: the role, name, states and value of the window and
// of each control, the page's texts with the buttons, and a radio button's
// press action, which goes through the framework.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>

#include <map>

#include "QtWizardRun.h"
#include "WizardBundle.h"
#include "app/Options.h"
#include "ui/LWindow.h"

namespace {

// A snapshot of what the accessibility interface reports for one object. A default-constructed
// Heard has NoRole, an empty name and every flag false. The defaulted == lets EXPECT_EQ compare
// whole maps of snapshots field by field.
struct Heard {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    bool focused = false;
    bool isDefault = false;
    bool checkable = false;
    bool checked = false;
    bool readOnly = false;

    bool operator==(const Heard&) const = default;
};

// Googletest finds this overload by argument-dependent lookup and uses it to print a Heard in
// failure messages.
void PrintTo(const Heard& heard, std::ostream* out)
{
    *out << "role " << heard.role << " \"" << heard.name.toStdString() << "\"" << (heard.focused ? " focused" : "")
         << (heard.isDefault ? " default" : "") << (heard.checkable ? " checkable" : "")
         << (heard.checked ? " checked" : "") << (heard.readOnly ? " read-only" : "");
}

Heard heardOf(QObject* object)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    // An object without an accessibility interface yields the default Heard.
    if (!accessible)
        return {};
    QAccessible::State state = accessible->state();
    // The brace order follows the field order: role, name, focused, isDefault, checkable, checked,
    // readOnly.
    return {accessible->role(), accessible->text(QAccessible::Name), bool(state.focused), bool(state.defaultButton),
            bool(state.checkable), bool(state.checked), bool(state.readOnly)};
}

Heard heardOf(qtui::WindowView& wizard, PaneIDT id)
{
    return heardOf(wizard.widgetOf(wizard.frameworkWindow().FindPaneByID(id)));
}

QString descriptionOf(qtui::WindowView& wizard, PaneIDT id)
{
    QWidget* widget = wizard.widgetOf(wizard.frameworkWindow().FindPaneByID(id));
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

} // namespace

TEST(QtScreenReader, HearsTheRoleNameAndStateOfTheWindowAndEveryControl)
{
    using R = QAccessible::Role;
    struct Page {
        const char* name;
        std::vector<std::string> arguments;
        std::map<PaneIDT, Heard> expected;
    };
    // Arguments "2" and "4" start the wizard on the licence or the restart page. The expected
    // names are the string keys, since this bundle's texts come out as their keys. For example,
    // {Button, "ACCEPT", true, true} means focused and default, and the last flag set on 1003 and
    // 1002 means read-only.
    const Page pages[] = {
        {"licence",
         {"2", "INSTALL"},
         {{1003, {R::StaticText, "INSTALL_LICENSE_TITLE", false, false, false, false, true}},
          {1002, {R::EditableText, "INSTALL_LICENSE_STR", false, false, false, false, true}},
          {1050, {R::Button, "CANCEL"}},
          {1051, {R::Button, "ACCEPT", true, true}}}},
        {"restart",
         {"4", "INSTALL"},
         {{1005, {R::RadioButton, "REBOOT_NOW", false, false, true, false}},
          {1006, {R::RadioButton, "REBOOT_LATER", false, false, true, true}},
          {1050, {R::Button, "CANCEL"}},
          {1051, {R::Button, "FINISH", true, true}}}},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        WizardBundle bundle;
        Heard window;
        std::map<PaneIDT, Heard> heard;
        runWithQt(bundle, page.arguments,
                  {[&](qtui::WindowView& wizard) {
                       // The window and each listed pane are read in one step, while the page is
                       // shown; the click on 1050 afterwards ends the run.
                       window = heardOf(&wizard);
                       for (const auto& [id, expected] : page.expected)
                           heard[id] = heardOf(wizard, id);
                   },
                   click(1050)});
        // The window has the Window role, the caption as its name, and no state flags.
        EXPECT_EQ(window, (Heard{QAccessible::Window, "CAPTION"}));
        EXPECT_EQ(heard, page.expected);
    }
}

// The description of pane 1051 joins the page's title and text with the radio choice. It is read
// once before and once after the press, so the test shows the description follows the choice.
TEST(QtScreenReader, TheButtonsCarryThePagesTextsAndTheChoiceTheArrowsMade)
{
    WizardBundle bundle;
    QString atFirst, afterPress;
    runWithQt(bundle, {"4", "INSTALL"},
              {[&](qtui::WindowView& wizard) { atFirst = descriptionOf(wizard, 1051); },
               [](qtui::WindowView& wizard) {
                   // A screen reader's press of the radio button asks the framework.
                   QWidget* now = wizard.widgetOf(wizard.frameworkWindow().FindPaneByID(1005));
                   // The press goes through the accessibility action interface, not a mouse event.
                   // The expected "value 1005 1" event shows the framework set the radio button.
                   QAccessible::queryAccessibleInterface(now)->actionInterface()->doAction(
                       QAccessibleActionInterface::pressAction());
               },
               [&](qtui::WindowView& wizard) { afterPress = descriptionOf(wizard, 1051); }, click(1050)});
    // At first REBOOT_LATER is chosen, matching the checked state of 1006 in the first test.
    EXPECT_EQ(atFirst, "INSTALL_REBOOT_TITLE INSTALL_REBOOT_STR Chosen with the arrow keys: REBOOT_LATER");
    EXPECT_EQ(afterPress, "INSTALL_REBOOT_TITLE INSTALL_REBOOT_STR Chosen with the arrow keys: REBOOT_NOW");
    EXPECT_TRUE(containsInOrder(bundle.events(), {"page 4", "value 1005 1", "quit"}));
}
