/*
 * Lists the parts a row shows, in drawing order, with their rectangles, for a row's state and
 * flags. Positions come from RowGeometry. A collapsed row has only its Row part. The timer buttons
 * and text appear only while the timer runs. The edit icon appears only when asked for.
 */
#include "hours/RowParts.h"

#include "hours/RowGeometry.h"

namespace {

PartRect partOf(const RowRect& r) {
    return {r.x, r.y, r.width, r.height};
}

PartRect iconAt(const RowPoint& at) {
    return {at.x, at.y, RowGeometry::kIconSize, RowGeometry::kIconSize};
}

} // namespace

RowParts rowParts(const RowPartsInput& in) {
    const RowGeometry at(in.top, in.height, in.width, in.state, in.editorHeight);
    RowParts parts;
    // This is two pixels shorter than the row's height, unlike frame().
    parts.row = {1, in.top + 2, in.width - 1, in.height - 2};
    parts.present.push_back(RowPart::Row);
    if (in.state == RowState::Collapsed) {
        return parts;
    }
    // Left to right as drawn: the timer box's buttons, the clock, the edit icon.
    if (in.timerRunning) {
        RowImages images;
        images.boxWidth = in.boxWidth;
        images.buttonWidth = in.buttonWidth;
        images.buttonHeight = in.buttonHeight;
        parts.timerAdd = partOf(at.timerAdd(images));
        parts.timerCancel = partOf(at.timerCancel(images));
        const RowPoint text = at.timerText(images);
        // The timer text area has a fixed size of 46 by 14 pixels.
        parts.timerText = {text.x, text.y, 46, 14};
        parts.present.push_back(RowPart::TimerAdd);
        parts.present.push_back(RowPart::TimerCancel);
    }
    // The clock's rectangle is set in every non-collapsed row, but the clock is listed as present
    // only when the row is bookable.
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
