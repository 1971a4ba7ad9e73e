#include "settings/Runner.h"

#include "config/MachineSettings.h"
#include "platform/Autostart.h"

#include <unistd.h>

std::string runnerProgramPath() {
    std::string folder;
    if (!readMachineSetting(MachineSetting::InstallationFolder, folder)) {
        std::string buffer(4096, '\0');
        if (getcwd(buffer.data(), buffer.size()) == nullptr) {
            return kRunnerFileName; // cannot be executed: exec takes no bare names
        }
        folder = buffer.c_str();
    }
    return pathInFolder(folder, kRunnerFileName);
}

ChildStartResult startRunnerProgram() {
    return startDetachedProcess({runnerProgramPath()});
}
