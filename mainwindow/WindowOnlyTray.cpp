// No tray at all: the main window is iconised instead of hidden, so it stays reachable.
#include "mainwindow/Tray.h"

namespace {

class WindowOnlyTray : public Tray {
public:
    Kind kind() const override { return Kind::None; }
    bool canHide() const override { return false; }
    void setIcon(const wxBitmapBundle&, const wxString& tooltip) override { tooltip_ = tooltip; }
    void remove() override {}
    wxString tooltip() const override { return tooltip_; }

private:
    wxString tooltip_;
};

} // namespace

std::unique_ptr<Tray> makeWindowOnlyTray() {
    return std::make_unique<WindowOnlyTray>();
}
