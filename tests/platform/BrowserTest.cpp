// The BROWSER variable as other desktop programs read it: a list of commands, "%s" for the
// address, programs looked up on PATH, nothing ever given to a shell.
#include "platform/freedesktop/BrowserVariable.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>

namespace {

using Words = std::vector<std::string>;

// For each test, puts a temporary folder with two runnable scripts and one plain file first on
// PATH, and puts the old PATH back afterwards.
class BrowserTest : public ::testing::Test {
protected:
    BrowserTest() {
        for (const char* name : {"firefox", "lynx"}) {
            const std::string path = bin_.file(name);
            hltest::writeFile(path, "#!/bin/sh\n");
            ::chmod(path.c_str(), 0755);
        }
        // This file exists but cannot be run, so a BROWSER naming it must give no command.
        hltest::writeFile(bin_.file("not-executable"), "");
        const char* old = std::getenv("PATH");
        // An unset PATH is put back as an empty one.
        oldPath_ = old ? old : "";
        ::setenv("PATH", (bin_.path() + ":/usr/bin:/bin").c_str(), 1);
    }
    ~BrowserTest() override { ::setenv("PATH", oldPath_.c_str(), 1); }

    hltest::TempDir bin_;
    std::string oldPath_;
};

TEST_F(BrowserTest, ReadsTheVariableAsDesktopProgramsDo) {
    // The address holds a space, a semicolon and "$(x)". It must reach the browser as one
    // unchanged word, since no shell reads it.
    const std::string url = "http://h/a b;$(x)";
    const std::string firefox = bin_.file("firefox");
    struct Case {
        const char* variable;
        Words expected;
    } cases[] = {
        {"firefox", {firefox, url}},
        {"firefox --new-tab", {firefox, "--new-tab", url}},
        {"firefox %s --private", {firefox, url, "--private"}},
        // The first command whose program exists.
        {":  :no-such-browser:lynx:firefox", {bin_.file("lynx"), url}},
        {"/opt/browser/run", {"/opt/browser/run", url}},
        {"not-executable", {}},
        {"", {}},
        {" : ", {}},
    };
    // An empty result means the variable held no usable command.
    for (const Case& c : cases) {
        EXPECT_EQ(browserCommand(c.variable, url), c.expected) << '"' << c.variable << '"';
    }
}

TEST_F(BrowserTest, ProgramsAreFoundOnThePathInItsOrder) {
    // Folders are searched in PATH order, and a folder that does not exist is passed over.
    EXPECT_EQ(programOnPath("firefox", "/nonexistent:" + bin_.path()), bin_.file("firefox"));
    EXPECT_EQ(programOnPath("sh", "/nonexistent:/bin"), "/bin/sh");
    EXPECT_EQ(programOnPath("firefox", "/nonexistent"), "");
    // A name containing a slash comes back as it is, even with an empty PATH, while an empty name
    // is never found.
    EXPECT_EQ(programOnPath("./here", ""), "./here");
    EXPECT_EQ(programOnPath("", "/bin"), "");
}

} // namespace
