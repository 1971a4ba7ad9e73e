#pragma once
// Which rows the project list shows: the bookable projects of the service's project tree and the
// search items that are not yet among them, each with its path from the top level down; which of
// them a search marks; which are visible in a tab, how high a row is and the list's count line.
#include "service/Records.h"

#include <string>
#include <vector>

// One level of a row's path.
struct PathItem {
    bool isProject = false; // the level's TYPE is "P"; other levels are drawn in bold
    std::string code;       // empty for rows made from search items
    std::string name;
};

// A row as the service data give it, before any widget exists.
struct RowSource {
    std::vector<PathItem> path;
    // A copy of the project with the field definitions and hour entries of its booking line;
    // bookingId is the id hour entries are written against.
    ProjectData project;
};

struct LoadedRows {
    std::vector<RowSource> rows;
    double dayTotal = 0; // hours of all entries dated on the selected date
};

// Rows of the project tree, depth first in document order, then (when `search` is given) one row
// per search item whose booking id no row has yet and whose NAAMPAD holds " / ". The hour entries
// and field definitions are moved out of `projects`.
LoadedRows buildRows(ProjectdataResult& projects, const SearchResult* search,
                     const std::string& selectedDateText);

// What a search looks for: the text lowered (A to Z only) without leading and trailing spaces;
// empty when nothing is to be marked.
std::string searchNeedle(const std::string& text);
// Whether the needle occurs in the lowered code or name of any level of the path.
bool pathMatches(const std::vector<PathItem>& path, const std::string& needle);

enum class ListTab : int { Recent = 0, All = 1, Results = 2 };
enum class RowState : int { Collapsed = 0, Summary = 1, Editing = 2 };

bool rowVisible(ListTab tab, bool hasEntries, bool matched);

// Translation key of the count line for n visible rows; empty for n = 0 (the list then shows
// "n_no_projects_found").
std::string countTextKey(ListTab tab, int visibleRows);

// Height of a row in pixels; editorHeight counts only while Editing.
int rowHeight(RowState state, int pathLength, int editorHeight);

// Path names joined by " / ", no separator before the first non-empty name.
std::string joinedPath(const std::vector<PathItem>& path);

// Calls visit(line) for every booking line (TYPE empty) of a project tree, depth first.
template <typename Tree, typename Visit> void visitBookingLines(Tree& tree, Visit visit) {
    for (auto& node : tree) {
        if (node->TYPE.empty()) {
            visit(*node);
        }
        visitBookingLines(node->DATA, visit);
    }
}

// Number of entries of the project dated on `dateText`.
int entriesOn(const ProjectData& project, const std::string& dateText);
