#pragma once
// The rows of the project list with what decides where they show: the current tab, the search's
// marks, the count line and where each visible row lies (ListArrangement). The view lays out,
// draws and lends widgets from here.
#include "hours/core/HoursRows.h"
#include "hours/core/ListLayout.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class ProjectRow;
class Translations;
class ResourceHolder;
struct SessionRow;
class wxScrolledWindow;

class ProjectList {
public:
    // The count line is written in the current language of `texts`.
    explicit ProjectList(const Translations& texts);
    ~ProjectList();

    // New rows for the session's rows, in order; the old ones go first.
    void clear();
    void load(std::vector<SessionRow>& rows);
    const std::deque<std::unique_ptr<ProjectRow>>& rows() const { return rows_; }

    ListTab tab() const { return tab_; }
    // Shows `tab`: the count line follows, and the rows open or close as the tab wants.
    void showTab(ListTab tab);
    // Marks the rows the search text matches.
    void mark(const std::string& searchText);
    bool anyMatched() const;
    bool visible(const ProjectRow& row) const;
    const std::string& countText() const { return countText_; }

    // Where the visible rows lie; computed again after invalidate().
    const ListArrangement& arrangement() const;
    void invalidate() { valid_ = false; }
    ProjectRow& rowOf(const ListSlot& slot) const { return *rows_[slot.row]; }
    // The row's top in the list; -1 when it is not visible.
    int top(const ProjectRow& row) const;
    // The row of project `projectId`, of toggle id `index`; nullptr when none.
    ProjectRow* findProject(int projectId) const;
    ProjectRow* findIndex(int index) const;
    // The project whose editor is open, to be opened again after a reload that keeps the date
    // (an editor of one entry is not worth it); 0 when none.
    int editorToReopen(bool dateChanged) const;

    // What the user does to a row; the caller lays the list out again.
    void showSummary(ProjectRow& row);
    // Opens the row's editor (made in `area` the first time) and closes any other.
    void openEditor(ProjectRow& row, wxScrolledWindow* area, const ResourceHolder& images);
    // The toggle: a collapsed row opens (getting a day field), an open one closes when the tab
    // shows its toggle, an editor closes to the summary.
    void toggle(ProjectRow& row);

private:
    void recount();

    const Translations& texts_;
    std::deque<std::unique_ptr<ProjectRow>> rows_;
    ListTab tab_ = ListTab::Recent;
    std::string countText_;
    mutable ListArrangement arrangement_;
    mutable bool valid_ = false;
};
