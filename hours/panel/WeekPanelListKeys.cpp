// The keyboard in the drawn list: the cursor's row and part, what Enter does to them, the rows'
// timer and editor keys and the focus mark.
#include "hours/panel/WeekPanelKeys.h"

#include "hours/core/Calendar.h"
#include "hours/core/WeekBar.h"
#include "hours/panel/ProjectListView.h"
#include "hours/panel/ProjectRow.h"
#include "hours/panel/WeekPanelHost.h"
#include "ui/Textbox.h"

#include <wx/choice.h>
#include <wx/dc.h>

#include <algorithm>

namespace {

// True when the window exists, is shown on screen and is enabled.
bool usable(const wxWindow* window) {
    return window && window->IsShownOnScreen() && window->IsEnabled();
}

// A dotted frame in black, seen on white, grey and the orange of a running timer.
void drawMark(wxDC& dc, const RowRect& rect) {
    // The pen and brush changers put the DC's previous pen and brush back when they leave scope,
    // so the caller's drawing state is unchanged.
    wxDCPenChanger pen(dc, wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
    wxDCBrushChanger brush(dc, *wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect.x, rect.y, rect.width, rect.height);
}

} // namespace

// The rows come in rowPlaces order, so index k here and rowPlaces()[k] are the same row.
// keyboardRowPtr depends on this.
std::vector<CursorRow> WeekPanelKeys::cursorRows() const {
    std::vector<CursorRow> rows;
    for (const ProjectListView::RowPlace& place : view_.rowPlaces()) {
        rows.push_back({place.row->bookingId(), place.row->index, place.top, place.height});
    }
    return rows;
}

ProjectRow* WeekPanelKeys::keyboardRowPtr() const {
    const int k = cursor_.rowIn(cursorRows());
    return k < 0 ? nullptr : view_.rowPlaces()[static_cast<std::size_t>(k)].row;
}

// Gathers the row's layout inputs for rowParts. The edit icon is present only when the row has
// entries and a count above 0, and the row is bookable only when its booking id is nonzero.
RowParts WeekPanelKeys::partsOf(const ProjectRow& row, int top, int height) const {
    const RowImages images = view_.rowImages();
    RowPartsInput in;
    in.state = row.state;
    in.top = top;
    in.height = height;
    in.width = view_.listArea()->GetClientSize().x;
    in.editorHeight = row.editorHeight();
    in.editIcon = row.hasEntries && row.entryCount > 0;
    in.timerRunning = view_.rowTimerRunning(row);
    in.bookable = row.bookingId() != 0;
    in.boxWidth = images.boxWidth;
    in.buttonWidth = images.buttonWidth;
    in.buttonHeight = images.buttonHeight;
    return rowParts(in);
}

void WeekPanelKeys::focusList() {
    // The cursor keeps its row when that row is still listed. Otherwise it stands on the first row
    // in view, found from the unscrolled top of the visible area. With no rows it stays unset, and
    // the holder still takes the focus.
    if (!keyboardRowPtr()) {
        int viewLeft = 0;
        int viewTop = 0;
        view_.listArea()->CalcUnscrolledPosition(0, 0, &viewLeft, &viewTop);
        const std::vector<CursorRow> rows = cursorRows();
        const int k = firstRowInView(rows, viewTop);
        if (k >= 0) {
            cursor_.standOn(rows[static_cast<std::size_t>(k)]);
        }
    }
    listKeys_->SetFocus();
    view_.listArea()->Refresh(false);
    tellFocus();
}

void WeekPanelKeys::moveRow(int step) {
    const std::vector<ProjectListView::RowPlace> places = view_.rowPlaces();
    // A negative result leaves everything as it was. movePart calls with step 0 when the cursor
    // has no row.
    const int at = cursor_.moveRow(cursorRows(), step);
    if (at < 0) {
        return;
    }
    view_.showRow(*places[static_cast<std::size_t>(at)].row);
    view_.listArea()->Refresh(false);
    tellFocus();
}

void WeekPanelKeys::movePart(int step) {
    ProjectRow* row = keyboardRowPtr();
    if (!row) {
        moveRow(0);
        return;
    }
    // Only the parts present in the row's current layout can be reached.
    cursor_.movePart(partsOf(*row, view_.rowTop(*row), row->height()).present, step);
    view_.listArea()->Refresh(false);
    tellFocus();
}

void WeekPanelKeys::activatePart() {
    ProjectRow* row = keyboardRowPtr();
    if (!row) {
        return;
    }
    switch (cursor_.part()) {
    case RowPart::Row:
        toggleKey(*row);
        break;
    case RowPart::EditIcon:
        editorKey(*row);
        break;
    case RowPart::Clock:
        // On the clock, Enter only starts a stopped timer. Adding or cancelling a running timer
        // goes through the TimerAdd and TimerCancel parts.
        if (!view_.rowTimerRunning(*row)) {
            timerKey(*row, true);
        }
        break;
    case RowPart::TimerAdd:
    case RowPart::TimerCancel:
        timerKey(*row, cursor_.part() == RowPart::TimerAdd);
        // After add or cancel the timer's box closes, so the cursor goes back to the clock.
        cursor_.setPart(RowPart::Clock);
        break;
    }
    // The part may be gone (a stopped timer's box, a folded row's icons).
    const int top = view_.rowTop(*row);
    // A negative top is taken as the row no longer being placed, and the cursor's part is left as
    // it is.
    if (top >= 0) {
        cursor_.keepPartIn(partsOf(*row, top, row->height()).present);
    }
    view_.listArea()->Refresh(false);
}

// What the row's parts do, from the keys and from screen readers.

void WeekPanelKeys::afterRowChange() {
    view_.updateLayout();
    host_.repaintOwner(false);
}

void WeekPanelKeys::toggleKey(ProjectRow& row) {
    // Folding is ignored while the row's editor is open.
    if (row.state != RowState::Editing) {
        view_.toggleRow(row);
        afterRowChange();
    }
}

void WeekPanelKeys::timerKey(ProjectRow& row, bool addTime) {
    const bool running = view_.rowTimerRunning(row);
    // Without addTime, a running timer stops without booking its time, and a stopped one is left
    // alone. With addTime, timerStep picks start, add and stop, or nothing, from the running
    // state, the open week and a nonzero booking id.
    if (!addTime) {
        if (running) {
            view_.stopProjectTimer(row, false);
        }
    } else {
        switch (timerStep(running, view_.weekState() == WeekState::Open, row.bookingId() != 0)) {
        case TimerStep::Start:
            view_.startProjectTimer(row);
            break;
        case TimerStep::AddAndStop:
            view_.stopProjectTimer(row, true);
            break;
        case TimerStep::Nothing:
            break;
        }
    }
    afterRowChange();
}

void WeekPanelKeys::editorKey(ProjectRow& row) {
    // Closes an open editor, opens one when the row has entries, or else expands a collapsed row.
    // showRow then scrolls the changed row into view.
    if (row.state == RowState::Editing) {
        view_.showSummary(row);
    } else if (row.hasEntries && row.entryCount > 0) {
        view_.openEditor(row);
    } else if (row.state == RowState::Collapsed) {
        view_.toggleRow(row);
    }
    afterRowChange();
    view_.showRow(row);
}

// Gives 0 when there is no editor or when the current tab is not among its tabs.
int WeekPanelKeys::currentPage(const ProjectRow& row) const {
    if (!row.editor) {
        return 0;
    }
    const auto& tabs = row.editor->tabs();
    for (std::size_t k = 0; k < tabs.size(); ++k) {
        if (tabs[k].get() == row.editor->currentTab()) {
            return static_cast<int>(k);
        }
    }
    return 0;
}

void WeekPanelKeys::turnPage(ProjectRow& row, int step) {
    if (!row.editor || row.editor->tabs().empty()) {
        return;
    }
    const auto& tabs = row.editor->tabs();
    // The page is clamped to the ends: with 3 pages, on page 2 and step +1, it stays on page 2.
    const int at = std::clamp(currentPage(row) + step, 0, static_cast<int>(tabs.size()) - 1);
    // Read before selectTab, because switching hides the old page that may hold the focus.
    const bool inEditor = rowOfFocus() == &row && placeOfFocus() != KeyPlace::DayField &&
                          placeOfFocus() != KeyPlace::ListArea;
    row.editor->selectTab(tabs[static_cast<std::size_t>(at)].get());
    afterRowChange();
    if (inEditor) {
        focusEditor(row);
    }
}

// Only the controls of the editors on the current page count. Each control gives its text field,
// or its choice when it has no text field.
std::vector<wxWindow*> WeekPanelKeys::editorFields(const ProjectRow& row) const {
    std::vector<wxWindow*> fields;
    if (!row.editor || !row.editor->currentTab()) {
        return fields;
    }
    const wxWindow* page = row.editor->currentTab()->page;
    for (const EntryEditor& editor : row.editors) {
        if (editor.page != page) {
            continue;
        }
        for (const EntryControl& control : editor.controls) {
            if (control.text) {
                fields.push_back(control.text);
            } else if (control.choice) {
                fields.push_back(control.choice);
            }
        }
    }
    return fields;
}

void WeekPanelKeys::focusEditor(ProjectRow& row) {
    for (wxWindow* field : editorFields(row)) {
        if (usable(field)) {
            field->SetFocus();
            return;
        }
    }
}

// The focus marks.

void WeekPanelKeys::drawListMark(wxDC& dc) {
    // The mark is drawn only while the list holder has the focus.
    if (wxWindow::FindFocus() != listKeys_) {
        return;
    }
    const std::vector<CursorRow> rows = cursorRows();
    const int k = cursor_.rowIn(rows);
    if (k >= 0) {
        const CursorRow& at = rows[static_cast<std::size_t>(k)];
        const RowRect mark =
            focusMarkOf(partsOf(*keyboardRowPtr(), at.top, at.height), cursor_.part());
        if (mark.width > 0 && mark.height > 0) {
            drawMark(dc, mark);
        }
    }
    // The lent widgets' names follow the rows' states.
    for (const auto& row : view_.rows()) {
        if (row->toggle) {
            nameRowWidgets(*row);
        }
    }
}

void WeekPanelKeys::drawWeekBarMark(wxDC& dc) {
    if (wxWindow::FindFocus() != weekBarKeys_) {
        return;
    }
    // Step 0 resolves day_ to the day the mark stands on, with -1 meaning the selected weekday.
    drawMark(dc, weekBarFocusMark(weekBarStep(day_, weekdayFromMonday(view_.selectedDate()), 0)));
}
