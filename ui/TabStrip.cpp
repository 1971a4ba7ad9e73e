/*
 * Draws a row of tabs over a framed page area in virtual coordinates of the scrolled area, and
 * keeps the current tab's page window placed inside that frame. Tab widths are measured on the
 * first draw, and clickAt uses the same widths, so presses before any drawing select nothing. Tabs
 * sit 4 pixels apart: each tab is w + 2 pixels wide counting its side outlines, which leaves 2
 * pixels between neighbours. Page positions go through CalcScrolledPosition because child windows
 * are placed in client coordinates.
 */
#include "ui/TabStrip.h"

#include "ui/PixelDrawing.h"
#include "ui/ResourceHolder.h"

#include <wx/dc.h>
#include <wx/event.h>
#include <wx/scrolwin.h>

#include <algorithm>

namespace {

const wxColour kPageColour(243, 243, 243);
const wxColour kOutlineColour(100, 100, 100);
const wxColour kInactiveOuterColour(76, 76, 76);
const wxColour kInactiveInnerColour(179, 179, 179);

constexpr int kTileWidth = 5;
constexpr int kTabGap = 4; // outline (2) plus 2 pixels between neighbours

} // namespace

TabStrip::TabStrip(wxScrolledWindow* scrolledArea, const ResourceHolder& images)
    : scrolledArea_(scrolledArea), images_(images) {}

// The strip owns its pages, so they are destroyed with it.
TabStrip::~TabStrip() {
    for (auto& tab : tabs_) {
        if (tab->page) {
            tab->page->Hide();
            tab->page->Destroy();
        }
    }
    current_ = nullptr;
}

TabStrip::Tab* TabStrip::addTab(const wxString& label, wxWindow* page) {
    auto tab = std::make_unique<Tab>();
    tab->label = label;
    tab->page = page;
    if (page) {
        page->Hide();
    }
    Tab* added = tab.get();
    tabs_.push_back(std::move(tab));
    // The first tab added becomes current, and selectTab shows its page whatever visible_ is.
    if (!current_) {
        selectTab(added);
    }
    return added;
}

bool TabStrip::selectTab(Tab* tab) {
    // Only a tab owned by this strip can become current; a foreign pointer changes nothing.
    auto owned = std::find_if(tabs_.begin(), tabs_.end(),
                              [tab](const std::unique_ptr<Tab>& t) { return t.get() == tab; });
    if (owned == tabs_.end()) {
        return false;
    }
    if (current_ && current_->page) {
        current_->page->Hide();
    }
    current_ = tab;
    if (current_->page) {
        placeCurrentPage();
        current_->page->Show();
    }
    return true;
}

void TabStrip::showPage() {
    visible_ = true;
    if (current_ && current_->page) {
        placeCurrentPage();
        current_->page->Show();
    }
}

void TabStrip::hidePage() {
    visible_ = false;
    if (current_ && current_->page) {
        current_->page->Hide();
    }
}

void TabStrip::setTop(int newY) {
    // x_ is fixed at 5, so the page goes to (6, newY + 18), the same spot placeCurrentPage uses.
    x_ = 5;
    y_ = newY;
    if (current_ && current_->page) {
        wxPoint at(6, newY + kTabHeight);
        if (scrolledArea_) {
            at = scrolledArea_->CalcScrolledPosition(at);
        }
        current_->page->Move(at);
    }
}

// Just below the tab row, inside the frame's one-pixel outline.
void TabStrip::placeCurrentPage() {
    // The frame's top outline lies at y_ + 17, so the page starts one row below it and one column
    // inside.
    wxPoint at(x_ + 1, y_ + kTabHeight);
    if (scrolledArea_) {
        at = scrolledArea_->CalcScrolledPosition(at);
    }
    // A strip the owner has not sized yet gives an empty page, not a negative one.
    current_->page->SetSize(at.x, at.y, std::max(0, width_ - 2),
                            std::max(0, height_ - kTabHeight - 1));
}

