// The tray icon as a StatusNotifierItem, where the session bus has a watcher with a host.
#include "foundation/ProductInfo.h"
#include "mainwindow/MainWindowControl.h"
#include "mainwindow/Tray.h"
#include "mainwindow/TrayMenu.h"
#include "platform/StatusNotifierItem.h"

#include <wx/image.h>

namespace {

// The icon at its own size as the protocol carries it: ARGB, most significant byte first.
TrayPixmap pixmapOf(const wxBitmapBundle& bundle) {
    TrayPixmap pixmap;
    // An invalid bitmap yields an empty pixmap with zero width and height.
    const wxBitmap bitmap = bundle.GetBitmap(wxDefaultSize);
    if (!bitmap.IsOk()) {
        return pixmap;
    }
    const wxImage image = bitmap.ConvertToImage();
    pixmap.width = image.GetWidth();
    pixmap.height = image.GetHeight();
    // Four bytes per pixel: a 22 x 22 icon takes 1936 bytes.
    pixmap.argb.reserve(static_cast<std::size_t>(pixmap.width) * pixmap.height * 4);
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    for (int i = 0; i < pixmap.width * pixmap.height; ++i) {
        // wxImage keeps RGB and alpha apart; each pixel is written as alpha, red, green, blue,
        // with alpha 255 where the image has none.
        pixmap.argb.push_back(alpha != nullptr ? alpha[i] : 255);
        pixmap.argb.push_back(rgb[3 * i]);
        pixmap.argb.push_back(rgb[3 * i + 1]);
        pixmap.argb.push_back(rgb[3 * i + 2]);
    }
    return pixmap;
}

class StatusNotifierTray : public Tray {
public:
    // The callbacks capture owner by reference, so owner must outlive the tray: the menu is
    // rebuilt from the current texts on each request, a chosen id goes to the shared menu
    // handling, and activation shows the main window.
    StatusNotifierTray(MainWindowControl& owner, SessionBus& bus)
        : item_(bus, StatusNotifierEvents{[&owner] { return trayMenuEntries(owner.texts()); },
                                          [&owner](int id) { trayMenuChosen(owner, id); },
                                          [&owner] { owner.showFromTray(); }}) {}

    bool start() { return item_.start("horalux-desktop", kProductName); }

    Kind kind() const override { return Kind::StatusNotifier; }
    bool canHide() const override { return true; }
    void setIcon(const wxBitmapBundle& icon, const wxString& tooltip) override {
        item_.setIcon(pixmapOf(icon), tooltip.utf8_string());
    }
    void remove() override { item_.stop(); }
    wxString tooltip() const override { return wxString::FromUTF8(item_.tooltip()); }

private:
    StatusNotifierItem item_;
};

} // namespace

std::unique_ptr<Tray> makeStatusNotifierTray(MainWindowControl& owner, SessionBus& bus) {
    // Without a watcher the item could not be shown, so null lets makeTray try the next kind.
    if (!StatusNotifierItem::watcherPresent(bus)) {
        return nullptr;
    }
    auto tray = std::make_unique<StatusNotifierTray>(owner, bus);
    // A failed start also yields null, and the tray made here is destroyed.
    if (!tray->start()) {
        return nullptr;
    }
    return tray;
}
