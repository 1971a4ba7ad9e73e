/*
 * Builds the week panel's controls at fixed pixel offsets, passes their clicks on to the project
 * list view, and paints the week bar, the date line and the bottom bar itself. Every action that
 * can change the week (save, copy last week, submit, a date shift) ends in updateWeekStatus. That
 * call reads the view's week state, enables or locks Save, the check box and Copy last week,
 * relabels the status, points the website link at the selected date and repaints. onSize repeats
 * the offsets the constructor uses, so an offset changed in one must be changed in the other.
 * setStatus and setWarningTooltip only store their text and tip; draw and the pointer handlers
 * show them.
 */
#include "hours/panel/WeekPanelWindow.h"

#include "config/UserSettings.h"
#include "hours/core/Calendar.h"
#include "hours/core/ListLayout.h"
#include "hours/core/WeekBar.h"
#include "hours/panel/ProjectListView.h"
#include "hours/panel/WxText.h"
#include "l10n/Format.h"
#include "l10n/Translations.h"
#include "ui/BaseFrame.h"
#include "ui/Button.h"
#include "ui/Checkbox.h"
#include "ui/DesktopOpen.h"
#include "ui/Images.h"
#include "ui/PanelColours.h"
#include "ui/PixelDrawing.h"
#include "ui/TextFit.h"
#include "ui/Textbox.h"

#include <wx/dc.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

#include <algorithm>

namespace {

// The panel width less 237 pixels, kept between 0 and 245: a 400-wide panel gets 163, a 600-wide
// one 245, and one narrower than 237 a box of no width.
int searchBoxWidth(int w) {
    return std::clamp(w - 237, 0, 245);
}

} // namespace

