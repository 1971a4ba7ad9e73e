// The week panel as a screen reader reads it: a real AT-SPI client (pyatspi, in a child process)
// walks this program's accessible tree over the desktop's accessibility bus (started by the GUI
// test runner on a private session bus), and clicks Save through the button's action.
#include "HoursWindowFixture.h"

#include "hours/core/HoursRows.h"
#include "l10n/Format.h"
#include "l10n/Translations.h"
#include "support/ShippedTexts.h"
#include "ui/Textbox.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace hourstest {
namespace {

struct Node {
    std::string role, name, description, text, states, actions;
    bool has(const std::string& state) const {
        return ("," + states + ",").find("," + state + ",") != std::string::npos;
    }
};

struct Reading {
    std::vector<Node> nodes;
    std::string pressed;
    std::string raw;
    const Node* find(const std::string& role, const std::string& name) const {
        for (const Node& node : nodes) {
            if (node.role == role && node.name == name) {
                return &node;
            }
        }
        return nullptr;
    }
};

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) {
        fields.push_back(field);
    }
    if (!line.empty() && line.back() == '\t') {
        fields.emplace_back();
    }
    return fields;
}

// Runs the reader in a child process; this process keeps answering its calls meanwhile.
Reading readAloud(const std::string& press) {
    const char* root = std::getenv("HL_SOURCE_DIR");
    // Debian's Python, where the python3-pyatspi package puts the client.
    std::string command = "/usr/bin/python3 " + std::string(root ? root : ".") +
                          "/tests/hours/atspi_week_panel.py " + std::to_string(getpid());
    if (!press.empty()) {
        command += " --press '" + press + "'";
    }
    command += " 2>&1";
    auto output = std::async(std::launch::async, [command] {
        std::string text;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            std::size_t n = 0;
            while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
                text.append(buffer, n);
            }
            pclose(pipe);
        }
        return text;
    });
    gui::waitFor(
        "the screen reader's walk",
        [&] { return output.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; },
        120000);
    Reading reading;
    reading.raw = output.get();
    std::istringstream lines(reading.raw);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> f = splitTabs(line);
        if (f.size() == 7 && f[0] == "node") {
            reading.nodes.push_back({f[1], f[2], f[3], f[4], f[5], f[6]});
        } else if (f.size() == 2 && f[0] == "pressed") {
            reading.pressed = f[1];
        }
    }
    return reading;
}

TEST_F(HoursWindowTest, AScreenReaderReadsEveryRowAndSavesThroughTheSaveButton) {
    open();
    typeInto(row(5003)->dayField, "4");
    // A running timer, a minute and five seconds old.
    ASSERT_TRUE(row(5001));
    view()->startProjectTimer(*row(5001));
    clock_.ms_ += 65000;
    view()->updateLayout();
    list_->repaintOwner(false);
    gui::settle(100);
    gui::saveScreenshot("r01-before-reading", frame_);
    // What the day fields hold now (the save below reloads them).
    std::map<std::string, std::string> shown;
    for (const ProjectListView::RowPlace& place : view()->rowPlaces()) {
        if (place.row->dayField) {
            shown[joinedPath(place.row->path)] = place.row->dayField->GetValue().utf8_string();
        }
    }
    EXPECT_EQ(shown.size(), 6u);

    const Reading reading = readAloud(hltest::english("save"));
    ASSERT_FALSE(reading.nodes.empty()) << reading.raw;
    const std::string date = "Thursday 17 December";

    // Every visible row: its path, and its day field named by path and date with its hours.
    const auto places = view()->rowPlaces();
    ASSERT_EQ(places.size(), 6u);
    for (const ProjectListView::RowPlace& place : places) {
        const ProjectRow& r = *place.row;
        const std::string path = joinedPath(r.path);
        const Node* item = reading.find("list item", path);
        ASSERT_TRUE(item) << path << "\n" << reading.raw;
        EXPECT_NE(item->description.find(date), std::string::npos) << item->description;
        if (shown.count(path) != 0) {
            const Node* field = reading.find("text", path + ", " + date);
            ASSERT_TRUE(field) << path;
            EXPECT_EQ(field->text, shown[path]) << path;
            EXPECT_NE(item->description.find(field->text), std::string::npos) << path;
        }
        const Node* clock = reading.find("push button", "start the timer of " + path);
        if (r.bookingId() == 5001) {
            EXPECT_FALSE(clock) << "a running timer's clock starts nothing";
            const Node* elapsed = reading.find("label", "elapsed time of " + path);
            ASSERT_TRUE(elapsed);
            EXPECT_EQ(elapsed->description, "00:01:05");
            EXPECT_TRUE(reading.find("push button", "add the timer's time to " + path));
            EXPECT_TRUE(reading.find("push button", "drop the timer of " + path));
        } else {
            ASSERT_TRUE(clock) << path;
            EXPECT_EQ(clock->actions, "click");
        }
        const Node* entries = reading.find("push button", "open the entries of " + path);
        ASSERT_TRUE(entries) << path;
        EXPECT_EQ(entries->actions, "click");
    }
    EXPECT_EQ(reading.find("text", "Horalux Intern / Algemeen, " + date)->text, "1.50");

    // The week bar's days, the tabs, the day total, the week's state and the status line.
    const Node* thursday = reading.find("push button", date);
    ASSERT_TRUE(thursday);
    EXPECT_TRUE(thursday->has("selected"));
    EXPECT_FALSE(reading.find("push button", "Friday 18 December")->has("selected"));
    const Node* recent = reading.find("page tab", hltest::english("tab_recent"));
    ASSERT_TRUE(recent);
    EXPECT_TRUE(recent->has("selected"));
    EXPECT_EQ(recent->description, "6 recent projects");
    EXPECT_FALSE(reading.find("page tab", hltest::english("tab_all"))->has("selected"));
    EXPECT_TRUE(reading.find("label", "total of the day: 7.00"));
    EXPECT_TRUE(reading.find("label", "Week 51, week state: " + hltest::english("submit_lc")));
    EXPECT_TRUE(reading.find("check box", "submit the week"));
    EXPECT_TRUE(reading.find("push button", "previous week"));

    // The save the reader started: the typed hours are in the service.
    EXPECT_EQ(reading.pressed, "1") << reading.raw;
    gui::waitFor("the save", [&] { return list_->statusKind() == StatusKind::Ok; });
    const auto saved = entriesOn(5003, "2026-12-17");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_DOUBLE_EQ(saved[0].UREN, 4);
    const Reading after = readAloud("");
    EXPECT_TRUE(after.find("label", "status: " + hltest::english("saved"))) << after.raw;
}

} // namespace
} // namespace hourstest
