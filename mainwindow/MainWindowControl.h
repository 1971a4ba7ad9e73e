#pragma once
// What the tray, its menu and the notices tell the main window. MainFrame implements it and hands
// itself in, so none of them includes MainFrame.h and the folder's includes run one way only.
#include "foundation/PanelKind.h"

#include <wx/window.h>
// After the window: the weak reference needs what the window brings in.
#include <wx/weakref.h>

class Translations;
class ValueTable;

class MainWindowControl {
public:
    virtual ~MainWindowControl() = default;

    // The running settings the window was made with.
    virtual const ValueTable& settings() const = 0;
    // The texts of the current language, for the tray's menu.
    virtual const Translations& texts() const = 0;

    virtual PanelKind mode() const = 0;
    // A fresh panel of the kind; shows the window at the corner if it is hidden.
    virtual void switchPanel(PanelKind kind) = 0;
    // Shows the window at the corner and brings it to the front.
    virtual void showFromTray() = 0;
    virtual bool showAtCorner() = 0;
    // The tray menu's exit: takes the icon out of the panel and closes the window.
    virtual void exitFromTray() = 0;
    // The window itself, for what may outlive it (balloons, desktop notices).
    virtual wxWindow* window() = 0;
};

// A main window that may be gone: get() is null once its window is destroyed or being deleted.
class MainWindowRef {
public:
    MainWindowRef() = default;
    explicit MainWindowRef(MainWindowControl* control)
        : control_(control), window_(control != nullptr ? control->window() : nullptr) {}

    MainWindowControl* get() const {
        wxWindow* window = window_.get();
        return window != nullptr && !window->IsBeingDeleted() ? control_ : nullptr;
    }

private:
    MainWindowControl* control_ = nullptr;
    wxWeakRef<wxWindow> window_;
};