WeekPanelWindow::WeekPanelWindow(wxWindow* parent, const HoursDeps& deps, int width, int height)
    : BasePanel(parent, width, height), deps_(deps) {
    SetBackgroundColour(wxColour(255, 255, 255));
    // Without a value in the settings, the member's initial 0 stays.
    barHeight_ = TableValues::barHeight(deps_.settings).value_or(barHeight_);
    const int w = width;
    const int h = height;
    const int b = barHeight_;

    view_ = new ProjectListView(this, this, deps_);
    // The list starts 39 pixels down, below the week bar and date line, and ends where the bottom
    // bar of height b begins.
    view_->SetSize(1, 39, w - 2, h - 39 - b);

    saveButton_ = new Button(this, kSaveId);
    saveButton_->SetSize(w - 80 - 4, h - 24, 80, 20);
    saveButton_->SetLabel(toWx(deps_.texts.translate("save")));

    searchBox_ = Textbox::search(this, deps_.texts);
    const int boxWidth = searchBoxWidth(w);
    // The box is right-aligned with 26 pixels free at the right edge, where draw puts the search
    // icon (6 pixels in from the edge).
    searchBox_->SetSize(w - boxWidth - 26, 5, boxWidth, 20);

    ok_ = loadPng("Data/Graphics/ok16.png");
    error_ = loadPng("Data/Graphics/Error16.png");
    warning_ = loadPng("Data/Graphics/Warning16.png");
    searchIcon_ = loadPng("Data/Graphics/SearchIcon16.png");
    weekbarDay_ = loadPng("Data/Graphics/WeekbarDayIA.png");
    barColour_ = panelcolours::kBarGrey;

    previousButton_ = new Button(this, kPreviousId);
    previousButton_->SetSize(5, 5, 20, 20);
    previousButton_->SetLabel("<");
    nextButton_ = new Button(this, kNextId);
    nextButton_->SetSize(180, 5, 20, 20);
    nextButton_->SetLabel(">");

    // Only a BaseFrame top-level window takes a subtitle; under any other top-level window the
    // user name is not shown.
    if (auto* frame = dynamic_cast<BaseFrame*>(wxGetTopLevelParent(parent))) {
        const std::string user = TableValues::userName(deps_.settings);
        if (!user.empty()) {
            frame->setSubtitle(toWx(user));
        } else {
            frame->clearSubtitle();
        }
    }

    // On the list's tab bar, which it reports to this panel: the tabs' own 8-point font.
    copyWeekButton_ = new Button(view_, this, kCopyWeekId);
    copyWeekButton_->SetLabel(toWx(deps_.texts.translate("copy_week")));
    copyWeekButton_->SetFont(
        wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    // The label and font must be set first, because the button is sized by its best size.
    placeCopyWeekButton();

    submitBox_ = new Checkbox(this);
    submitBox_->Move(65, h - 20);
    statusLabel_ = new wxStaticText(this, wxID_ANY, wxString(), wxPoint(85, h - 20));
    statusLabel_->SetBackgroundColour(barColour_);
    keepPanelColours(statusLabel_);
    const std::string server = TableValues::server(deps_.settings);
    // The toolkit's own link draws itself in the desktop theme's link colour, which a dark theme
    // makes too light for the bar; this one draws in the colours given.
    websiteLink_ = new wxGenericHyperlinkCtrl(this, wxID_ANY,
                                              toWx(deps_.texts.translate("open_website")) + ">>",
                                              toWx(server), wxPoint(w - 80 - 115, h - 20));
    // Opens the link's current address, which updateWeekStatus resets on every week change, not
    // the bare server address given here.
    websiteLink_->Bind(wxEVT_HYPERLINK,
                       [](wxHyperlinkEvent& event) { openWebAddress(fromWx(event.GetURL())); });
    websiteLink_->SetNormalColour(wxColour(25, 10, 200));
    websiteLink_->SetVisitedColour(wxColour(25, 10, 200));
    websiteLink_->SetBackgroundColour(barColour_);
    keepPanelColours(websiteLink_);
    // Each pointer move over the panel decides again whether the warning tip belongs under it;
    // Skip lets other handlers still see the move.
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        showStatusTipAt(event.GetPosition());
        event.Skip();
    });
    // A point outside every area takes the tip away when the pointer leaves.
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        showStatusTipAt(wxPoint(-1, -1));
        event.Skip();
    });

    // With loadWhenLoopRuns set, the first load waits until the event loop runs, after the
    // constructor has returned; otherwise it runs before the constructor ends.
    if (deps_.loadWhenLoopRuns) {
        CallAfter([this] { loadFirstWeek(); });
    } else {
        loadFirstWeek();
    }
}

void WeekPanelWindow::loadFirstWeek() {
    // The status is read only after the reload, so the controls match the week just loaded.
    view_->reload(ReloadKind::Initial);
    updateWeekStatus();
}

WeekPanelWindow::~WeekPanelWindow() = default;

WeekPanelHost::Controls WeekPanelWindow::controls() const {
    Controls shown;
    shown.previousWeek = previousButton_;
    shown.nextWeek = nextButton_;
    shown.search = searchBox_;
    shown.copyWeek = copyWeekButton_;
    shown.submit = submitBox_;
    shown.website = websiteLink_;
    shown.save = saveButton_;
    return shown;
}

void WeekPanelWindow::press(PanelButton button) {
    // Indexed by the PanelButton value, so the enum's first five values must stay in this order:
    // save, search icon, previous, next, copy week.
    static const int kIds[] = {kSaveId, kSearchIconId, kPreviousId, kNextId, kCopyWeekId};
    buttonClicked(kIds[static_cast<int>(button)]);
}

// Days may be negative; the controls are then set for whatever week the new date falls in.
void WeekPanelWindow::shiftDate(int days) {
    view_->shiftDate(days);
    updateWeekStatus();
}

