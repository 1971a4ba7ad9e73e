/*
 * Thin wrappers over mmap for private, anonymous read-write pages. growPages uses mremap with
 * MREMAP_MAYMOVE, so the pages may come back at a new address, and failures are returned as
 * nullptr.
 */
#include "platform/Memory.h"

#include <sys/mman.h>
#include <unistd.h>

std::size_t memoryPageSize() {
    // sysconf is asked once; later calls reuse the value.
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

void* mapPages(std::size_t size) {
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return mapped == MAP_FAILED ? nullptr : mapped;
}

void* growPages(void* pages, std::size_t oldSize, std::size_t newSize) {
    void* moved = mremap(pages, oldSize, newSize, MREMAP_MAYMOVE);
    return moved == MAP_FAILED ? nullptr : moved;
}

void unmapPages(void* pages, std::size_t size) {
    munmap(pages, size);
}
