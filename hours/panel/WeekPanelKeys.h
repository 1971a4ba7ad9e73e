#pragma once
// The week panel from the keyboard and for screen readers: the shortcuts, Tab through the
// panel, Enter from day field to day field, the arrow keys over the drawn rows and week bar
// with a visible focus mark, the tool tips that name the shortcuts, and the names and drawn
// parts that screen readers read. The decisions are KeyCommands'; this carries them out.
#include "hours/core/KeyCommands.h"
#include "hours/core/RowParts.h"

#include <wx/event.h>
#include <wx/gdicmn.h>

#include <memory>
#include <string>
#include <vector>

class AccessibleParts;
class Clock;
class HoursList;
class HoursListView;
class ProjectRow;
class Translations;
class wxDC;
class wxWindow;

class WeekPanelKeys {
public:
    // Names and tool tips are those of `texts` in its current language.
    WeekPanelKeys(HoursList& panel, HoursListView& view, const Clock& clock,
                  const Translations& texts);
    ~WeekPanelKeys();
    WeekPanelKeys(const WeekPanelKeys&) = delete;
    WeekPanelKeys& operator=(const WeekPanelKeys&) = delete;

    // The panel's drawing, after its own: the mark on the week bar's focused day.
    void drawWeekBarMark(wxDC& dc);
    // Tool tips and accessible names of the panel's controls, again after a change of week.
    void nameControls();

    // Where the keyboard stands in the drawn list (for tests): the row's booking id and part.
    int keyboardRow() const { return rowBooking_; }
    RowPart keyboardPart() const { return part_; }
    int keyboardDay() const { return day_; }
    bool weekBarHasFocus() const;
    bool listHasFocus() const;

private:
    void onCharHook(wxKeyEvent& event);
    bool perform(KeyAction action);
    KeyPlace placeOfFocus() const;
    ProjectRow* rowOfFocus() const;
    ProjectRow* keyboardRowPtr() const;
    void afterRowChange();
    void refocus(int booking, bool field);

    void moveStop(bool forward);
    void nextDayField();
    void moveRow(int step);
    void movePart(int step);
    void activatePart();
    void timerKey(ProjectRow& row, bool addTime);
    void editorKey(ProjectRow& row);
    // The first usable field of the row's open editor page takes the keyboard.
    void focusEditor(ProjectRow& row);
    // The open editor's page `step` pages on (Alt+Page Down), or back.
    void turnPage(ProjectRow& row, int step);
    int currentPage(const ProjectRow& row) const;
    void escape();
    void focusList();
    void focusWeekBar();

    RowParts partsOf(const ProjectRow& row, int top, int height) const;
    wxRect partRect(const ProjectRow& row, RowPart part) const;
    void drawListMark(wxDC& dc);
    void nameRowWidgets(ProjectRow& row);
    std::string partId(const ProjectRow& row, RowPart part) const;
    void tellFocus();

    HoursList& panel_;
    wxWindow* top_; // the window that holds the panel
    // Where the keyboard stands while it is on the drawn week bar or the drawn rows: windows
    // that take the focus and show nothing (children of the panel and of the list area).
    wxWindow* weekBarKeys_ = nullptr;
    wxWindow* listKeys_ = nullptr;
    HoursListView& view_;
    const Clock& clock_;
    const Translations& texts_;
    int rowBooking_ = 0; // the keyboard row in the drawn list, by booking id; 0 none
    int rowIndex_ = -1;  // and its place among the rows, to tell rows of the same booking apart
    RowPart part_ = RowPart::Row;
    int day_ = -1; // the week bar's focused day, 0 Monday ... 6 Sunday; -1 the selected one
    std::unique_ptr<AccessibleParts> panelParts_;
    std::unique_ptr<AccessibleParts> tabParts_;
    std::unique_ptr<AccessibleParts> listParts_;
};