void WeekPanelWindow::buttonClicked(int id) {
    switch (id) {
    // Save is handed to the view under the same id, and the controls are updated afterwards for
    // the state the save leaves.
    case kSaveId:
        view_->buttonClicked(id);
        updateWeekStatus();
        break;
    case kSearchIconId:
        // The search uses the box's text as textWithoutHint gives it, the same as Enter in the
        // box.
        view_->searchProjects(fromWx(searchBox_->textWithoutHint()));
        break;
    case kPreviousId:
        // A whole week back or forward keeps the selected weekday.
        shiftDate(-7);
        break;
    case kNextId:
        shiftDate(7);
        break;
    case kCopyWeekId:
        view_->copyLastWeek();
        updateWeekStatus();
        break;
    default:
        break;
    }
}

// Acts only on a click that ticks the box; unticking it, or any other id, does nothing. If the
// view refuses the submit, the box is unticked again. After a successful submit, updateWeekStatus
// sets the box from the week's new state.
void WeekPanelWindow::checkboxClicked(int id) {
    if (id != Checkbox::kClickedId || !submitBox_->GetValue()) {
        return;
    }
    if (view_->submitWeek()) {
        updateWeekStatus();
    } else if (submitBox_->GetValue()) {
        submitBox_->SetValue(false);
    }
}

// Repaints without erasing; the id is not used.
void WeekPanelWindow::refreshRequested(int) {
    Refresh(false);
}

void WeekPanelWindow::enterPressed(int) {
    view_->searchProjects(fromWx(searchBox_->textWithoutHint()));
}

// Returns while view_ is still null, as for a size event during construction before the list
// exists.
void WeekPanelWindow::onSize(wxSizeEvent& event) {
    const wxSize size = GetClientSize();
    const int w = size.x;
    const int h = size.y;
    if (!view_) {
        return;
    }
    const int boxWidth = searchBoxWidth(w);
    searchBox_->SetSize(w - boxWidth - 26, 5, boxWidth, 20);
    // Save keeps 4 pixels from the right edge and 24 from the bottom; the link's offset is
    // measured from Save's width, as in the constructor.
    saveButton_->Move(w - saveButton_->GetSize().x - 4, h - 24);
    submitBox_->Move(65, h - 20);
    statusLabel_->Move(85, h - 20);
    websiteLink_->Move(w - saveButton_->GetSize().x - 115, h - 20);
    // Only the size changes: the list keeps its top and leaves the bottom bar's height free below
    // it.
    view_->SetSize(w - 2, h - view_->GetPosition().y - barHeight_);
    placeCopyWeekButton();
    Refresh(false);
    event.Skip();
}

// At its best width, 3 pixels in from the list's right edge, and shown only with at least 4 pixels
// between it and the end of the tabs. For example, a 600-wide list and a 90-wide button put it at
// 507, shown if the tabs end at 503 or earlier.
void WeekPanelWindow::placeCopyWeekButton() {
    // Right of the three tabs, at the right end of the tab bar.
    const int tabsEnd = tabLeft(kListTabs);
    const int width = copyWeekButton_->GetBestSize().x;
    const int left = view_->GetClientSize().x - width - 3;
    copyWeekButton_->SetSize(left, 0, width, 20);
    copyWeekButton_->Show(left >= tabsEnd + 4);
}

// The search icon's hit box is the rectangle draw gives it, edges excluded: a 16-pixel icon on a
// 500-wide panel takes x from 479 to 493 and y from 8 to 22.
void WeekPanelWindow::onLeftDown(wxMouseEvent& event) {
    const int w = GetClientSize().x;
    const int x = event.GetX();
    const int y = event.GetY();
    const int iconWidth = drawnSize(searchIcon_).x;
    const int iconHeight = drawnSize(searchIcon_).y;
    if (w - iconWidth - 6 < x && x < w - 6 && 7 < y && y < 7 + iconHeight) {
        buttonClicked(kSearchIconId);
        return;
    }
    // A click on a week-bar day shifts the date by that day's distance from the selected weekday,
    // counted from Monday as 0: Friday (4) from Tuesday (1) moves 3 days. A negative result means
    // no day was hit.
    const int day = weekBarDayAt(x, y);
    if (day >= 0) {
        shiftDate(day - weekdayFromMonday(view_->selectedDate()));
    }
}

