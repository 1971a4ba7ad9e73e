#include "platform/SessionBusAddress.h"

#include <glib.h>

#include <cstdlib>
#include <string>

bool sessionBusAnnounced() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && address[0] != '\0') {
        return true;
    }
    // GIO's own order: the runtime folder, else (without one) the cache folder.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder =
        runtime != nullptr && runtime[0] != '\0' ? runtime : g_get_user_cache_dir();
    return g_file_test((folder + "/bus").c_str(), G_FILE_TEST_EXISTS);
}
