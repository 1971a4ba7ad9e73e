#include "mainwindow/Panels.h"

#include "ui/BaseFrame.h"
#include "ui/BasePanel.h"

#include <wx/dc.h>

namespace {

// Fills its area white under an orange header bar and names its kind.
class PlaceholderPanel : public BasePanel {
public:
    PlaceholderPanel(BaseFrame& frame, int width, int height, const wxString& name)
        : BasePanel(&frame, width, height), name_(name) {}

    // Paints white over the whole client area, then the orange bar kPanelBarHeight high, then the
    // name 10 pixels right of the edge and 10 below the bar.
    void draw(wxDC& dc) override {
        const wxSize size = GetClientSize();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(255, 255, 255)));
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetBrush(wxBrush(wxColour(255, 153, 51)));
        dc.DrawRectangle(0, 0, size.x, kPanelBarHeight);
        dc.SetTextForeground(wxColour(0, 0, 0));
        dc.DrawText(name_, 10, kPanelBarHeight + 10);
    }

private:
    wxString name_;
};

} // namespace

PanelFactory placeholderPanels() {
    PanelFactory factory;
    factory.hours = [](BaseFrame& frame, int width, int height) -> BasePanel* {
        return new PlaceholderPanel(frame, width, height, "Hours");
    };
    factory.settings = [](BaseFrame& frame, int width, int height) -> BasePanel* {
        return new PlaceholderPanel(frame, width, height, "Settings");
    };
    return factory;
}
