#include "ui/PaintWhileWaiting.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/utils.h>

PaintWhileWaiting::PaintWhileWaiting() {
    setNetworkWaitWatcher(this);
    wxEvtHandler::AddFilter(this);
}

PaintWhileWaiting::~PaintWhileWaiting() {
    wxEvtHandler::RemoveFilter(this);
    if (networkWaitWatcher() == this) {
        setNetworkWaitWatcher(nullptr);
    }
    while (exchanges_ > 0) {
        exchangeEnds();
    }
}

void PaintWhileWaiting::exchangeBegins() {
    if (exchanges_++ == 0) {
        wxBeginBusyCursor();
    }
}

void PaintWhileWaiting::exchangeEnds() {
    if (exchanges_ > 0 && --exchanges_ == 0) {
        heldTimers_.clear();
        wxEndBusyCursor();
    }
}

void PaintWhileWaiting::stillWaiting() {
    // Only inside the running event loop: a loop made for the wait alone would hold back events
    // the program's loop never gets again.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop != nullptr && loop->IsRunning() && !loop->IsYielding()) {
        yielding_ = true;
        loop->YieldFor(wxEVT_CATEGORY_UI);
        yielding_ = false;
    }
}

int PaintWhileWaiting::FilterEvent(wxEvent& event) {
    if (!yielding_) {
        return Event_Skip;
    }
    if (event.GetEventType() == wxEVT_IDLE) {
        return Event_Ignore;
    }
    if (event.GetEventType() == wxEVT_TIMER) {
        // The toolkit runs due timers while it paints; the tick goes to the timer's owner as a
        // queued event, which waits for the program's loop.
        auto& tick = static_cast<wxTimerEvent&>(event);
        const wxTimer& timer = tick.GetTimer();
        if (timer.GetOwner() != nullptr && heldTimers_.insert(&timer).second) {
            timer.GetOwner()->QueueEvent(tick.Clone());
        }
        return Event_Processed;
    }
    return Event_Skip;
}
