#pragma once
// The program's notices (the daily reminder, the week notices): as balloons, or through the
// desktop's notification service where NoticeRoute.h says so, with the same title and message.
// Whichever way a notice went, a click does the same: its text brings up the week panel, the go
// image (a week notice) opens the week overviews in the browser.
#include "weekstates/NoticeSink.h"

#include <wx/weakref.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DesktopNotifications;
class MainFrame;

// A click on the notice itself (a balloon without go image brings up the week panel; a notice
// with one does nothing), and on the go image.
void noticeTextClicked(MainFrame* owner, bool hasGoButton);
void noticeGoClicked(bool hasGoButton);

// Whether the program runs as a Wayland client: its windows go where the compositor puts them.
bool runsOnWayland();

class ProgramNotices : public NoticeSink {
public:
    ProgramNotices();
    ~ProgramNotices() override;

    // The process-wide one, with `owner` as the window its notices bring up.
    static ProgramNotices& of(MainFrame& owner);

    void showNotice(const std::string& title, const std::string& message,
                    const std::string& goUrl) override;

private:
    void onAction(std::uint32_t id, const std::string& action);

    wxWeakRef<MainFrame> owner_;
    std::unique_ptr<DesktopNotifications> desktop_;
    // The desktop notices sent and whether each has a go image.
    std::vector<std::pair<std::uint32_t, bool>> sent_;
};