// Paints everything on the panel that is not a child control, starting with a white background;
// decorations go last, over the rest.
void WeekPanelWindow::draw(wxDC& dc) {
    const wxSize size = GetClientSize();
    const int w = size.x;
    const int h = size.y;
    const int b = barHeight_;
    const wxFont font(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    const wxFont bold(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, w, h);
    dc.SetTextForeground(*wxBLACK);

    if (searchIcon_.IsOk()) {
        dc.DrawBitmap(searchIcon_, w - drawnSize(searchIcon_).x - 6, 7, false);
    }

    // The bar's days are counted from the selected date's Monday. Each day's image is drawn first,
    // then the orange square of the selected day, then the number on top.
    const std::int64_t selected = view_->selectedDate();
    const int d = weekdayFromMonday(selected);
    const std::int64_t monday = mondayOf(selected);
    dc.SetFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    for (int i = 0; i < weekbar::kDays; ++i) {
        const wxString day = toWx(intToText(dayOfMonth(daysLater(monday, i))));
        if (weekbarDay_.IsOk()) {
            const RowPoint image = weekBarDayImage(i);
            dc.DrawBitmap(weekbarDay_, image.x, image.y, false);
        }
        if (i == d) {
            const RowRect square = weekBarDay(i);
            drawOutlinedRectangle(dc, panelcolours::kOrange, panelcolours::kOrange,
                                  wxRect(square.x, square.y, square.width, square.height));
        }
        // The number's measured width goes into its position, so one- and two-digit days are both
        // placed from their real size.
        const RowPoint text = weekBarDayText(i, dc.GetTextExtent(day).x);
        dc.DrawText(day, text.x, text.y);
    }

    dc.SetFont(font);
    const wxString dateLine = toWx(dateLineText(deps_.texts, selected));
    // The date line is centred on x = 105, which lies between the previous and next buttons.
    dc.DrawText(dateLine, 105 - dc.GetTextExtent(dateLine).x / 2, 26);

    // Four one-pixel orange lines form the bar's top edge; the bar colour fills the remaining b -
    // 4 pixels.
    for (int k = 0; k < 4; ++k) {
        drawPixelLine(dc, panelcolours::kOrange, {0, h - b + k}, {w, h - b + k});
    }
    drawOutlinedRectangle(dc, barColour_, barColour_, wxRect(0, h - b + 4, w, b - 4));

    const wxString totalLabel = toWx(deps_.texts.translate("total") + ": ");
    dc.DrawText(totalLabel, w - 80, h - b + 6);
    const int labelWidth = dc.GetTextExtent(totalLabel).x;
    dc.SetFont(bold);
    // The label is measured in the regular font, so the bold total starts right after ": ".
    dc.DrawText(toWx(hoursToText(view_->dayTotal())), w - 80 + labelWidth, h - b + 6);
    dc.SetFont(font);

    dc.DrawText(toWx(deps_.texts.translate("week") + " " + weekNumberText(selected)), 10, h - 20);

    // None draws no icon, and neither does a kind whose bitmap failed to load.
    const wxBitmap* image = nullptr;
    if (statusKind_ == StatusKind::Ok) {
        image = &ok_;
    } else if (statusKind_ == StatusKind::Error) {
        image = &error_;
    } else if (statusKind_ == StatusKind::Warning) {
        image = &warning_;
    }
    if (image && image->IsOk()) {
        dc.DrawBitmap(*image, 8, h - b + 6, true);
    }
    if (!statusText_.empty()) {
        // The text starts after the icon at x = 28 and is cut to the room left of Save: w - Save's
        // width - 35 pixels.
        dc.DrawText(elideToFit(dc, toWx(statusText_), w - saveButton_->GetSize().x - 35), 28,
                    h - b + 6);
    }
    if (decorations_.drawOverPanel) {
        decorations_.drawOverPanel(dc);
    }
}

// Any state but Open locks Save, Copy last week and the check box, with the box ticked. Open
// unlocks them with the box clear. The status label, the link and the decorations follow in either
// case.
void WeekPanelWindow::updateWeekStatus() {
    const WeekState state = view_->weekState();
    if (state != WeekState::Open) {
        if (saveButton_->IsEnabled()) {
            saveButton_->Disable();
        }
        submitBox_->Disable();
    } else if (!saveButton_->IsEnabled()) {
        saveButton_->Enable();
    }
    copyWeekButton_->Enable(state == WeekState::Open);
    statusLabel_->SetLabel(toWx(deps_.texts.translate(weekStateLabelKey(state))));
    if (state == WeekState::Open) {
        submitBox_->SetValue(false);
        submitBox_->Enable();
    } else {
        submitBox_->SetValue(true);
        submitBox_->Disable();
    }
    const std::string server = TableValues::server(deps_.settings);
    // The link is built from the server setting and the selected date, so it follows every week
    // change.
    websiteLink_->SetURL(toWx(websiteTarget(server, view_->selectedDate())));
    if (decorations_.weekShown) {
        decorations_.weekShown();
    }
    Refresh(false);
}

void WeekPanelWindow::setStatus(StatusKind kind, const std::string& text) {
    // Nothing is repainted here; the new text shows on the next paint.
    statusKind_ = kind;
    statusText_ = text;
    // The toolkit's program-wide switch of tool tips does nothing under GTK 3: the warnings'
    // tool tip goes with the status line that named them, or it would show an old save's
    // warnings (and an empty tip before any) wherever the pointer rests on the panel.
    statusTip_.clear();
    UnsetToolTip();
}

// Joins the texts one per line with CR LF. An empty list, or a single empty text, leaves the
// current tip unchanged. If the pointer already rests on the bottom bar, the new tip shows at
// once.
void WeekPanelWindow::setWarningTooltip(const std::vector<std::string>& texts) {
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            joined += "\r\n";
        }
        joined += texts[i];
    }
    if (!joined.empty()) {
        statusTip_ = joined;
        showStatusTipAt(ScreenToClient(wxGetMousePosition()));
    }
}

