#pragma once
// One bookable project of the project list: its path, its day field, its toggle button and its
// entry editor (a tab strip with one page per hour entry of the day and a page "+" for a new
// one). The row owns its widgets, children of the list's scrolled area; the list view draws it,
// passes it clicks and changes its state.
#include "hours/HoursRows.h"
#include "hours/HoursSave.h"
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
    ProjectRow(RowSource source, int index);
    ~ProjectRow();
    ProjectRow(const ProjectRow&) = delete;
    ProjectRow& operator=(const ProjectRow&) = delete;

    // Builds the widgets of a row with hour entries in the loaded period; none otherwise.
    void createRow(const std::string& selectedDateText, Base* listener, wxScrolledWindow* area,
                   bool locked);
    // The day field and the toggle button of a row that had none (expanded by the user).
    void createDayFieldAndToggle(Base* listener, wxScrolledWindow* area);
    void addEntryPage(const HourEntry& entry, const std::string& label, wxScrolledWindow* area);

    int height() const;
    void applyVisibility(ListTab tab, bool locked);
    void layout(int y0, int h, int width, wxScrolledWindow* area);
    // The user's side of the row, for saving.
    RowInput input() const;
    int bookingId() const { return record.project.bookingId; }
    int editorHeight() const { return editor ? editor->height() : 0; }

    bool hasEntries = false;
    bool matched = false;
    bool hasExtraData = false;
    int index = 0;
    std::vector<PathItem> path;
    RowState state = RowState::Summary;
    int entryCount = 0;
    RowRecord record;
    Button* toggle = nullptr;    // a child of the list area
    Textbox* dayField = nullptr; // a child of the list area
    std::unique_ptr<TabStrip> editor;
    std::vector<EntryEditor> editors;
    // Where the editor was last laid out, in list coordinates.
    int editorTop = 0;
    int editorBottom = 0;
};
