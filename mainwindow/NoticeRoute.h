#pragma once
// Which way the program's notices take: the orange balloon in the corner of the screen, or the
// desktop's notification service where a balloon cannot be placed (Wayland, where a program
// does not position its own windows) or where the user asks for it. And the actions a notice
// carries to the service, each doing what a click on the balloon does.
#include <string>
#include <vector>

class Translations;

enum class NoticeRoute : int {
    Balloon = 1,
    Desktop = 2,
};

// wayland: the program is a Wayland client. nativeNotices: the user's setting (1 on). A desktop
// without a notification service gets balloons, wherever they land.
NoticeRoute noticeRoute(bool wayland, int nativeNotices, bool serviceAvailable);

// Whether the program may put its windows in the corner of the screen itself.
inline bool cornerPlacementAllowed(bool wayland) {
    return !wayland;
}

// The click on the notice itself, as on the balloon's text.
inline constexpr const char* kTextAction = "default";
// The go image of a week notice: the week overviews in the browser.
inline constexpr const char* kGoAction = "go";

struct NoticeAction {
    std::string name;
    std::string label; // in the current language
};

// The actions of a notice: the text's click always, the go image's for a notice with one; their
// labels in the current language of `texts`.
std::vector<NoticeAction> noticeActions(const Translations& texts, bool hasGoButton);
