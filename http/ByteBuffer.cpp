/*
 * A growable byte array kept in heap memory up to 8 MiB and in its own page mapping above that.
 * reserve moves from heap to mapping once, copying the live bytes; after that, growth goes through
 * growPages. clear releases the memory with the call that matches mapped_. Moves hand over all
 * four fields and leave the source empty.
 */
#include "http/ByteBuffer.h"

#include "platform/Memory.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Above this a buffer moves into its own mapping.
constexpr std::size_t kHeapLimit = std::size_t{8} << 20;

// Rounds up to whole pages: with 4096-byte pages, 10,000 becomes 12,288.
std::size_t roundUpToPages(std::size_t size) {
    const std::size_t page = memoryPageSize();
    return (size + page - 1) / page * page;
}

} // namespace

ByteBuffer::~ByteBuffer() {
    clear();
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)), mapped_(std::exchange(other.mapped_, false)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
        clear();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

// Never shrinks, and returns false when the memory can't be had. Once mapped, a buffer stays
// mapped until clear.
bool ByteBuffer::reserve(std::size_t capacity) {
    if (capacity <= capacity_) {
        return true;
    }
    if (capacity <= kHeapLimit) {
        void* grown = std::realloc(data_, capacity);
        if (grown == nullptr) {
            return false;
        }
        data_ = static_cast<char*>(grown);
        capacity_ = capacity;
        return true;
    }
    capacity = roundUpToPages(capacity);
    if (mapped_) {
        void* moved = growPages(data_, capacity_, capacity);
        if (moved == nullptr) {
            return false;
        }
        data_ = static_cast<char*>(moved);
        capacity_ = capacity;
        return true;
    }
    void* mapped = mapPages(capacity);
    if (mapped == nullptr) {
        return false;
    }
    if (size_ > 0) {
        std::memcpy(mapped, data_, size_);
    }
    std::free(data_);
    data_ = static_cast<char*>(mapped);
    capacity_ = capacity;
    mapped_ = true;
    return true;
}

// For example, capacity 100 grown to 150 reserves 200, while grown to 250 it reserves exactly 250.
// Bytes past the old size are not set here.
bool ByteBuffer::resize(std::size_t size) {
    // Doubling keeps repeated small growth steps cheap; unused mapped pages cost no memory.
    if (size > capacity_ && !reserve(capacity_ > size / 2 ? capacity_ * 2 : size)) {
        return false;
    }
    size_ = size;
    return true;
}

bool ByteBuffer::assign(std::string_view bytes) {
    size_ = 0; // nothing to keep when growing
    if (!resize(bytes.size())) {
        return false;
    }
    if (!bytes.empty()) {
        std::memcpy(data_, bytes.data(), bytes.size());
    }
    return true;
}

// Frees the memory the way it was got, leaving an empty heap buffer that reserve can grow again.
void ByteBuffer::clear() {
    if (mapped_) {
        unmapPages(data_, capacity_);
    } else {
        std::free(data_);
    }
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    mapped_ = false;
}
