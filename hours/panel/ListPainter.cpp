/*
 * Paints the hours list with wxDC: the tab bar, the message line, each row's frame, path, mark,
 * clock icon and timer box. Images are loaded once at construction, and drawBitmapIfLoaded skips
 * any that failed to load. Positions come from RowGeometry; markOf measures a row's mark and is
 * used both for drawing and by the list view for mark clicks and tooltips.
 */
#include "hours/panel/ListPainter.h"

#include "hours/core/ListLayout.h"
#include "hours/core/ProjectTimers.h"
#include "hours/panel/ProjectList.h"
#include "hours/panel/ProjectRow.h"
#include "hours/panel/WxText.h"
#include "l10n/Translations.h"
#include "ui/Images.h"
#include "ui/PanelColours.h"
#include "ui/PixelDrawing.h"
#include "ui/TextFit.h"

#include <utility>

#include <wx/dc.h>

namespace {

const wxColour kTimerFill(255, 188, 92);
const wxColour kPathPen(255, 213, 126);
const wxColour kTimerPathPen(205, 163, 76);

// An image that failed to load draws nothing.
void drawBitmapIfLoaded(wxDC& dc, const wxBitmap& bitmap, int x, int y, bool mask) {
    if (bitmap.IsOk()) {
        dc.DrawBitmap(bitmap, x, y, mask);
    }
}

// An outline `thickness` pixels wide inside the rectangle, filled with `fill`.
void drawThickFrame(wxDC& dc, const wxColour& outline, const wxColour& fill, const wxRect& rect,
                    int thickness) {
    // The outline is one filled rectangle and the fill is drawn over its inside: a 100 by 26
    // rectangle of thickness 4 leaves a 92 by 18 fill, and a thickness that uses up the rectangle
    // leaves only the outline.
    wxDCPenChanger pen(dc, *wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(outline));
    dc.DrawRectangle(rect);
    wxRect inside(rect);
    inside.Deflate(thickness);
    if (inside.width > 0 && inside.height > 0) {
        dc.SetBrush(wxBrush(fill));
        dc.DrawRectangle(inside);
    }
}

} // namespace

// The tab labels are translated once here, so a language chosen later is not shown by this
// painter.
ListPainter::ListPainter(const Translations& texts)
    : edit0_(loadPng("Data/Graphics/edit0.png")), edit1_(loadPng("Data/Graphics/edit1.png")),
      edit2_(loadPng("Data/Graphics/edit2.png")), clock_(loadPng("Data/Graphics/Clock16.png")),
      clockBw_(loadPng("Data/Graphics/Clock16BW.png")),
      headerTab_(loadPng("Data/Graphics/HeaderTab.png")),
      headerTabIa_(loadPng("Data/Graphics/HeaderTabIA.png")),
      boxMain_(loadPng("Data/Graphics/BoxMain.png")),
      boxButton_(loadPng("Data/Graphics/BoxButton.png")),
      boxIconCancel_(loadPng("Data/Graphics/BoxIconCancel.png")),
      boxIconSave_(loadPng("Data/Graphics/BoxIconSave.png")),
      info_(loadPng("Data/Graphics/Info.png")), texts_(texts),
      font_(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL),
      bold_(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD),
      tabLabels_{toWx(texts_.translate(tabLabelKey(ListTab::Recent))),
                 toWx(texts_.translate(tabLabelKey(ListTab::All))),
                 toWx(texts_.translate(tabLabelKey(ListTab::Results)))} {}

RowImages ListPainter::images() const {
    // A size stays at RowImages' default when its image did not load.
    RowImages images;
    if (boxMain_.IsOk()) {
        images.boxWidth = drawnSize(boxMain_).x;
        images.boxHeight = drawnSize(boxMain_).y;
    }
    if (boxButton_.IsOk()) {
        images.buttonWidth = drawnSize(boxButton_).x;
        images.buttonHeight = drawnSize(boxButton_).y;
    }
    return images;
}

