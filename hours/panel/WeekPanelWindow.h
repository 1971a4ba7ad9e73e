#pragma once
// The week panel's window: the week bar with the seven days of the selected week, previous and next
// week, the date line, the project search box, the project list in the middle, and the bottom bar
// with the status line, the day total, the week number, the week-status check box, the link to the
// web application and the save button. It holds no service data: the view does, and answers
// the daily reminder's questions. The keyboard and the screen readers come on top through
// WeekPanelHost (WeekPanel puts them together).
#include "foundation/WindowIds.h"
#include "hours/core/WeekPanelQuestions.h"
#include "hours/panel/HoursDeps.h"
#include "hours/panel/ProjectListOwner.h"
#include "hours/panel/WeekPanelHost.h"
#include "ui/BasePanel.h"

#include <wx/bitmap.h>

#include <string>
#include <utility>
#include <vector>

class Button;
class Checkbox;
class ProjectListView;
class Textbox;
class wxGenericHyperlinkCtrl;
class wxStaticText;

class WeekPanelWindow : public BasePanel,
                        public ProjectListOwner,
                        public WeekPanelQuestions,
                        public WeekPanelHost {
public:
    static constexpr int kSaveId = WindowIds::kSaveButton;
    static constexpr int kSearchIconId = WindowIds::kSearchIcon;
    static constexpr int kPreviousId = WindowIds::kPreviousWeekButton;
    static constexpr int kNextId = WindowIds::kNextWeekButton;
    static constexpr int kCopyWeekId = WindowIds::kCopyWeekButton;

    // Fills `parent` (the main window) with the given client size; loads the view at once.
    WeekPanelWindow(wxWindow* parent, const HoursDeps& deps, int width, int height);
    ~WeekPanelWindow() override;

    void buttonClicked(int id) override;
    void checkboxClicked(int id) override;
    void refreshRequested(int id) override;
    void enterPressed(int id) override;

    void onSize(wxSizeEvent& event) override;
    void onLeftDown(wxMouseEvent& event) override;
    void draw(wxDC& dc) override;

    void updateWeekStatus() override;
    void setStatus(StatusKind kind, const std::string& text) override;
    void setWarningTooltip(const std::vector<std::string>& texts) override;
    void repaintOwner(bool erase) override;

    // The daily reminder's questions, answered by the project list.
    bool isSelectedDateToday() const override;
    bool hasHoursToday() const override;

    ProjectListView* view() const { return view_; }
    Button* saveButton() const { return saveButton_; }
    Textbox* searchBox() const { return searchBox_; }
    Button* previousButton() const { return previousButton_; }
    Button* nextButton() const { return nextButton_; }
    Button* copyWeekButton() const { return copyWeekButton_; }
    Checkbox* submitBox() const { return submitBox_; }
    wxStaticText* statusLabel() const { return statusLabel_; }
    wxGenericHyperlinkCtrl* websiteLink() const { return websiteLink_; }
    StatusKind statusKind() const { return statusKind_; }
    const std::string& statusText() const override { return statusText_; }
    // The tip of the status line (the warnings of a save, a sent-back week's remark), "" for none.
    // It shows only while the pointer is over the bottom bar, so it never covers the date line.
    const std::string& statusTip() const { return statusTip_; }
    // Where on the panel the status tip shows: the bottom bar left of Save.
    wxRect statusTipArea() const;

    // What the keys may use of the panel.
    wxWindow* panelWindow() override { return this; }
    ProjectListView& projectList() override { return *view_; }
    Controls controls() const override;
    void press(PanelButton button) override;
    void shiftDate(int days) override;
    int barHeight() const override { return barHeight_; }
    void setDecorations(Decorations decorations) override { decorations_ = std::move(decorations); }

private:
    // The week of the selected date: its state, rows and status.
    void loadFirstWeek();
    // "Copy last week" sits at the right end of the list's tab bar, right above the rows it fills
    // (the bottom bar has no room for its label in every language); hidden where the panel is too
    // narrow for it beside the tabs.
    void placeCopyWeekButton();
    // Gives the panel the status tip while the pointer is in its area, and takes it away outside.
    void showStatusTipAt(const wxPoint& pointer);

    HoursDeps deps_;
    ProjectListView* view_ = nullptr;
    Button* saveButton_ = nullptr;
    Textbox* searchBox_ = nullptr;
    wxBitmap ok_, error_, warning_, searchIcon_, weekbarDay_;
    wxColour barColour_;
    Button* previousButton_ = nullptr;
    Button* nextButton_ = nullptr;
    Button* copyWeekButton_ = nullptr;
    Checkbox* submitBox_ = nullptr;
    wxStaticText* statusLabel_ = nullptr;
    wxGenericHyperlinkCtrl* websiteLink_ = nullptr;
    StatusKind statusKind_ = StatusKind::None;
    std::string statusText_;
    std::string statusTip_;
    int barHeight_ = 0;
    Decorations decorations_;
};
