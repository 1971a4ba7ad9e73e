// What screen readers see under wxMSW: the window's own names. The drawn parts are kept and
// answered to the program's own calls (a reader's click, the tests); handing them to Windows'
// accessibility interface is the toolkit's wxAccessible, not built here.
#include "ui/Accessible.h"

#include <wx/weakref.h>

struct AccessibleParts::State {
    wxWeakRef<wxWindow> window;
    Provider provider;
    std::string focusedId;
    std::vector<AccessiblePart> current() const {
        return window && provider ? provider() : std::vector<AccessiblePart>{};
    }
};

AccessibleParts::AccessibleParts(wxWindow* window, Provider parts) : state_(new State) {
    state_->window = window;
    state_->provider = std::move(parts);
}

AccessibleParts::~AccessibleParts() = default;

void AccessibleParts::focusMoved(const std::string& id) {
    state_->focusedId = id;
}

bool AccessibleParts::act(const std::string& id) {
    for (const AccessiblePart& part : state_->current()) {
        if (part.id == id && part.action) {
            part.action();
            return true;
        }
    }
    return false;
}

std::vector<AccessiblePart> AccessibleParts::parts() const {
    return state_->current();
}

void setAccessibleName(wxWindow* window, const std::string& name, const std::string&) {
    if (window != nullptr) {
        window->SetName(wxString::FromUTF8(name));
    }
}

std::string accessibleName(wxWindow* window) {
    return window != nullptr ? window->GetName().utf8_string() : std::string();
}
