#pragma once
// The base of the program's top-level windows: a frame that paints itself and hosts one panel.

#include "foundation/PanelKind.h"
#include "ui/Base.h"

#include <wx/frame.h>
#include <wx/icon.h>

class BasePanel;

// Top-level window base: 482 x 640, no maximise box, paints itself completely (double-buffered
// into draw), owns the one panel that fills it. A close request destroys it; a derived frame
// that wants another rule declares its own close handler in its event table.
class BaseFrame : public wxFrame, public Base {
public:
    explicit BaseFrame(const wxString& title);
    ~BaseFrame() override;

    // Sets the base title and drops the subtitle.
    void setTitle(const wxString& text);
    // Shows title + " - " + text (also for an empty text).
    void setSubtitle(const wxString& text);
    void clearSubtitle();
    // Loads a PNG into the window icon; a file that cannot be loaded leaves the icon empty.
    void setIconFromFile(const wxString& path);

    const wxString& title() const { return title_; }
    const wxString& subtitle() const { return subtitle_; }
    const wxString& shownTitle() const { return shownTitle_; }
    const wxIcon& icon() const { return icon_; }
    BasePanel* panel() const { return panel_; }

    virtual void onLeftDown(wxMouseEvent& event);
    virtual void draw(wxDC& dc);
    // Replaces the hosted panel by one of the given kind; nothing here.
    virtual void switchPanel(PanelKind kind);

protected:
    wxString title_;
    wxString subtitle_;
    wxString shownTitle_;
    wxIcon icon_;
    BasePanel* panel_ = nullptr; // owned: deleted with the frame
    int clientWidth_ = 0;
    int clientHeight_ = 0;

private:
    void applyShownTitle(const wxString& text);
    void handleClose(wxCloseEvent& event);
    void handlePaint(wxPaintEvent& event);
    void handleLeftDown(wxMouseEvent& event);

    wxDECLARE_EVENT_TABLE();
};
