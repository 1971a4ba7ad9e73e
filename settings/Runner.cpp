/*
 * Finds the runner program in the installation folder, falling back to the working directory, and
 * starts it detached with no arguments.
 */
#include "settings/Runner.h"

#include "config/MachineSettings.h"
#include "platform/Folders.h"
#include "platform/StartAtLogOn.h"

std::string runnerProgramPath() {
    std::string folder;
    // If the machine setting is missing or cannot be read, the working directory is used as the
    // folder.
    if (!readMachineSetting(MachineSetting::InstallationFolder, folder)) {
        folder = currentFolder();
        if (folder.empty()) {
            return kRunnerFileName; // cannot be executed: exec takes no bare names
        }
    }
    return pathInFolder(folder, programFileName(kRunnerFileName));
}

ChildStartResult startRunnerProgram() {
    return startDetachedProcess({runnerProgramPath()});
}
