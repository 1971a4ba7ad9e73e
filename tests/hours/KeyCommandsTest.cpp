// The week panel's keyboard: which key does what where the focus is, Escape, Ctrl+T, the walk of
// Tab over the panel's stops and the shortcut texts.
#include "hours/core/KeyCommands.h"
#include "hours/core/RowParts.h"

#include "l10n/Translations.h"
#include "support/ShippedTexts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Builds a Character press with Ctrl held and Shift only when asked; Alt is left at KeyPress's
// default, so Ctrl+Alt chords over a letter need to be built by hand.
KeyPress ctrl(char c, bool shift = false) {
    KeyPress press;
    press.key = Key::Character;
    press.character = c;
    press.ctrl = true;
    press.shift = shift;
    return press;
}

// Builds a press of a named key; the modifiers come in the order Ctrl, Alt, Shift, so
// key(Key::Tab, false, false, true) is Shift+Tab and key(Key::Left, false, true) is Alt+Left.
KeyPress key(Key k, bool ctrlDown = false, bool altDown = false, bool shiftDown = false) {
    KeyPress press;
    press.key = k;
    press.ctrl = ctrlDown;
    press.alt = altDown;
    press.shift = shiftDown;
    return press;
}

// keyAction maps a press and the place that has the focus to one action, so the same press can
// differ by place: Enter gives NextDayField in a day field, Activate in the list or week bar, and
// None in the search box or on a button.
TEST(KeyCommands, EachKeyDoesItsActionWhereTheFocusIs) {
    // One row of the table; what is printed with any failed expectation so the failing chord can
    // be told apart from the others.
    struct Case {
        const char* what;
        KeyPress press;
        KeyPlace place;
        KeyAction action;
    } cases[] = {
        // The shortcuts hold wherever the focus is in the panel.
        {"Ctrl+S in a day field", ctrl('S'), KeyPlace::DayField, KeyAction::Save},
        {"Ctrl+S on a button", ctrl('S'), KeyPlace::Elsewhere, KeyAction::Save},
        {"Ctrl+F in the list", ctrl('F'), KeyPlace::ListArea, KeyAction::FocusSearch},
        {"Alt+Left", key(Key::Left, false, true), KeyPlace::DayField, KeyAction::PreviousWeek},
        {"Alt+Right", key(Key::Right, false, true), KeyPlace::TextField, KeyAction::NextWeek},
        {"Ctrl+PgUp", key(Key::PageUp, true), KeyPlace::DayField, KeyAction::PreviousDay},
        {"Alt+PgUp in an editor field", key(Key::PageUp, false, true), KeyPlace::TextField,
         KeyAction::PreviousEditorPage},
        {"Alt+PgDn", key(Key::PageDown, false, true), KeyPlace::ListArea,
         KeyAction::NextEditorPage},
        {"Ctrl+PgDn", key(Key::PageDown, true), KeyPlace::WeekBar, KeyAction::NextDay},
        {"Ctrl+Home in the search box", key(Key::Home, true), KeyPlace::TextField,
         KeyAction::Today},
        {"Ctrl+T", ctrl('T'), KeyPlace::DayField, KeyAction::Timer},
        {"Ctrl+Shift+T", ctrl('T', true), KeyPlace::ListArea, KeyAction::DropTimer},
        {"Ctrl+E", ctrl('E'), KeyPlace::DayField, KeyAction::Editor},
        {"Ctrl+1", ctrl('1'), KeyPlace::Elsewhere, KeyAction::TabRecent},
        {"Ctrl+2", ctrl('2'), KeyPlace::DayField, KeyAction::TabAll},
        {"Ctrl+3", ctrl('3'), KeyPlace::ListArea, KeyAction::TabResults},
        {"Ctrl+Shift+C in a day field", ctrl('C', true), KeyPlace::DayField,
         KeyAction::CopyLastWeek},
        {"Ctrl+Shift+C in the list", ctrl('C', true), KeyPlace::ListArea, KeyAction::CopyLastWeek},
        // Ctrl+C stays the text fields' copy.
        {"Ctrl+C in a day field", ctrl('C'), KeyPlace::DayField, KeyAction::None},
        {"Ctrl+C in the search box", ctrl('C'), KeyPlace::TextField, KeyAction::None},
        {"Escape in a field", key(Key::Escape), KeyPlace::TextField, KeyAction::Escape},
        {"Escape on a button", key(Key::Escape), KeyPlace::Elsewhere, KeyAction::Escape},
        {"Tab", key(Key::Tab), KeyPlace::DayField, KeyAction::NextStop},
        {"Shift+Tab", key(Key::Tab, false, false, true), KeyPlace::Elsewhere,
         KeyAction::PreviousStop},
        // Enter moves on only from a day field; elsewhere it stays the control's (search, button).
        {"Enter in a day field", key(Key::Enter), KeyPlace::DayField, KeyAction::NextDayField},
        {"Enter in the search box", key(Key::Enter), KeyPlace::TextField, KeyAction::None},
        {"Enter on a button", key(Key::Enter), KeyPlace::Elsewhere, KeyAction::None},
        {"Shift+Enter in a day field", key(Key::Enter, false, false, true), KeyPlace::DayField,
         KeyAction::None},
        // The drawn list: rows up and down, parts of a row left and right, activation.
        {"Up in the list", key(Key::Up), KeyPlace::ListArea, KeyAction::PreviousRow},
        {"Down in the list", key(Key::Down), KeyPlace::ListArea, KeyAction::NextRow},
        {"Left in the list", key(Key::Left), KeyPlace::ListArea, KeyAction::PreviousPart},
        {"Right in the list", key(Key::Right), KeyPlace::ListArea, KeyAction::NextPart},
        {"Space in the list", key(Key::Space), KeyPlace::ListArea, KeyAction::Activate},
        {"Enter in the list", key(Key::Enter), KeyPlace::ListArea, KeyAction::Activate},
        // The drawn week bar.
        {"Left in the week bar", key(Key::Left), KeyPlace::WeekBar, KeyAction::PreviousWeekDay},
        {"Right in the week bar", key(Key::Right), KeyPlace::WeekBar, KeyAction::NextWeekDay},
        {"Enter in the week bar", key(Key::Enter), KeyPlace::WeekBar, KeyAction::Activate},
        // Keys that stay the controls' own: arrows in a field move the caret.
        {"Left in a day field", key(Key::Left), KeyPlace::DayField, KeyAction::None},
        {"Up in a day field", key(Key::Up), KeyPlace::DayField, KeyAction::None},
        {"Space on a button", key(Key::Space), KeyPlace::Elsewhere, KeyAction::None},
        {"Home in the search box", key(Key::Home), KeyPlace::TextField, KeyAction::None},
        {"a plain letter",
         [] {
             // A letter with no modifier at all is built inline because ctrl() always sets Ctrl;
             // in a day field it must stay the field's own typing.
             KeyPress p;
             p.key = Key::Character;
             p.character = 'S';
             return p;
         }(),
         KeyPlace::DayField, KeyAction::None},
        {"Ctrl+Alt+Left (a desktop's workspace switch)", key(Key::Left, true, true),
         KeyPlace::ListArea, KeyAction::None},
        {"Alt+Shift+Left", key(Key::Left, false, true, true), KeyPlace::ListArea, KeyAction::None},
        {"Ctrl+4", ctrl('4'), KeyPlace::Elsewhere, KeyAction::None},
        {"Ctrl+Left (word left in a field)", key(Key::Left, true), KeyPlace::DayField,
         KeyAction::None},
        {"Alt+S (a mnemonic)",
         [] {
             // Built inline because neither helper sets Alt together with a character; Alt plus a
             // letter stays None so a control's mnemonic still works.
             KeyPress p;
             p.key = Key::Character;
             p.character = 'S';
             p.alt = true;
             return p;
         }(),
         KeyPlace::Elsewhere, KeyAction::None},
    };
    // Every case is checked even after a failure, and the streamed description names the one that
    // failed.
    for (const Case& c : cases) {
        EXPECT_EQ(keyAction(c.press, c.place), c.action) << c.what;
    }
}

