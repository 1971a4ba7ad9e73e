#pragma once
// The project list's tab strip: tabs drawn into a scrolled area, one page window per tab.

#include <wx/string.h>

#include <memory>
#include <vector>

class wxDC;
class wxMouseEvent;
class wxScrolledWindow;
class wxWindow;

// A row of tabs drawn into the owner's scrolled area, with one page window per tab of which
// only the current tab's is shown, just below the tabs. The strip gets no toolkit events: its
// owner forwards the paint (a context already shifted by the scroll position, so coordinates
// are virtual) and the left-button presses that fall into it.
class ResourceHolder;
class TabStrip {
public:
    struct Tab {
        wxString label;
        int width = 0;            // inner width; measured when first drawn, then kept
        wxWindow* page = nullptr; // owned (a child of the scrolled area); may be null
    };

    static constexpr int kTabHeight = 18;

    // Inactive tabs are tiled with an image of `images`, which outlives the strip.
    TabStrip(wxScrolledWindow* scrolledArea, const ResourceHolder& images);
    ~TabStrip();
    TabStrip(const TabStrip&) = delete;
    TabStrip& operator=(const TabStrip&) = delete;

    // Appends a tab and hides its page; the first tab added becomes current (page shown).
    Tab* addTab(const wxString& label, wxWindow* page);
    // False, and nothing changes, for a tab of another strip.
    bool selectTab(Tab* tab);
    void showPage();
    void hidePage();
    // Moves the strip to (5, newY); the current page follows without resizing or showing.
    void setTop(int newY);

    void drawTabs(wxDC& dc);
    // Selects the tab under the press; presses in the page area or before any drawing do nothing.
    void clickAt(const wxMouseEvent& event);

    // The frame's size, set by the owner.
    void setWidth(int width) { width_ = width; }
    void setHeight(int height) { height_ = height; }

    bool visible() const { return visible_; }
    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Tab* currentTab() const { return current_; }
    const std::vector<std::unique_ptr<Tab>>& tabs() const { return tabs_; }

private:
    void placeCurrentPage();
    void drawCurrentTab(wxDC& dc, int left, int w);
    void drawInactiveTab(wxDC& dc, int left, int w);

    bool visible_ = false;
    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
    Tab* current_ = nullptr;
    std::vector<std::unique_ptr<Tab>> tabs_;
    wxScrolledWindow* scrolledArea_; // not owned
    const ResourceHolder& images_;
};
