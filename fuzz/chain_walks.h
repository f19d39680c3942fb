// DOS's chains walked over memory that a byte string has written: the walks
// of pages S, T and U must end, and must never read past the first megabyte,
// whatever the list of lists, the blocks and the headers hold.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A fresh PC of the profile the first byte names, DOS's version by the
// second, memory written as the rest says; then every walk. What went
// wrong, or "".
std::string RunChainWalks(const uint8_t* data, size_t size);

}  // namespace fuzz
