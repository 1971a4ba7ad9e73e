#include "runner/AutostartToggle.h"

#include "config/MachineSettings.h"
#include "platform/Autostart.h"

namespace {

constexpr const char* kProductName = "Horalux Desktop";

RunnerMessage error(const std::string& text) {
    return {text, "Error", RunnerMessage::Icon::Error};
}

RunnerMessage information(const std::string& text) {
    return {text, "Info", RunnerMessage::Icon::Information};
}

// The autostart entry could not be changed.
RunnerMessage autostartError() {
    return error("Failed opening the windows autorun registry. Not changes will be made.");
}

} // namespace

std::string desktopProgramPath(const std::string& installationFolder) {
    std::string path = installationFolder;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + "HoraluxDesktop";
}

RunnerMessage toggleAutostart() {
    std::string folder;
    if (!readMachineSetting(MachineSetting::InstallationFolder, folder))
        return error(std::string("Could not find the path on which ") + kProductName +
                     " is installed. No changes will be made.");
    if (autostartFilePath().empty())
        return autostartError();
    if (autostartEnabled()) {
        if (!removeAutostartEntry())
            return autostartError();
        return information(std::string(kProductName) + " will not start up automatically anymore.");
    }
    if (!writeAutostartEntry(desktopProgramPath(folder)))
        return autostartError();
    return information(std::string(kProductName) + " will start up automatically from now on.");
}
