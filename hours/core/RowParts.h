#pragma once
// Where a row's drawn parts lie, for the keyboard's focus mark and for screen readers: the row,
// its edit icon, its clock and, while its timer runs, the timer box with its two buttons. The
// same places that a click on the row is measured against.
#include "hours/core/HoursRows.h"
#include "hours/core/RowGeometry.h"

#include <vector>

// The parts of a row the keyboard can stand on; Left and Right walk them as they are drawn.
enum class RowPart : int { Row = 0, TimerAdd = 1, TimerCancel = 2, Clock = 3, EditIcon = 4 };

struct RowPartsInput {
    RowState state = RowState::Summary;
    int top = 0;    // y0 of the row in the list
    int height = 0; // h
    int width = 0;  // W
    int editorHeight = 0;
    bool editIcon = false; // the row has entries on the day
    bool timerRunning = false;
    bool bookable = false; // has a booking id, so a clock that starts something
    int boxWidth = 0;      // the timer box image
    int buttonWidth = 0;   // the timer box's button image
    int buttonHeight = 0;
};

struct RowParts {
    RowRect row;
    RowRect editIcon;
    RowRect clock;
    RowRect timerAdd;
    RowRect timerCancel;
    RowRect timerText; // the elapsed time
    // The parts present, in walking order (always the row first).
    std::vector<RowPart> present;
};

RowParts rowParts(const RowPartsInput& in);

// The rectangle of one part (as rowParts gave it).
RowRect partRect(const RowParts& parts, RowPart part);
// Where the keyboard's focus mark goes around a part: just outside an icon or a timer button,
// inside the row's frame.
RowRect focusMarkOf(const RowParts& parts, RowPart part);