// The bottom bar's full height from the left edge to Save's left edge: a 500 by 300 panel with a
// 30-pixel bar and Save at x = 416 gives (0, 270, 416, 30).
wxRect WeekPanelWindow::statusTipArea() const {
    const wxSize size = GetClientSize();
    return wxRect(0, size.y - barHeight_, saveButton_->GetPosition().x, barHeight_);
}

void WeekPanelWindow::showStatusTipAt(const wxPoint& pointer) {
    // A tip of the whole panel would also show over the week bar and the date line, right under
    // the pointer, and hide them.
    const bool wanted = !statusTip_.empty() && statusTipArea().Contains(pointer);
    if (!wanted) {
        if (GetToolTip()) {
            UnsetToolTip();
        }
        return;
    }
    // The tip is set only when it differs from the one shown, so moves inside the area do not
    // reset it.
    if (!GetToolTip() || GetToolTip()->GetTip() != toWx(statusTip_)) {
        SetToolTip(toWx(statusTip_));
    }
}

// False while there is no view.
bool WeekPanelWindow::isSelectedDateToday() const {
    return view_ != nullptr && view_->isSelectedDateToday();
}

bool WeekPanelWindow::hasHoursToday() const {
    return view_ != nullptr && view_->hasHoursToday();
}

// Passes erase on to the view and its list area as well as the panel.
void WeekPanelWindow::repaintOwner(bool erase) {
    Refresh(erase);
    if (view_) {
        view_->Refresh(erase);
        view_->listArea()->Refresh(erase);
    }
}
