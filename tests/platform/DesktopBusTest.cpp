// The program's side of the desktop's session bus against a watcher and a notification service
// of our own on a private bus: the StatusNotifierItem registers, shows its menu in the language
// of the moment, passes on choices and activation; notices arrive with their texts and actions,
// and only the actions of our own notices come back.
#include "support/DesktopBus.h"
#include "platform/DesktopNotifications.h"
#include "platform/SessionBus.h"
#include "platform/SessionBusAddress.h"
#include "platform/StatusNotifierItem.h"
#include "support/ScratchHome.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace {

using hltest::SeenMenuEntry;

// Waits while the main context runs (where the program's side answers).
bool pumpUntil(const std::function<bool()>& condition) {
    // The wait gives up after ten seconds, so an answer that never comes fails the test instead of
    // hanging it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        // The program's side answers only while the main context runs, so the condition is checked
        // again after each pump.
        hltest::pumpMainContext();
    }
    return true;
}

class DesktopBusTest : public ::testing::Test {
protected:
    // Every test needs the private session bus that the test's watchers and notification servers
    // use. Without it the test stops at once.
    void SetUp() override { ASSERT_TRUE(hltest::sharedSessionBus().ok()); }

    SessionBus bus_; // the program's one connection, for the item and the notices alike
};

class StatusNotifierItemTest : public DesktopBusTest {
protected:
    // The callbacks are bound to the test's fields. The menu callback returns menu_ as it stands
    // when called, so changing menu_ changes what the next opening shows. Choices append their id
    // to chosen_, and each activation counts one.
    StatusNotifierItem item_{bus_, StatusNotifierEvents{[this] { return menu_; },
                                                        [this](int id) { chosen_.push_back(id); },
                                                        [this] { ++activations_; }}};
    // The entry with id 0 and an empty label becomes the separator that the watcher sees at index
    // 1.
    std::vector<TrayMenuEntry> menu_{{1, "Open Horalux"}, {0, ""}, {2, "Exit"}};
    std::vector<int> chosen_;
    int activations_ = 0;
};

TEST_F(StatusNotifierItemTest, RegistersWithTheWatcherAndShowsItsMenuIconAndTooltip) {
    hltest::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.ok());
    // A default watcher reports a host, so watcherPresent is true here. A watcher made with false
    // (see below) does not count.
    ASSERT_TRUE(StatusNotifierItem::watcherPresent(bus_));
    ASSERT_TRUE(item_.start("horalux-desktop", "Horalux Desktop"));
    // The icon is two pixels wide and one high at four bytes a pixel, which gives the 8 bytes the
    // watcher reports below.
    TrayPixmap icon{2, 1, {255, 1, 2, 3, 128, 4, 5, 6}};
    item_.setIcon(icon, "Horalux Desktop");

    ASSERT_TRUE(pumpUntil([&] { return !watcher.items().empty(); }));
    const std::string name = watcher.items().front();
    EXPECT_EQ(name, item_.busName());
    // rfind at position 0 checks that the bus name starts with the StatusNotifierItem prefix.
    EXPECT_EQ(name.rfind("org.kde.StatusNotifierItem-", 0), 0u) << name;

    EXPECT_EQ(watcher.stringProperty(name, "Id"), "horalux-desktop");
    EXPECT_EQ(watcher.stringProperty(name, "Title"), "Horalux Desktop");
    EXPECT_EQ(watcher.stringProperty(name, "Status"), "Active");
    EXPECT_EQ(watcher.tooltipTitle(name), "Horalux Desktop");
    const auto size = watcher.iconSize(name);
    EXPECT_EQ(size.width, 2);
    EXPECT_EQ(size.height, 1);
    EXPECT_EQ(size.bytes, 8u);

    const std::vector<SeenMenuEntry> entries = watcher.openMenu(name);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].id, 1);
    EXPECT_EQ(entries[0].label, "Open Horalux");
    EXPECT_TRUE(entries[1].separator);
    // The separator gets an id of its own in the exported menu, because 0 belongs to the root.
    EXPECT_NE(entries[1].id, 0); // the root has id 0
    EXPECT_EQ(entries[2].label, "Exit");
}

