#pragma once
// A growable byte buffer for response data; new bytes are uninitialised. Small buffers live on
// the heap, where freed memory is reused without new page faults. Large ones get their own
// memory mapping, which grows by remapping pages instead of copying them, so a buffer near its
// cap never needs a second copy of itself in memory.
#include <cstddef>
#include <string_view>

class ByteBuffer {
public:
    ByteBuffer() = default;
    ~ByteBuffer();
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    // Sets the size, keeping the content; false (buffer unchanged) when memory runs out.
    bool resize(std::size_t size);
    // Makes room for `capacity` bytes without changing the size; false when memory runs out.
    bool reserve(std::size_t capacity);
    // Replaces the content with a copy of `bytes`; false when memory runs out.
    bool assign(std::string_view bytes);
    // Frees the memory.
    void clear();

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::string_view view() const { return std::string_view(data_, size_); }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool mapped_ = false; // data_ is a memory mapping of capacity_ bytes, else heap memory
};
