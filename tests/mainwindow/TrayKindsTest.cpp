// The tray's kind chosen at run time, in Xvfb with the tray host and a private session bus: a
// StatusNotifierItem where a watcher with a host is on the bus, with the menu of the toolkit's
// icon in the language of the moment, "open" on activation and exit from the menu; the toolkit's
// icon where there is none.
#include "MainWindowFixture.h"

#include "harness/GuiHarness.h"
#include "l10n/Translations.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/TaskbarIcon.h"
#include "mainwindow/Tray.h"
#include "support/DesktopBus.h"

#include <wx/weakref.h>

namespace {

class TrayKindsTest : public mwtest::MainWindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(hltest::sharedSessionBus().ok()); }
    ~TrayKindsTest() override {
        if (frame_) {
            gui::destroyAndWait(frame_.get());
        }
    }

    MainFrame* make(PanelKind mode) {
        frame_ = new MainFrame(context_, "Horalux", mode);
        return frame_.get();
    }

    std::string registeredItem(hltest::TestStatusNotifierWatcher& watcher) {
        if (!gui::waitFor("the item's registration", [&] { return !watcher.items().empty(); })) {
            return "";
        }
        return watcher.items().front();
    }

    static std::vector<std::string> labels(const std::vector<hltest::SeenMenuEntry>& entries) {
        std::vector<std::string> texts;
        for (const auto& entry : entries) {
            texts.push_back(entry.separator ? "-" : std::to_string(entry.id) + " " + entry.label);
        }
        return texts;
    }

    wxWeakRef<MainFrame> frame_;
};

TEST_F(TrayKindsTest, WithoutAWatcherTheToolkitIconIsUsed) {
    MainFrame* frame = make(PanelKind::Hours);
    gui::pump();
    EXPECT_EQ(frame->tray().kind(), Tray::Kind::Toolkit);
    ASSERT_NE(frame->taskbarIcon(), nullptr);
    EXPECT_TRUE(frame->taskbarIcon()->IsIconInstalled());

    // A watcher that says no host shows its items is no place for the icon either.
    gui::destroyAndWait(frame);
    hltest::TestStatusNotifierWatcher withoutHost(false);
    ASSERT_TRUE(withoutHost.ok());
    frame = make(PanelKind::Hours);
    EXPECT_EQ(frame->tray().kind(), Tray::Kind::Toolkit);
    gui::settle(300);
    EXPECT_TRUE(withoutHost.items().empty());
}

TEST_F(TrayKindsTest, WithAWatcherTheItemCarriesTheMenuInTheCurrentLanguage) {
    hltest::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.ok());
    MainFrame* frame = make(PanelKind::Hours);
    frame->setSubtitle("demo");
    ASSERT_EQ(frame->tray().kind(), Tray::Kind::StatusNotifier);
    EXPECT_EQ(frame->taskbarIcon(), nullptr);
    EXPECT_TRUE(frame->trayAvailable());
    const std::string item = registeredItem(watcher);
    ASSERT_FALSE(item.empty());

    EXPECT_EQ(watcher.tooltipTitle(item), "Horalux Desktop");
    EXPECT_EQ(watcher.stringProperty(item, "Title"), "Horalux Desktop");
    const auto icon = watcher.iconSize(item);
    EXPECT_EQ(icon.width, 32);
    EXPECT_EQ(icon.height, 32);
    EXPECT_EQ(icon.bytes, 32u * 32u * 4u);

    const std::vector<std::string> english{
        "1 Open Horalux", "4 Open website", "-", "5 Settings", "6 Help", "-", "2 Exit"};
    EXPECT_EQ(labels(watcher.openMenu(item)), english);
    texts_.selectLanguage("nl");
    const std::vector<std::string> dutch{"1 Horalux openen", "4 Website openen", "-",
                                         "5 Instellingen",   "6 Help",           "-",
                                         "2 Afsluiten"};
    EXPECT_EQ(labels(watcher.openMenu(item)), dutch);
    EXPECT_FALSE(frame->IsShown());

    // While the server does not answer the tooltip says so, and no more once it answers.
    frame->setOffline(true);
    EXPECT_EQ(watcher.tooltipTitle(item), "Horalux Desktop - offline: de server antwoordt niet");
    texts_.selectLanguage("en");
    frame->setOffline(false);
    frame->setOffline(true);
    EXPECT_EQ(watcher.tooltipTitle(item), "Horalux Desktop - offline: the server does not answer");
    frame->setOffline(false);
    EXPECT_EQ(watcher.tooltipTitle(item), "Horalux Desktop");
}

TEST_F(TrayKindsTest, ActivationOpensTheWindowAndTheMenuDoesWhatTheToolkitMenuDoes) {
    hltest::TestStatusNotifierWatcher watcher;
    MainFrame* frame = make(PanelKind::Hours);
    const std::string item = registeredItem(watcher);
    ASSERT_FALSE(item.empty());

    ASSERT_TRUE(watcher.activate(item));
    ASSERT_TRUE(gui::waitFor("the main window", [&] { return frame->IsShown(); }));
    EXPECT_EQ(frame->mode(), PanelKind::Hours);
    gui::settle(300);
    gui::saveScreenshot("status-notifier-open", frame);

    // Closing hides to the tray, as with the toolkit's icon.
    frame->Close();
    gui::pump();
    EXPECT_FALSE(frame->IsShown());

    ASSERT_TRUE(watcher.choose(item, TaskbarIcon::kSettingsItem));
    ASSERT_TRUE(
        gui::waitFor("the Settings panel", [&] { return frame->mode() == PanelKind::Settings; }));
    EXPECT_TRUE(frame->IsShown());

    ASSERT_TRUE(watcher.choose(item, TaskbarIcon::kWebsiteItem));
    EXPECT_EQ(opened(1), std::vector<std::string>{kServer});

    // Exit takes the item off the bus and closes the window.
    ASSERT_TRUE(watcher.choose(item, TaskbarIcon::kExitItem));
    ASSERT_TRUE(gui::waitFor("the main window to go", [&] { return !frame_; }));
    EXPECT_TRUE(watcher.stringProperty(item, "Id").empty());
}

} // namespace
