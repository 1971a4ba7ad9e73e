#pragma once
// A throw-away home for a test: a fresh folder, with HOME and the XDG variables pointing into it
// while the object lives. The folder is removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

class ScratchHome {
public:
    ScratchHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hl-test-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        set("HOME", root_);
        set("XDG_CONFIG_HOME", root_ + "/config");
        set("XDG_DATA_HOME", root_ + "/data");
        set("XDG_CONFIG_DIRS", root_ + "/etc-xdg");
    }
    ~ScratchHome() {
        for (const auto& [name, old] : saved_) {
            if (old.first) {
                ::setenv(name.c_str(), old.second.c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    const std::string& root() const { return root_; }
    std::string perUserFile() const { return root_ + "/config/Horalux/settings.ini"; }
    std::string machineWideFile() const { return root_ + "/etc-xdg/Horalux/settings.ini"; }

    // Sets (or with nullptr unsets) a variable, restoring the old value at the end.
    void set(const std::string& name, const char* value) {
        if (saved_.find(name) == saved_.end()) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = {old != nullptr, old != nullptr ? old : ""};
        }
        if (value != nullptr) {
            ::setenv(name.c_str(), value, 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const std::string& value) { set(name, value.c_str()); }

    // Writes a file below the root, making its folders.
    static void writeFile(const std::string& path, const std::string& contents) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string root_;
    std::map<std::string, std::pair<bool, std::string>> saved_;
};
