#pragma once
// Large buffers in pages of their own, straight from the system: pages never written cost no
// memory, and a grown buffer is moved by the system rather than copied where it can be.
#include <cstddef>

// The size of a page of memory.
std::size_t memoryPageSize();

// `size` bytes (a multiple of the page size) of zeroed, writable pages; null when none are had.
void* mapPages(std::size_t size);

// The pages grown from oldSize to newSize, keeping their bytes, perhaps at another address; null
// (and the old pages untouched) when they cannot grow.
void* growPages(void* pages, std::size_t oldSize, std::size_t newSize);

// Gives the pages back.
void unmapPages(void* pages, std::size_t size);
