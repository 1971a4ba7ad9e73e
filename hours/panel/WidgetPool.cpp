/*
 * Moves a small set of toggle buttons and day fields between project rows. lend gives them to the
 * rows with a day field in a slot range, takes them back from rows that left it, and creates new
 * ones only when no spare is left. holders_ lists the rows that hold widgets and spare_ the
 * unbound pairs. takeBack pushes onto spare_ and lend binds from its back, so the last widgets
 * returned are reused first. orderForKeyboard then rebuilds the tab order over holders_.
 */
#include "hours/panel/WidgetPool.h"

#include "hours/panel/ProjectList.h"
#include "hours/panel/ProjectRow.h"
#include "ui/Button.h"
#include "ui/Textbox.h"

#include <algorithm>

#include <wx/scrolwin.h>

void WidgetPool::takeBack(ProjectRow& row) {
    Button* toggle = nullptr;
    Textbox* field = nullptr;
    // The row hands its widgets over through the two out-parameters.
    row.releaseWidgets(toggle, field);
    spare_.emplace_back(toggle, field);
}

void WidgetPool::takeAllBack() {
    for (ProjectRow* row : holders_) {
        takeBack(*row);
    }
    holders_.clear();
}

std::vector<ListSlot> WidgetPool::lend(const ProjectList& list, SlotRange near) {
    const std::vector<ListSlot>& slots = list.arrangement().slots;
    std::vector<ListSlot> wantedSlots;
    std::vector<ProjectRow*> wanted;
    for (std::size_t k = near.from; k < near.to; ++k) {
        if (list.rowOf(slots[k]).hasDayField()) {
            wantedSlots.push_back(slots[k]);
            wanted.push_back(&list.rowOf(slots[k]));
        }
    }
    // A holder stays if the range wants it, or if it is visible and its toggle or field has the
    // focus, so a focused field just outside the range keeps its widgets while still on screen.
    const wxWindow* focus = wxWindow::FindFocus();
    std::vector<ProjectRow*> kept;
    for (ProjectRow* row : holders_) {
        const bool focused = focus && (focus == row->dayField || focus == row->toggle);
        if ((focused && list.visible(*row)) ||
            std::find(wanted.begin(), wanted.end(), row) != wanted.end()) {
            kept.push_back(row);
        } else {
            takeBack(*row);
        }
    }
    holders_ = std::move(kept);
    std::vector<ListSlot> lent;
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        ProjectRow* row = wanted[k];
        // Already bound by an earlier lend; only rows bound now go into the result.
        if (row->dayField) {
            continue;
        }
        if (spare_.empty()) {
            // New widgets are made hidden: a 16 by 16 toggle whose id is the row's index, and a 45
            // by 20 field of at most 5 characters.
            auto* toggle = new Button(area_, listener_, row->index);
            toggle->SetSize(16, 16);
            toggle->Hide();
            Textbox* field = Textbox::withHint(Textbox::kColourKeepingHint, area_);
            field->SetMaxLength(5);
            field->SetSize(45, 20);
            field->Hide();
            spare_.emplace_back(toggle, field);
        }
        row->bindWidgets(spare_.back().first, spare_.back().second);
        spare_.pop_back();
        holders_.push_back(row);
        lent.push_back(wantedSlots[k]);
    }
    return lent;
}

// Sorted by row index, each row's toggle, day field and editor pages are chained after the
// previous window, so Tab follows list order whatever order lend bound the rows in.
void WidgetPool::orderForKeyboard() {
    std::sort(holders_.begin(), holders_.end(),
              [](const ProjectRow* a, const ProjectRow* b) { return a->index < b->index; });
    wxWindow* previous = nullptr;
    for (ProjectRow* row : holders_) {
        std::vector<wxWindow*> order{row->toggle, row->dayField};
        for (const EntryEditor& page : row->editors) {
            order.push_back(page.page);
        }
        for (wxWindow* window : order) {
            if (previous) {
                window->MoveAfterInTabOrder(previous);
            }
            previous = window;
        }
    }
}