// escapeStep takes whether an editor is open: an open editor is closed first, otherwise Escape
// closes the window.
TEST(KeyCommands, EscapeAndTimerSteps) {
    EXPECT_EQ(escapeStep(true), EscapeStep::CloseEditor);
    EXPECT_EQ(escapeStep(false), EscapeStep::CloseWindow);

    // Fields follow timerStep's argument order: whether a timer runs, whether the week is open,
    // whether the row has a booking id.
    struct Case {
        bool running, open, bookable;
        TimerStep step;
    } cases[] = {
        {false, true, true, TimerStep::Start},
        {true, true, true, TimerStep::AddAndStop},
        {false, false, true, TimerStep::Nothing}, // a locked week starts no timer
        {true, false, true, TimerStep::AddAndStop},
        {false, true, false, TimerStep::Nothing}, // no booking id: nothing to time
    };
    // The cases show that a running timer is always added and stopped, even in a locked week,
    // while a start needs both an open week and a bookable row.
    for (const Case& c : cases) {
        EXPECT_EQ(timerStep(c.running, c.open, c.bookable), c.step)
            << c.running << c.open << c.bookable;
    }
}

// nextStop returns the index of the next usable stop in the chosen direction, wrapping at either
// end, or -1 when none is usable; a current index of -1, or one past the end such as 7 among two
// stops, starts from outside, so forward gives the first usable and backward the last.
TEST(KeyCommands, TabWalksTheUsableStopsAndWrapsAround) {
    struct Case {
        std::vector<bool> usable;
        int current;
        bool forward;
        int next;
    } cases[] = {
        {{true, true, true}, 0, true, 1},
        {{true, true, true}, 2, true, 0},         // wraps to the first
        {{true, true, true}, 0, false, 2},        // and back to the last
        {{true, false, false, true}, 0, true, 3}, // hidden or disabled stops are skipped
        {{true, false, false, true}, 3, false, 0},
        {{false, true, true}, -1, true, 1},  // from outside: the first usable
        {{true, true, false}, -1, false, 1}, // backwards: the last usable
        {{false, true, false}, 1, true, 1},  // the only one stays
        {{false, false}, 0, true, -1},       // nothing usable
        {{}, -1, true, -1},
        {{true, true}, 7, true, 0}, // a stop that went away
    };
    // The message tells the start index and direction, since the same list is walked both ways.
    for (const Case& c : cases) {
        EXPECT_EQ(nextStop(c.usable, c.current, c.forward), c.next)
            << "from " << c.current << (c.forward ? " forward" : " back");
    }
}

