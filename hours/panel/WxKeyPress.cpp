/*
 * Translates a toolkit key event into a KeyPress: the three modifiers are copied, and arrows,
 * paging keys, Home, Escape, Enter, Space and Tab are mapped, each with its keypad twin where one
 * exists. Letters and digits become an upper-case character. Any other code leaves the key at
 * KeyPress's default.
 */
#include "hours/panel/WxKeyPress.h"

#include <wx/event.h>

KeyPress pressOf(const wxKeyEvent& event) {
    KeyPress press;
    press.ctrl = event.ControlDown();
    press.alt = event.AltDown();
    press.shift = event.ShiftDown();
    const int code = event.GetKeyCode();
    switch (code) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        press.key = Key::Left;
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        press.key = Key::Right;
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        press.key = Key::Up;
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        press.key = Key::Down;
        break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        press.key = Key::PageUp;
        break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        press.key = Key::PageDown;
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        press.key = Key::Home;
        break;
    case WXK_ESCAPE:
        press.key = Key::Escape;
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        press.key = Key::Enter;
        break;
    case WXK_SPACE:
        press.key = Key::Space;
        break;
    case WXK_TAB:
        press.key = Key::Tab;
        break;
    default:
        // Lower-case codes are folded to upper case, so 'q' (113) gives 'Q' (81), and a letter
        // matches whether Shift is down or not.
        if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
            press.key = Key::Character;
            press.character = static_cast<char>(code);
        } else if (code >= 'a' && code <= 'z') {
            press.key = Key::Character;
            press.character = static_cast<char>(code - 'a' + 'A');
        }
        break;
    }
    return press;
}
