/*
 * Builds, shows, places and reads back the widgets of one project row: a toggle button, a
 * day-total field and a tab strip with one page of input controls per hour entry of the selected
 * date, plus a "+" page when the list is not locked. createRow (or createDayFieldAndToggle, for a
 * row without entries) must run before applyVisibility and layout, and addEntryPage needs the tab
 * strip that createRow makes. record.pageEntryIds, editors and the tabs grow together, so index i
 * of each is the same page. input() walks editors in that order, which lets the saver match each
 * page to its entry id.
 */
#include "hours/ProjectRow.h"

#include "hours/WxText.h"
#include "l10n/Format.h"
#include "ui/Button.h"
#include "ui/Textbox.h"

#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>

namespace {

// Background of every entry page.
const wxColour kPageColour(243, 243, 243);
// Longest remark input() hands over; longer multi-line text is truncated there.
constexpr std::size_t kRemarkLength = 3000;

// Moves only on a real change, so a repeated layout with unchanged positions issues no move calls.
void moveTo(wxWindow* window, const wxPoint& at) {
    if (window->GetPosition() != at) {
        window->Move(at);
    }
}

// Like moveTo: calls Show only when the shown state actually changes.
void showWindow(wxWindow* window, bool show) {
    if (window->IsShown() != show) {
        window->Show(show);
    }
}

} // namespace

// Only the path and project are taken from the source; no widget exists until createRow or
// createDayFieldAndToggle runs.
ProjectRow::ProjectRow(RowSource source, int rowIndex)
    : index(rowIndex), path(std::move(source.path)) {
    record.project = std::move(source.project);
}

// The tab strip goes first. The toggle and day field are raw pointers to children of the list
// area, so they are destroyed explicitly here.
ProjectRow::~ProjectRow() {
    editor.reset(); // destroys the pages
    if (toggle) {
        toggle->Destroy();
    }
    if (dayField) {
        dayField->Destroy();
    }
}

void ProjectRow::createRow(const std::string& selectedDateText, Base* listener,
                           wxScrolledWindow* area, bool locked) {
    // A project without hour entries gets no widgets and keeps hasEntries false.
    if (record.project.UURDATA.empty()) {
        return;
    }
    hasEntries = true;
    editor = std::make_unique<TabStrip>(area);
    createDayFieldAndToggle(listener, area);
    // Both start hidden; applyVisibility decides per tab and state whether they show.
    toggle->Hide();
    dayField->Hide();
    if (locked) {
        dayField->Disable();
    }
    // Dates are compared as text. Two entries on the day of 2.5 and 1.25 hours give daySum 3.75
    // and tabs "1" and "2".
    double daySum = 0;
    int k = 0;
    for (const auto& entry : record.project.UURDATA) {
        if (entry->DATUM == selectedDateText) {
            daySum += entry->UREN;
            ++k;
            addEntryPage(*entry, intToText(k), area);
        }
    }
    if (!locked) {
        // With no entry on the day, the "+" page counts as one, so entryCount is 1 and
        // applyVisibility still enables the day field.
        if (k == 0) {
            k = 1;
        }
        // The empty entry's default ID is also pushed to pageEntryIds for this page.
        addEntryPage(HourEntry{}, "+", area);
    }
    editor->hidePage(); // adding the first tab showed its page
    entryCount = k;
    const std::string dayText = hoursToText(daySum);
    dayField->ChangeValue(toWx(dayText));
    // Parsed back from the formatted text, so dayShown equals what the field shows rather than the
    // raw sum.
    record.dayShown = parseHours(dayText);
}

// Each widget is made only when missing, so a second call for the same row adds nothing.
void ProjectRow::createDayFieldAndToggle(Base* listener, wxScrolledWindow* area) {
    if (!toggle) {
        toggle = new Button(area, listener, index);
        toggle->SetLabel("-");
        toggle->SetSize(16, 16);
    }
    if (!dayField) {
        dayField = Textbox::withHint(Textbox::kColourKeepingHint, area);
        dayField->SetMaxLength(5);
        dayField->SetSize(45, 20);
    }
}

