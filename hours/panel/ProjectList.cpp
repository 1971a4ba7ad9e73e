/*
 * Keeps the list's rows as owned ProjectRow objects and works out from them, the current tab and
 * the search marks which rows are visible, the count line's text and a cached arrangement of the
 * visible rows. Each change to the rows, the tab, the marks or a row's state ends in invalidate(),
 * so the next arrangement() rebuilds the slots lazily. Lookups by project id, toggle index or
 * position walk the rows in order and return the first hit. Row states change only through the
 * core's tab rules (tabRowChange, toggledState) or the explicit summary and editor calls.
 */
#include "hours/panel/ProjectList.h"

#include "hours/panel/ProjectRow.h"
#include "l10n/Format.h"
#include "l10n/Translations.h"

ProjectList::ProjectList(const Translations& texts) : texts_(texts) {
    // With no rows yet, this sets the count line for the starting tab before any load.
    recount();
}

ProjectList::~ProjectList() = default;

void ProjectList::clear() {
    rows_.clear();
    invalidate();
}

// Rows are appended, not replaced, so the caller clears first. Each row's position in `rows`
// becomes its index, which findIndex later looks up as its toggle id.
void ProjectList::load(std::vector<SessionRow>& rows) {
    int index = 0;
    for (SessionRow& data : rows) {
        rows_.push_back(std::make_unique<ProjectRow>(data, index++));
    }
    invalidate();
}

void ProjectList::showTab(ListTab tab) {
    // The tab is set before recount() and the state loop, because both read tab_.
    tab_ = tab;
    recount();
    for (auto& row : rows_) {
        switch (tabRowChange(tab_, row->state, row->hasEntries, row->matched)) {
        case TabRowChange::ToSummary:
            row->setState(RowState::Summary);
            break;
        case TabRowChange::Collapse:
            row->setState(RowState::Collapsed);
            break;
        case TabRowChange::Keep:
            break;
        }
    }
    invalidate();
}

void ProjectList::mark(const std::string& searchText) {
    // The needle is derived once, not once per row.
    const std::string needle = searchNeedle(searchText);
    for (auto& row : rows_) {
        row->matched = pathMatches(row->path, needle);
    }
    // Visibility reads `matched`, so the count and the arrangement must follow. Row states are
    // left as they are.
    recount();
}

bool ProjectList::anyMatched() const {
    for (const auto& row : rows_) {
        if (row->matched) {
            return true;
        }
    }
    return false;
}

bool ProjectList::visible(const ProjectRow& row) const {
    return rowVisible(tab_, row.hasEntries, row.matched);
}

void ProjectList::recount() {
    int n = 0;
    for (const auto& row : rows_) {
        if (visible(*row)) {
            ++n;
        }
    }
    const std::string key = countTextKey(tab_, n);
    // An empty key means no count line at all; arrangeList is then told not to reserve room for
    // it.
    countText_ = key.empty() ? std::string() : texts_.translate(key, intToText(n));
    invalidate();
}

const ListArrangement& ProjectList::arrangement() const {
    // arrangement_ and valid_ are mutable so const readers can rebuild the cache on demand.
    if (!valid_) {
        std::vector<ListSlot> shown;
        for (std::size_t k = 0; k < rows_.size(); ++k) {
            if (visible(*rows_[k])) {
                // A slot holds the row's position in rows_, not the row itself; arrangeList fills
                // in the tops. E.g. with rows 0 and 2 visible the slots are {0,…} and {2,…}.
                shown.push_back({k, 0, rows_[k]->height()});
            }
        }
        arrangement_ = arrangeList(std::move(shown), !countText_.empty());
        valid_ = true;
    }
    return arrangement_;
}

int ProjectList::top(const ProjectRow& row) const {
    // A linear walk over the visible slots; a hidden row finds no slot and falls through to -1.
    for (const ListSlot& slot : arrangement().slots) {
        if (rows_[slot.row].get() == &row) {
            return slot.top;
        }
    }
    return -1;
}

ProjectRow* ProjectList::findProject(int projectId) const {
    for (const auto& row : rows_) {
        if (row->record.project.ID == projectId) {
            return row.get();
        }
    }
    return nullptr;
}

ProjectRow* ProjectList::findIndex(int index) const {
    for (const auto& row : rows_) {
        if (row->index == index) {
            return row.get();
        }
    }
    return nullptr;
}

int ProjectList::editorToReopen(bool dateChanged) const {
    for (const auto& row : rows_) {
        // Only the first editing row decides. E.g. an editor over three page entries with the date
        // kept gives its project ID; with the date changed, or a single entry, it gives 0.
        if (row->state == RowState::Editing) {
            return !dateChanged && row->record.pageEntryIds.size() >= 2 ? row->record.project.ID
                                                                        : 0;
        }
    }
    return 0;
}

void ProjectList::showSummary(ProjectRow& row) {
    row.setState(RowState::Summary);
    invalidate();
}

void ProjectList::openEditor(ProjectRow& row, wxScrolledWindow* area,
                             const ResourceHolder& images) {
    // Every other row in Editing drops back to Summary before this one opens.
    for (const auto& other : rows_) {
        if (other.get() != &row && other->state == RowState::Editing) {
            other->setState(RowState::Summary);
        }
    }
    row.makeEditor(area, images);
    row.setState(RowState::Editing);
    invalidate();
}

void ProjectList::toggle(ProjectRow& row) {
    if (row.state == RowState::Summary && !row.hasDayField()) {
        return; // nothing to close to: a collapsed row shows its day field's text
    }
    if (row.state == RowState::Collapsed) {
        // The day field is added before toggledState runs, so the opened row has one.
        row.addDayFieldAndToggle();
    }
    row.setState(toggledState(row.state, tab_, row.matched));
    invalidate();
}
