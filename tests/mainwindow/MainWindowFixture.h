#pragma once
// What the main window's GUI tests share: the English texts loaded, a throw-away home with a
// browser command that records what it is asked to open, and the running settings of a user
// who logged in.
#include "support/ScratchHome.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/gdicmn.h>

#include <string>
#include <vector>

class wxTopLevelWindow;

namespace mwtest {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest();
    ~MainWindowTest() override;

    // The addresses and files the browser command was asked to open, in order; waits until
    // `count` have been recorded.
    std::vector<std::string> opened(std::size_t count);

    // The work area of the screen the tests run on.
    static wxRect workArea();

    static constexpr const char* kServer = "http://uren.example.nl:8080/app/";

    ScratchHome home_;
    hltest::TempDir browserDir_;
    std::string record_;
};

// Bottom-right of a window's outer rectangle on the screen.
wxPoint bottomRight(const wxTopLevelWindow* window);

} // namespace mwtest
