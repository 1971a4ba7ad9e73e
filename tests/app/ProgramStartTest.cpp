// The whole program started as a user starts it, watched from outside: HoraluxDesktop with -s,
// -u and -p and a throw-away home and installation, against a scripted server and the demo
// service. What it sends, what it shows on the X server (tray icon, windows, message boxes),
// how it ends, and that the password never lands in a file in clear.
#include "ProgramFixture.h"

#include "harness/GuiHarness.h"
#include "service/RequestBuilder.h"
#include "support/DemoService.h"
#include "support/ScratchHome.h"
#include "support/ScriptedServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

using hltest::ScriptedExchange;
using hltest::ScriptedServer;
using programtest::findTrayIcon;
using programtest::kClass;
using programtest::mainWindowShown;
using xprobe::XWindow;

namespace {

const char* const kPassword = "Pw-in-clear-7319";

std::string httpAnswer(const std::string& body, const std::string& status = "200 OK") {
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string descriptionAnswer() {
    return httpAnswer(
        hltest::readFile(gui::sourceDir() + "/fuzz/corpus/service_read_description/demo.wsdl"));
}

std::string loginAnswer(int userId) {
    return httpAnswer("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
                      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                      "xmlns:ns1=\"urn:hlwsdl\"><SOAP-ENV:Body><ns1:loginResponse><RESULT>" +
                      std::to_string(userId) +
                      "</RESULT></ns1:loginResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>\n");
}

std::vector<ScriptedExchange> goodLogin() {
    return {ScriptedExchange::replyWith(descriptionAnswer()),
            ScriptedExchange::replyWith(loginAnswer(7))};
}

std::vector<ScriptedExchange> refusedLogin() {
    return {ScriptedExchange::replyWith(descriptionAnswer()),
            ScriptedExchange::replyWith(httpAnswer("", "401 Unauthorized"))};
}

std::string addressOf(const ScriptedServer& server) {
    return "http://127.0.0.1:" + std::to_string(server.port()) + "/";
}

class ProgramStart : public programtest::ProgramTest {
protected:
    void startAgainst(const std::string& server, const std::string& user = "demo",
                      const std::string& password = kPassword) {
        ProgramTest::startAgainst(server, user, password);
    }
};

TEST_F(ProgramStart, GoodLoginStartsInTheTrayWithoutAWindow) {
    install();
    ScriptedServer server(goodLogin());
    ASSERT_TRUE(server.ok());
    startAgainst(addressOf(server));

    XWindow icon;
    ASSERT_TRUE(gui::waitFor("the tray icon", [&] { return findTrayIcon(icon); }));
    EXPECT_FALSE(mainWindowShown());

    // The description first, then the login with the command line's credentials.
    ASSERT_TRUE(server.waitUntilFinished(2));
    const std::string description = server.request(0);
    EXPECT_EQ(description.substr(0, description.find("\r\n")),
              "GET /webservice/hlwsdl.php?wsdl HTTP/1.1");
    const std::string login = server.request(1);
    EXPECT_EQ(login.substr(0, login.find("\r\n")), "POST /webservice/hlwsdl.php HTTP/1.1");
    EXPECT_NE(login.find("\r\nSOAPAction: \"urn:hlwsdl#login\"\r\n"), std::string::npos);
    LoginRequest request;
    request.userName = "demo";
    request.password = kPassword;
    EXPECT_EQ(login.substr(login.find("\r\n\r\n") + 4), buildLogin(request));

    // The tooltip shows when the pointer rests on the icon.
    wxUIActionSimulator input;
    input.MouseMove(icon.x + icon.width / 2, icon.y + icon.height / 2);
    bool tooltip = gui::waitFor("the tray icon's tooltip", [&] {
        for (const XWindow& window : xprobe::viewableWindows(kClass)) {
            if (window.overrideRedirect) {
                return true;
            }
        }
        return false;
    });
    gui::settle(300);
    gui::saveScreenshot("tray-tooltip");
    EXPECT_TRUE(tooltip);

    // The tray menu's exit (the last item, reached with the keyboard) ends the program.
    input.MouseClick(wxMOUSE_BTN_RIGHT);
    gui::settle(800);
    gui::saveScreenshot("tray-menu");
    input.Char(WXK_UP);
    gui::settle(200);
    input.Char(WXK_RETURN);
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_FALSE(findTrayIcon(icon));

    EXPECT_EQ(everyFile().find(kPassword), std::string::npos);
}

// The week panel's first load comes after the login, as before, but no longer holds the tray icon
// back: the icon is docked while the server is still answering the week's first request.
TEST_F(ProgramStart, TheIconAppearsWhileTheWeekLoadsAfterTheLogin) {
    install();
    std::vector<ScriptedExchange> script = goodLogin();
    // A slow answer to the week's first request: it ends the load with an error, seconds later.
    ScriptedExchange slow = ScriptedExchange::replyWith(httpAnswer("", "404 Not Found"));
    slow.pieceSize = 1;
    slow.pieceDelay = std::chrono::milliseconds(100);
    script.push_back(slow);
    ScriptedServer server(script);
    ASSERT_TRUE(server.ok());
    startAgainst(addressOf(server));

    XWindow icon;
    ASSERT_TRUE(gui::waitFor("the tray icon", [&] { return findTrayIcon(icon); }));
    EXPECT_LT(server.finishedCount(), 3u) << "the icon waited for the week's first answer";
    EXPECT_FALSE(mainWindowShown());
    ASSERT_TRUE(server.waitUntilFinished(3, std::chrono::seconds(30)));
    const std::string week = server.request(2);
    EXPECT_NE(week.find("\r\nSOAPAction: \"urn:hlwsdl#getWeekstatus\"\r\n"), std::string::npos)
        << week.substr(0, week.find("\r\n\r\n"));
    EXPECT_TRUE(running());
}

TEST_F(ProgramStart, RefusedLoginShowsTheSettingsAtTheBottomRightCorner) {
    install();
    ScriptedServer server(refusedLogin());
    ASSERT_TRUE(server.ok());
    startAgainst(addressOf(server));

    XWindow window;
    ASSERT_TRUE(gui::waitFor("the main window", [&] { return mainWindowShown(&window); }));
    gui::settle(500);
    gui::saveScreenshot("refused-login");
    const wxRect screen(0, 0, 1280, 1024);
    // No window manager: no border, so the window touches the corner.
    EXPECT_EQ(window.x + window.width, screen.width);
    EXPECT_EQ(window.y + window.height, screen.height);
    EXPECT_EQ(window.title, "Horalux Desktop");
    EXPECT_TRUE(running());

    EXPECT_EQ(everyFile().find(kPassword), std::string::npos);
}

// Each start-up that cannot go on: a message box without owner, then exit status 0.
struct EndingCase {
    const char* name;
    const char* title;
    bool installed;
    bool pathPointsElsewhere;
    const char* languageList; // "" for the shipped one
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramStartEnding : public ProgramStart, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(ProgramStartEnding, ShowsItsMessageAndEndsWithStatusZero) {
    const EndingCase& c = GetParam();
    if (c.installed) {
        install(c.languageList);
    }
    if (c.pathPointsElsewhere) {
        nameInstallation(home_.root() + "/empty-folder");
    }
    std::filesystem::create_directories(home_.root() + "/empty-folder");
    ScriptedServer server(goodLogin());
    ASSERT_TRUE(server.ok());
    startAgainst(addressOf(server));

    confirmMessageBox(c.title, c.name);
    EXPECT_EQ(exitStatus(), 0);
    // The login was made before the installation was looked at.
    EXPECT_EQ(server.connectionCount(), 2u);
    EXPECT_FALSE(mainWindowShown());
}

INSTANTIATE_TEST_SUITE_P(Messages, ProgramStartEnding,
                         ::testing::Values(EndingCase{"not-installed", "Error", false, false, ""},
                                           EndingCase{"no-languages-file", "Error", true, true, ""},
                                           EndingCase{"no-languages", "Error", true, false, "\n"}),
                         [](const auto& param) {
                             std::string name = param.param.name;
                             for (char& c : name) {
                                 if (c == '-') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST_F(ProgramStart, UnknownLanguageWarnsAndGoesOnToTheTray) {
    install();
    ScratchHome::writeFile(home_.perUserFile(), "[Horalux]\nlanguage=\"xx\"\n");
    ScriptedServer server(goodLogin());
    ASSERT_TRUE(server.ok());
    startAgainst(addressOf(server));

    confirmMessageBox("Warning", "unknown-language");
    XWindow icon;
    EXPECT_TRUE(gui::waitFor("the tray icon", [&] { return findTrayIcon(icon); }));
    EXPECT_TRUE(running());
}

TEST_F(ProgramStart, DemoServiceLoginAndASecondStartShowsTheFirstOnesWindow) {
    install();
    hltest::DemoService demo;
    ASSERT_TRUE(demo.ok()) << demo.log();
    startAgainst(demo.address(), "demo", "demo");
    XWindow icon;
    ASSERT_TRUE(gui::waitFor(
        "the tray icon", [&] { return findTrayIcon(icon); }, 60000));
    EXPECT_FALSE(mainWindowShown());
    const int first = pid_;

    // The second start asks the first to show its window and ends; no second tray icon.
    pid_ = -1;
    start({"-s", demo.address(), "-u", "demo", "-p", "demo"});
    EXPECT_EQ(exitStatus(), 0);
    pid_ = first;
    XWindow window;
    ASSERT_TRUE(
        gui::waitFor("the first program's window", [&] { return mainWindowShown(&window); }));
    gui::settle(500);
    gui::saveScreenshot("second-start");
    EXPECT_EQ(window.title, "Horalux Desktop - demo");
    EXPECT_EQ(xprobe::trayIconCount(kClass), 1);
    EXPECT_TRUE(running());
}

} // namespace
