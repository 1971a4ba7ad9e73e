/*
 * Starts the demo update host script on a free loopback port and reads back, from the host's log,
 * the paths it was asked for. It also makes the demo release and a foreign private key once per
 * program through call_once, and builds throw-away installations that name the host. The shared
 * host and its served folder are function-local statics, so both live until the program ends. Each
 * TestInstallation first makes them, then empties the served folder and copies the publisher key,
 * and only then points TMPDIR at its own folder. reapInstallers finds this process's children
 * through /proc and reaps every one but the host.
 */
#include "DemoUpdateHost.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace fs = std::filesystem;

namespace updatetest {

namespace {

// Without HL_SOURCE_DIR, scripts are looked up under the current folder.
std::string sourceDir() {
    const char* dir = std::getenv("HL_SOURCE_DIR");
    return dir ? dir : ".";
}

std::string script(const std::string& name) {
    return sourceDir() + "/scripts/" + name;
}

} // namespace

// pid_ starts at -1, so the loop runs until a host accepts connections or five attempts are used.
// A host that started but did not accept within 30 seconds is stopped and another port is tried.
// If every attempt fails, pid_ stays -1 and running() is false. Every attempt logs to the same
// file.
DemoUpdateHost::DemoUpdateHost(const std::string& folder) : log_(logDir_.file("host.log")) {
    // A port taken between the probe and the bind makes the host exit: try again elsewhere.
    for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) {
        port_ = hltest::freeLoopbackPort();
        int pid = hltest::startProgram(
            {script("demo-update-host"), "--port", std::to_string(port_), "--dir", folder}, log_);
        if (pid < 0) {
            continue;
        }
        if (hltest::waitFor([&] { return hltest::loopbackPortAccepts(port_); },
                            std::chrono::seconds(30))) {
            pid_ = pid;
        } else {
            hltest::stopProgram(pid);
        }
    }
}

DemoUpdateHost::~DemoUpdateHost() {
    // stopProgram is called even when pid_ is still -1.
    hltest::stopProgram(pid_);
}

void DemoUpdateHost::forgetRequests() {
    // Moves a cursor instead of clearing the log: requests() then drops the first forgotten_
    // entries. E.g. three GETs logged, then forget, so forgotten_ is 3; after one more GET,
    // requests() gives only the fourth.
    forgotten_ += requests().size();
}

DemoUpdateHost& sharedHost() {
    // The host starts on the first call, serving the shared folder.
    static DemoUpdateHost host(sharedServedFolder()); // stopped when the program ends
    return host;
}

const std::string& sharedServedFolder() {
    // The static TempDir lives until the program ends, so the returned reference stays valid.
    static hltest::TempDir dir;
    return dir.path();
}

std::vector<std::string> DemoUpdateHost::requests() const {
    std::vector<std::string> all = allRequests();
    // min keeps the start inside the log when it holds fewer lines than were forgotten: the result
    // is then empty.
    return std::vector<std::string>(
        all.begin() + static_cast<long>(std::min(forgotten_, all.size())), all.end());
}

std::vector<std::string> DemoUpdateHost::allRequests() const {
    std::vector<std::string> paths;
    std::istringstream lines(hltest::readFile(log_));
    std::string line;
    while (std::getline(lines, line)) {
        // "GET /desktop_app/manifest.xml HTTP/1.1" 200 -
        std::size_t get = line.find("\"GET ");
        if (get == std::string::npos) {
            continue;
        }
        std::size_t start = get + 5;
        std::size_t end = line.find(' ', start);
        paths.push_back(line.substr(start, end - start));
    }
    return paths;
}

const DemoRelease& demoRelease() {
    static hltest::TempDir dir; // removed when the program ends
    static DemoRelease release;
    static std::once_flag made;
    // call_once runs the script once even when tests ask from several threads. A failed run is
    // recorded as a test failure, but the release is still returned, possibly with an empty
    // installerName.
    std::call_once(made, [] {
        release.folder = dir.file("release");
        int rc = hltest::runProgram({script("make-demo-release"), release.folder}, dir.file("log"));
        if (rc != 0) {
            ADD_FAILURE() << "make-demo-release failed: " << hltest::readFile(dir.file("log"));
        }
        std::error_code error;
        // The error_code form does not throw when the folder is missing. The last ".run" entry the
        // iteration visits becomes the installer name.
        for (const auto& entry : fs::directory_iterator(release.folder, error)) {
            std::string name = entry.path().filename().string();
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".run") == 0) {
                release.installerName = name;
            }
        }
    });
    return release;
}

