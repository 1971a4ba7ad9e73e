#pragma once
// Collects the toolkit's warnings and critical messages (GTK, GDK, GLib) while it lives, so that a
// test fails on any of them instead of leaving them in the log.
#include <string>
#include <vector>

class ToolkitWarnings {
public:
    ToolkitWarnings();
    ~ToolkitWarnings();
    ToolkitWarnings(const ToolkitWarnings&) = delete;
    ToolkitWarnings& operator=(const ToolkitWarnings&) = delete;

    const std::vector<std::string>& messages() const { return messages_; }

private:
    std::vector<unsigned> handlers_;
    std::vector<std::string> messages_;
};
