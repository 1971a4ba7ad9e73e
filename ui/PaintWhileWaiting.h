#pragma once
// Keeps the program's windows painted while a service call waits on the network, so that the
// desktop never marks the program as not responding: between the slices of every wait it lets the
// toolkit handle paint, size and other window events only, never user input or timers, so none of
// the program's own code runs meanwhile; the busy cursor shows for the whole exchange. Installed
// once, for the program's lifetime, by the application.
#include "http/NetworkWait.h"

#include <wx/eventfilter.h>

#include <set>

class wxTimer;

class PaintWhileWaiting : public NetworkWaitWatcher, private wxEventFilter {
public:
    PaintWhileWaiting();  // installs itself as the watcher of this thread
    ~PaintWhileWaiting(); // removes itself
    PaintWhileWaiting(const PaintWhileWaiting&) = delete;
    PaintWhileWaiting& operator=(const PaintWhileWaiting&) = delete;

    void exchangeBegins() override;
    void exchangeEnds() override;
    void stillWaiting() override;

private:
    // While the toolkit is let in: a timer that comes due is held (one tick per timer) and
    // delivered once the call has returned; idle events are left out.
    int FilterEvent(wxEvent& event) override;

    int exchanges_ = 0;
    bool yielding_ = false;
    std::set<const wxTimer*> heldTimers_;
};
