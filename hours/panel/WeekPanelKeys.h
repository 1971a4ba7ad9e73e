#pragma once
// The week panel from the keyboard and for screen readers: the shortcuts, Tab through the
// panel, Enter from day field to day field, the arrow keys over the drawn rows and week bar
// with a visible focus mark, the tool tips that name the shortcuts, and the names and drawn
// parts that screen readers read. The decisions are the core's (KeyCommands, TabStops,
// ListCursor, WeekBar, PanelReadout); this wires them to the panel through WeekPanelHost.
#include "hours/core/KeyCommands.h"
#include "hours/core/ListCursor.h"
#include "hours/core/PanelReadout.h"
#include "hours/core/RowParts.h"

#include <memory>
#include <string>
#include <vector>

class AccessibleParts;
class Clock;
class ProjectListView;
class ProjectRow;
class Translations;
class WeekPanelHost;
class wxDC;
class wxKeyEvent;
class wxWindow;
struct AccessiblePart;

class WeekPanelKeys {
public:
    // Names and tool tips are those of `texts` in its current language.
    WeekPanelKeys(WeekPanelHost& host, const Clock& clock, const Translations& texts);
    ~WeekPanelKeys();
    WeekPanelKeys(const WeekPanelKeys&) = delete;
    WeekPanelKeys& operator=(const WeekPanelKeys&) = delete;

    // Where the keyboard stands in the drawn list (for tests): the row's booking id and part.
    int keyboardRow() const { return cursor_.booking(); }
    RowPart keyboardPart() const { return cursor_.part(); }
    int keyboardDay() const { return day_; }
    bool weekBarHasFocus() const;
    bool listHasFocus() const;

private:
    // The keys (WeekPanelKeys.cpp).
    void onCharHook(wxKeyEvent& event);
    bool perform(KeyAction action);
    KeyPlace placeOfFocus() const;
    ProjectRow* rowOfFocus() const;
    void refocus(int booking, bool field);
    void moveStop(bool forward);
    void nextDayField();
    void escape();
    void focusWeekBar();
    void selectDay(int day);

    // The drawn list and its rows (WeekPanelListKeys.cpp).
    std::vector<CursorRow> cursorRows() const;
    ProjectRow* keyboardRowPtr() const;
    RowParts partsOf(const ProjectRow& row, int top, int height) const;
    void focusList();
    void moveRow(int step);
    void movePart(int step);
    void activatePart();
    void afterRowChange();
    void toggleKey(ProjectRow& row);
    void timerKey(ProjectRow& row, bool addTime);
    void editorKey(ProjectRow& row);
    // The first usable field of the row's open editor page takes the keyboard.
    void focusEditor(ProjectRow& row);
    // The open editor's page `step` pages on (Alt+Page Down), or back.
    void turnPage(ProjectRow& row, int step);
    int currentPage(const ProjectRow& row) const;
    // The fields of the open editor's current page, in order.
    std::vector<wxWindow*> editorFields(const ProjectRow& row) const;
    void drawListMark(wxDC& dc);
    void drawWeekBarMark(wxDC& dc);

    // What screen readers read (WeekPanelReading.cpp).
    void startReading();
    std::vector<AccessiblePart> panelParts();
    std::vector<AccessiblePart> tabParts();
    std::vector<AccessiblePart> listParts();
    AccessiblePart accessible(const ReadPart& part, ProjectRow* row);
    void nameControls();
    void nameRowWidgets(ProjectRow& row);
    void tellFocus();

    WeekPanelHost& host_;
    wxWindow& panel_;
    ProjectListView& view_;
    wxWindow* top_; // the window that holds the panel
    // Where the keyboard stands while it is on the drawn week bar or the drawn rows: windows
    // that take the focus and show nothing (children of the panel and of the list area).
    wxWindow* weekBarKeys_ = nullptr;
    wxWindow* listKeys_ = nullptr;
    const Clock& clock_;
    const Translations& texts_;
    ListCursor cursor_; // the keyboard's row and part in the drawn list
    int day_ = -1;      // the week bar's focused day, 0 Monday ... 6 Sunday; -1 the selected one
    std::unique_ptr<AccessibleParts> panelParts_;
    std::unique_ptr<AccessibleParts> tabParts_;
    std::unique_ptr<AccessibleParts> listParts_;
};
