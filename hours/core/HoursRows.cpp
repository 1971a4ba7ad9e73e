/*
 * Flattens the service's project tree into list rows and decides how those rows are searched,
 * shown and sized. RowBuilder walks the tree depth first, keeping the chain of group levels above
 * the current node. It emits one RowSource per project whose first child is a booking line and
 * adds up that date's hours as it goes. buildRows then appends rows made from search items whose
 * booking id is still missing, using a sorted id list. The remaining functions are per-row helpers
 * for the needle and match, tab visibility, the count-line key, height and path text.
 */
#include "hours/core/HoursRows.h"

#include "l10n/Format.h"

#include <algorithm>

namespace {

// Holds references to the date text and the output, so it must not outlive the buildRows call that
// creates it.
class RowBuilder {
public:
    RowBuilder(const std::string& dateText, LoadedRows& out) : dateText_(dateText), out_(out) {}

    void addProjectRows(ProjectData& project) {
        // A node without children yields nothing, not even an empty row.
        if (project.DATA.empty()) {
            return;
        }
        ProjectData& first = *project.DATA.front();
        // Only the first child decides. A typed first child makes this node a group level, pushed
        // onto path_ for the recursion and popped after it. Otherwise the node is a project and
        // its first child the booking line, and the other children are not visited.
        if (!first.TYPE.empty()) {
            path_.push_back(itemOf(project));
            for (auto& child : project.DATA) {
                addProjectRows(*child);
            }
            path_.pop_back();
            return;
        }
        RowSource row;
        row.project = project; // values only; the lists start empty
        row.project.takeFields(first);
        row.project.takeHourEntries(first);
        row.project.bookingId = first.ID;
        // Entries of the booking line dated on the selected date add their hours to the shared
        // dayTotal, which sums over all rows.
        for (const auto& entry : row.project.UURDATA) {
            if (entry->DATUM == dateText_) {
                out_.dayTotal += entry->UREN;
            }
        }
        // The row's path is the ancestors followed by the project itself.
        row.path = path_;
        row.path.push_back(itemOf(project));
        out_.rows.push_back(std::move(row));
    }

private:
    static PathItem itemOf(const ProjectData& project) {
        return PathItem{project.TYPE == "P", project.CODE, project.NAAM};
    }

    const std::string& dateText_;
    LoadedRows& out_;
    std::vector<PathItem> path_;
};

// A row for a search item whose booking id no row has; none when NAAMPAD has no " / ".
void addSearchRow(const SearchItem& item, LoadedRows& out) {
    static const std::string separator = " / ";
    if (item.NAAMPAD.find(separator) == std::string::npos) {
        return;
    }
    RowSource row;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = item.NAAMPAD.find(separator, start);
        PathItem part;
        // Only the first part counts as a non-project level. "Client / Job / Task" gives Client
        // (isProject false), then Job and Task (true), all with empty codes.
        part.isProject = !row.path.empty();
        part.name =
            item.NAAMPAD.substr(start, at == std::string::npos ? std::string::npos : at - start);
        row.path.push_back(std::move(part));
        if (at == std::string::npos) {
            break;
        }
        start = at + separator.size();
    }
    // Only bookingId is set on the project; it carries no fields and no entries.
    row.project.bookingId = item.ID;
    out.rows.push_back(std::move(row));
}

bool containsLowered(const std::string& text, const std::string& needle) {
    // Only text is lowered here; the needle is expected lowered already, as searchNeedle gives it.
    // A text shorter than the needle cannot hold it.
    if (text.size() < needle.size()) {
        return false;
    }
    return toLowerText(text).find(needle) != std::string::npos;
}

} // namespace

LoadedRows buildRows(ProjectdataResult& projects, const SearchResult* search,
                     const std::string& selectedDateText) {
    LoadedRows out;
    RowBuilder builder(selectedDateText, out);
    for (auto& project : projects.rows) {
        builder.addProjectRows(*project);
    }
    if (search) {
        // Search answers list every booking; a sorted look-up keeps big accounts fast.
        std::vector<int> sorted;
        sorted.reserve(out.rows.size() + search->items.size());
        for (const auto& row : out.rows) {
            sorted.push_back(row.project.bookingId);
        }
        // Sorting once lets each search item be checked by binary search instead of a scan over
        // all rows.
        std::sort(sorted.begin(), sorted.end());
        for (const auto& item : search->items) {
            if (std::binary_search(sorted.begin(), sorted.end(), item->ID)) {
                continue;
            }
            const std::size_t before = out.rows.size();
            addSearchRow(*item, out);
            // addSearchRow may add nothing. Only an added row's id is inserted, at its sorted
            // place, so a later search item with the same id is skipped.
            if (out.rows.size() != before) {
                sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), item->ID), item->ID);
            }
        }
    }
    return out;
}

std::string searchNeedle(const std::string& text) {
    std::string needle = toLowerText(text);
    // Only spaces are trimmed: "  Abc  " gives "abc", and a text of spaces only gives an empty
    // needle.
    const std::size_t first = needle.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = needle.find_last_not_of(' ');
    return needle.substr(first, last - first + 1);
}

bool pathMatches(const std::vector<PathItem>& path, const std::string& needle) {
    // An empty needle marks nothing rather than every row.
    if (needle.empty()) {
        return false;
    }
    for (const PathItem& item : path) {
        if (containsLowered(item.code, needle) || containsLowered(item.name, needle)) {
            return true;
        }
    }
    return false;
}

bool rowVisible(ListTab tab, bool hasEntries, bool matched) {
    switch (tab) {
    case ListTab::Recent:
        return hasEntries;
    case ListTab::All:
        return true;
    case ListTab::Results:
        return matched;
    }
    // Reached only for a value outside the three tabs.
    return false;
}

std::string countTextKey(ListTab tab, int visibleRows) {
    // A count of zero or below gives no key.
    if (visibleRows <= 0) {
        return {};
    }
    const bool one = visibleRows == 1;
    switch (tab) {
    case ListTab::Recent:
        return one ? "rt_recent_project" : "rt_recent_projects";
    case ListTab::All:
        return one ? "rt_total_project" : "rt_total_projects";
    case ListTab::Results:
        return one ? "rt_project_found" : "rt_projects_found";
    }
    return {};
}

int rowHeight(RowState state, int pathLength, int editorHeight) {
    if (state == RowState::Collapsed) {
        return 25;
    }
    // Paths of up to two levels take 48 pixels, longer ones 15 per level plus 5, so 3 levels give
    // 50 and 4 give 65. Editing adds the editor and 5 more: 3 levels with a 100-pixel editor give
    // 155.
    const int summary = pathLength > 2 ? 15 * pathLength + 5 : 48;
    return state == RowState::Editing ? summary + editorHeight + 5 : summary;
}

std::string joinedPath(const std::vector<PathItem>& path) {
    std::string text;
    for (const PathItem& item : path) {
        // Leading empty names add no separator: "", "A", "B" gives "A / B".
        if (!text.empty()) {
            text += " / ";
        }
        text += item.name;
    }
    return text;
}

int entriesOn(const ProjectData& project, const std::string& dateText) {
    int count = 0;
    for (const auto& entry : project.UURDATA) {
        // Exact text comparison, so dateText must be written exactly as DATUM stores it.
        if (entry->DATUM == dateText) {
            ++count;
        }
    }
    return count;
}
