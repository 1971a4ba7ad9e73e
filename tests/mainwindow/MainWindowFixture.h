#pragma once
// What the main window's GUI tests share: the English texts loaded, a throw-away home with a
// browser command that records what it is asked to open, and a program context whose running
// settings are those of a user who logged in.
#include "config/ValueTable.h"
#include "foundation/Clock.h"
#include "foundation/ProgramDialogs.h"
#include "l10n/Translations.h"
#include "mainwindow/Notices.h"
#include "platform/SessionBus.h"
#include "service/Webservice.h"
#include "support/ScratchHome.h"
#include "support/TestSupport.h"
#include "ui/ProgramContext.h"
#include "ui/ResourceHolder.h"

#include <gtest/gtest.h>

#include <wx/gdicmn.h>

#include <string>
#include <vector>

class wxTopLevelWindow;

namespace mwtest {

// Records the message boxes and answers every question with No.
class RecordingDialogs : public ProgramDialogs {
public:
    void showMessage(const std::string& title, const std::string& message, Icon) override {
        shown.push_back(title + ": " + message);
    }
    bool askYesNo(const std::string& title, const std::string& question) override {
        shown.push_back(title + "? " + question);
        return false;
    }
    std::vector<std::string> shown;
};

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest();
    ~MainWindowTest() override;

    // The addresses and files the browser command was asked to open, in order; waits until
    // `count` have been recorded.
    std::vector<std::string> opened(std::size_t count);

    // The work area of the screen the tests run on.
    static wxRect workArea();
    // Where balloons go: the work area, less the tray bar's strip where no window manager
    // publishes one.
    static wxRect balloonArea();

    static constexpr const char* kServer = "http://uren.example.nl:8080/app/";

    ScratchHome home_;
    hltest::TempDir browserDir_;
    std::string record_;
    ValueTable table_;
    Translations texts_; // English, loaded by the constructor
    Webservice service_{table_};
    ResourceHolder images_;
    SystemClock clock_;
    SessionBus bus_;
    ProgramNotices notices_{table_, texts_, bus_};
    RecordingDialogs dialogs_;
    ProgramContext context_{table_, service_, texts_, images_, clock_, notices_, dialogs_, bus_};
};

// Bottom-right of a window's outer rectangle on the screen.
wxPoint bottomRight(const wxTopLevelWindow* window);

} // namespace mwtest
