// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>

namespace gdx::cli {

// Memory to read a whole input into, taken from the system in whole pages and grown in
// place. On these machines first touching fresh memory costs more than reading into it;
// the buffer asks for huge pages, which take most of that cost away, and is never cleared
// nor copied when it grows.
class ReadBuffer {
public:
    ReadBuffer() = default;
    ~ReadBuffer();
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;

    // Room for at least `capacity` bytes, the bytes already there kept; false when the
    // system has no more memory to give (the buffer is then as it was).
    bool Reserve(std::size_t capacity);

    char* Data() const { return data_; }
    std::size_t Capacity() const { return capacity_; }

private:
    char* data_ = nullptr;
    std::size_t capacity_ = 0;
};

}  // namespace gdx::cli
