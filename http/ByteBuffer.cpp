#include "http/ByteBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace {

std::size_t roundUpToPages(std::size_t size) {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (size + page - 1) / page * page;
}

} // namespace

ByteBuffer::~ByteBuffer() {
    clear();
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
        clear();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

bool ByteBuffer::resize(std::size_t size) {
    if (size > capacity_) {
        // Doubling keeps the number of remaps small; unused pages cost no memory.
        std::size_t capacity = roundUpToPages(capacity_ > size / 2 ? capacity_ * 2 : size);
        void* mapped = capacity_ == 0 ? mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                      : mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
        if (mapped == MAP_FAILED)
            return false;
        data_ = static_cast<char*>(mapped);
        capacity_ = capacity;
    }
    size_ = size;
    return true;
}

bool ByteBuffer::assign(std::string_view bytes) {
    if (!resize(bytes.size()))
        return false;
    if (!bytes.empty())
        std::memcpy(data_, bytes.data(), bytes.size());
    return true;
}

void ByteBuffer::clear() {
    if (data_ != nullptr)
        munmap(data_, capacity_);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}
