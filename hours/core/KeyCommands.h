#pragma once
// The week panel's keyboard without a window: which action a key press stands for where the focus
// is, what Escape does, how Tab wraps around the panel's stops (TabStops.h lists them), and the
// table of shortcuts that the tool tips and the user guide show.
#include <string>
#include <vector>

// The keys the panel reads; letters and digits carry their character (upper case).
enum class Key : int {
    Other = 0,
    Character = 1,
    Left = 2,
    Right = 3,
    Up = 4,
    Down = 5,
    PageUp = 6,
    PageDown = 7,
    Home = 8,
    Escape = 9,
    Enter = 10,
    Space = 11,
    Tab = 12,
};

struct KeyPress {
    Key key = Key::Other;
    char character = 0; // for Key::Character: 'A' ... 'Z', '0' ... '9'
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

// Where the keyboard focus is when the key is pressed.
enum class KeyPlace : int {
    Elsewhere = 0, // a button, the check box, the link
    DayField = 1,  // a row's day field
    TextField = 2, // the search box or a field of an entry editor
    ListArea = 3,  // the drawn rows of the list
    WeekBar = 4,   // the drawn days of the week bar
};

enum class KeyAction : int {
    None = 0, // the key goes on to the focused control
    Save,
    FocusSearch,
    PreviousWeek,
    NextWeek,
    PreviousDay,
    NextDay,
    Today,
    Timer,     // start or stop (adding its time) the timer of the focused row
    DropTimer, // stop the focused row's timer without adding its time
    Editor,    // open or close the focused row's entry editor
    TabRecent,
    TabAll,
    TabResults,
    Escape,       // close an open editor, else hide the window
    NextStop,     // Tab
    PreviousStop, // Shift+Tab
    NextDayField, // Enter in a day field
    PreviousRow,  // in the list area
    NextRow,
    PreviousPart, // in the list area: the row, its edit icon, its clock
    NextPart,
    Activate,        // in the list area or the week bar: what a click on the focused part does
    PreviousWeekDay, // in the week bar
    NextWeekDay,
    PreviousEditorPage, // the open entry editor's pages
    NextEditorPage,
    CopyLastWeek,
};

KeyAction keyAction(const KeyPress& press, KeyPlace place);

// Escape: an open editor closes first; otherwise the window is closed, which hides it to the
// tray (or iconises it where there is no tray), as its close button does.
enum class EscapeStep : int { CloseEditor = 0, CloseWindow = 1 };
EscapeStep escapeStep(bool editorOpen);

// Ctrl+T on a row: start its timer, or stop it and add its time; nothing in a locked week or on
// a row that cannot be booked.
enum class TimerStep : int { Nothing = 0, Start = 1, AddAndStop = 2 };
TimerStep timerStep(bool running, bool weekOpen, bool bookable);

// Tab order: the next of `count` stops after `current` (-1: none has the focus) in the given
// direction, wrapping around, skipping those `usable` says no to; -1 when none is usable.
int nextStop(const std::vector<bool>& usable, int current, bool forward);

// One shortcut as people read it: the keys ("Ctrl+S") and the translation key of what it does.
struct Shortcut {
    const char* keys;
    const char* actionKey;
};
// Every shortcut of the week panel in the order of the guide's table.
const std::vector<Shortcut>& weekPanelShortcuts();
// A control's tool tip: its text with the keys behind it, "Save (Ctrl+S)".
std::string withShortcut(const std::string& text, const char* keys);
