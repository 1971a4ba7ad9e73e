// The project list's clicks: on a row (its parts, its editor, its mark) and the mark's tip.
#include "hours/panel/ProjectListView.h"

#include "hours/panel/ProjectRow.h"
#include "hours/panel/WxText.h"

#include <wx/dcclient.h>
#include <wx/tooltip.h>

void ProjectListView::scrolledAreaLeftDown(wxMouseEvent& event) {
    // Slot tops are in unscrolled list coordinates, so the pointer is converted first; slotAt
    // gives an index past the end when no row lies there.
    const wxPoint at = listArea_->CalcUnscrolledPosition(event.GetPosition());
    const std::vector<ListSlot>& all = list_.arrangement().slots;
    const std::size_t k = slotAt(all, at.y);
    if (k < all.size()) {
        const ListSlot slot = all[k];
        // A copy carrying list coordinates, so an editor's clickAt sees the same coordinates as
        // the hit test.
        wxMouseEvent shifted(event);
        shifted.m_x = at.x;
        shifted.m_y = at.y;
        clickRow(list_.rowOf(slot), shifted, at.x, at.y, slot, listArea_->GetClientSize().x);
        // Layout and repaint happen only when a row was hit; focus moves to the list in every
        // case.
        updateLayout();
        owner_->repaintOwner(false);
    }
    listArea_->SetFocus();
}

void ProjectListView::clickRow(ProjectRow& row, wxMouseEvent& event, int x, int y,
                               const ListSlot& slot, int width) {
    const RowGeometry at(slot.top, slot.height, width, row.state, row.editorHeight());
    // Without an editor both edges are 0.
    const int editorLeft = row.editor ? row.editor->x() : 0;
    const int editorRight = row.editor ? row.editor->x() + row.editor->width() : 0;
    // The mark is tested first, so a click on it does nothing else to the row.
    if (clickMark(row, at, x, y)) {
        return;
    }
    const RowHit hit =
        at.hit(x, y, rowTimerRunning(row), painter_.images(), editorLeft, editorRight);
    // The action depends on the hit part, the row's state and its entry count, e.g. a timer button
    // hit only while the timer runs.
    switch (rowClickAction(hit, row.state, row.entryCount)) {
    case RowAction::AddTimerTime:
        stopProjectTimer(row, true);
        break;
    case RowAction::CancelTimer:
        stopProjectTimer(row, false);
        break;
    case RowAction::StartTimer:
        startProjectTimer(row);
        break;
    case RowAction::EditorClick:
        if (row.editor) {
            row.editor->clickAt(event);
        }
        break;
    case RowAction::ShowSummary:
        showSummary(row);
        break;
    case RowAction::OpenEditor:
        openEditor(row);
        break;
    case RowAction::Toggle:
        toggleRow(row);
        break;
    case RowAction::None:
        break;
    }
}

void ProjectListView::showMarkTipAt(const wxPoint& pointer) {
    // Only over a row's mark: the list itself has no tip.
    std::string tip;
    // The same conversion and slot lookup as a click, so the tip shows exactly where a click on
    // the mark would act.
    const wxPoint at = listArea_->CalcUnscrolledPosition(pointer);
    const std::vector<ListSlot>& all = list_.arrangement().slots;
    const std::size_t k = slotAt(all, at.y);
    if (k < all.size()) {
        const ListSlot& slot = all[k];
        const ProjectRow& row = list_.rowOf(slot);
        const RowMark mark = row.data.mark();
        if (mark != RowMark::None) {
            wxClientDC dc(listArea_);
            const RowGeometry geometry(slot.top, slot.height, listArea_->GetClientSize().x,
                                       row.state, row.editorHeight());
            // markOf needs a device context, so one is made only for rows that have a mark.
            if (painter_.markOf(dc, row, geometry).contains(at.x, at.y)) {
                tip = deps_.texts.translate(rowMarkTipKey(mark));
            }
        }
    }
    // The tip is set only when its text differs and removed only when one exists, so moving within
    // one mark does not reset it on every motion event.
    if (tip.empty()) {
        if (listArea_->GetToolTip()) {
            listArea_->UnsetToolTip();
        }
    } else if (!listArea_->GetToolTip() || listArea_->GetToolTip()->GetTip() != toWx(tip)) {
        listArea_->SetToolTip(toWx(tip));
    }
}

// Returns true whenever the click lands on the mark, even if nothing changed; false lets the row
// handle the click.
bool ProjectListView::clickMark(ProjectRow& row, const RowGeometry& at, int x, int y) {
    wxClientDC dc(listArea_);
    if (!painter_.markOf(dc, row, at).contains(x, y)) {
        return false;
    }
    if (!row.data.conflicts.empty()) {
        // Once settled the rows are loaded again: this row is gone.
        session_.answerConflicts(row.data);
        owner_->repaintOwner(true);
    } else if (session_.discardRestored(row.data)) {
        owner_->repaintOwner(false);
    }
    return true;
}
