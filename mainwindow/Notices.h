#pragma once
// The program's notices (the daily reminder, the week notices): as balloons, or through the
// desktop's notification service where NoticeRoute.h says so, with the same title and message.
// Whichever way a notice went, a click does the same: its text brings up the week panel, the go
// image (a week notice) opens the week overviews in the browser.
#include "mainwindow/MainWindowControl.h"
#include "mainwindow/TaskbarBaloon.h"
#include "weekstates/NoticeSink.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DesktopNotifications;
class SessionBus;
class Translations;
class ValueTable;

// A click on the notice itself (a balloon without go image brings up the week panel; a notice
// with one does nothing), and on the go image (the week overviews of the running "server").
void noticeTextClicked(MainWindowControl* owner, bool hasGoButton);
void noticeGoClicked(const ValueTable& values, bool hasGoButton);
// The same for a balloon, which may outlive the main window: then a click on its text only
// closes it.
BalloonClicks noticeClicks(MainWindowRef owner, const ValueTable& values, bool hasGoButton);

class ProgramNotices : public NoticeSink {
public:
    // Notices with the settings of `values` (the route, the server); the desktop's notices go
    // over `bus` and get their actions' labels from `texts`.
    ProgramNotices(const ValueTable& values, const Translations& texts, SessionBus& bus);
    ~ProgramNotices() override;

    // The window the notices bring up; until it is set, or once it is gone, a click on a notice
    // only closes it.
    void setOwner(MainWindowControl& owner) { owner_ = MainWindowRef(&owner); }

    void showNotice(const std::string& title, const std::string& message,
                    const std::string& goUrl) override;

private:
    void onAction(std::uint32_t id, const std::string& action);

    MainWindowRef owner_;
    const ValueTable& values_;
    const Translations& texts_;
    SessionBus& bus_;
    std::unique_ptr<DesktopNotifications> desktop_;
    // The desktop notices sent and whether each has a go image.
    std::vector<std::pair<std::uint32_t, bool>> sent_;
};
