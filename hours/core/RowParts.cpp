/*
 * Builds a row's focusable parts from RowGeometry's positions, in the order the keyboard walks
 * them, and gives each part's rectangle and the rectangle of its focus mark. rowParts fills
 * RowParts once; partRect and focusMarkOf only read it and fall back to the row's rectangle for
 * Row.
 */
#include "hours/core/RowParts.h"

namespace {

RowRect iconAt(const RowPoint& at) {
    return {at.x, at.y, RowGeometry::kIconSize, RowGeometry::kIconSize};
}

} // namespace

RowParts rowParts(const RowPartsInput& in) {
    const RowGeometry at(in.top, in.height, in.width, in.state, in.editorHeight);
    RowParts parts;
    parts.row = {1, in.top + 2, in.width - 1, in.height - 2};
    parts.present.push_back(RowPart::Row);
    // A collapsed row offers only itself as a stop.
    if (in.state == RowState::Collapsed) {
        return parts;
    }
    // Left to right as drawn: the timer box's buttons, the clock, the edit icon.
    if (in.timerRunning) {
        RowImages images;
        images.boxWidth = in.boxWidth;
        images.buttonWidth = in.buttonWidth;
        images.buttonHeight = in.buttonHeight;
        // The box height stays 0 because the buttons' places and the text position use only the
        // box's x and y.
        parts.timerAdd = at.timerAdd(images);
        parts.timerCancel = at.timerCancel(images);
        const RowPoint text = at.timerText(images);
        parts.timerText = {text.x, text.y, 46, 14};
        parts.present.push_back(RowPart::TimerAdd);
        parts.present.push_back(RowPart::TimerCancel);
    }
    // The clock's rectangle is filled even when the clock is not a stop, so `present`, not the
    // rectangle, tells which parts exist.
    parts.clock = iconAt(at.clockIcon());
    if (in.bookable) {
        parts.present.push_back(RowPart::Clock);
    }
    if (in.editIcon) {
        parts.editIcon = iconAt(at.editIcon());
        parts.present.push_back(RowPart::EditIcon);
    }
    return parts;
}

RowRect partRect(const RowParts& parts, RowPart part) {
    switch (part) {
    case RowPart::EditIcon:
        return parts.editIcon;
    case RowPart::Clock:
        return parts.clock;
    case RowPart::TimerAdd:
        return parts.timerAdd;
    case RowPart::TimerCancel:
        return parts.timerCancel;
    case RowPart::Row:
        break;
    }
    return parts.row;
}

RowRect focusMarkOf(const RowParts& parts, RowPart part) {
    switch (part) {
    case RowPart::EditIcon:
    case RowPart::Clock:
        // A 16-pixel icon at (380, 150) gets its mark at (378, 148), 20 by 20.
        return grown(partRect(parts, part), 2);
    case RowPart::TimerAdd:
    case RowPart::TimerCancel:
        return grown(partRect(parts, part), 1);
    case RowPart::Row:
        break;
    }
    // The row's mark is drawn 5 pixels inside the row's rectangle.
    return grown(parts.row, -5);
}
