/*
 * Shows notices as balloons or through the desktop notification service, and gives clicks on
 * either the same effect. showNotice picks the route for each notice from the setting, Wayland and
 * whether the service is present, and creates the service connection on first use. Desktop notices
 * are remembered by id together with their go flag, so onAction, called back by the service, can
 * map an action name to the text or go click. A notice the service refuses falls through to a
 * balloon.
 */
#include "mainwindow/Notices.h"

#include "config/UserSettings.h"
#include "config/ValueTable.h"
#include "foundation/ProductInfo.h"
#include "mainwindow/NoticeRoute.h"
#include "platform/DesktopNotifications.h"
#include "ui/DesktopOpen.h"
#include "ui/Images.h"
#include "weekstates/WeekStateMonitor.h"

#include <wx/utils.h>

#include <algorithm>
#include <filesystem>

// A null owner, unset or gone, makes the click a no-op. switchPanel already shows a hidden window,
// so the IsShown check matters when the mode is already Hours.
void noticeTextClicked(MainWindowControl* owner, bool hasGoButton) {
    if (hasGoButton || owner == nullptr) {
        return;
    }
    if (owner->mode() != PanelKind::Hours) {
        owner->switchPanel(PanelKind::Hours);
    }
    if (!owner->window()->IsShown()) {
        owner->showAtCorner();
    }
}

void noticeGoClicked(const ValueTable& values, bool hasGoButton) {
    if (!hasGoButton) {
        return;
    }
    openWebAddress(weekOverviewsAddress(TableValues::server(values)));
}

// owner is captured as a weak reference and checked at click time. values is captured by
// reference, so the table must outlive the balloon.
BalloonClicks noticeClicks(MainWindowRef owner, const ValueTable& values, bool hasGoButton) {
    return {[owner, hasGoButton] { noticeTextClicked(owner.get(), hasGoButton); },
            [&values, hasGoButton] { noticeGoClicked(values, hasGoButton); }};
}

ProgramNotices::ProgramNotices(const ValueTable& values, const Translations& texts, SessionBus& bus)
    : values_(values), texts_(texts), bus_(bus) {}
ProgramNotices::~ProgramNotices() = default;

void ProgramNotices::showNotice(const std::string& title, const std::string& message,
                                const std::string& goUrl) {
    const bool hasGo = !goUrl.empty();
    const int nativeNotices = TableValues::intSetting(values_, UserSettings::kNativeNotices);
    const NoticeRoute route =
        noticeRoute(runsOnWayland(), nativeNotices, DesktopNotifications::serviceAvailable(bus_));
    if (route == NoticeRoute::Desktop) {
        if (!desktop_) {
            // Made once and kept. Its callback captures this, and the connection lives in
            // desktop_, so it goes with this object.
            desktop_ = std::make_unique<DesktopNotifications>(
                bus_,
                [this](std::uint32_t id, const std::string& action) { onAction(id, action); });
        }
        DesktopNotice notice;
        notice.appName = kProductName;
        std::error_code error;
        // The error_code overload does not throw: on failure the icon path is empty.
        notice.icon = std::filesystem::absolute(kProgramIconFile, error).string();
        notice.title = title;
        notice.message = message;
        for (const NoticeAction& action : noticeActions(texts_, hasGo)) {
            notice.actions.emplace_back(action.name, action.label);
        }
        notice.desktopEntry = "horalux-desktop";
        // Id 0 means the service did not take the notice, and control falls to the balloon below.
        if (const std::uint32_t id = desktop_->notify(notice)) {
            // A service that was restarted counts its ids from the start again.
            sent_.erase(std::remove_if(sent_.begin(), sent_.end(),
                                       [id](const auto& old) { return old.first == id; }),
                        sent_.end());
            sent_.emplace_back(id, hasGo);
            // The service keeps its own list; ours only needs the recent ones.
            if (sent_.size() > 100) {
                // Oldest first: at 101 entries the front one is dropped, leaving 100.
                sent_.erase(sent_.begin());
            }
            return;
        }
        // The service did not take it: the balloon, wherever it lands.
    }
    // hasGo gives the balloon's kind: 1 with a go image, 0 without.
    TaskbarBaloon::popUp(hasGo ? 1 : 0, wxString::FromUTF8(title), wxString::FromUTF8(message),
                         noticeClicks(owner_, values_, hasGo));
}

// Ids not in sent_ and unknown action names are ignored. Because a resent id replaces its old
// entry, at most one entry matches.
void ProgramNotices::onAction(std::uint32_t id, const std::string& action) {
    for (const auto& [sentId, hasGo] : sent_) {
        if (sentId != id) {
            continue;
        }
        if (action == kTextAction) {
            noticeTextClicked(owner_.get(), hasGo);
        } else if (action == kGoAction) {
            noticeGoClicked(values_, hasGo);
        }
        return;
    }
}
