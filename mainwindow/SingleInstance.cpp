/*
 * Lets a later start of the program find the first one and ask it to show its window.
 * anotherIsRunning tests the user's lock and, when another holds it, connects to that instance's
 * channel and executes the show topic. listen, for the instance holding the lock, opens a server
 * whose show connections run the callback on the GUI thread.
 */
#include "mainwindow/SingleInstance.h"

#include "platform/SingleInstancePlace.h"

#include <wx/app.h>
#include <wx/ipc.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/socket.h>

namespace {

constexpr const char* kTopic = "show";

class ShowConnection : public wxConnection {
public:
    explicit ShowConnection(std::function<void()> showRequested)
        : showRequested_(std::move(showRequested)) {}

    bool OnExecute(const wxString& topic, const void*, size_t, wxIPCFormat) override {
        if (topic == kTopic && showRequested_) {
            auto show = showRequested_;
            // The callback is copied and deferred with CallAfter, so it runs from the event loop
            // after the IPC handler has returned.
            wxTheApp->CallAfter([show] { show(); });
        }
        return true;
    }

private:
    std::function<void()> showRequested_;
};

} // namespace

class SingleInstanceServer : public wxServer {
public:
    explicit SingleInstanceServer(std::function<void()> showRequested)
        : showRequested_(std::move(showRequested)) {}

    wxConnectionBase* OnAcceptConnection(const wxString& topic) override {
        // Connections on any other topic are refused.
        if (topic != kTopic) {
            return nullptr;
        }
        return new ShowConnection(showRequested_);
    }

private:
    std::function<void()> showRequested_;
};

SingleInstance::SingleInstance() {
    const SingleInstancePlace place = singleInstancePlace();
    folder_ = place.lockFolder;
    lockName_ = place.lockName;
    socketPath_ = place.channel;
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::anotherIsRunning() {
    wxLogNull quiet; // a lock that cannot be made means: run as if alone
    // Kept as a member, so the lock stays held for as long as this object lives.
    checker_ = std::make_unique<wxSingleInstanceChecker>();
    if (!checker_->Create(wxString::FromUTF8(lockName_), wxString::FromUTF8(folder_)) ||
        !checker_->IsAnotherRunning()) {
        return false;
    }

    wxSocketBase::Initialize();
    wxClient client;
    std::unique_ptr<wxConnectionBase> connection(
        client.MakeConnection("localhost", wxString::FromUTF8(socketPath_), kTopic));
    // A failed connection, as when the first instance is not listening yet, still reports another
    // running; the show request is then lost.
    if (connection) {
        connection->Execute(kTopic);
        connection->Disconnect();
    }
    return true;
}

bool SingleInstance::listen(std::function<void()> showRequested) {
    wxLogNull quiet;
    wxSocketBase::Initialize();
    // This instance holds the lock: a socket left by one that ended (or handed over for an
    // update) is stale.
    clearStaleChannel(socketPath_);
    server_ = std::make_unique<SingleInstanceServer>(std::move(showRequested));
    if (!server_->Create(wxString::FromUTF8(socketPath_))) {
        server_.reset();
        return false;
    }
    return true;
}
