/*
 * Turns key presses into week-panel actions: keyAction refuses Ctrl and Alt together, handles Alt
 * itself for week and editor paging, hands Ctrl presses to ctrlAction and all other presses to
 * plainAction, which also looks at where the focus is. Beside it sit the small Escape and timer
 * decisions, the Tab wrap-around over the usable stops, and the fixed shortcut table used for tool
 * tips.
 */
#include "hours/core/KeyCommands.h"

namespace {

// Shift is only looked at for C and T, so Ctrl+Shift+S still saves and Ctrl+Shift+Page Up still
// goes to the previous day.
KeyAction ctrlAction(const KeyPress& press) {
    switch (press.key) {
    case Key::Character:
        switch (press.character) {
        case 'S':
            return KeyAction::Save;
        case 'F':
            return KeyAction::FocusSearch;
        case 'C':
            // Ctrl+C alone stays the text fields' copy.
            return press.shift ? KeyAction::CopyLastWeek : KeyAction::None;
        case 'T':
            return press.shift ? KeyAction::DropTimer : KeyAction::Timer;
        case 'E':
            return KeyAction::Editor;
        case '1':
            return KeyAction::TabRecent;
        case '2':
            return KeyAction::TabAll;
        case '3':
            return KeyAction::TabResults;
        default:
            return KeyAction::None;
        }
    case Key::PageUp:
        return KeyAction::PreviousDay;
    case Key::PageDown:
        return KeyAction::NextDay;
    case Key::Home:
        return KeyAction::Today;
    default:
        return KeyAction::None;
    }
}

// Keys without Ctrl or Alt, which depend on where the focus is.
KeyAction plainAction(const KeyPress& press, KeyPlace place) {
    // Escape and Tab are checked before Shift, so Shift+Escape still counts as Escape and
    // Shift+Tab goes backwards; any other shifted key is left to the focused control.
    if (press.key == Key::Escape) {
        return KeyAction::Escape;
    }
    if (press.key == Key::Tab) {
        return press.shift ? KeyAction::PreviousStop : KeyAction::NextStop;
    }
    if (press.shift) {
        return KeyAction::None;
    }
    // TextField and Elsewhere reach the default and get None, so their keys stay with the control.
    switch (place) {
    case KeyPlace::DayField:
        // Only Enter is taken here; arrows and Space in a day field stay with the field.
        return press.key == Key::Enter ? KeyAction::NextDayField : KeyAction::None;
    case KeyPlace::ListArea:
        switch (press.key) {
        case Key::Up:
            return KeyAction::PreviousRow;
        case Key::Down:
            return KeyAction::NextRow;
        case Key::Left:
            return KeyAction::PreviousPart;
        case Key::Right:
            return KeyAction::NextPart;
        case Key::Enter:
        case Key::Space:
            return KeyAction::Activate;
        default:
            return KeyAction::None;
        }
    case KeyPlace::WeekBar:
        switch (press.key) {
        case Key::Left:
            return KeyAction::PreviousWeekDay;
        case Key::Right:
            return KeyAction::NextWeekDay;
        case Key::Enter:
        case Key::Space:
            return KeyAction::Activate;
        default:
            return KeyAction::None;
        }
    default:
        return KeyAction::None;
    }
}

} // namespace

KeyAction keyAction(const KeyPress& press, KeyPlace place) {
    if (press.ctrl && press.alt) {
        return KeyAction::None;
    }
    if (press.alt) {
        // Alt+Shift is refused as a whole, so Alt+Shift+Left does not change the week.
        if (press.shift) {
            return KeyAction::None;
        }
        switch (press.key) {
        case Key::Left:
            return KeyAction::PreviousWeek;
        case Key::Right:
            return KeyAction::NextWeek;
        case Key::PageUp:
            return KeyAction::PreviousEditorPage;
        case Key::PageDown:
            return KeyAction::NextEditorPage;
        default:
            return KeyAction::None;
        }
    }
    if (press.ctrl) {
        return ctrlAction(press);
    }
    return plainAction(press, place);
}

EscapeStep escapeStep(bool editorOpen) {
    return editorOpen ? EscapeStep::CloseEditor : EscapeStep::CloseWindow;
}

TimerStep timerStep(bool running, bool weekOpen, bool bookable) {
    // The checks run in this order so that a running timer in a locked week still stops and adds
    // its time; a stopped timer in a locked week gets Nothing.
    if (!bookable) {
        return TimerStep::Nothing;
    }
    if (running) {
        // A timer started before the week was locked still gives its time back.
        return TimerStep::AddAndStop;
    }
    return weekOpen ? TimerStep::Start : TimerStep::Nothing;
}

int nextStop(const std::vector<bool>& usable, int current, bool forward) {
    const int count = static_cast<int>(usable.size());
    if (count == 0) {
        return -1;
    }
    int at = current;
    if (at < 0 || at >= count) {
        // A current stop outside the range starts just before the first stop (forward) or just
        // after the last (backward), so the first step lands on an end.
        at = forward ? -1 : count;
    }
    // The loop takes count steps, so the current stop is looked at last. For example, usable
    // {false, true, false, true} with current 3 going forward steps to 0 (skipped), then 1, which
    // is returned; if only stop 1 is usable and current is 1, the loop comes round to 1 again.
    for (int step = 0; step < count; ++step) {
        at = forward ? at + 1 : at - 1;
        if (at >= count) {
            at = 0;
        } else if (at < 0) {
            at = count - 1;
        }
        if (usable[static_cast<std::size_t>(at)]) {
            return at;
        }
    }
    return -1;
}

const std::vector<Shortcut>& weekPanelShortcuts() {
    // Built once on first use. The key strings are plain text, not derived from keyAction, so a
    // changed binding must be changed here as well.
    static const std::vector<Shortcut> shortcuts = {
        {"Ctrl+S", "kb_save"},
        {"Ctrl+F", "kb_search"},
        {"Alt+Left", "kb_previous_week"},
        {"Alt+Right", "kb_next_week"},
        {"Ctrl+Page Up", "kb_previous_day"},
        {"Ctrl+Page Down", "kb_next_day"},
        {"Ctrl+Home", "kb_today"},
        {"Ctrl+T", "kb_timer"},
        {"Ctrl+Shift+T", "kb_drop_timer"},
        {"Ctrl+E", "kb_editor"},
        {"Alt+Page Up", "kb_previous_page"},
        {"Alt+Page Down", "kb_next_page"},
        {"Ctrl+1", "kb_tab_recent"},
        {"Ctrl+2", "kb_tab_all"},
        {"Ctrl+3", "kb_tab_results"},
        {"Ctrl+Shift+C", "kb_copy_week"},
        {"Escape", "kb_escape"},
    };
    return shortcuts;
}

std::string withShortcut(const std::string& text, const char* keys) {
    return text + " (" + keys + ")";
}
