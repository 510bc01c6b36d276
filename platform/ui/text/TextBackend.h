#pragma once
// The backend that draws the wizard in a terminal with ncurses, for a person
// over ssh or at a console. The framework's windows are drawn as boxes over
// one another (the wizard, the About box), the alert as a box over them, the
// application menu in the top line (F10). Every key is first a key-down
// event for the wizard, which decides what Return, Enter, Tab and Escape do;
// beside that, Space presses the marked (default) button, the arrow keys
// turn on the next radio button of a group or scroll the licence with Page
// Up, Page Down, Home and End. A terminal resized is drawn anew; one smaller
// than 80 by 24 shows only what to do about it.
// The action script is taken as with Qt on a screen (at a pace a person can
// follow); while it runs an alert is dismissed at once, once it has run out
// the terminal is the person's. The terminal is held only while a window or
// an alert is open: given back, its modes are restored and nothing reads it,
// so a program it starts (a relaunched installer, sudo asking for a
// password) has it to itself.

#include <memory>

#include "ui/Events.h"
#include "ui/PacedScript.h"
#include "ui/ToolboxBackend.h"
#include "ui/text/KeyMap.h"
#include "ui/text/MenuLine.h"
#include "ui/text/Terminal.h"
#include "ui/text/WindowPainter.h"

namespace textui {

class TextBackend : public ToolboxBackend {
public:
    // Takes the terminal; `refusal` is set (and the terminal not held) when
    // the wizard cannot be drawn on it.
    explicit TextBackend(std::string& refusal);
    ~TextBackend() override;

    void WaitNextEvent(LApplication& application, UInt32 ticks) override;
    void NoteAlert(const std::string& text) override;
    void WindowShown(LWindow& window) override;
    void WindowClosed(LWindow& window) override;
    void PaneChanged(LPane& pane) override;
    void QuitRefused() override;

    // Registers the backend under the PLATFORM_UI name "text".
    static void Register();

private:
    void draw(const class AlertBox* alert = nullptr);
    CellGeometry geometry() const;
    // Takes one key; true when it gave the framework input.
    bool onKey(const Key& key);
    void actOnControls(LWindow& window, const Key& key);
    void pressMarkedButton(LWindow& window);
    void turnOnNextRadio(LWindow& window, bool forward);
    void scrollText(LWindow& window, KeyAction action);
    void post(InputEvent input, LWindow* window);
    void lendTerminal();
    void takeTerminalBack();
    void giveBackWhenNothingShows();

    Terminal terminal;
    MenuLine menu;
    TextScrolls scrolls;
    SDimension16 reference{0, 0};
    bool changed = true;
    bool posted = false;
    bool refusalShown = false;
    bool heldBeforeLoan = false;
    PacedScript script;
};

} // namespace textui
