// Which way a notice takes, and the actions it carries to the desktop's notification service.
#include "mainwindow/NoticeRoute.h"
#include "l10n/Translations.h"
#include "support/ShippedTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

namespace {

// One row of the routing table: the session type, the native-notices setting's value, whether the
// desktop offers the notification service, and the route expected.
struct RouteCase {
    const char* name;
    bool wayland;
    int nativeNotices;
    bool service;
    NoticeRoute expected;
};

// Desktop is chosen only when the service is there and either Wayland is in use or the setting is
// exactly 1; every other row gives Balloon.
TEST(NoticeRoute, WaylandOrTheSettingSendsNoticesToTheDesktopWhenItHasTheService) {
    const RouteCase cases[] = {
        {"X11Default", false, 0, true, NoticeRoute::Balloon},
        {"X11Setting", false, 1, true, NoticeRoute::Desktop},
        {"X11SettingOtherValue", false, 2, true, NoticeRoute::Balloon},
        {"Wayland", true, 0, true, NoticeRoute::Desktop},
        {"WaylandWithSetting", true, 1, true, NoticeRoute::Desktop},
        // No service to take them: the balloon, wherever the compositor puts it.
        {"WaylandNoService", true, 0, false, NoticeRoute::Balloon},
        {"X11SettingNoService", false, 1, false, NoticeRoute::Balloon},
    };
    for (const RouteCase& c : cases) {
        EXPECT_EQ(noticeRoute(c.wayland, c.nativeNotices, c.service), c.expected) << c.name;
    }
    // Corner placement is allowed for a false argument and refused for a true one.
    EXPECT_TRUE(cornerPlacementAllowed(false));
    EXPECT_FALSE(cornerPlacementAllowed(true));
}

TEST(NoticeRoute, ActionsAreTheTextClickAndForWeekNoticesTheGoImage) {
    ASSERT_TRUE(hltest::useShippedEnglishTexts());
    const char* source = std::getenv("HL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    // The language list is loaded with the source directory as the working directory, so the test
    // stops if HL_SOURCE_DIR is unset.
    hltest::ScopedWorkingDirectory inSource(source);
    Translations texts;
    ASSERT_TRUE(texts.loadLanguageList(kLanguageListPath));
    // Each language is checked against its own shipped labels, so a text missing from one
    // translation shows up here.
    for (const auto& [language, open, overviews] :
         {std::tuple{"en", "Open Horalux", "Week overviews"},
          std::tuple{"nl", "Horalux openen", "Weekoverzichten"}}) {
        texts.selectLanguage(language);
        // A reminder carries one action, the "default" click on its text, labelled with the open
        // text.
        const auto reminder = noticeActions(texts, false);
        ASSERT_EQ(reminder.size(), 1u);
        EXPECT_EQ(reminder[0].name, "default");
        EXPECT_EQ(reminder[0].label, open);
        // A week notice carries the same "default" action first, then "go" labelled with the
        // week-overviews text.
        const auto week = noticeActions(texts, true);
        ASSERT_EQ(week.size(), 2u);
        EXPECT_EQ(week[0].name, "default");
        EXPECT_EQ(week[1].name, "go");
        EXPECT_EQ(week[1].label, overviews) << language;
    }
}

} // namespace