void ListPainter::drawTabBar(wxDC& dc, const wxSize& size, ListTab current,
                             bool resultsShown) const {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.DrawRectangle(-2, -1, size.x + 3, 21);
    dc.SetFont(font_);
    dc.SetTextForeground(*wxBLACK);
    for (int i = 0; i < kListTabs; ++i) {
        // The Results tab is skipped unless it is shown.
        if (i == static_cast<int>(ListTab::Results) && !resultsShown) {
            continue;
        }
        if (i == static_cast<int>(current)) {
            // The current tab's image sits at y 4, an inactive one 2 px lower.
            drawBitmapIfLoaded(dc, headerTab_, tabLeft(i), 4, false);
        } else {
            drawBitmapIfLoaded(dc, headerTabIa_, tabLeft(i), 6, false);
        }
        const int labelWidth = dc.GetTextExtent(tabLabels_[i]).x;
        // An empty label is not drawn.
        if (labelWidth != 0) {
            dc.DrawText(tabLabels_[i], tabLabelLeft(i, labelWidth), 7);
        }
    }
    // Two orange lines at y 20 and 21 close the tab bar.
    drawPixelLine(dc, panelcolours::kOrange, {0, 20}, {size.x, 20});
    drawPixelLine(dc, panelcolours::kOrange, {0, 21}, {size.x, 21});
}

void ListPainter::drawList(wxDC& dc, const ProjectList& list, int viewTop, const wxSize& size,
                           const std::function<Timer(const ProjectRow&)>& timerOf) const {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    // The background covers only the visible part, which starts at viewTop in list coordinates.
    dc.DrawRectangle(0, viewTop, size.x, size.y);
    dc.SetFont(font_);
    dc.SetTextForeground(*wxBLACK);
    const ListArrangement& shown = list.arrangement();
    if (shown.messageLine) {
        drawThickFrame(dc, panelcolours::kOrange, panelcolours::kBarGrey,
                       wxRect(1, 2, size.x - 1, 26), 4);
        drawBitmapIfLoaded(dc, info_, 6, 5, true);
        // The message shows the count when there are rows and the "no projects found" text when
        // there are none.
        const std::string text =
            !shown.slots.empty() ? list.countText() : texts_.translate("n_no_projects_found");
        dc.DrawText(toWx(text), 27, 6);
    }
    // Only the rows that reach into the visible part cost anything.
    const SlotRange reaching = slotsBetween(shown.slots, viewTop - 1, viewTop + size.y);
    for (std::size_t k = reaching.from; k < reaching.to; ++k) {
        const ListSlot& slot = shown.slots[k];
        ProjectRow& row = list.rowOf(slot);
        const Timer timer = timerOf(row);
        drawRow(dc, row, RowGeometry(slot.top, slot.height, size.x, row.state, row.editorHeight()),
                size.x, timer.running, timer.elapsedMs);
    }
    drawPixelLine(dc, panelcolours::kOrange, {0, 0}, {size.x, 0});
}

void ListPainter::drawRow(wxDC& dc, ProjectRow& row, const RowGeometry& at, int width,
                          bool timerRunning, std::uint64_t elapsedMs) const {
    const RowRect frame = at.frame();
    // A running timer fills the row orange instead of grey.
    const wxColour& fill = timerRunning ? kTimerFill : panelcolours::kBarGrey;
    drawThickFrame(dc, panelcolours::kOrange, fill,
                   wxRect(frame.x, frame.y, frame.width, frame.height),
                   RowGeometry::kFrameThickness);
    // The frame's top is as thin as its neighbour's bottom: the rows share that line.
    drawPixelLine(dc, fill, {frame.x + 2, frame.y}, {width - 3, frame.y});
    drawPixelLine(dc, fill, {frame.x + 2, frame.y + 1}, {width - 3, frame.y + 1});
    dc.SetFont(font_);
    if (row.state == RowState::Collapsed) {
        // A collapsed row shows its path on one line, shortened to the width the day field and
        // mark leave free.
        const RowPoint path = at.collapsedPath();
        const int pathWidth = at.collapsedPathWidth(row.hasDayField(), markOf(dc, row, at));
        dc.DrawText(elideToFit(dc, toWx(joinedPath(row.path)), pathWidth), path.x, path.y);
        if (row.hasDayField()) {
            const RowPoint day = at.collapsedDayText();
            dc.DrawText(row.dayShownText(), day.x, day.y);
        }
        drawMark(dc, row, at);
        return;
    }
    if (row.hasEntries && row.entryCount > 0) {
        // Two or more entries show edit2, otherwise extra data shows edit1, otherwise edit0.
        const wxBitmap& icon = row.entryCount >= 2 ? edit2_ : (row.hasExtraData ? edit1_ : edit0_);
        const RowPoint edit = at.editIcon();
        drawBitmapIfLoaded(dc, icon, edit.x, edit.y, true);
    }
    const wxColour pen = timerRunning ? kTimerPathPen : kPathPen;
    for (std::size_t k = 0; k < row.path.size(); ++k) {
        const int level = static_cast<int>(k);
        const RowPoint corner = at.pathCorner(level);
        if (k > 0) {
            // From the second level on, a vertical line joins each corner to the level above.
            drawPixelLine(dc, pen, {corner.x, corner.y - RowGeometry::kPathLineHeight},
                          {corner.x, corner.y});
        }
        drawPixelLine(dc, pen, {corner.x, corner.y}, {corner.x + 18, corner.y});
        const PathItem& item = row.path[k];
        const RowPoint text = at.pathText(level);
        // Project items are drawn regular, the levels above them bold.
        dc.SetFont(item.isProject ? font_ : bold_);
        dc.DrawText(elideToFit(dc, toWx(item.name), at.pathTextWidth(level)), text.x, text.y);
    }
    dc.SetFont(font_);
    drawMark(dc, row, at);
    if (row.state == RowState::Editing && row.editor) {
        row.editor->drawTabs(dc);
    }
    const RowPoint clock = at.clockIcon();
    drawBitmapIfLoaded(dc, timerRunning ? clock_ : clockBw_, clock.x, clock.y, false);
    if (timerRunning) {
        drawTimerBox(dc, at, elapsedMs);
    }
}

