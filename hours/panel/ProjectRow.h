#pragma once
// One bookable project of the project list: its path, its day field, its toggle button and its
// entry editor (a tab strip with one page per hour entry of the day and a page "+" for a new
// one). The row keeps what its fields hold; the toggle and the day field are widgets lent by the
// list while the row is near the visible part, the editor's pages are made when it first opens
// (children of the list's scrolled area). The list view draws the row, passes it clicks and
// changes its state.
#include "hours/core/HoursRows.h"
#include "hours/core/HoursSave.h"
#include "hours/core/WeekSession.h"
#include "ui/TabStrip.h"

#include <memory>
#include <string>
#include <vector>

class Base;
class Button;
class Textbox;
class wxChoice;
class wxPanel;
class wxScrolledWindow;
class wxStaticText;

struct EntryControl {
    bool isHours = false;
    std::string name; // the field's NAAM; empty for the hours control
    wxStaticText* label = nullptr;
    wxChoice* choice = nullptr;
    Textbox* text = nullptr;
};

struct EntryEditor {
    wxPanel* page = nullptr; // owned by the tab strip
    std::vector<EntryControl> controls;
};

class ProjectRow {
public:
    // The row shows `data`, a row of the week session, which outlives it.
    ProjectRow(SessionRow& data, int index);
    ~ProjectRow();
    ProjectRow(const ProjectRow&) = delete;
    ProjectRow& operator=(const ProjectRow&) = delete;

    // Gives a row that had none a day field (showing the hint) and a toggle (expanded by the user).
    void addDayFieldAndToggle();
    // Sets the row's state; the toggle shows "+" on a collapsed row, which hides its day field.
    void setState(RowState next);
    // Makes the entry editor's pages from the values held, the first time the editor opens.
    void makeEditor(wxScrolledWindow* area, const ResourceHolder& images);

    // The row's toggle and day field are widgets only while the row is in or near the visible
    // part of the list: the list lends them and takes them back, and the row keeps their values
    // in between.
    void bindWidgets(Button* toggleButton, Textbox* field);
    void releaseWidgets(Button*& toggleButton, Textbox*& field);

    int height() const;
    bool toggleShown(ListTab tab) const;
    void applyVisibility(ListTab tab, bool locked);
    void layout(int y0, int h, int width, wxScrolledWindow* area);
    // The user's side of the row as the widgets show it.
    RowInput input() const;
    // The widgets' values into the session's row, and back from it after the session changed it.
    void collectInput();
    void showInput();
    int bookingId() const { return record.project.bookingId; }
    int editorHeight() const { return editor ? editor->height() : 0; }

    bool hasDayField() const { return held_.hasDayField; }
    // The day field's value without its hint, and as the field shows it.
    std::string dayText() const;
    wxString dayShownText() const;
    void setDayText(const std::string& text);
    // The hours of an editor page, without the hint.
    std::string pageHoursText(int page) const;
    void setPageHoursText(int page, const std::string& text);

    SessionRow& data;
    const bool hasEntries;
    bool matched = false;
    const bool hasExtraData;
    int index = 0;
    const std::vector<PathItem>& path;
    RowState state = RowState::Summary;
    const int entryCount;
    RowRecord& record;
    Button* toggle = nullptr;         // lent by the list while the row is near the visible part
    Textbox* dayField = nullptr;      // lent by the list while the row is near the visible part
    std::unique_ptr<TabStrip> editor; // made when the editor first opens
    std::vector<EntryEditor> editors;
    // Where the editor was last laid out, in list coordinates.
    int editorTop = 0;
    int editorBottom = 0;

private:
    void addEntryPage(const PageInput& values, const std::string& label, wxScrolledWindow* area);

    // What the widgets show while they do not exist: the day field's text and the pages'.
    RowInput& held_;
};
