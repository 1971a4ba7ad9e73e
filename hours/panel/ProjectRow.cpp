/*
 * Keeps a project row's input in the session row's RowInput (held_) and mirrors it into widgets
 * only while they exist: the lent toggle and day field, and the editor pages built when the editor
 * first opens. bindWidgets writes the held values into lent widgets, and releaseWidgets copies the
 * field's text back before handing the widgets on. collectInput and showInput move values between
 * the widgets and held_, one in each direction. layout places the widgets from RowGeometry, and
 * applyVisibility shows or hides them by tab and state. The setters here store kHoursHint as an
 * empty string, and the readers show the hint wherever the held text is empty.
 */
#include "hours/panel/ProjectRow.h"

#include "hours/core/ListLayout.h"
#include "hours/core/RowGeometry.h"
#include "hours/core/TabStops.h"
#include "hours/panel/WxText.h"
#include "l10n/Format.h"
#include "ui/Button.h"
#include "ui/PanelColours.h"
#include "ui/Textbox.h"

#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>

namespace {

const wxColour kPageColour(243, 243, 243);

// Layout runs for every row near the visible part on each pass; the check keeps a row whose place
// did not change from being moved again.
void moveTo(wxWindow* window, const wxPoint& at) {
    if (window->GetPosition() != at) {
        window->Move(at);
    }
}

void showWindow(wxWindow* window, bool show) {
    if (window->IsShown() != show) {
        window->Show(show);
    }
}

} // namespace

// The references bind to fields of rowData, so the session row must outlive this row. hasEntries,
// hasExtraData and entryCount are copied once, so later changes to them in the session row are not
// seen here.
ProjectRow::ProjectRow(SessionRow& rowData, int rowIndex)
    : data(rowData), hasEntries(rowData.hasEntries), hasExtraData(rowData.hasExtraData),
      index(rowIndex), path(rowData.path), entryCount(rowData.entryCount), record(rowData.record),
      held_(rowData.input) {}

ProjectRow::~ProjectRow() {
    editor.reset(); // destroys the pages
}

// Only the first call adds a field; later calls leave the held text alone. setDayText(kHoursHint)
// stores an empty text and shows the hint if a field is lent.
void ProjectRow::addDayFieldAndToggle() {
    if (!held_.hasDayField) {
        held_.hasDayField = true;
        setDayText(kHoursHint);
    }
}

// The state is kept even while no widgets are lent, and bindWidgets takes the label from it later.
// Collapsing hides the field here, but expanding does not show it; applyVisibility decides that.
void ProjectRow::setState(RowState next) {
    state = next;
    if (state == RowState::Collapsed && dayField) {
        dayField->Hide();
    }
    if (toggle) {
        toggle->SetLabel(state == RowState::Collapsed ? "+" : "-");
    }
}

// The toggle's id becomes the row's index. Values are set with ChangeValue, which sends no
// wxEVT_TEXT, so lending a field does not look like typing to TypedInputWatch.
void ProjectRow::bindWidgets(Button* toggleButton, Textbox* field) {
    toggle = toggleButton;
    dayField = field;
    toggle->setId(index);
    const wxString label = state == RowState::Collapsed ? "+" : "-";
    if (toggle->GetLabel() != label) {
        toggle->SetLabel(label);
    }
    const wxString shown = toWx(held_.dayText.empty() ? std::string(kHoursHint) : held_.dayText);
    if (dayField->GetValue() != shown) {
        dayField->ChangeValue(shown);
    }
}

// The field's text is saved into held_ before the field is hidden, so the next row it is lent to
// cannot lose this row's input. If nothing was lent, both outputs receive nullptr.
void ProjectRow::releaseWidgets(Button*& toggleButton, Textbox*& field) {
    if (dayField) {
        held_.dayText = fromWx(dayField->textWithoutHint());
        showWindow(dayField, false);
    }
    if (toggle) {
        showWindow(toggle, false);
    }
    toggleButton = toggle;
    field = dayField;
    toggle = nullptr;
    dayField = nullptr;
}

