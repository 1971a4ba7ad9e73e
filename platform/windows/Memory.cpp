/*
 * Hands out whole pages straight from the system, committed read-write at once. Growing maps a new
 * block, copies the old bytes over and frees the old block, so callers must switch to the address
 * returned.
 */
#include "platform/Memory.h"

#include <windows.h>

#include <cstring>

std::size_t memoryPageSize() {
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return info.dwPageSize;
}

void* mapPages(std::size_t size) {
    return ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void* growPages(void* pages, std::size_t oldSize, std::size_t newSize) {
    // Windows cannot move pages: new ones, the bytes copied over.
    void* grown = mapPages(newSize);
    if (grown == nullptr) {
        return nullptr;
    }
    std::memcpy(grown, pages, oldSize);
    unmapPages(pages, oldSize);
    return grown;
}

// MEM_RELEASE frees the whole reservation from the base address mapPages returned and takes a size
// of zero, so the size argument goes unused.
void unmapPages(void* pages, std::size_t /*size*/) {
    ::VirtualFree(pages, 0, MEM_RELEASE);
}
