// The whole program started as a user starts it, watched from outside: HoraluxDesktop with -s,
// -u and -p and a throw-away home and installation, against a scripted server and the demo
// service. What it sends, what it shows on the X server (tray icon, windows, message boxes),
// how it ends, and that the password never lands in a file in clear.
#include "support/XWindows.h"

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
using xprobe::XWindow;

namespace {

const char* const kClass = "HoraluxDesktop";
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

bool findTrayIcon(XWindow& icon) {
    return xprobe::findTrayIcon(kClass, icon);
}

bool mainWindowShown(XWindow* found = nullptr) {
    auto windows = xprobe::viewableWindows(kClass, "Horalux Desktop");
    if (windows.empty())
        return false;
    if (found)
        *found = windows.front();
    return true;
}

class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(runtime_);
        ::chmod(runtime_.c_str(), 0700);
        home_.set("XDG_RUNTIME_DIR", runtime_);
        home_.set("BROWSER", nullptr);
    }

    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "program " << (running() ? "running" : ended_) << ", output:\n"
                      << hltest::readFile(log_) << "\nwindows:\n";
            for (const XWindow& w : xprobe::allWindows())
                std::cerr << "  " << w.className << " \"" << w.title << "\" " << w.x << "," << w.y
                          << " " << w.width << "x" << w.height << (w.viewable ? " viewable" : "")
                          << (w.overrideRedirect ? " override-redirect" : "") << "\n";
        }
        if (pid_ > 0)
            hltest::stopProgram(pid_);
    }

    // An installation folder with the shipped data, named by the machine-wide store.
    void install(const std::string& languageList = "") {
        std::filesystem::create_directories(installation_ + "/Data");
        if (languageList.empty()) {
            std::filesystem::create_directory_symlink(gui::sourceDir() + "/Data/Language",
                                                      installation_ + "/Data/Language");
        } else {
            ScratchHome::writeFile(installation_ + "/Data/Language/languages.lns", languageList);
        }
        std::filesystem::create_directory_symlink(gui::sourceDir() + "/Data/Graphics",
                                                  installation_ + "/Data/Graphics");
        nameInstallation(installation_);
    }
    void nameInstallation(const std::string& folder) {
        ScratchHome::writeFile(home_.machineWideFile(), "[Horalux]\npath=" + folder + "\n");
    }

    void start(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{HL_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        pid_ = hltest::startProgram(argv, log_);
        ASSERT_GT(pid_, 0);
    }
    void startAgainst(const std::string& server, const std::string& user = "demo",
                      const std::string& password = kPassword) {
        start({"-s", server, "-u", user, "-p", password});
    }

    // Waits for the program to end; its exit status, or -1.
    int exitStatus(int timeoutMs = gui::kDefaultWaitMs) {
        int status = 0;
        bool ended = gui::waitFor(
            "the program to end", [&] { return waitpid(pid_, &status, WNOHANG) == pid_; },
            timeoutMs);
        if (!ended)
            return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // False once the program has ended; how it ended is kept for the test's messages.
    bool running() {
        if (pid_ <= 0)
            return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_)
            return true;
        ended_ = WIFEXITED(status) ? "ended with status " + std::to_string(WEXITSTATUS(status))
                                   : "ended by signal " + std::to_string(WTERMSIG(status));
        pid_ = -1;
        return false;
    }

    // Waits for a message box with this title, saves a screenshot, and confirms it with Enter.
    void confirmMessageBox(const std::string& title, const std::string& screenshot) {
        XWindow box;
        ASSERT_TRUE(gui::waitFor("a message box titled " + title, [&] {
            auto boxes = xprobe::viewableWindows(kClass, title);
            for (const XWindow& window : boxes) {
                if (window.title == title) {
                    box = window;
                    return true;
                }
            }
            return false;
        }));
        gui::settle(500); // let it paint before the screenshot
        gui::saveScreenshot(screenshot);
        wxUIActionSimulator input;
        input.MouseMove(box.x + box.width / 2, box.y + 10);
        gui::settle(200);
        input.Char(WXK_RETURN);
    }

    // Every byte of every file below the throw-away home and installation.
    std::string everyFile() const {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 home_.root(), std::filesystem::directory_options::skip_permission_denied)) {
            if (entry.is_regular_file() && entry.path() != log_)
                all += hltest::readFile(entry.path().string());
        }
        return all;
    }

    ScratchHome home_;
    std::string runtime_ = home_.root() + "/runtime";
    std::string installation_ = home_.root() + "/install";
    std::string log_ = home_.root() + "/program.log";
    int pid_ = -1;
    std::string ended_;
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
        for (const XWindow& window : xprobe::viewableWindows(kClass))
            if (window.overrideRedirect)
                return true;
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
    if (c.installed)
        install(c.languageList);
    if (c.pathPointsElsewhere)
        nameInstallation(home_.root() + "/empty-folder");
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
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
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
