// Starting programs without a shell, and the BROWSER variable as other desktop programs read it.
#include "platform/Launch.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

using Words = std::vector<std::string>;

TEST(BrowserCommand, ReadsTheVariableAsDesktopProgramsDo) {
    // The URL holds a blank, a semicolon and $( ), each of which must stay inside one word.
    const std::string url = "http://h/a b;$(x)";
    struct Case {
        const char* variable;
        Words expected;
    } cases[] = {
        {"firefox", {"firefox", url}},
        {"firefox --new-tab", {"firefox", "--new-tab", url}},
        {"firefox %s --private", {"firefox", url, "--private"}},
        {":  :lynx:firefox", {"lynx", url}},
        {"", {}},
        {" : ", {}},
    };
    // A bare name gets the URL appended, %s takes the URL in its place, a colon list uses its
    // first entry with more than blanks, and a variable of only blanks or colons gives no command.
    for (const Case& c : cases)
        EXPECT_EQ(browserCommand(c.variable, url), c.expected) << '"' << c.variable << '"';
}

TEST(StartDetached, RunsTheProgramWithItsArgumentsAsTheyAre) {
    hltest::TempDir dir;
    const std::string script = dir.file("record");
    // The script writes each argument it got, each followed by |, to a file beside itself named
    // with .out added.
    ASSERT_TRUE(hltest::writeFile(script, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.out\"\n"));
    ::chmod(script.c_str(), 0755);

    // Shell characters stay plain text: nothing runs through a shell.
    ASSERT_TRUE(startDetached({script, "a b", "$(touch " + dir.file("owned") + ")", "c;d"}));
    std::string recorded;
    // The program runs detached, so the test polls until its output file has content.
    EXPECT_TRUE(hltest::waitFor([&] {
        recorded = hltest::readFile(script + ".out");
        return !recorded.empty();
    }));
    EXPECT_EQ(recorded, "a b|$(touch " + dir.file("owned") + ")|c;d|");
    EXPECT_FALSE(std::filesystem::exists(dir.file("owned")));

    // A program that does not exist and an empty argument list both report failure.
    EXPECT_FALSE(startDetached({dir.file("no-such-program")}));
    EXPECT_FALSE(startDetached({}));
}

} // namespace
