#include "ui/PaintWhileWaiting.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <memory>

PaintWhileWaiting::PaintWhileWaiting() {
    setNetworkWaitWatcher(this);
    wxEvtHandler::AddFilter(this);
}

PaintWhileWaiting::~PaintWhileWaiting() {
    wxEvtHandler::RemoveFilter(this);
    if (networkWaitWatcher() == this)
        setNetworkWaitWatcher(nullptr);
    while (exchanges_ > 0)
        exchangeEnds();
}

void PaintWhileWaiting::exchangeBegins() {
    if (exchanges_++ == 0)
        wxBeginBusyCursor();
}

void PaintWhileWaiting::exchangeEnds() {
    if (exchanges_ > 0 && --exchanges_ == 0) {
        heldTimers_.clear();
        wxEndBusyCursor();
    }
}

void PaintWhileWaiting::stillWaiting() {
    // Calls made before the main loop runs (the login at start) wait in a loop of their own.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::unique_ptr<wxEventLoopBase> ownLoop;
    if (loop == nullptr && wxTheApp != nullptr && wxTheApp->GetTraits() != nullptr) {
        ownLoop.reset(wxTheApp->GetTraits()->CreateEventLoop());
        loop = ownLoop.get();
    }
    if (loop != nullptr && !loop->IsYielding()) {
        yielding_ = true;
        loop->YieldFor(wxEVT_CATEGORY_UI);
        yielding_ = false;
    }
}

int PaintWhileWaiting::FilterEvent(wxEvent& event) {
    if (!yielding_)
        return Event_Skip;
    if (event.GetEventType() == wxEVT_IDLE)
        return Event_Ignore;
    if (event.GetEventType() == wxEVT_TIMER) {
        // The toolkit runs due timers while it paints; the tick goes to the timer's owner as a
        // queued event, which waits for the program's loop.
        auto& tick = static_cast<wxTimerEvent&>(event);
        const wxTimer& timer = tick.GetTimer();
        if (timer.GetOwner() != nullptr && heldTimers_.insert(&timer).second)
            timer.GetOwner()->QueueEvent(tick.Clone());
        return Event_Processed;
    }
    return Event_Skip;
}
