#pragma once
// Draws the project list: the tab bar, the count line and the rows with their path, edit icon,
// clock and running timer's box, at the places RowGeometry gives. Holds the images and fonts.
#include "hours/core/HoursRows.h"
#include "hours/core/RowGeometry.h"

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

class ProjectList;
class ProjectRow;
class Translations;
class wxDC;
class wxSize;

class ListPainter {
public:
    // The texts it draws are those of `texts` in its current language.
    explicit ListPainter(const Translations& texts);

    const wxFont& font() const { return font_; }
    // The sizes of the timer box's images, for the rows' geometry.
    RowImages images() const;

    // The panel above the list: the bar of tabs, `current` in front; Results only when
    // `resultsShown`.
    void drawTabBar(wxDC& dc, const wxSize& size, ListTab current, bool resultsShown) const;
    // A row's timer as drawn: running, and for how long.
    struct Timer {
        bool running = false;
        std::uint64_t elapsedMs = 0;
    };
    // The part of the list from `viewTop` (list coordinates) that a view of `size` shows: the
    // count line and the rows reaching into it.
    void drawList(wxDC& dc, const ProjectList& list, int viewTop, const wxSize& size,
                  const std::function<Timer(const ProjectRow&)>& timerOf) const;
    // The row at `at`, `width` wide; while its timer runs, with the box and the time elapsed.
    void drawRow(wxDC& dc, ProjectRow& row, const RowGeometry& at, int width, bool timerRunning,
                 std::uint64_t elapsedMs) const;

    // The row's mark (input back from an earlier run, or a conflict) where it is drawn; none
    // (width 0) for a row without one or a collapsed row.
    RowRect markOf(wxDC& dc, const ProjectRow& row, const RowGeometry& at) const;

private:
    void drawMark(wxDC& dc, const ProjectRow& row, const RowGeometry& at) const;
    void drawTimerBox(wxDC& dc, const RowGeometry& at, std::uint64_t elapsedMs) const;

    wxBitmap edit0_, edit1_, edit2_, clock_, clockBw_, headerTab_, headerTabIa_, boxMain_,
        boxButton_, boxIconCancel_, boxIconSave_, info_;
    const Translations& texts_;
    wxFont font_;
    wxFont bold_;
    std::vector<wxString> tabLabels_;
};