const std::string& foreignPrivateKey() {
    static hltest::TempDir dir;
    static std::string key = dir.file("foreign-key.pem");
    static std::once_flag made;
    std::call_once(made, [] {
        // The exit status is ignored, so a failed run leaves no key file behind the returned path.
        hltest::runProgram({"openssl", "genpkey", "-algorithm", "ed25519", "-out", key});
    });
    return key;
}

bool signFile(const std::string& file, const std::string& key) {
    // True only when the script exits with 0.
    return hltest::runProgram({script("sign-release"), file, key}) == 0;
}

std::string manifestXml(const std::vector<std::pair<std::string, std::string>>& elements) {
    // Names and values go in as given, without escaping, one element per line in the given order,
    // duplicates kept.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<app>\n";
    for (const auto& [name, value] : elements) {
        xml += "  <" + name + ">" + value + "</" + name + ">\n";
    }
    return xml + "</app>\n";
}

TestInstallation::TestInstallation() {
    // What lives for the whole program is made before TMPDIR points into this scratch home.
    demoRelease();
    foreignPrivateKey();
    sharedHost();
    // The folder name holds a blank, and nameUpdateHost writes it quoted.
    folder = home.root() + "/install dir";
    temporary = home.root() + "/tmp";
    servedFolder = sharedServedFolder();
    fs::create_directories(folder);
    fs::create_directories(temporary);
    // The folder is emptied rather than replaced, since the shared host keeps serving this path;
    // whatever an earlier test served is removed.
    for (const auto& entry : fs::directory_iterator(servedFolder)) {
        fs::remove_all(entry.path());
    }
    // Without an error_code argument, a failed copy throws and the constructor fails.
    fs::copy_file(demoRelease().publicKey(), keyFile());
    home.set("TMPDIR", temporary);
}

void TestInstallation::nameUpdateHost(int port, const std::string& extra) {
    ScratchHome::writeFile(home.machineWideFile(), "[Horalux]\n"
                                                   "path=\"" +
                                                       folder +
                                                       "\"\n"
                                                       "updateHost=127.0.0.1\n"
                                                       "updatePort=" +
                                                       std::to_string(port) + "\n" + extra);
}

void TestInstallation::serveRelease(const std::string& asName) {
    // An empty asName serves the installer under the release's own name. Its signature is copied
    // beside it with ".sig" added; both overwrite earlier copies.
    const std::string name = asName.empty() ? demoRelease().installerName : asName;
    fs::copy_file(demoRelease().installer(), servedFolder + "/" + name,
                  fs::copy_options::overwrite_existing);
    fs::copy_file(demoRelease().installer() + ".sig", servedFolder + "/" + name + ".sig",
                  fs::copy_options::overwrite_existing);
}

void TestInstallation::serveManifest(const std::string& xml) {
    ScratchHome::writeFile(servedFolder + "/manifest.xml", xml);
}

std::vector<std::string> TestInstallation::temporaryEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temporary)) {
        std::string name = entry.path().filename().string();
        // rfind at position 0 is a prefix test: names starting with "hltest-" are left out.
        if (name.rfind("hltest-", 0) != 0) { // the test's own temporary folders
            names.push_back(name);
        }
    }
    return names;
}

namespace {

// The processes whose parent is this one (zombies included), from /proc.
std::vector<int> childProcesses() {
    std::vector<int> children;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only all-digit entries of /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string stat = hltest::readFile(entry.path().string() + "/stat");
        // pid (command) state ppid ...: the command may hold blanks and parentheses.
        std::size_t close = stat.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream fields(stat.substr(close + 1));
        std::string state, parent;
        fields >> state >> parent;
        if (parent == self) {
            children.push_back(std::stoi(name));
        }
    }
    return children;
}

} // namespace

void TestInstallation::reapInstallers() {
    const int host = sharedHost().pid();
    // Each round reaps, with WNOHANG, every child except the host, then lists the children again.
    // It ends when only the host is left, or none, or after 60 seconds. Ended children stay listed
    // in /proc until reaped, hence waitpid.
    bool ended = hltest::waitFor(
        [&] {
            int status = 0;
            for (int child : childProcesses()) {
                if (child != host) {
                    ::waitpid(child, &status, WNOHANG);
                }
            }
            auto left = childProcesses();
            return std::all_of(left.begin(), left.end(), [&](int pid) { return pid == host; });
        },
        std::chrono::seconds(60));
    if (!ended) {
        ADD_FAILURE() << "an installer is still running";
    }
}

bool TestInstallation::traceAppeared() const {
    // Both files must exist.
    return fs::exists(folder + "/demo-release.txt") && fs::exists(folder + "/install.log");
}

} // namespace updatetest
