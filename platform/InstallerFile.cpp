/*
 * Reads the saved installer's bytes back for the signature check through the kept handle, never by
 * its path.
 */
#include "platform/InstallerFile.h"

#include <utility>

bool InstallerFile::readBack(std::string& bytes, std::size_t maxBytes) {
    std::uint64_t size = 0;
    // Nothing is read unless save() succeeded, the held file is still the one the path names, and
    // its size is within maxBytes.
    if (!saved_ || !stillNamed() || !heldSize(size) || size > maxBytes) {
        return false;
    }
    std::string read(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < read.size()) {
        const long got = readHeldAt(read.data() + done, read.size() - done, done);
        // A read of zero, or an error, before the buffer is full means the file is shorter than
        // its size said.
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    char extra = 0;
    // One byte is probed past the end: any byte there means the file grew after its size was
    // taken.
    if (readHeldAt(&extra, 1, done) != 0) {
        return false; // changed size under our feet
    }
    // The flag and the bytes are set only here, so a failed read leaves bytes as it was.
    readBack_ = true;
    bytes = std::move(read);
    return true;
}
