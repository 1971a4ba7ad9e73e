/*
 * Computes where each part of an hours row lies in pixels, from the row's top, height and width,
 * its state and the editor's height, and maps a clicked point to the part under it. The icon line
 * is the anchor: the timer box hangs 20 pixels above it, and hit tests the icons within its band.
 * In the Editing state the editor sits below the icons, so the icon line and the day field move up
 * by the editor's height plus a gap.
 */
#include "hours/RowGeometry.h"

// Other states store a zero editor height, so offsets that use it change nothing outside Editing.
RowGeometry::RowGeometry(int top, int height, int width, RowState state, int editorHeight)
    : top_(top), height_(height), width_(width), state_(state),
      editorHeight_(state == RowState::Editing ? editorHeight : 0) {}

RowRect RowGeometry::frame() const {
    return {1, top_ + 2, width_ - 1, height_ + 1};
}

int RowGeometry::collapsedPathWidth(bool hasDayField) const {
    // A row with a day field has a toggle as well.
    return hasDayField ? width_ - 1 - 92 : width_ - 1 - 30;
}

int RowGeometry::iconLine() const {
    const int line = top_ + height_ - 22;
    // With top 10, height 100 and an editor 40 high, the line is 88 when not editing and 43 when
    // editing.
    return state_ == RowState::Editing ? line - editorHeight_ - 5 : line;
}

RowPoint RowGeometry::pathCorner(int level) const {
    // Each path level steps right by kPathIndent and down by kPathLineHeight from (3, top + 12).
    return {3 + kPathIndent * level, top_ + 12 + kPathLineHeight * level};
}

RowPoint RowGeometry::pathText(int level) const {
    const RowPoint corner = pathCorner(level);
    return {corner.x + 21, corner.y - 8};
}

RowRect RowGeometry::timerBox(const RowImages& images) const {
    return {width_ - images.boxWidth - 93, iconLine() - 20, images.boxWidth, images.boxHeight};
}

RowPoint RowGeometry::dayField() const {
    // Summary breaks out to the shared position after the switch.
    switch (state_) {
    case RowState::Collapsed:
        return {width_ - 50, top_ + height_ - 24};
    case RowState::Editing:
        return {width_ - 70, top_ + height_ - editorHeight_ - 29};
    case RowState::Summary:
        break;
    }
    return {width_ - 70, top_ + height_ - 24};
}

RowPart RowGeometry::hit(int x, int y, bool timerShown, const RowImages& images, int editorLeft,
                         int editorRight) const {
    // The box is tested first, so a point inside it never reaches the icon or editor tests.
    if (timerShown && state_ != RowState::Collapsed) {
        const RowRect box = timerBox(images);
        if (box.contains(x, y)) {
            // The buttons as drawn, without their outer line.
            const RowRect add{box.x + 59, box.y + 5, images.buttonWidth - 1,
                              images.buttonHeight - 1};
            const RowRect cancel{box.x + 59, box.y + 22, images.buttonWidth - 1,
                                 images.buttonHeight - 1};
            if (add.contains(x, y)) {
                return RowPart::TimerAdd;
            }
            return cancel.contains(x, y) ? RowPart::TimerCancel : RowPart::TimerBox;
        }
    }
    if (state_ != RowState::Collapsed) {
        // Below the icon line's top: to the row's end, or over the icons when the editor follows.
        const int line = iconLine();
        const int lineEnd = state_ == RowState::Editing ? line + kIconSize : top_ + height_ + 1;
        if (y > line && y < lineEnd) {
            if (x > width_ - 26) {
                return RowPart::EditIcon;
            }
            // Both bounds are exclusive: with width 400, x from 310 to 328 is the clock.
            if (x > width_ - 91 && x < width_ - 71) {
                return RowPart::Clock;
            }
        }
    }
    if (state_ == RowState::Editing) {
        const int editorBottom = editorTop() + editorHeight_;
        if (y > editorTop() && y < editorBottom && x > editorLeft && x < editorRight) {
            return RowPart::Editor;
        }
    }
    return RowPart::Body;
}