std::string ProjectRow::dayText() const {
    return dayField ? fromWx(dayField->textWithoutHint()) : held_.dayText;
}

// An empty held text shows as kHoursHint; a lent field shows its own value, with the hint if it
// holds one.
wxString ProjectRow::dayShownText() const {
    if (dayField) {
        return dayField->GetValue();
    }
    return toWx(held_.dayText.empty() ? std::string(kHoursHint) : held_.dayText);
}

// For example, setDayText(kHoursHint) stores "" but the field shows the hint; any other text is
// stored and shown as given.
void ProjectRow::setDayText(const std::string& text) {
    held_.dayText = text == kHoursHint ? std::string() : text;
    if (dayField) {
        dayField->ChangeValue(toWx(text));
    }
}

// A page has widgets once i < editors.size(). Its first control is the hours box, since
// addEntryPage pushes it first. A page out of range gives "".
std::string ProjectRow::pageHoursText(int page) const {
    if (page < 0 || page >= static_cast<int>(held_.pages.size())) {
        return {};
    }
    if (page < static_cast<int>(editors.size())) {
        return fromWx(editors[page].controls.front().text->textWithoutHint());
    }
    return held_.pages[page].hoursText;
}

void ProjectRow::setPageHoursText(int page, const std::string& text) {
    if (page < 0 || page >= static_cast<int>(held_.pages.size())) {
        return;
    }
    held_.pages[page].hoursText = text == kHoursHint ? std::string() : text;
    if (page < static_cast<int>(editors.size())) {
        editors[page].controls.front().text->ChangeValue(toWx(text));
    }
}

// A row with no held pages gets no editor, so editorHeight() stays 0. Page i takes its label from
// data.pageLabels[i], which must have at least as many labels as there are pages.
void ProjectRow::makeEditor(wxScrolledWindow* area, const ResourceHolder& images) {
    if (editor || held_.pages.empty()) {
        return;
    }
    editor = std::make_unique<TabStrip>(area, images);
    for (std::size_t i = 0; i < held_.pages.size(); ++i) {
        addEntryPage(held_.pages[i], data.pageLabels[i], area);
    }
    editor->hidePage(); // adding the first tab showed its page
}

