/*
 * Tests the machine-wide settings: each setting's name in the store and its built-in default, the
 * override by the first XDG_CONFIG_DIRS folder that holds Horalux/settings.ini, and how the update
 * port is parsed. Each test builds a ScratchHome, whose root, environment and machine-wide file
 * decide what the lookups find.
 */
#include "config/MachineSettings.h"

#include "support/ScratchHome.h"

#include <gtest/gtest.h>

TEST(MachineSettings, DefaultsWithoutAnInstallation) {
    ScratchHome home;
    struct Case {
        MachineSetting setting;
        const char* name;
        const char* value;
    } cases[] = {
        {MachineSetting::InstallationFolder, "path", ""},
        {MachineSetting::UserNameScramblingKey, "userNameScramblingKey", "Rw8kTq2mVx5nLp7c"},
        {MachineSetting::PasswordScramblingKey, "passwordScramblingKey", "Gd4cRq0dWi6oXd6l"},
        {MachineSetting::UpdateHost, "updateHost", "updates.horalux.example"},
        {MachineSetting::UpdatePort, "updatePort", "80"},
        {MachineSetting::VendorWebsite, "vendorWebsite", "http://www.horalux.example/"},
        {MachineSetting::UpdateSigningKeyFile, "updateSigningKeyFile", "update-signing-key.pem"},
        {MachineSetting::PublisherName, "publisherName", "Horalux"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(machineSettingName(c.setting), c.name);
        EXPECT_EQ(machineSetting(c.setting), c.value) << c.name;
        std::string out = "preset";
        // With no store, readMachineSetting reports false and leaves its output as it was, while
        // machineSetting falls back to the default.
        EXPECT_FALSE(readMachineSetting(c.setting, out));
        EXPECT_EQ(out, "preset");
    }
}

TEST(MachineSettings, InstallationValuesOverrideDefaultsFromTheFirstFolderHoldingTheStore) {
    ScratchHome home;
    home.set("XDG_CONFIG_DIRS",
             home.root() + "/empty:" + home.root() + "/first:" + home.root() + "/second");
    // The "empty" folder holds no store, so this first store is the one that counts even though it
    // is second in the list.
    ScratchHome::writeFile(home.root() + "/first/Horalux/settings.ini",
                           "# written by the installation\n"
                           "[Horalux]\n"
                           "path=/opt/horalux\n"
                           "updateHost=updates.example.org\n"
                           "vendorWebsite=\n");
    // Never read: the lookup stops at the first folder holding the file, so this updateHost does
    // not win.
    ScratchHome::writeFile(home.root() + "/second/Horalux/settings.ini",
                           "[Horalux]\nupdateHost=ignored.example.org\n");
    EXPECT_EQ(machineSetting(MachineSetting::InstallationFolder), "/opt/horalux");
    EXPECT_EQ(machineSetting(MachineSetting::UpdateHost), "updates.example.org");
    // An empty value counts as not set.
    EXPECT_EQ(machineSetting(MachineSetting::VendorWebsite), "http://www.horalux.example/");
    // A setting the winning store leaves out still gets its default.
    EXPECT_EQ(machineSetting(MachineSetting::UserNameScramblingKey), "Rw8kTq2mVx5nLp7c");
}

TEST(MachineSettings, UpdatePortAsNumberOrTextWithinTheTcpRange) {
    ScratchHome home;
    struct Case {
        const char* line; // the value line in the store; empty: no store at all
        int port;
    } cases[] = {
        {"", 80},
        {"updatePort=8123", 8123},
        {"updatePort=\"8124\"", 8124},
        {"updatePort=65535", 65535},
        {"updatePort=0", 80},
        {"updatePort=-1", 80},
        {"updatePort=65536", 80},
        {"updatePort=\"80a\"", 80},
        {"updatePort=\"\"", 80},
        {"updatePort=\" 81\"", 80},
    };
    for (const Case& c : cases) {
        // Each case starts from no store, so a value from the previous case cannot carry over.
        std::filesystem::remove(home.machineWideFile());
        if (*c.line != '\0') {
            ScratchHome::writeFile(home.machineWideFile(),
                                   std::string("[Horalux]\n") + c.line + "\n");
        }
        // Only 1 to 65535 counts; 0, 65536, text with letters or a leading blank, or an empty
        // quote give the default 80. A quoted number counts like a bare one: "8124" gives 8124.
        EXPECT_EQ(machineSettingPort(MachineSetting::UpdatePort), c.port) << c.line;
    }
}