// Each shortcut's action text must resolve with no "$(" placeholder left in it, and no two
// shortcuts may share a key combination.
TEST(KeyCommands, EveryShortcutHasItsTextAndKeysOfItsOwn) {
    // Stops the test at once when the shipped English texts cannot be loaded, since every
    // english() lookup below depends on them.
    ASSERT_TRUE(hltest::useShippedEnglishTexts());
    std::set<std::string> keys;
    for (const Shortcut& shortcut : weekPanelShortcuts()) {
        const std::string text = hltest::english(shortcut.actionKey);
        EXPECT_EQ(text.find("$("), std::string::npos) << shortcut.actionKey;
        keys.insert(shortcut.keys);
    }
    // Equal key strings collapse into one entry of the set, so a smaller set than the shortcut
    // list means two actions are bound to the same keys.
    EXPECT_EQ(keys.size(), weekPanelShortcuts().size()) << "two actions on the same keys";
    // withShortcut appends the keys in parentheses after the label: "Save" with "Ctrl+S" gives
    // "Save (Ctrl+S)".
    EXPECT_EQ(withShortcut(hltest::english("save"), "Ctrl+S"), "Save (Ctrl+S)");
}

// rowParts lists the parts present in a row in the order the keyboard walks them, and also gives
// the positions where a click finds them.
TEST(RowParts, TheKeyboardWalksThePartsAsDrawnWhereAClickFindsThem) {
    using P = RowPart;
    // Each case sets the row state and flags; present is the expected walk, always starting with
    // the row itself.
    struct Case {
        const char* what;
        RowState state;
        bool editIcon, timer, bookable;
        std::vector<RowPart> present;
    } cases[] = {
        {"folded", RowState::Collapsed, true, true, true, {P::Row}},
        {"entries", RowState::Summary, true, false, true, {P::Row, P::Clock, P::EditIcon}},
        {"no entries", RowState::Summary, false, false, true, {P::Row, P::Clock}},
        {"not bookable", RowState::Summary, false, false, false, {P::Row}},
        {"timer",
         RowState::Editing,
         true,
         true,
         true,
         {P::Row, P::TimerAdd, P::TimerCancel, P::Clock, P::EditIcon}},
    };
    // The geometry is the same in every case, so only the state and flags change which parts are
    // present; a collapsed row has just the row, whatever the flags.
    for (const Case& c : cases) {
        RowPartsInput in;
        in.state = c.state;
        in.top = 100;
        in.height = 60;
        in.width = 400;
        in.editorHeight = 90;
        in.editIcon = c.editIcon;
        in.timerRunning = c.timer;
        in.bookable = c.bookable;
        in.boxWidth = 140;
        in.buttonWidth = 50;
        in.buttonHeight = 14;
        EXPECT_EQ(rowParts(in).present, c.present) << c.what;
    }
    // The icon line: the row's bottom in Summary, above the open editor in Editing; the places
    // a click on the clock (x from W - 91 to W - 71) and on the edit icon (x > W - 26) hits.
    RowPartsInput in;
    // Geometry for the worked positions: a row 60 high starting at y 100 in a list 400 wide.
    in.top = 100;
    in.height = 60;
    in.width = 400;
    in.editIcon = true;
    in.bookable = true;
    // With width 400 the clock sits at x 310, inside the click range 309 to 329, and its y is 138,
    // which is 100 + 60 - 22, so 22 above the row's bottom; the edit icon at x 380 lies past 374.
    RowParts summary = rowParts(in);
    EXPECT_EQ(summary.clock.x, 310);
    EXPECT_EQ(summary.clock.y, 138);
    EXPECT_EQ(summary.editIcon.x, 380);
    // The same input is reused in Editing: the row grows to 160 and holds a 90 high editor, with a
    // running timer so the timer buttons appear.
    in.state = RowState::Editing;
    in.height = 160;
    in.editorHeight = 90;
    in.timerRunning = true;
    in.boxWidth = 140;
    in.buttonWidth = 50;
    in.buttonHeight = 14;
    RowParts editing = rowParts(in);
    // In Editing the clock line moves up by 95 more, above the open editor: 100 + 160 - 22 - 95
    // gives 143.
    EXPECT_EQ(editing.clock.y, 100 + 160 - 22 - 95);
    // The timer's add button starts at 400 - 140 - 93 + 58, which gives x 225, tied to the box
    // width of 140.
    EXPECT_EQ(editing.timerAdd.x, 400 - 140 - 93 + 58);
    // The cancel button's top is the clock's y minus 20 plus 21, one pixel below the clock line:
    // 144 for this row.
    EXPECT_EQ(editing.timerCancel.y, editing.clock.y - 20 + 21);
}

} // namespace
