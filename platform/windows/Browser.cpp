#include "platform/Browser.h"

bool openWithUsersBrowser(const std::string&) {
    // The shell's "open", which the toolkit's default browser and application use, is the
    // user's choice on Windows.
    return false;
}