// Builds one page: the hours box first, then a control for each project field that has one. A
// field becomes a multi-line remark (OPMERKING), a text box (no options) or a choice (options).
void ProjectRow::addEntryPage(const PageInput& values, const std::string& label,
                              wxScrolledWindow* area) {
    // The page starts outside the area's visible part; the tab strip places it.
    auto* page = new wxPanel(area, wxID_ANY, wxPoint(-400, -400), wxSize(100, 100),
                             wxTAB_TRAVERSAL | wxBORDER_NONE);
    page->SetBackgroundColour(kPageColour);
    EntryEditor editorPage;
    editorPage.page = page;

    EntryControl hours;
    hours.isHours = true;
    hours.label = new wxStaticText(page, wxID_ANY, "Uren:", wxPoint(5, 2));
    keepPanelColours(hours.label);
    hours.text = Textbox::withHint(Textbox::kColourKeepingHint, page);
    hours.text->SetMaxLength(13);
    hours.text->ChangeValue(toWx(values.hoursText.empty() ? kHoursHint : values.hoursText));
    hours.text->SetSize(85, 2, 100, 20);
    editorPage.controls.push_back(hours);

    int lines = 1;
    int pageHeight = 90;
    std::size_t held = 0;
    for (const auto& field : record.project.FIELDS) {
        // A field with an empty option list gets no control and uses no held value.
        const bool hasControl =
            field->NAAM == "OPMERKING" || !field->options || !field->options->empty();
        // Held values are taken in order, one per field with a control. Once they run out, the
        // remaining fields get no control.
        if (!hasControl || held >= values.controls.size()) {
            continue;
        }
        const ControlInput& value = values.controls[held++];
        EntryControl control;
        control.name = field->NAAM;
        if (field->NAAM == "OPMERKING") {
            // The toolkit keeps no maximum length for multi-line fields; a typed remark longer
            // than kRemarkLength characters is cut when it is saved.
            control.text = Textbox::multiLine(page);
            control.text->ChangeValue(toWx(value.text));
            control.text->SetSize(210, 2, 231, 66);
            editorPage.controls.push_back(control);
            continue;
        }
        // The hours box sits at y 2, and the fields follow at 25, 48 and so on. The remark box
        // does not advance lines; it stands to the right at x 210.
        const int y = 23 * lines + 2;
        const wxString labelText = toWx(elideByEstimate(field->DESC + ":", 77));
        control.label = new wxStaticText(page, wxID_ANY, labelText, wxPoint(5, y));
        keepPanelColours(control.label);
        if (!field->options) {
            control.text = Textbox::quiet(page);
            control.text->SetSize(85, y, 100, 20);
            control.text->ChangeValue(toWx(value.text));
            int length = 0;
            // A type for which fieldInputLength gives false leaves the box without a maximum
            // length.
            if (fieldInputLength(field->TYPE, length)) {
                control.text->SetMaxLength(length);
            }
        } else {
            control.choice = new wxChoice(page, wxID_ANY, wxPoint(85, y), wxSize(100, 20));
            for (const auto& option : *field->options) {
                control.choice->Append(toWx(option.first));
            }
            control.choice->SetSelection(value.selection);
            keepPanelColours(control.choice);
        }
        editorPage.controls.push_back(control);
        ++lines;
    }
    // The page stays 90 high for up to 3 lines. With 4 lines it becomes 23*4+21 = 113.
    if (lines > 3 && 23 * lines + 21 > 90) {
        pageHeight = 23 * lines + 21;
    }
    // The page is hidden until its tab is chosen; makeEditor also hides the page that adding the
    // first tab showed.
    page->Hide();
    editors.push_back(editorPage);
    editor->addTab(toWx(label), page);
    editor->setWidth(100);
    editor->setHeight(pageHeight);
    if (TabStrip::Tab* current = editor->currentTab(); current && current->page) {
        current->page->SetSize(98, pageHeight - TabStrip::kTabHeight - 1);
    }
}

int ProjectRow::height() const {
    return rowHeight(state, static_cast<int>(path.size()), editorHeight());
}

bool ProjectRow::toggleShown(ListTab tab) const {
    // Where the toggle shows, it closes an open row.
    return toggledState(RowState::Summary, tab, matched) == RowState::Collapsed;
}

// The editor is first shown or hidden by state alone. The tab switch then may hide it again: an
// editing row that does not belong to the tab (Recent without entries, Results unmatched) loses
// its page.
void ProjectRow::applyVisibility(ListTab tab, bool locked) {
    if (dayField) {
        const bool enable = dayFieldEditable(!locked, entryCount);
        if (dayField->IsEnabled() != enable) {
            dayField->Enable(enable);
        }
    }
    if (editor) {
        if (state == RowState::Editing) {
            if (!editor->visible()) {
                editor->showPage();
            }
        } else if (editor->visible()) {
            editor->hidePage();
        }
    }
    bool dayShown = false;
    bool hideEditor = false;
    // On Recent the day field shows for rows with entries whatever their state. On All it shows
    // unless the row is collapsed. On Results it shows only for matched rows that are not
    // collapsed.
    switch (tab) {
    case ListTab::Recent:
        dayShown = hasEntries;
        hideEditor = state == RowState::Editing && !hasEntries;
        break;
    case ListTab::All:
        dayShown = state != RowState::Collapsed;
        break;
    case ListTab::Results:
        dayShown = matched && state != RowState::Collapsed;
        hideEditor = state == RowState::Editing && !matched;
        break;
    }
    if (toggle) {
        showWindow(toggle, toggleShown(tab));
    }
    if (dayField) {
        showWindow(dayField, dayShown);
    }
    if (hideEditor && editor) {
        editor->hidePage();
    }
}

