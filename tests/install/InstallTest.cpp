// The installation as `cmake --install` lays it out into a staging folder (DESTDIR), read back with
// the program's own machine-wide settings reader; and the Debian package that CPack makes from it,
// inspected with dpkg-deb.
#include "config/MachineSettings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// The build tree to install from comes from HL_BUILD_DIR; without it the current directory is
// used.
std::string buildDir() {
    const char* dir = std::getenv("HL_BUILD_DIR");
    return dir != nullptr ? dir : ".";
}

// stat follows symbolic links, so a link counts as a file when its target is a regular file; the
// check that the installed program link resolves depends on that.
bool isFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Only the blocks under HL_INSTALLS_DESKTOP and HL_INSTALLS_RUNNER call this, so the attribute
// keeps a build with neither from warning about an unused function.
[[maybe_unused]] bool isExecutable(const std::string& path) {
    return isFile(path) && ::access(path.c_str(), X_OK) == 0;
}

// The target of a symbolic link; empty when `path` is none.
std::string linkTarget(const std::string& path) {
    // readlink writes no terminating NUL, so the text is built from the returned length; for a
    // path that is no link or does not exist it returns -1, which gives the empty text.
    char target[4096];
    ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

// Runs a command, returning its output (stdout and stderr) and setting `status`.
std::string run(const std::vector<std::string>& argv, int& status, const hltest::TempDir& dir) {
    // Every command of a test writes to the same log in the test's folder; removing it first keeps
    // an earlier command's output from being read back as this one's.
    std::string log = dir.file("command.log");
    ::unlink(log.c_str());
    status = hltest::runProgram(argv, log);
    return hltest::readFile(log);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class InstallTest : public ::testing::Test {
protected:
    hltest::TempDir dir;
};

TEST_F(InstallTest, LaysOutTheInstallationFolderAndTheDesktopFiles) {
    // DESTDIR reaches cmake through the environment, so the files land under root while the paths
    // written into them keep the /opt/hl prefix; it is unset right after so that no later command
    // stages anywhere.
    std::string root = dir.file("root");
    ::setenv("DESTDIR", root.c_str(), 1);
    int status = -1;
    std::string log = run({"cmake", "--install", buildDir(), "--prefix", "/opt/hl"}, status, dir);
    ::unsetenv("DESTDIR");
    ASSERT_EQ(status, 0) << log;

    const std::string lib = root + "/opt/hl/lib/horalux";
    for (const char* file :
         {"/Data/Language/languages.lns", "/Data/Language/en.lng", "/Data/Language/nl.lng",
          "/Data/Graphics/hl.png", "/Data/Graphics/ButtonClose.png", "/Data/Graphics/ButtonGo.png",
          "/HoraluxHelp.html"}) {
        EXPECT_TRUE(isFile(lib + file)) << file;
    }
    EXPECT_TRUE(contains(hltest::readFile(lib + "/HoraluxHelp.html"), "<title>Horalux Desktop"));
    // The certificate file is a link to the system's CA bundle, not a copy, and the literal target
    // text is compared.
    EXPECT_EQ(linkTarget(lib + "/cacert.pem"), "/etc/ssl/certs/ca-certificates.crt");
    EXPECT_TRUE(isFile(root + "/opt/hl/share/icons/hicolor/scalable/apps/horalux-desktop.svg"));

    // The machine-wide settings, read as the program reads them.
    ASSERT_TRUE(isFile(root + "/etc/xdg/Horalux/settings.ini"));
    // The reader looks for the machine-wide file under XDG_CONFIG_DIRS; pointing that at the
    // staged etc/xdg makes it read the file just installed, and the old value is put back
    // afterwards.
    std::string oldDirs = std::getenv("XDG_CONFIG_DIRS") ? std::getenv("XDG_CONFIG_DIRS") : "";
    ::setenv("XDG_CONFIG_DIRS", (root + "/etc/xdg").c_str(), 1);
    std::string path;
    EXPECT_TRUE(readMachineSetting(MachineSetting::InstallationFolder, path));
    EXPECT_EQ(path, "/opt/hl/lib/horalux") << "the prefix of the install, without DESTDIR";
    ::setenv("XDG_CONFIG_DIRS", oldDirs.c_str(), 1);

    std::string entry =
        hltest::readFile(root + "/opt/hl/share/applications/horalux-desktop.desktop");
    // The newlines on both sides make these whole-line matches, so an Exec line with another path
    // or extra arguments fails.
    EXPECT_TRUE(contains(entry, "\nExec=/opt/hl/bin/horalux-desktop\n")) << entry;
    EXPECT_TRUE(contains(entry, "\nIcon=horalux-desktop\n"));
    if (::access("/usr/bin/desktop-file-validate", X_OK) == 0) {
        std::string out = run(
            {"desktop-file-validate", root + "/opt/hl/share/applications/horalux-desktop.desktop"},
            status, dir);
        EXPECT_EQ(status, 0) << out;
    }

#ifdef HL_INSTALLS_DESKTOP
    EXPECT_TRUE(isExecutable(lib + "/HoraluxDesktop"));
    // The link in bin is relative, so it resolves inside the staged root as well as after a real
    // installation.
    EXPECT_EQ(linkTarget(root + "/opt/hl/bin/horalux-desktop"), "../lib/horalux/HoraluxDesktop");
    EXPECT_TRUE(isExecutable(root + "/opt/hl/bin/horalux-desktop")) << "the link resolves";
#endif
#ifdef HL_INSTALLS_RUNNER
    EXPECT_TRUE(isExecutable(lib + "/HoraluxRunner"));
#endif
}

TEST_F(InstallTest, TheDebianPackageHoldsTheInstallationAndNamesItsDependencies) {
    int status = -1;
    std::string log = run({"cpack", "-G", "DEB", "--config", buildDir() + "/CPackConfig.cmake",
                           "-B", dir.file("package")},
                          status, dir);
    ASSERT_EQ(status, 0) << log;
    // The package name ends in the Debian architecture that dpkg prints with a line end, which the
    // cut to the first line removes; amd64, for example, gives a name ending in _amd64.deb.
    std::string deb = dir.file("package") + "/horalux-desktop_1.1.0.0_" + [&] {
        int s = 0;
        std::string arch = run({"dpkg", "--print-architecture"}, s, dir);
        return arch.substr(0, arch.find('\n'));
    }() + ".deb";
    ASSERT_TRUE(isFile(deb)) << log;

    std::string contents = run({"dpkg-deb", "--contents", deb}, status, dir);
    ASSERT_EQ(status, 0) << contents;
    for (const char* entry :
         {"./usr/lib/horalux/HoraluxHelp.html", "./usr/lib/horalux/Data/Language/en.lng",
          "./usr/lib/horalux/Data/Graphics/hl.png", "./etc/xdg/Horalux/settings.ini",
          "./usr/share/applications/horalux-desktop.desktop",
          "./usr/share/icons/hicolor/scalable/apps/horalux-desktop.svg",
          "./usr/lib/horalux/cacert.pem -> /etc/ssl/certs/ca-certificates.crt"}) {
        EXPECT_TRUE(contains(contents, entry)) << entry << "\n" << contents;
    }
    EXPECT_FALSE(contains(contents, "_CPack_Packages")) << "no staging path leaks in";

    std::string depends = run({"dpkg-deb", "--field", deb, "Depends"}, status, dir);
    EXPECT_TRUE(contains(depends, "ca-certificates")) << depends;
    // A conffile is one that dpkg keeps when the user has edited it, instead of overwriting it on
    // upgrade; settings.ini must be the only one.
    std::string conffiles = run({"dpkg-deb", "--info", deb, "conffiles"}, status, dir);
    EXPECT_EQ(conffiles, "/etc/xdg/Horalux/settings.ini\n");

    // The settings file in the package names the package's own installation folder.
    std::string unpacked = dir.file("unpacked");
    // The package installs under /usr, unlike the /opt/hl of the other test, so the folder written
    // into the settings follows the prefix of each install.
    run({"dpkg-deb", "--extract", deb, unpacked}, status, dir);
    EXPECT_TRUE(contains(hltest::readFile(unpacked + "/etc/xdg/Horalux/settings.ini"),
                         "path=\"/usr/lib/horalux\""));

#ifdef HL_INSTALLS_DESKTOP
    EXPECT_TRUE(contains(contents, "./usr/lib/horalux/HoraluxDesktop"));
    EXPECT_TRUE(contains(contents, "./usr/bin/horalux-desktop -> ../lib/horalux/HoraluxDesktop"));
    // Found by dpkg-shlibdeps from the program's own libraries.
    for (const char* library : {"libwxgtk3.2", "libssl3", "libtinyxml2.6", "zlib1g"}) {
        EXPECT_TRUE(contains(depends, library)) << library << " in " << depends;
    }
#endif
}

} // namespace