TEST_F(StatusNotifierItemTest, TakesTheMenuAfreshEachTimeItOpens) {
    hltest::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(item_.start("horalux-desktop", "Horalux Desktop"));
    ASSERT_TRUE(pumpUntil([&] { return !watcher.items().empty(); }));
    const std::string name = watcher.items().front();
    ASSERT_EQ(watcher.openMenu(name).size(), 3u);

    // The language changed: the next opening shows the new texts and tells hosts the layout
    // changed; an unchanged menu keeps its revision.
    menu_ = {{1, "Horalux openen"}, {0, ""}, {2, "Af_sluiten"}};
    // Opening the menu calls the menu callback again, so the new texts show without restarting the
    // item.
    const std::vector<SeenMenuEntry> entries = watcher.openMenu(name);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].label, "Horalux openen");
    // An underscore in a label is doubled, so hosts show it as text instead of as an access-key
    // mark.
    EXPECT_EQ(entries[2].label, "Af__sluiten"); // "_" would mark an access key
    // The changed texts make the item signal a layout update to hosts.
    ASSERT_TRUE(pumpUntil([&] { return !watcher.layoutUpdates().empty(); }));
    const std::size_t updates = watcher.layoutUpdates().size();
    watcher.openMenu(name);
    // This waits 100 ms on a condition that never holds, giving any stray update time to arrive
    // before counting.
    hltest::waitFor([] { return false; }, std::chrono::milliseconds(100));
    // Opening an unchanged menu signals no further update.
    EXPECT_EQ(watcher.layoutUpdates().size(), updates);
}

TEST_F(StatusNotifierItemTest, PassesOnChoicesAndActivationAfterAnswering) {
    hltest::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(item_.start("horalux-desktop", "Horalux Desktop"));
    ASSERT_TRUE(pumpUntil([&] { return !watcher.items().empty(); }));
    const std::string name = watcher.items().front();
    watcher.openMenu(name);

    // choose returns once the item has answered. The choice reaches chosen_ only later, when the
    // main context runs, hence the wait.
    EXPECT_TRUE(watcher.choose(name, 2));
    ASSERT_TRUE(pumpUntil([&] { return !chosen_.empty(); }));
    EXPECT_EQ(chosen_, std::vector<int>{2});
    // A separator or an unknown id is no choice.
    const auto separator = watcher.openMenu(name)[1].id;
    // The separator and the unknown id 77 are both answered, but neither reaches the choice
    // callback, as the final check of chosen_ shows.
    EXPECT_TRUE(watcher.choose(name, separator));
    EXPECT_TRUE(watcher.choose(name, 77));
    EXPECT_TRUE(watcher.activate(name));
    // Activation goes to its own callback and adds nothing to the choices.
    ASSERT_TRUE(pumpUntil([&] { return activations_ == 1; }));
    EXPECT_EQ(chosen_, std::vector<int>{2});
}

TEST_F(StatusNotifierItemTest, TheItemAndTheNoticesShareOneConnection) {
    hltest::TestStatusNotifierWatcher watcher;
    hltest::TestNotificationServer server;
    ASSERT_TRUE(watcher.ok());
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(item_.start("horalux-desktop", "Horalux Desktop"));
    DesktopNotifications notifications(bus_, nullptr);
    // notify returns a nonzero id once the server has taken the notice.
    ASSERT_NE(notifications.notify({"Horalux Desktop", "", "T", "M", {}, ""}), 0u);
    ASSERT_EQ(server.notices().size(), 1u);
    const std::string connection = bus_.uniqueName();
    ASSERT_FALSE(connection.empty());
    // The server records each notice's sender. Matching the bus's unique name shows the notice
    // went over the same connection the item registered on.
    EXPECT_EQ(server.notices()[0].sender, connection);
    EXPECT_TRUE(pumpUntil([&] { return !watcher.items().empty(); }));
}

TEST_F(StatusNotifierItemTest, RegistersAgainWhenTheWatcherComesBack) {
    auto watcher = std::make_unique<hltest::TestStatusNotifierWatcher>();
    ASSERT_TRUE(item_.start("horalux-desktop", "Horalux Desktop"));
    ASSERT_TRUE(pumpUntil([&] { return !watcher->items().empty(); }));
    // Destroying the watcher and making a new one is how a panel restart looks on the bus. The
    // item must register with the new watcher without being started again.
    watcher.reset(); // the panel restarts
    watcher = std::make_unique<hltest::TestStatusNotifierWatcher>();
    ASSERT_TRUE(watcher->ok());
    EXPECT_TRUE(pumpUntil([&] { return !watcher->items().empty(); }));
}

TEST_F(DesktopBusTest, NoWatcherOrAWatcherWithoutHostIsNoPlaceForTheIcon) {
    // No watcher is on the bus yet.
    EXPECT_FALSE(StatusNotifierItem::watcherPresent(bus_));
    // false makes a watcher that reports no host.
    hltest::TestStatusNotifierWatcher withoutHost(false);
    ASSERT_TRUE(withoutHost.ok());
    EXPECT_FALSE(StatusNotifierItem::watcherPresent(bus_));
}