// RowGeometry gives virtual list coordinates. CalcScrolledPosition turns them into the area's
// window coordinates, where child widgets are placed. The editor is only placed in the Editing
// state; editorTop and editorBottom keep its virtual span.
void ProjectRow::layout(int y0, int h, int width, wxScrolledWindow* area) {
    const RowGeometry at(y0, h, width, state, editorHeight());
    const int e = editorHeight();
    if (toggle) {
        const RowPoint place = at.toggle();
        moveTo(toggle, area->CalcScrolledPosition(wxPoint(place.x, place.y)));
    }
    if (dayField) {
        const RowPoint place = at.dayField();
        moveTo(dayField, area->CalcScrolledPosition(wxPoint(place.x, place.y)));
    }
    if (state == RowState::Editing && editor) {
        editor->setTop(at.editorTop());
        editor->setWidth(at.editorWidth());
        editorTop = at.editorTop();
        editorBottom = editorTop + e;
        if (TabStrip::Tab* current = editor->currentTab(); current && current->page) {
            // The current page fills the row's width less 12 and the editor's height below the tab
            // row.
            current->page->SetSize(wxSize(width - 12, e - TabStrip::kTabHeight - 1));
        }
        for (std::size_t i = 0; i + 1 < editors.size(); ++i) {
            for (const EntryControl& control : editors[i].controls) {
                if (control.name == "OPMERKING" && control.text) {
                    // Remark boxes widen with the row: a width of 600 gives 371.
                    control.text->SetSize(wxSize(width - 229, 66));
                }
            }
        }
    }
}

// Day text is only given when the row has a day field. Editor page controls come in the order
// addEntryPage made them, with the hours box taken out into hoursText.
RowInput ProjectRow::input() const {
    RowInput in;
    in.hasDayField = held_.hasDayField;
    if (held_.hasDayField) {
        in.dayText = dayText();
    }
    if (editors.empty()) {
        in.pages = held_.pages; // the editor has not been opened: the pages as loaded
    }
    for (const EntryEditor& page : editors) {
        PageInput pageInput;
        for (const EntryControl& control : page.controls) {
            if (control.isHours) {
                pageInput.hoursText = fromWx(control.text->textWithoutHint());
                continue;
            }
            ControlInput c;
            c.name = control.name;
            c.isChoice = control.choice != nullptr;
            if (control.choice) {
                c.selection = control.choice->GetSelection();
            } else if (control.text) {
                c.text = fromWx(control.text->textWithoutHint());
            }
            pageInput.controls.push_back(std::move(c));
        }
        in.pages.push_back(std::move(pageInput));
    }
    return in;
}

// held_ refers to the session row's input, so this writes the widgets' values straight into the
// session.
void ProjectRow::collectInput() {
    if (dayField) {
        held_.dayText = fromWx(dayField->textWithoutHint());
    }
    if (!editors.empty()) {
        held_.pages = input().pages;
    }
}

// Only fields whose text differs from the held text are changed, with ChangeValue, so this sends
// no text events to TypedInputWatch. Pages beyond the held ones are left alone.
void ProjectRow::showInput() {
    if (dayField && fromWx(dayField->textWithoutHint()) != held_.dayText) {
        dayField->ChangeValue(
            toWx(held_.dayText.empty() ? std::string(kHoursHint) : held_.dayText));
    }
    for (std::size_t i = 0; i < editors.size() && i < held_.pages.size(); ++i) {
        Textbox* hours = editors[i].controls.front().text;
        const std::string& text = held_.pages[i].hoursText;
        if (fromWx(hours->textWithoutHint()) != text) {
            hours->ChangeValue(toWx(text.empty() ? std::string(kHoursHint) : text));
        }
    }
}