void ProjectRow::addEntryPage(const HourEntry& entry, const std::string& label,
                              wxScrolledWindow* area) {
    // Starts off view at (-400, -400) and hidden; the tab strip shows it.
    auto* page = new wxPanel(area, wxID_ANY, wxPoint(-400, -400), wxSize(100, 100),
                             wxTAB_TRAVERSAL | wxBORDER_NONE);
    page->SetBackgroundColour(kPageColour);
    EntryEditor editorPage;
    editorPage.page = page;

    // The hours control is always first in controls; input() finds it by isHours rather than by
    // position.
    EntryControl hours;
    hours.isHours = true;
    hours.label = new wxStaticText(page, wxID_ANY, "Uren:", wxPoint(5, 2));
    hours.text = Textbox::withHint(Textbox::kColourKeepingHint, page);
    hours.text->SetMaxLength(13);
    hours.text->ChangeValue(toWx(hoursToText(entry.UREN)));
    hours.text->SetSize(85, 2, 100, 20);
    editorPage.controls.push_back(hours);

    // lines counts control rows, the hours row being the first. A field at lines n sits at y = 23n
    // + 2, e.g. 25 for the first extra field and 48 for the second.
    int lines = 1;
    int pageHeight = 90;
    for (const auto& field : record.project.FIELDS) {
        std::string value;
        // First pair with the field's name wins; a field missing from the entry gets an empty
        // value.
        for (const auto& [name, text] : entry.extraFields) {
            if (name == field->NAAM) {
                value = text;
                break;
            }
        }
        EntryControl control;
        control.name = field->NAAM;
        // The remark box sits in the right-hand column from x 210, takes no row, and is widened
        // later by layout.
        if (field->NAAM == "OPMERKING") {
            // The toolkit keeps no maximum length for multi-line fields; remarks longer than 3000
            // characters are cut when they are read for saving.
            control.text = Textbox::multiLine(page);
            control.text->ChangeValue(toWx(value));
            control.text->SetSize(210, 2, 231, 66);
            if (!value.empty()) {
                hasExtraData = true;
            }
            editorPage.controls.push_back(control);
            continue;
        }
        const int y = 23 * lines + 2;
        const wxString labelText = toWx(elideByEstimate(field->DESC + ":", 77));
        // A field without options gets a text box, one with options gets a choice, and one with an
        // empty option list gets no control and no row.
        if (!field->options) {
            control.label = new wxStaticText(page, wxID_ANY, labelText, wxPoint(5, y));
            control.text = Textbox::quiet(page);
            control.text->SetSize(85, y, 100, 20);
            control.text->ChangeValue(toWx(value));
            int length = 0;
            if (fieldInputLength(field->TYPE, length)) {
                control.text->SetMaxLength(length);
            }
            // "0.00" counts as no data, like an empty value.
            if (!value.empty() && value != "0.00") {
                hasExtraData = true;
            }
        } else if (!field->options->empty()) {
            control.label = new wxStaticText(page, wxID_ANY, labelText, wxPoint(5, y));
            control.choice = new wxChoice(page, wxID_ANY, wxPoint(85, y), wxSize(100, 20));
            int selection = wxNOT_FOUND;
            int i = 0;
            // Options are appended in the list's order. Without a break, the last option whose
            // value equals the stored value is selected; none matching leaves wxNOT_FOUND, i.e. no
            // selection.
            for (const auto& [name, optionValue] : *field->options) {
                control.choice->Append(toWx(name));
                if (optionValue == value) {
                    selection = i;
                }
                ++i;
            }
            control.choice->SetSelection(selection);
        } else {
            continue;
        }
        editorPage.controls.push_back(control);
        ++lines;
    }
    // Four rows give 23 * 4 + 21 = 113; up to three rows keep 90.
    if (lines > 3 && 23 * lines + 21 > 90) {
        pageHeight = 23 * lines + 21;
    }
    page->Hide();
    editors.push_back(editorPage);
    record.pageEntryIds.push_back(entry.ID);
    editor->addTab(toWx(label), page);
    // The width is provisional until layout; each call sets the strip height, so the last page
    // added decides it.
    editor->setWidth(100);
    editor->setHeight(pageHeight);
    if (TabStrip::Tab* current = editor->currentTab(); current && current->page) {
        current->page->SetSize(98, pageHeight - TabStrip::kTabHeight - 1);
    }
}