TEST_F(DesktopBusTest, NoticesArriveWithTheirTextsAndActions) {
    // No notification server is on the bus yet, so no service is found.
    EXPECT_FALSE(DesktopNotifications::serviceAvailable(bus_));
    std::vector<std::pair<std::uint32_t, std::string>> invoked;
    DesktopNotifications notifications(bus_, [&](std::uint32_t id, const std::string& action) {
        invoked.emplace_back(id, action);
    });
    // The message holds quotes, an ampersand and angle brackets, to show it is escaped only for a
    // server that reads markup.
    DesktopNotice notice{"Horalux Desktop",          "/opt/hl.png",
                         "Horalux - Week overviews", "Employee 'A & B' <submitted>",
                         {{"go", "Week overviews"}}, "horalux-desktop"};
    // With no service on the bus, notify returns 0.
    EXPECT_EQ(notifications.notify(notice), 0u); // no service yet

    hltest::TestNotificationServer server;
    ASSERT_TRUE(server.ok());
    EXPECT_TRUE(DesktopNotifications::serviceAvailable(bus_));
    const std::uint32_t id = notifications.notify(notice);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(server.notices().size(), 1u);
    const hltest::SeenNotice seen = server.notices()[0];
    EXPECT_EQ(seen.appName, "Horalux Desktop");
    EXPECT_EQ(seen.icon, "/opt/hl.png");
    EXPECT_EQ(seen.title, "Horalux - Week overviews");
    // Without markup the message goes as it is.
    EXPECT_EQ(seen.body, "Employee 'A & B' <submitted>");
    ASSERT_EQ(seen.actions.size(), 1u);
    EXPECT_EQ(seen.actions[0], (std::pair<std::string, std::string>{"go", "Week overviews"}));
    // The desktop entry name travels as a hint, which the server records in this text form.
    EXPECT_NE(std::find(seen.hints.begin(), seen.hints.end(), "desktop-entry='horalux-desktop'"),
              seen.hints.end());

    // Another program's notice is not ours; ours comes back once and is then closed.
    ASSERT_TRUE(server.invoke(id + 100, "go"));
    ASSERT_TRUE(server.invoke(id, "go"));
    ASSERT_TRUE(pumpUntil([&] { return !invoked.empty(); }));
    EXPECT_EQ(invoked, (std::vector<std::pair<std::uint32_t, std::string>>{{id, "go"}}));
    // After its action comes back, the program closes the notice, leaving none open.
    ASSERT_TRUE(pumpUntil([&] { return notifications.openNotices() == 0; }));
}

TEST_F(DesktopBusTest, AServiceThatReadsMarkupGetsTheMessageEscaped) {
    // true makes a server that says it reads markup, so the body must reach it escaped.
    hltest::TestNotificationServer server(true);
    ASSERT_TRUE(server.ok());
    DesktopNotifications notifications(bus_, nullptr);
    ASSERT_NE(notifications.notify({"Horalux Desktop", "", "T", "A & B <b>", {}, ""}), 0u);
    ASSERT_EQ(server.notices().size(), 1u);
    EXPECT_EQ(server.notices()[0].body, "A &amp; B &lt;b&gt;");
}

// The session's bus is its address, or else the user's bus socket in the runtime folder; with
// neither there is none to ask, and the tray item and the notices look for no service.
TEST(SessionBusAddress, IsTheAddressOrTheUserBusSocket) {
    ScratchHome home;
    const std::string withSocket = home.root() + "/with-socket";
    const std::string empty = home.root() + "/empty";
    std::filesystem::create_directories(withSocket);
    std::filesystem::create_directories(empty);
    // A socket bound at "bus" in the runtime folder is what makes the user's bus count as present.
    // The empty folder has none.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = withSocket + "/bus";
    // sun_path must have room for the path plus its terminating zero, which the zero-initialised
    // address already holds.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    struct Case {
        const char* name;
        const char* busAddress;
        std::string runtime;
        bool announced;
    };
    for (const Case& c : {
             // A non-empty address counts even when it leads nowhere, while an empty address
             // counts as unset.
             Case{"address", "unix:path=/nowhere", empty, true},
             Case{"no address, the user's bus", nullptr, withSocket, true},
             Case{"empty address, the user's bus", "", withSocket, true},
             Case{"neither", nullptr, empty, false},
             Case{"empty address, no bus", "", empty, false},
         }) {
        // A null address leaves the variable unset.
        home.set("DBUS_SESSION_BUS_ADDRESS", c.busAddress);
        home.set("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(sessionBusAnnounced(), c.announced) << c.name;
        if (!c.announced) {
            // With no bus announced, a connection can still be made, but it finds no watcher or
            // service and has no unique name.
            SessionBus bus;
            EXPECT_FALSE(StatusNotifierItem::watcherPresent(bus)) << c.name;
            EXPECT_FALSE(DesktopNotifications::serviceAvailable(bus)) << c.name;
            EXPECT_EQ(bus.uniqueName(), "") << c.name;
        }
    }
    ::close(fd);
}

} // namespace
