#include "hours/RowParts.h"

RowParts rowParts(const RowPartsInput& in) {
    RowParts parts;
    parts.row = {1, in.top + 2, in.width - 1, in.height - 2};
    parts.present.push_back(RowPart::Row);
    if (in.state == RowState::Collapsed) {
        return parts;
    }
    // The icon line: the bottom of the row, above the editor when it is open.
    int o = in.top + in.height - 22;
    if (in.state == RowState::Editing) {
        o -= in.editorHeight + 5;
    }
    // Left to right as drawn: the timer box's buttons, the clock, the edit icon.
    if (in.timerRunning) {
        const int left = in.width - in.boxWidth - 93;
        const int top = o - 20;
        parts.timerAdd = {left + 58, top + 4, in.buttonWidth, in.buttonHeight};
        parts.timerCancel = {left + 58, top + 21, in.buttonWidth, in.buttonHeight};
        parts.timerText = {left + 10, top + 13, 46, 14};
        parts.present.push_back(RowPart::TimerAdd);
        parts.present.push_back(RowPart::TimerCancel);
    }
    parts.clock = {in.width - 90, o, 16, 16};
    if (in.bookable) {
        parts.present.push_back(RowPart::Clock);
    }
    if (in.editIcon) {
        parts.editIcon = {in.width - 20, o, 16, 16};
        parts.present.push_back(RowPart::EditIcon);
    }
    return parts;
}