int ProjectRow::height() const {
    return rowHeight(state, static_cast<int>(path.size()), editorHeight());
}

// Runs after a state or tab change; it shows or hides and enables widgets but does not move them.
void ProjectRow::applyVisibility(ListTab tab, bool locked) {
    if (dayField) {
        // The day total can be typed only when unlocked and the day has at most one entry page.
        const bool enable = !locked && entryCount < 2;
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
    bool toggleShown = false;
    bool dayShown = false;
    bool hideEditor = false;
    // Recent shows the day field for rows with entries and no toggle. All shows the toggle always
    // and the day field unless collapsed. Results shows both only for matched rows. hideEditor
    // closes an editing row that this tab does not list.
    switch (tab) {
    case ListTab::Recent:
        dayShown = hasEntries;
        hideEditor = state == RowState::Editing && !hasEntries;
        break;
    case ListTab::All:
        toggleShown = true;
        dayShown = state != RowState::Collapsed;
        break;
    case ListTab::Results:
        toggleShown = matched;
        dayShown = matched && state != RowState::Collapsed;
        hideEditor = state == RowState::Editing && !matched;
        break;
    }
    if (toggle) {
        showWindow(toggle, toggleShown);
    }
    if (dayField) {
        showWindow(dayField, dayShown);
    }
    // Comes after the Editing check above, so it overrides a page just shown there.
    if (hideEditor && editor) {
        editor->hidePage();
    }
}

// y0 and h are the row's top and height in list coordinates. The toggle and day field are
// converted to scrolled window positions, while the editor top is set and recorded in list
// coordinates.
void ProjectRow::layout(int y0, int h, int width, wxScrolledWindow* area) {
    const int e = editorHeight();
    if (toggle) {
        moveTo(toggle, area->CalcScrolledPosition(wxPoint(width - 20, y0 + 5)));
    }
    if (dayField) {
        wxPoint at(width - 70, y0 + h - 24);
        if (state == RowState::Collapsed) {
            at = wxPoint(width - 50, y0 + h - 24);
        } else if (state == RowState::Editing) {
            // While editing, the day field sits just above the editor. With y0 100, h 200 and
            // editor height 90, the editor spans 205 to 295 and the field is at y 181.
            at = wxPoint(width - 70, y0 + h - e - 29);
        }
        moveTo(dayField, area->CalcScrolledPosition(at));
    }
    if (state == RowState::Editing && editor) {
        editor->setTop(y0 + h - e - 5);
        editor->setWidth(width - 10);
        editorTop = y0 + h - e - 5;
        editorBottom = editorTop + e;
        if (TabStrip::Tab* current = editor->currentTab(); current && current->page) {
            current->page->SetSize(wxSize(width - 12, e - TabStrip::kTabHeight - 1));
        }
        // Every page but the last one gets its remark box widened to the row width minus 229.
        for (std::size_t i = 0; i + 1 < editors.size(); ++i) {
            for (const EntryControl& control : editors[i].controls) {
                if (control.name == "OPMERKING" && control.text) {
                    control.text->SetSize(wxSize(width - 229, 66));
                }
            }
        }
    }
}

// Reads only widget text, without hints; dayText stays empty when the row has no day field.
RowInput ProjectRow::input() const {
    RowInput in;
    in.hasDayField = dayField != nullptr;
    if (dayField) {
        in.dayText = fromWx(dayField->textWithoutHint());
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
                // The index into the options as appended by addEntryPage, or wxNOT_FOUND.
                c.selection = control.choice->GetSelection();
            } else if (control.text) {
                wxString text = control.text->textWithoutHint();
                if (control.text->IsMultiLine() && text.length() > kRemarkLength) {
                    text.Truncate(kRemarkLength);
                }
                c.text = fromWx(text);
            }
            pageInput.controls.push_back(std::move(c));
        }
        in.pages.push_back(std::move(pageInput));
    }
    return in;
}
