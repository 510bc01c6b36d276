/*
 * Runs the framework's windows in the terminal. An event wait reads keys and turns them into
 * posted framework input, and a full repaint follows whenever a change is flagged. The same code
 * also handles the menu bar, note alerts and lending the terminal to others. Most notifications
 * only set changed, and WaitNextEvent redraws before and after reading keys when it is set. Keys
 * go to the front window, or to the application when there is none; arrows, Space and paging keys
 * also act on that window's radios, default button and first text view. The terminal is held while
 * a window shows and given back once the last one closes.
 */
#include "ui/text/TextBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/Environment.h"
#include "core/TerminalOwner.h"
#include "ui/LApplication.h"
#include "ui/LPushButton.h"
#include "ui/LRadioButton.h"
#include "ui/LTextEditView.h"
#include "ui/LThread.h"
#include "ui/LWindow.h"
#include "ui/text/AlertBox.h"
#include "ui/text/CellText.h"
#include "ui/text/OwnTexts.h"
#include "ui/text/ShownPanes.h"

namespace textui {

namespace {

constexpr SInt16 noteAlertID = 130;
constexpr std::chrono::milliseconds scriptPace(1200);
constexpr int alertWaitMilliseconds = 100;

using Clock = std::chrono::steady_clock;

// The title a window without one of its own carries: the title of the first
// titled window of the program, else the program's name.
std::wstring programCaption()
{
    for (LWindow* window : LWindow::OpenWindows()) {
        if (!window->DescriptorText().empty())
            return shownText(window->DescriptorText());
    }
    return applicationName();
}

std::wstring titleOf(const LWindow& window)
{
    return window.DescriptorText().empty() ? programCaption() : shownText(window.DescriptorText());
}

int millisecondsUntil(Clock::time_point moment)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(moment - Clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

bool dismissesAlert(const Key& key)
{
    switch (key.action) {
    case KeyAction::Return:
    case KeyAction::Enter:
    case KeyAction::Escape:
    case KeyAction::Interrupt:
    case KeyAction::Space: return true;
    default: return false;
    }
}

void drawTooSmall(Canvas& canvas)
{
    std::wstring message = wide(ownText("TEXT_TERMINAL_TOO_SMALL_NOW",
                                        "Make the terminal at least ^0 columns wide and ^1 rows high to see the "
                                        "installer: it has ^2 columns and ^3 rows now.",
                                        {std::to_string(Terminal::kLeastColumns), std::to_string(Terminal::kLeastRows),
                                         std::to_string(canvas.columns()), std::to_string(canvas.rows())}));
    // The message is wrapped to the width minus one column on each side and centred vertically. It
    // is drawn alone, without any window or menu.
    std::vector<std::wstring> lines = fit(message, std::max(1, canvas.columns() - 2), canvas.rows());
    int top = std::max(0, (canvas.rows() - int(lines.size())) / 2);
    for (std::size_t line = 0; line < lines.size(); ++line)
        canvas.put(top + int(line), 1, lines[line], Canvas::bold);
}

// The frame's top, then its left: the order in which a person reads panes.
bool readBefore(LPane* one, LPane* other)
{
    Rect first;
    Rect second;
    one->CalcLocalFrameRect(first);
    other->CalcLocalFrameRect(second);
    // Panes with the same top are ordered left first. This orders a radio group as it is read, not
    // as its panes are listed.
    return first.top != second.top ? first.top < second.top : first.left < second.left;
}

} // namespace

TextBackend::TextBackend(std::string& refusal)
{
    refusal = terminal.open();
    // The terminal-owner hooks are set only when the terminal opened, so it can be lent only then.
    if (refusal.empty())
        platform::TerminalOwner::set([this] { lendTerminal(); }, [this] { takeTerminalBack(); });
}

TextBackend::~TextBackend()
{
    platform::TerminalOwner::set({}, {});
}

void TextBackend::Register()
{
    ToolboxBackend::RegisterFactory("text", []() -> std::unique_ptr<ToolboxBackend> {
        std::string refusal;
        auto backend = std::make_unique<TextBackend>(refusal);
        if (refusal.empty())
            return backend;
        // Nothing to show the installer on: said as a setting that cannot be
        // used is, before any window opens.
        backend.reset();
        std::fprintf(stderr, "%s\n", refusal.c_str());
        std::fflush(stderr);
        // _Exit runs no destructors or atexit handlers. That is why the backend was released
        // above: doing so gives the terminal back and clears the owner hooks.
        std::_Exit(platform::Environment::kExitBadSetting);
    });
}

CellGeometry TextBackend::geometry() const
{
    return CellGeometry(terminal.rows(), terminal.columns(), reference);
}

void TextBackend::draw(const AlertBox* alert)
{
    if (!terminal.isHeld() || terminal.isGone())
        return;
    // Every draw clears and paints everything, so one call covers all the changes flagged so far.
    changed = false;
    Canvas canvas;
    canvas.clear();
    if (!terminal.isLargeEnough()) {
        drawTooSmall(canvas);
        canvas.show();
        return;
    }
    CellGeometry cells = geometry();
    LWindow* front = LWindow::FrontWindow();
    // Menu items are enabled by the front window's commander chain, or by the application's when
    // no window is open.
    LCommander* target = front ? static_cast<LCommander*>(front) : LApplication::GetApplication();
    // The note that the work cannot be stopped lasts while the work does, in
    // the window behind the others (the wizard's).
    if (LThread::CountWorkers() == 0)
        refusalShown = false;
    std::wstring note = refusalShown ? wide(ownText("TEXT_QUIT_REFUSED", "The work in progress cannot be stopped. "
                                                                         "Please wait until it has finished."))
                                     : std::wstring();
    WindowPainter painter(canvas, cells, scrolls);
    std::vector<LWindow*> windows = LWindow::OpenWindows();
    // The list is walked from its end, so its first window is painted last and lies on top of the
    // others.
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if (!(*window)->IsVisible())
            continue;
        painter.draw(**window, titleOf(**window), note);
        note.clear();
    }
    menu.draw(canvas, target);
    if (alert)
        alert->draw(canvas, cells);
    canvas.show();
}

void TextBackend::WaitNextEvent(LApplication& application, UInt32 ticks)
{
    // Ticks are sixtieths of a second, so 30 ticks give 500 ms. The wait is cut short by the next
    // thread's wake time.
    Clock::time_point until = std::min(Clock::now() + std::chrono::milliseconds(ticks * 1000 / 60),
                                       LThread::NextWakeTime());
    if (terminal.isGone() && LThread::CountWorkers() == 0 && !application.IsQuitRequested()) {
        // Nobody sees the terminal or types on it any more: the run ends
        // where it is, once no work is going on.
        application.PostInput(InputEvent::menuCommand(cmd_Quit));
        return;
    }
    if (!terminal.isHeld() || terminal.isGone()) {
        // Nothing shows: the terminal is not read.
        if (!LThread::AnyWorkerReady())
            std::this_thread::sleep_until(until);
        return;
    }
    if (terminal.followSize())
        changed = true;
    if (changed)
        draw();
    if (script.postNext(application, scriptPace))
        return;
    // A worker that can run gets its turn at once. One key at a time goes to
    // the framework: the next one is read once the framework has taken it,
    // so that Space presses the button that Tab has just marked.
    int wait = LThread::AnyWorkerReady() ? 0 : millisecondsUntil(until);
    // Only the first read waits; later reads take keys already typed. The loop stops as soon as a
    // key posts input.
    for (std::optional<TerminalKey> key = terminal.nextKey(wait); key; key = terminal.nextKey(0)) {
        if (onKey(keyOf(*key)))
            break;
    }
    if (changed)
        draw();
}

bool TextBackend::onKey(const Key& key)
{
    // posted tells WaitNextEvent whether this key sent anything, so that it stops reading keys
    // there.
    posted = false;
    if (key.action == KeyAction::Resize) {
        changed = true;
        return false;
    }
    LWindow* front = LWindow::FrontWindow();
    LCommander* target = front ? static_cast<LCommander*>(front) : LApplication::GetApplication();
    // While the menu is open it takes every key, and any such key needs a redraw.
    if (menu.isOpen()) {
        changed = true;
        std::optional<CommandT> command = target ? menu.onKey(key, *target) : std::nullopt;
        if (command)
            post(InputEvent::menuCommand(*command), front);
        return posted;
    }
    // Quit is honoured even with a too-small terminal or no window.
    if (key.action == KeyAction::Quit) {
        post(InputEvent::menuCommand(cmd_Quit), front);
        return true;
    }
    // A terminal too small to show the wizard takes no keys but Quit: a
    // person cannot see what they would do.
    if (!terminal.isLargeEnough() || !front)
        return false;
    if (key.action == KeyAction::Menu) {
        menu.show(*target);
        changed = true;
        return false;
    }
    // The key goes to the framework as a key event and then also acts on the window's controls,
    // and both steps may post.
    if (std::optional<EventRecord> event = keyDownEvent(key)) {
        InputEvent input = InputEvent::key(UInt8(event->message & charCodeMask), event->what);
        input.event.modifiers = event->modifiers;
        post(input, front);
    }
    actOnControls(*front, key);
    return posted;
}

void TextBackend::actOnControls(LWindow& window, const Key& key)
{
    switch (key.action) {
    case KeyAction::Space: pressMarkedButton(window); break;
    case KeyAction::Up:
    case KeyAction::Left:
    case KeyAction::Down:
    case KeyAction::Right: {
        bool forward = key.action == KeyAction::Down || key.action == KeyAction::Right;
        // Arrows choose among radio buttons when the window shows any. Without radios, Up and Down
        // scroll text and Left and Right do nothing more here.
        if (shownPanesOf<LRadioButton>(window).empty()) {
            if (key.action == KeyAction::Up || key.action == KeyAction::Down)
                scrollText(window, key.action);
        } else {
            turnOnNextRadio(window, forward);
        }
        break;
    }
    case KeyAction::PageUp:
    case KeyAction::PageDown:
    case KeyAction::Home:
    case KeyAction::End: scrollText(window, key.action); break;
    default: break;
    }
}

void TextBackend::pressMarkedButton(LWindow& window)
{
    for (LPushButton* button : shownPanesOf<LPushButton>(window)) {
        // Space clicks the first shown pane that is both the default button and enabled. Nothing
        // happens when there is no such pane.
        if (button->IsDefaultButton() && button->IsEnabled()) {
            post(InputEvent::click(button->GetPaneID()), &window);
            return;
        }
    }
}

void TextBackend::turnOnNextRadio(LWindow& window, bool forward)
{
    std::vector<LRadioButton*> all = shownPanesOf<LRadioButton>(window);
    std::erase_if(all, [](LRadioButton* radio) { return !radio->IsEnabled(); });
    if (all.empty())
        return;
    auto on = std::find_if(all.begin(), all.end(), [](LRadioButton* radio) { return radio->GetValue() != 0; });
    // The group is that of the radio that is on, else that of the first enabled radio, and only
    // that group is cycled.
    SInt32 group = (on == all.end() ? all.front() : *on)->GetGroup();
    std::vector<LRadioButton*> inGroup;
    std::copy_if(all.begin(), all.end(), std::back_inserter(inGroup),
                 [group](LRadioButton* radio) { return radio->GetGroup() == group; });
    std::sort(inGroup.begin(), inGroup.end(), readBefore);
    auto at = std::find_if(inGroup.begin(), inGroup.end(), [](LRadioButton* radio) { return radio->GetValue() != 0; });
    auto count = std::ptrdiff_t(inGroup.size());
    // With three radios and the third on, forward gives (2 + 1) % 3 = 0 and backward gives (2 + 2)
    // % 3 = 1. With none on, forward takes the first and backward the last.
    std::ptrdiff_t next = at == inGroup.end() ? (forward ? 0 : count - 1)
                                              : ((at - inGroup.begin()) + (forward ? 1 : count - 1)) % count;
    // A click is posted only to turn on a radio that is off, so a group of one takes no click.
    if (inGroup[std::size_t(next)]->GetValue() == 0)
        post(InputEvent::click(inGroup[std::size_t(next)]->GetPaneID()), &window);
}

void TextBackend::scrollText(LWindow& window, KeyAction action)
{
    std::vector<LTextEditView*> views = shownPanesOf<LTextEditView>(window);
    if (views.empty())
        return;
    // Only the first shown text view scrolls. Its offset is kept per view across draws.
    TextScroll& scroll = scrolls[views.front()];
    // A page moves one line less than it shows, and at least one line: with 10 lines shown,
    // PageDown moves 9.
    int page = std::max(1, scroll.page - 1);
    switch (action) {
    case KeyAction::Up: scroll.offset -= 1; break;
    case KeyAction::Down: scroll.offset += 1; break;
    case KeyAction::PageUp: scroll.offset -= page; break;
    case KeyAction::PageDown: scroll.offset += page; break;
    case KeyAction::Home: scroll.offset = 0; break;
    case KeyAction::End: scroll.offset = scroll.lines; break;
    default: break;
    }
    // End sets the offset to the line count, and the clamp brings it back: 50 lines with 10 shown
    // end at 40. Fewer lines than the page keep the offset at 0.
    scroll.offset = std::clamp(scroll.offset, 0, std::max(0, scroll.lines - scroll.page));
    changed = true;
}

void TextBackend::post(InputEvent input, LWindow* window)
{
    input.window = window;
    if (LApplication* application = LApplication::GetApplication())
        application->PostInput(input);
    posted = true;
}

void TextBackend::NoteAlert(const std::string& text)
{
    // The alert takes the terminal even when no window holds it. It stays until a dismissing key
    // comes while the terminal is large enough to show it.
    AlertBox alert(noteAlertID, text, programCaption());
    terminal.take();
    menu.hide();
    draw(&alert);
    // An unattended run has nobody to answer the alert: it is dismissed at
    // once, as in the headless backend.
    while (!script.isRunning() && terminal.isHeld() && !terminal.isGone()) {
        std::optional<TerminalKey> key = terminal.nextKey(alertWaitMilliseconds);
        bool redraw = terminal.followSize();
        if (key) {
            Key pressed = keyOf(*key);
            if (dismissesAlert(pressed) && terminal.isLargeEnough())
                break;
            redraw = redraw || pressed.action == KeyAction::Resize;
        }
        if (redraw)
            draw(&alert);
    }
    // Keys typed on while the alert was up (a held Return) are not taken for
    // the wizard's.
    terminal.discardTypedAhead();
    // The next turn repaints whatever the alert covered, and with no window open the terminal goes
    // back.
    changed = true;
    giveBackWhenNothingShows();
}

void TextBackend::WindowShown(LWindow& window)
{
    // The first shown window's frame size is kept as the reference for the cell geometry, and a
    // zero width marks it as unset.
    if (reference.width == 0)
        reference = window.GetFrameSize();
    terminal.take();
    changed = true;
}

void TextBackend::WindowClosed(LWindow& window)
{
    // Scroll positions of text views in the closed window are dropped, so no entry is left for
    // them.
    std::erase_if(scrolls, [&window](const auto& entry) { return entry.first->GetWindow() == &window; });
    changed = true;
    giveBackWhenNothingShows();
}

void TextBackend::PaneChanged(LPane& /*pane*/)
{
    changed = true;
}

void TextBackend::QuitRefused()
{
    refusalShown = true;
    changed = true;
}

void TextBackend::giveBackWhenNothingShows()
{
    if (!LWindow::OpenWindows().empty())
        return;
    // The menu is closed so that it is not shown open when a window next takes the terminal.
    menu.hide();
    terminal.giveBack();
}

void TextBackend::lendTerminal()
{
    // Whether the terminal was held is kept, so only a terminal held before the loan is taken back
    // and repainted.
    heldBeforeLoan = terminal.isHeld();
    terminal.giveBack();
}

void TextBackend::takeTerminalBack()
{
    if (!heldBeforeLoan)
        return;
    terminal.take();
    draw();
}

} // namespace textui
