#pragma once
// The project list of the week panel: a bar of three tabs (Recent, All, Results) over a scrolled
// list of project rows. The week session holds the date, the week and the rows' data and makes
// the service calls; the view shows its rows, has them lent widgets (WidgetPool) and drawn
// (ListPainter), passes clicks to them, and runs the tabs and the search.
#include "foundation/WindowIds.h"
#include "hours/core/HoursRows.h"
#include "hours/core/ListLayout.h"
#include "hours/core/RowGeometry.h"
#include "hours/core/WeekLogic.h"
#include "hours/core/WeekSession.h"
#include "hours/panel/HoursDeps.h"
#include "hours/panel/ListPainter.h"
#include "hours/panel/ProjectList.h"
#include "hours/panel/ProjectListOwner.h"
#include "hours/panel/SessionDialogs.h"
#include "hours/panel/WidgetPool.h"
#include "ui/BasePanel.h"
#include "ui/BaseScrolledWindow.h"

#include <wx/timer.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ProjectRow;
class TypedInputWatch;

enum class ReloadKind : int { Initial = 0, AfterChange = 1, DateChanged = 2 };

class ProjectListView : public BasePanel, public ScrolledAreaOwner, private SessionDisplay {
public:
    static constexpr int kRefreshTimerId = WindowIds::kRefreshTimer;
    static constexpr int kDayTimerId = WindowIds::kDayTimer;
    static constexpr int kSaveId = WindowIds::kSaveButton;

    ProjectListView(wxWindow* parent, ProjectListOwner* owner, const HoursDeps& deps);
    ~ProjectListView() override;

    void reload(ReloadKind kind);
    // A date change asked for by the user: refused while timers run; unsaved input is saved,
    // dropped or kept (and the date stays) as the user answers. shiftDate(0) re-applies the tab.
    void shiftDate(int days);
    void searchProjects(const std::string& text);
    // Saves every row; true when the service took everything.
    bool saveAll();
    bool submitWeek();
    // "Copy last week" into the shown week's empty days, as unsaved input (Ctrl+Shift+C).
    bool copyLastWeek();

    bool isSelectedDateToday() const { return session_.isSelectedDateToday(); }
    bool hasEntryLines() const { return session_.hasEntryLines(); }
    // Hours on today's date in the loaded rows, as the service holds them (saved input counts).
    bool hasHoursToday() const { return session_.hasHoursToday(); }
    bool hasUnsavedChanges();
    int runningTimers() const { return session_.runningTimers(); }

    WeekSession& session() { return session_; }
    std::int64_t selectedDate() const { return session_.selectedDate(); }
    WeekState weekState() const { return session_.weekState(); }
    double dayTotal() const { return session_.dayTotal(); }
    ListTab currentTab() const { return list_.tab(); }
    // The Results tab shows (a search marked rows, or it is the tab shown).
    bool resultsTabShown() const { return ::resultsTabShown(list_.anyMatched(), list_.tab()); }
    const std::string& countText() const { return list_.countText(); }
    const std::deque<std::unique_ptr<ProjectRow>>& rows() const { return list_.rows(); }
    BaseScrolledWindow* listArea() const { return listArea_; }
    // Where the row lies in the list area (virtual coordinates); -1 when it is not visible.
    int rowTop(const ProjectRow& row) const { return list_.top(row); }
    bool rowTimerRunning(const ProjectRow& row) const;
    // The sizes of the images a row draws, as loaded.
    RowImages rowImages() const { return painter_.images(); }
    std::uint64_t timerElapsedMs(const ProjectRow& row) const;
    // The clock of the day change, run by the day timer (public for tests).
    void checkDayChange();

    void buttonClicked(int id) override;
    void onSize(wxSizeEvent& event) override;
    void onLeftDown(wxMouseEvent& event) override;
    void draw(wxDC& dc) override;
    void updateLayout() override;
    void drawScrolledArea(wxDC& dc) override;
    void scrolledAreaLeftDown(wxMouseEvent& event) override;
    void scrolledAreaScrolled() override;

    void showSummary(ProjectRow& row);
    void openEditor(ProjectRow& row);
    void toggleRow(ProjectRow& row);
    void startProjectTimer(ProjectRow& row);
    // The timer box's buttons: add the elapsed time to the row's field, or drop it.
    void stopProjectTimer(ProjectRow& row, bool addTime);
    void switchTab(ListTab tab);

    // The rows of the current tab with where they lie in the list area (virtual coordinates).
    struct RowPlace {
        ProjectRow* row;
        int top;
        int height;
    };
    std::vector<RowPlace> rowPlaces() const;
    // Scrolls the row into view and lends it its widgets.
    void showRow(const ProjectRow& row);
    // What the keyboard and screen readers add to the list: drawn over the rows, and told when a
    // row gets its widgets.
    struct Decorations {
        std::function<void(wxDC&)> drawOverList;
        std::function<void(ProjectRow&)> widgetsLent;
    };
    void setDecorations(Decorations decorations) { decorations_ = std::move(decorations); }

private:
    // Lends toggles and day fields to the rows in or near the visible part, and takes them back
    // from the others (a row whose field has the focus keeps it).
    void syncRowWidgets();

    void relayoutIfNotFrozen();

    void report(const StatusReport& status) override;
    void rowsGone() override;
    void rowsLoaded() override;
    void collectInput() override;
    void inputChanged() override;

    void clickRow(ProjectRow& row, wxMouseEvent& event, int x, int y, const ListSlot& slot,
                  int width);
    // A click on the row's mark: a conflict is asked about, input from an earlier run may be
    // discarded. False when the click was elsewhere.
    bool clickMark(ProjectRow& row, const RowGeometry& at, int x, int y);
    // The tip of the row's mark under the pointer (list area coordinates), none elsewhere.
    void showMarkTipAt(const wxPoint& pointer);

    void onTimer(wxTimerEvent& event);

    ProjectListOwner* owner_; // not owned
    HoursDeps deps_;
    SessionDialogs dialogs_;
    WeekSession session_;
    // What the next reload of the session is for; rowsLoaded reads it.
    ReloadKind reloadKind_ = ReloadKind::Initial;
    // The project whose editor was open before a reload, opened again after it (0: none).
    int reopenProjectId_ = 0;
    BaseScrolledWindow* listArea_ = nullptr;
    ProjectList list_;
    ListPainter painter_;
    std::unique_ptr<WidgetPool> pool_;
    bool syncPending_ = false;
    wxTimer refreshTimer_;
    wxTimer dayTimer_;
    Decorations decorations_;
    // Keeps the typed input while the user types (made last, gone first).
    std::unique_ptr<TypedInputWatch> typedWatch_;
};
