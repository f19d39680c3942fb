#include "screen/text.h"

uint8_t AppendBytes(uint8_t* ch, uint8_t len, uint8_t cap, const uint8_t* p, unsigned n) {
  unsigned room = static_cast<unsigned>(cap - len);
  if (n > room) n = room;
  __builtin_memcpy(ch + len, p, n);
  return static_cast<uint8_t>(len + n);
}

uint8_t AppendString(uint8_t* ch, uint8_t len, uint8_t cap, const char* s) {
  return AppendBytes(ch, len, cap, reinterpret_cast<const uint8_t*>(s), static_cast<unsigned>(__builtin_strlen(s)));
}
