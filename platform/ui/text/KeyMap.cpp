/*
 * Turns keys read from curses into KeyAction values, then into Mac-style keyDown EventRecords.
 * keyOf chooses by whether curses gave a function-key code or a character. keyDownEvent looks up
 * the Mac character code for the action. Actions without a code (None, Quit, Menu, Resize) give no
 * event, so the caller handles them itself.
 */
#include "ui/text/KeyMap.h"

#include <curses.h>

#include <map>

#include "ui/MacText.h"

namespace textui {

namespace {

// Set in an event's modifiers only for BackTab, so Shift-Tab reaches the wizard as Tab with Shift.
enum : UInt16 { shiftKey = 0x0200 };

constexpr wint_t controlC = 3;
constexpr wint_t controlQ = 17;
constexpr wint_t escape = 27;
constexpr wint_t deleteKey = 127;

Key codeKey(wint_t code)
{
    // Any curses code not listed here becomes None.
    static const std::map<wint_t, KeyAction> actions = {
        {KEY_ENTER, KeyAction::Enter}, {KEY_BTAB, KeyAction::BackTab}, {KEY_UP, KeyAction::Up},
        {KEY_DOWN, KeyAction::Down},   {KEY_LEFT, KeyAction::Left},    {KEY_RIGHT, KeyAction::Right},
        {KEY_PPAGE, KeyAction::PageUp}, {KEY_NPAGE, KeyAction::PageDown}, {KEY_HOME, KeyAction::Home},
        {KEY_END, KeyAction::End},     {KEY_F(10), KeyAction::Menu},   {KEY_RESIZE, KeyAction::Resize},
    };
    auto found = actions.find(code);
    return {found == actions.end() ? KeyAction::None : found->second, 0};
}

Key characterKey(wint_t character)
{
    switch (character) {
    case '\r':
    // Both carriage return and line feed are Return.
    case '\n': return {KeyAction::Return, 0};
    case '\t': return {KeyAction::Tab, 0};
    case escape: return {KeyAction::Escape, 0};
    case controlC: return {KeyAction::Interrupt, 0};
    case controlQ: return {KeyAction::Quit, 0};
    case ' ': return {KeyAction::Space, 0};
    default: break;
    }
    // Other control characters and DEL give a key with action None.
    if (character < ' ' || character == deleteKey)
        return {};
    return {KeyAction::Character, wchar_t(character)};
}

std::optional<UInt8> characterCode(const Key& key)
{
    // Interrupt gives 27 like Escape, while Enter and Return give different codes.
    static const std::map<KeyAction, UInt8> codes = {
        {KeyAction::Return, 13},  {KeyAction::Enter, 3},     {KeyAction::Tab, 9},     {KeyAction::BackTab, 9},
        {KeyAction::Escape, 27},  {KeyAction::Interrupt, 27}, {KeyAction::Space, 32},  {KeyAction::Left, 28},
        {KeyAction::Right, 29},   {KeyAction::Up, 30},       {KeyAction::Down, 31},   {KeyAction::PageUp, 11},
        {KeyAction::PageDown, 12}, {KeyAction::Home, 1},     {KeyAction::End, 4},
    };
    if (key.action == KeyAction::Character)
        return macText::toMacRoman(char32_t(key.character));
    auto found = codes.find(key.action);
    if (found == codes.end())
        return std::nullopt;
    return found->second;
}

} // namespace

Key keyOf(const TerminalKey& key)
{
    return key.isCode ? codeKey(key.value) : characterKey(key.value);
}

std::optional<EventRecord> keyDownEvent(const Key& key)
{
    std::optional<UInt8> code = characterCode(key);
    if (!code)
        return std::nullopt;
    EventRecord event;
    event.what = keyDown;
    event.message = *code;
    // Only BackTab carries a modifier; every other key has none.
    event.modifiers = key.action == KeyAction::BackTab ? UInt16(shiftKey) : UInt16(0);
    return event;
}

} // namespace textui
