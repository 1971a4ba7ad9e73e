#pragma once
// What screen readers are told of the parts the week panel draws itself, as plain data: the
// seven days of the week bar, the search icon and the texts of the panel, the list's tabs, and
// each row with its editor's pages, edit icon, clock and timer box. Each part has its place, its
// state and what a click on it does; the window turns them into accessible objects.
#include "hours/core/HoursRows.h"
#include "hours/core/RowParts.h"
#include "hours/core/WeekLogic.h"

#include <cstdint>
#include <string>
#include <vector>

class Translations;

enum class ReadRole : int { PushButton = 0, PageTab = 1, Label = 2, ListItem = 3 };

// What a reader's click on a part does.
enum class ReadAction : int {
    None = 0,
    SelectDay = 1, // `target`: the day, 0 Monday
    Search = 2,
    ShowTab = 3, // `target`: the ListTab
    ToggleRow = 4,
    TurnPage = 5, // `target`: the editor's page
    Editor = 6,   // open or close the row's editor
    StartTimer = 7,
    TimerAdd = 8,
    TimerCancel = 9,
};

struct ReadPart {
    std::string id; // stable while the part is the same thing (a row's clock, a day)
    ReadRole role = ReadRole::Label;
    std::string name;
    std::string description;
    RowRect bounds; // in the drawing window's coordinates (the list's: list coordinates)
    bool focused = false;
    bool selected = false;
    bool enabled = true;
    ReadAction action = ReadAction::None;
    int target = 0;
};

// The week panel itself: the week bar's days, the search icon, the date line, the status line,
// the day total and the week number with its state.
struct PanelReadInput {
    std::int64_t selectedDate = 0;
    int focusDay = -1; // the keyboard's day on the week bar; -1 the selected one
    bool weekBarFocused = false;
    int width = 0;
    int height = 0;
    int barHeight = 0; // the bottom bar
    std::string statusText;
    double dayTotal = 0;
    WeekState weekState = WeekState::Open;
};
std::vector<ReadPart> panelReadout(const Translations& texts, const PanelReadInput& in);

// The tab bar above the list: Results only while `resultsShown`.
std::vector<ReadPart> tabReadout(const Translations& texts, ListTab current, bool resultsShown,
                                 const std::string& countText);

// One row of the list with what it draws.
struct RowReadInput {
    int index = 0; // its place among the loaded rows
    std::string path;
    std::string date; // the selected day as the day field's name says it
    bool hasDayField = false;
    std::string dayText; // the day field's text
    RowState state = RowState::Collapsed;
    RowParts parts;
    bool timerRunning = false;
    std::uint64_t elapsedMs = 0;
    bool weekOpen = true;
    // The keyboard stands on this row (and the list has the focus), on this part.
    bool cursorHere = false;
    RowPart cursorPart = RowPart::Row;
    // The open editor's page tabs, left to right from (editorX, editorY).
    struct Page {
        std::string label;
        int width = 0;
        bool current = false;
    };
    std::vector<Page> pages;
    int editorX = 0;
    int editorY = 0;
    int pageHeight = 0;
};
std::vector<ReadPart> rowReadout(const Translations& texts, const RowReadInput& in);
// The id of a row's part, as rowReadout names it.
std::string rowPartId(int rowIndex, RowPart part);
