/*
 * Computes, from a row's top, height, width, state and editor height, the rectangles and points
 * where a project row's parts are drawn and which part a click falls in. Most positions are
 * offsets from the right edge (width_) or from iconLine(), which moves up by the editor's height
 * while Editing. hit() reuses the same rectangles, so drawing and clicks stay in step.
 */
#include "hours/core/RowGeometry.h"

#include <algorithm>

RowGeometry::RowGeometry(int top, int height, int width, RowState state, int editorHeight)
    : top_(top), height_(height), width_(width), state_(state),
      editorHeight_(state == RowState::Editing ? editorHeight : 0) {}

RowRect RowGeometry::frame() const {
    return {1, top_ + 2, width_ - 1, height_ + 1};
}

int RowGeometry::collapsedPathWidth(bool hasDayField, const RowRect& mark) const {
    // A row with a day field has a toggle as well.
    const int width = hasDayField ? width_ - 1 - 92 : width_ - 1 - 30;
    // With a mark, the path stops 6 pixels left of it: width 400 with a day field gives 307, and a
    // mark at x 250 cuts that to 250 - 6 - 24 = 220.
    return mark.width > 0 ? std::min(width, mark.x - 6 - collapsedPath().x) : width;
}

int RowGeometry::iconLine() const {
    const int line = top_ + height_ - 22;
    // While editing, the icons sit above the editor: top 100, height 200 and editor 120 put the
    // line at 278 - 120 - 5 = 153.
    return state_ == RowState::Editing ? line - editorHeight_ - 5 : line;
}

RowPoint RowGeometry::pathCorner(int level) const {
    // Each level moves 10 right and 15 down; level 2 of a row at top 100 has its corner at (23,
    // 142).
    return {3 + kPathIndent * level, top_ + 12 + kPathLineHeight * level};
}

RowPoint RowGeometry::pathText(int level) const {
    const RowPoint corner = pathCorner(level);
    return {corner.x + 21, corner.y - 8};
}

RowRect RowGeometry::timerBox(const RowImages& images) const {
    // The box's right edge stays 93 pixels from the row's right edge whatever the image width; a
    // missing image (0) gives an empty rectangle that contains no point.
    return {width_ - images.boxWidth - 93, iconLine() - 20, images.boxWidth, images.boxHeight};
}

RowRect RowGeometry::timerAdd(const RowImages& images) const {
    const RowRect box = timerBox(images);
    return {box.x + 58, box.y + 4, images.buttonWidth, images.buttonHeight};
}

RowRect RowGeometry::timerCancel(const RowImages& images) const {
    const RowRect box = timerBox(images);
    return {box.x + 58, box.y + 21, images.buttonWidth, images.buttonHeight};
}

RowPoint RowGeometry::timerText(const RowImages& images) const {
    const RowRect box = timerBox(images);
    return {box.x + 10, box.y + 13};
}

RowPoint RowGeometry::dayField() const {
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

RowHit RowGeometry::hit(int x, int y, bool timerShown, const RowImages& images, int editorLeft,
                        int editorRight) const {
    // Checked first, so the timer box takes clicks over anything it covers; a collapsed row never
    // shows it.
    if (timerShown && state_ != RowState::Collapsed) {
        const RowRect box = timerBox(images);
        if (box.contains(x, y)) {
            // The buttons as drawn, without their outer line.
            const auto inside = [](RowRect r) {
                // Moves only the left and top edges in by one, leaving the right and bottom edges
                // where they were.
                return RowRect{r.x + 1, r.y + 1, r.width - 1, r.height - 1};
            };
            const RowRect add = inside(timerAdd(images));
            const RowRect cancel = inside(timerCancel(images));
            if (add.contains(x, y)) {
                return RowHit::TimerAdd;
            }
            return cancel.contains(x, y) ? RowHit::TimerCancel : RowHit::TimerBox;
        }
    }
    if (state_ != RowState::Collapsed) {
        // Below the icon line's top: to the row's end, or over the icons when the editor follows.
        const int line = iconLine();
        // The bounds are strict, so a click on the line's first row of pixels or on its end falls
        // through to the checks below.
        const int lineEnd = state_ == RowState::Editing ? line + kIconSize : top_ + height_ + 1;
        if (y > line && y < lineEnd) {
            if (x > width_ - 26) {
                return RowHit::EditIcon;
            }
            if (x > width_ - 91 && x < width_ - 71) {
                return RowHit::Clock;
            }
        }
    }
    if (state_ == RowState::Editing) {
        const int editorBottom = editorTop() + editorHeight_;
        // Strict bounds here too: the editor's own edges count as Body.
        if (y > editorTop() && y < editorBottom && x > editorLeft && x < editorRight) {
            return RowHit::Editor;
        }
    }
    return RowHit::Body;
}

RowRect RowGeometry::mark(int textWidth) const {
    // Text 40 wide gives a mark 48 wide, and longer text is capped at 70; on a 400-wide collapsed
    // row that mark starts at 349 - 6 - 48 = 295.
    const int width = std::min(textWidth + 8, kMarkWidth);
    if (state_ == RowState::Collapsed) {
        return {collapsedDayText().x - 6 - width, top_ + 4, width, 15};
    }
    return {toggle().x - 4 - width, top_ + 4, width, 15};
}

RowRect grown(const RowRect& r, int by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}
