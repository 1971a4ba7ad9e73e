// The toolkit's tray icon, where the desktop has an old-style notification area.
#include "mainwindow/MainWindowControl.h"
#include "mainwindow/TaskbarIcon.h"
#include "mainwindow/Tray.h"

namespace {

class ToolkitTray : public Tray {
public:
    // The icon is made with new and deleted in the destructor; owner must outlive it, since
    // TaskbarIcon keeps its address.
    explicit ToolkitTray(MainWindowControl& owner) : icon_(new TaskbarIcon(&owner)) {}
    ~ToolkitTray() override { delete icon_; }

    Kind kind() const override { return Kind::Toolkit; }
    bool canHide() const override { return true; }
    void setIcon(const wxBitmapBundle& icon, const wxString& tooltip) override {
        icon_->SetIcon(icon, tooltip);
    }
    void remove() override { icon_->RemoveIcon(); }
    wxString tooltip() const override { return icon_->tooltip(); }
    TaskbarIcon* toolkitIcon() override { return icon_; }

private:
    TaskbarIcon* icon_; // owned
};

} // namespace

std::unique_ptr<Tray> makeToolkitTray(MainWindowControl& owner) {
    // Without a notification area, null lets makeTray fall back to the window-only kind.
    if (!wxTaskBarIcon::IsAvailable()) {
        return nullptr;
    }
    return std::make_unique<ToolkitTray>(owner);
}