RowRect ListPainter::markOf(wxDC& dc, const ProjectRow& row, const RowGeometry& at) const {
    const std::string key = rowMarkKey(row.data.mark());
    // An empty key gives an empty rectangle, whose zero width drawMark takes as no mark.
    if (key.empty()) {
        return {};
    }
    dc.SetFont(font_);
    return at.mark(dc.GetTextExtent(toWx(texts_.translate(key))).x);
}

void ListPainter::drawMark(wxDC& dc, const ProjectRow& row, const RowGeometry& at) const {
    const RowRect mark = markOf(dc, row, at);
    if (mark.width == 0) {
        return;
    }
    const RowMark kind = row.data.mark();
    const bool conflict = kind == RowMark::Conflict;
    const wxString text = toWx(texts_.translate(rowMarkKey(kind)));
    // Black on light orange ("not saved"), white on dark red (a conflict), black on light blue
    // (waiting for the server): all well readable, none alike.
    wxColour fill = kPathPen;
    wxColour frame = panelcolours::kOrange;
    if (conflict) {
        fill = wxColour(176, 0, 32);
        frame = fill;
    } else if (kind == RowMark::Waiting) {
        fill = wxColour(207, 226, 255);
        frame = wxColour(52, 101, 164);
    }
    wxDCPenChanger pen(dc, wxPen(frame));
    wxDCBrushChanger brush(dc, wxBrush(fill));
    dc.DrawRectangle(mark.x, mark.y, mark.width, mark.height);
    wxDCTextColourChanger ink(dc, conflict ? *wxWHITE : *wxBLACK);
    // The text is inset 4 px from each side of the mark.
    dc.DrawText(elideToFit(dc, text, mark.width - 8), mark.x + 4, mark.y + 1);
}

void ListPainter::drawTimerBox(wxDC& dc, const RowGeometry& at, std::uint64_t elapsedMs) const {
    // The button places depend on the loaded image sizes.
    const RowImages sizes = images();
    const RowRect box = at.timerBox(sizes);
    drawBitmapIfLoaded(dc, boxMain_, box.x, box.y, false);
    // Each button: its image, its icon inside, its text right of the icon.
    const std::pair<RowRect, const wxBitmap*> buttons[] = {
        {at.timerAdd(sizes), &boxIconSave_}, {at.timerCancel(sizes), &boxIconCancel_}};
    // The labels follow the order of the buttons: add with the save icon, cancel with the cancel
    // icon.
    const char* labels[] = {"add", "cancel"};
    for (int i = 0; i < 2; ++i) {
        const RowRect& button = buttons[i].first;
        drawBitmapIfLoaded(dc, boxButton_, button.x, button.y, false);
        drawBitmapIfLoaded(dc, *buttons[i].second, button.x + 2, button.y + 2, false);
        // The text starts 13 px into the button, right of its icon.
        dc.DrawText(toWx(texts_.translate(labels[i])), button.x + 13, button.y);
    }
    const RowPoint text = at.timerText(sizes);
    dc.DrawText(toWx(elapsedText(elapsedMs)), text.x, text.y);
}