void TabStrip::drawTabs(wxDC& dc) {
    // The frame starts at y_ + 17, the last row of the tab row, and reaches y_ + height_.
    drawOutlinedRectangle(dc, kOutlineColour, kPageColour,
                          wxRect(x_, y_ + kTabHeight - 1, width_, height_ - kTabHeight + 1));

    int offset = 0;
    for (auto& tab : tabs_) {
        if (tab->width == 0) {
            // Text width plus 6, at least 15; for example, a 34-pixel label gives w = 40.
            tab->width = std::max(dc.GetTextExtent(tab->label).x + 6, 15);
        }
        const int w = tab->width;
        const int left = x_ + offset;
        if (tab.get() == current_) {
            drawCurrentTab(dc, left, w);
        } else {
            drawInactiveTab(dc, left, w);
        }
        dc.DrawText(tab->label, left + 5, y_ + 3);
        offset += w + kTabGap;
    }
}

// Filled with the page colour and open at the bottom, so it runs into the frame below.
void TabStrip::drawCurrentTab(wxDC& dc, int left, int w) {
    // The fill covers rows y_ + 1 to y_ + 17, painting over the frame's top outline under this tab
    // so the tab opens into the page. For left = 5 and w = 40, the fill spans x 6 to 45 and right
    // is 46.
    drawOutlinedRectangle(dc, kPageColour, kPageColour,
                          wxRect(left + 1, y_ + 1, w, kTabHeight - 1));
    const int right = left + w + 1;
    drawPixelLine(dc, kOutlineColour, {left, y_ + 1}, {right, y_ + 1});
    drawPixelLine(dc, kOutlineColour, {left, y_ + 1}, {left, y_ + kTabHeight});
    drawPixelLine(dc, kOutlineColour, {right, y_ + 1}, {right, y_ + kTabHeight});
}

// Two pixels lower than the current tab, tiled with the shared image, with a double outline.
void TabStrip::drawInactiveTab(wxDC& dc, int left, int w) {
    const wxBitmap& tile = images_.inactiveTabImage();
    if (tile.IsOk()) {
        for (int k = 0; k < w; k += kTileWidth) {
            // The last tile is moved left so that it ends flush with the inner right edge.
            const int tileLeft = k + kTileWidth <= w ? left + k + 1 : left + w - 4;
            dc.DrawBitmap(tile, tileLeft, y_ + 1, false);
        }
    }

    // The tab starts at y_ + 3 rather than y_ + 1, which is what draws it two pixels lower.
    const int top = y_ + 3;
    const int bottom = y_ + kTabHeight;
    const int right = left + w + 1;
    drawPixelLine(dc, kInactiveOuterColour, {left, top}, {left, bottom});
    drawPixelLine(dc, kInactiveOuterColour, {right, top}, {right, bottom});
    drawPixelLine(dc, kInactiveOuterColour, {left, top}, {right, top});
    drawPixelLine(dc, kInactiveOuterColour, {left, bottom - 1}, {right, bottom - 1});

    drawPixelLine(dc, kInactiveInnerColour, {left + 1, top + 1}, {left + 1, bottom - 1});
    drawPixelLine(dc, kInactiveInnerColour, {right - 1, top + 1}, {right - 1, bottom - 1});
    drawPixelLine(dc, kInactiveInnerColour, {left + 1, top + 1}, {right - 1, top + 1});
    drawPixelLine(dc, kInactiveInnerColour, {left + 1, bottom - 2}, {right - 1, bottom - 2});
}

void TabStrip::clickAt(const wxMouseEvent& event) {
    const int px = event.GetX();
    const int py = event.GetY();
    // Rows from y_ + 18 down belong to the page, not the tabs.
    if (py >= y_ + kTabHeight) {
        return;
    }
    int offset = 0;
    for (auto& tab : tabs_) {
        if (tab->width == 0) {
            return;
        }
        offset += tab->width + kTabGap;
        // Also takes presses in the gap after a tab, and presses left of the strip.
        if (offset >= px - x_) {
            selectTab(tab.get());
            return;
        }
    }
}
