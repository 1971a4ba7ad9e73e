#include "hours/TypedInputWatch.h"

#include <wx/window.h>

TypedInputWatch::TypedInputWatch(wxWindow* window, std::function<void()> keep)
    : window_(window), keep_(std::move(keep)), timer_(this) {
    // Text and choice events come up from every field below the window.
    window_->Bind(wxEVT_TEXT, &TypedInputWatch::typed, this);
    window_->Bind(wxEVT_CHOICE, &TypedInputWatch::typed, this);
    window_->Bind(wxEVT_CHILD_FOCUS, &TypedInputWatch::focusMoved, this);
    Bind(wxEVT_TIMER, &TypedInputWatch::timerRan, this);
}

TypedInputWatch::~TypedInputWatch() {
    timer_.Stop();
    window_->Unbind(wxEVT_TEXT, &TypedInputWatch::typed, this);
    window_->Unbind(wxEVT_CHOICE, &TypedInputWatch::typed, this);
    window_->Unbind(wxEVT_CHILD_FOCUS, &TypedInputWatch::focusMoved, this);
}

void TypedInputWatch::typed(wxCommandEvent& event) {
    event.Skip();
    pending_ = true;
    // The first key after a write starts the wait; the keys during it are kept with it.
    if (!timer_.IsRunning()) {
        timer_.StartOnce(kDelayMs);
    }
}

void TypedInputWatch::focusMoved(wxChildFocusEvent& event) {
    event.Skip();
    if (pending_) {
        keepNow();
    }
}

void TypedInputWatch::timerRan(wxTimerEvent&) {
    if (pending_) {
        keepNow();
    }
}

void TypedInputWatch::keepNow() {
    timer_.Stop();
    pending_ = false;
    keep_();
}
