#pragma once
// Watches the typing in a window's fields (text and choices below it) and has the typed input
// kept: at most every half second while the user types, and at once when another field below it
// gets the focus. The window calls keepNow() where the input must be kept before it goes on (a
// date change, the window going).
#include <wx/event.h>
#include <wx/timer.h>

#include <functional>

class TypedInputWatch : public wxEvtHandler {
public:
    static constexpr int kDelayMs = 500;

    // `keep` writes the input as the fields hold it now.
    TypedInputWatch(wxWindow* window, std::function<void()> keep);
    ~TypedInputWatch() override;
    TypedInputWatch(const TypedInputWatch&) = delete;
    TypedInputWatch& operator=(const TypedInputWatch&) = delete;

    // Keeps what waits at once.
    void keepNow();
    bool pending() const { return pending_; }

private:
    void typed(wxCommandEvent& event);
    void focusMoved(wxChildFocusEvent& event);
    void timerRan(wxTimerEvent& event);

    wxWindow* window_; // not owned; outlives the watch
    std::function<void()> keep_;
    wxTimer timer_;
    bool pending_ = false; // typed since the input was last kept
};
