#pragma once
// Watches the typing in a window's fields (text and choices below it) and has the typed input
// kept as soon as the event loop has handled the key (several keys in one turn of the loop are
// kept together), so a program killed right after a key finds it on disk. The window calls
// keepNow() where the input must be kept before it goes on (a date change, the window going).
#include <wx/event.h>

#include <functional>

class TypedInputWatch : public wxEvtHandler {
public:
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

    wxWindow* window_; // not owned; outlives the watch
    std::function<void()> keep_;
    bool pending_ = false; // typed since the input was last kept
};
