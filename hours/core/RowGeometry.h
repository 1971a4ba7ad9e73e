#pragma once
// Where the parts of a project row lie in the list (list coordinates): its frame, the path, the
// icon line with the edit icon and the clock, the timer box with its two buttons, the editor
// and the widgets the list lends the row. Drawing, placing the widgets and finding what a click
// hit all take their numbers from here.
#include "hours/core/HoursRows.h"

#include <string>

struct RowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

// A rectangle grown by `by` pixels on every side (shrunk for a negative `by`).
RowRect grown(const RowRect& r, int by);

struct RowPoint {
    int x = 0;
    int y = 0;
};

// What a click on a row hits.
enum class RowHit : int {
    Body = 0,        // anywhere else: opens or closes the row
    EditIcon = 1,    // opens or closes the editor
    Clock = 2,       // starts the timer
    TimerAdd = 3,    // the timer box's "add"
    TimerCancel = 4, // the timer box's "cancel"
    TimerBox = 5,    // the rest of the timer box: nothing
    Editor = 6,      // inside the editor's pages
};

// The sizes of the images the row draws, as loaded (0 when missing).
struct RowImages {
    int boxWidth = 0;
    int boxHeight = 0;
    int buttonWidth = 0;
    int buttonHeight = 0;
};

class RowGeometry {
public:
    static constexpr int kFrameThickness = 4;
    static constexpr int kIconSize = 16;
    static constexpr int kPathIndent = 10; // per level of the path
    static constexpr int kPathLineHeight = 15;
    static constexpr int kPathTextRoom = 115; // kept free right of a path's name

    RowGeometry(int top, int height, int width, RowState state, int editorHeight);

    // The orange frame around the row.
    RowRect frame() const;
    // A collapsed row's one line: where the path starts and how wide it may be (left of the
    // row's mark, when it has one), and the day text.
    RowPoint collapsedPath() const { return {24, top_ + 4}; }
    int collapsedPathWidth(bool hasDayField, const RowRect& mark = {}) const;
    RowPoint collapsedDayText() const { return {width_ - 51, top_ + 4}; }
    // The top of the icon line (the edit icon and the clock).
    int iconLine() const;
    RowPoint editIcon() const { return {width_ - 20, iconLine()}; }
    RowPoint clockIcon() const { return {width_ - 90, iconLine()}; }
    // Level `level` of the path: the line's corner and where its name starts.
    RowPoint pathCorner(int level) const;
    RowPoint pathText(int level) const;
    int pathTextWidth(int level) const { return width_ - pathCorner(level).x - kPathTextRoom; }
    // The timer box of a running timer, drawn above the icon line left of the clock, its two
    // buttons ("add" above "cancel") and where its elapsed time is written.
    RowRect timerBox(const RowImages& images) const;
    RowRect timerAdd(const RowImages& images) const;
    RowRect timerCancel(const RowImages& images) const;
    RowPoint timerText(const RowImages& images) const;
    // The mark of a row whose input came back from an earlier run, or that has a conflict: on
    // the path's first line, right-aligned left of the toggle, at most kMarkWidth wide (the room
    // the path's text leaves free); on a collapsed row's line, left of the day text, the path
    // giving way. A click on it answers the mark.
    static constexpr int kMarkWidth = 70;
    RowRect mark(int textWidth) const;
    // The day field and the toggle the list lends the row.
    RowPoint dayField() const;
    RowPoint toggle() const { return {width_ - 20, top_ + 5}; }
    // The editor's top and width.
    int editorTop() const { return top_ + height_ - editorHeight_ - 5; }
    int editorWidth() const { return width_ - 10; }

    // What a click at (x, y) hits. `timerShown`: the row's timer runs (its box is drawn);
    // `hasEntryLines`: the row has entries on the day (its edit icon works); `editorLeft` and
    // `editorRight` bound the editor's pages.
    RowHit hit(int x, int y, bool timerShown, const RowImages& images, int editorLeft,
               int editorRight) const;

private:
    int top_;
    int height_;
    int width_;
    RowState state_;
    int editorHeight_; // 0 unless Editing
};
