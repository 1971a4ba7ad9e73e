/*
 * Flips the log-on autostart of the desktop program and returns the message box to show. The
 * installation folder is read from the machine settings first, so nothing is attempted without it.
 * Then the current state decides whether the entry is removed or written with the program's path
 * in that folder.
 */
#include "runner/AutostartToggle.h"

#include "config/MachineSettings.h"
#include "platform/Folders.h"
#include "platform/StartAtLogOn.h"

namespace {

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

RunnerMessage toggleAutostart() {
    std::string folder;
    if (!readMachineSetting(MachineSetting::InstallationFolder, folder)) {
        return error(std::string("Could not find the path on which ") + kAutostartDisplayName +
                     " is installed. No changes will be made.");
    }
    if (!startAtLogOnAvailable()) {
        return autostartError();
    }
    if (startsAtLogOn()) {
        if (!stopStartingAtLogOn()) {
            return autostartError();
        }
        return information(std::string(kAutostartDisplayName) +
                           " will not start up automatically anymore.");
    }
    // pathInFolder adds a backslash between the folder and the file name unless the folder already
    // ends in a separator.
    if (!startAtLogOn(pathInFolder(folder, programFileName(kDesktopProgramFileName)))) {
        return autostartError();
    }
    return information(std::string(kAutostartDisplayName) +
                       " will start up automatically from now on.");
}
