#include "hours/panel/TypedInputWatch.h"

#include <wx/window.h>

TypedInputWatch::TypedInputWatch(wxWindow* window, std::function<void()> keep)
    : window_(window), keep_(std::move(keep)) {
    // Text and choice events come up from every field below the window.
    window_->Bind(wxEVT_TEXT, &TypedInputWatch::typed, this);
    window_->Bind(wxEVT_CHOICE, &TypedInputWatch::typed, this);
    window_->Bind(wxEVT_CHILD_FOCUS, &TypedInputWatch::focusMoved, this);
}

TypedInputWatch::~TypedInputWatch() {
    window_->Unbind(wxEVT_TEXT, &TypedInputWatch::typed, this);
    window_->Unbind(wxEVT_CHOICE, &TypedInputWatch::typed, this);
    window_->Unbind(wxEVT_CHILD_FOCUS, &TypedInputWatch::focusMoved, this);
}

void TypedInputWatch::typed(wxCommandEvent& event) {
    event.Skip();
    if (pending_) {
        return; // a write is already on its way for this turn of the loop
    }
    pending_ = true;
    // Queued on the watch itself: a watch that goes first takes the call with it.
    CallAfter([this] {
        if (pending_) {
            keepNow();
        }
    });
}

void TypedInputWatch::focusMoved(wxChildFocusEvent& event) {
    event.Skip();
    if (pending_) {
        keepNow();
    }
}

void TypedInputWatch::keepNow() {
    pending_ = false;
    keep_();
}
