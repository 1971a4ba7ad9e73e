/*
 * Picks the folder for the lock file and socket of the single instance: XDG_RUNTIME_DIR when it is
 * an absolute path, else the home folder.
 */
#include "platform/SingleInstancePlace.h"

#include "platform/XdgFolders.h"

#include <cstdlib>

#include <unistd.h>

SingleInstancePlace singleInstancePlace() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    SingleInstancePlace place;
    place.lockFolder = runtime != nullptr && runtime[0] == '/' ? runtime : homeFolder();
    place.lockName = "horalux-desktop.lock";
    place.channel = place.lockFolder + "/horalux-desktop.socket";
    return place;
}

void clearStaleChannel(const std::string& channel) {
    ::unlink(channel.c_str());
}
