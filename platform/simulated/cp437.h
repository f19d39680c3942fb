// Code page 437 and Unicode: the glyphs the text screen shows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

char32_t Cp437ToUnicode(uint8_t c);
// The code page 437 byte of a character, or -1 when it has none.
int UnicodeToCp437(char32_t c);
std::string Cp437ToUtf8(const uint8_t* p, size_t n);
std::string Utf8ToCp437(const std::string& utf8);

}  // namespace sim
