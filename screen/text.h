// Texts of the screen's code page: a length byte and up to Cap characters.
// Storing a longer text into a shorter one cuts it, as the fixed fields of
// the result table need. No heap, no library: this builds for DOS too.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The appends of every capacity share these (one copy of the code, and a
// block move rather than a loop that stores the length at each character).
// Both return the new length.
uint8_t AppendBytes(uint8_t* ch, uint8_t len, uint8_t cap, const uint8_t* p, unsigned n);
uint8_t AppendString(uint8_t* ch, uint8_t len, uint8_t cap, const char* s);

template <unsigned Cap>
struct ShortText {
  static_assert(Cap >= 1 && Cap <= 255, "a text holds at most 255 characters");
  uint8_t len;
  uint8_t ch[Cap];

  ShortText() : len(0) {}
  // Copies move the characters in use, not the whole capacity.
  ShortText(const ShortText& o) : len(o.len) { __builtin_memcpy(ch, o.ch, len); }
  ShortText& operator=(const ShortText& o) {
    len = o.len;
    __builtin_memmove(ch, o.ch, len);
    return *this;
  }
  ShortText(const char* s) { Assign(reinterpret_cast<const uint8_t*>(s), __builtin_strlen(s)); }
  template <unsigned C2>
  ShortText(const ShortText<C2>& o) { Assign(o.ch, o.len); }
  template <unsigned C2>
  ShortText& operator=(const ShortText<C2>& o) {
    Assign(o.ch, o.len);
    return *this;
  }
  ShortText& operator=(const char* s) {
    Assign(reinterpret_cast<const uint8_t*>(s), __builtin_strlen(s));
    return *this;
  }
  // The first Cap characters of p, in one block move. Always inline, also
  // where the code is built for size only.
  __attribute__((always_inline)) void Assign(const uint8_t* p, size_t n) {
    len = static_cast<uint8_t>(n < Cap ? n : Cap);
    __builtin_memcpy(ch, p, len);
  }

  // Appending beyond the capacity drops what does not fit.
  void Append(const uint8_t* p, unsigned n) { len = AppendBytes(ch, len, Cap, p, n); }
  void Append(const char* s) { len = AppendString(ch, len, Cap, s); }
  template <unsigned C2>
  void Append(const ShortText<C2>& o) { Append(o.ch, o.len); }
  // Inline: a call would cost more than the store.
  __attribute__((always_inline)) void Append(uint8_t c) {
    if (len < Cap) ch[len++] = c;
  }
  __attribute__((always_inline)) void Append(char c) { Append(static_cast<uint8_t>(c)); }

  // 1-based access, as the positions of the editor and the pages count.
  uint8_t At(unsigned pos) const { return (pos >= 1 && pos <= len) ? ch[pos - 1] : 0; }
  bool Empty() const { return len == 0; }
  void Clear() { len = 0; }

  // Removes count characters starting at 1-based position pos.
  void Delete(unsigned pos, unsigned count) {
    if (pos < 1 || pos > len) return;
    unsigned from = pos - 1;
    if (count > len - from) count = len - from;
    __builtin_memmove(ch + from, ch + from + count, len - from - count);
    len = static_cast<uint8_t>(len - count);
  }
  // Inserts c before 1-based position pos; a full text loses its last character.
  void Insert(unsigned pos, uint8_t c) {
    if (pos < 1) pos = 1;
    if (pos > static_cast<unsigned>(len) + 1) pos = len + 1;
    if (len < Cap) ++len;
    for (unsigned i = len - 1; i >= pos; --i) ch[i] = ch[i - 1];
    if (pos <= len) ch[pos - 1] = c;
  }
  // The characters from 1-based position pos, at most count of them.
  ShortText Copy(unsigned pos, unsigned count) const {
    ShortText r;
    if (pos < 1) pos = 1;
    if (pos <= len) r.Assign(ch + pos - 1, count < len - (pos - 1u) ? count : len - (pos - 1u));
    return r;
  }
};

using Text = ShortText<255>;

template <unsigned A, unsigned B>
bool operator==(const ShortText<A>& a, const ShortText<B>& b) {
  if (a.len != b.len) return false;
  for (unsigned i = 0; i < a.len; ++i)
    if (a.ch[i] != b.ch[i]) return false;
  return true;
}
template <unsigned A>
bool operator==(const ShortText<A>& a, const char* s) {
  return a == Text(s);
}
template <unsigned A, unsigned B>
bool operator!=(const ShortText<A>& a, const ShortText<B>& b) { return !(a == b); }
template <unsigned A>
bool operator!=(const ShortText<A>& a, const char* s) { return !(a == s); }

template <unsigned A, unsigned B>
Text operator+(const ShortText<A>& a, const ShortText<B>& b) {
  Text r(a);
  r.Append(b);
  return r;
}
template <unsigned A>
Text operator+(const ShortText<A>& a, const char* s) {
  Text r(a);
  r.Append(s);
  return r;
}
template <unsigned A>
Text operator+(const char* s, const ShortText<A>& a) {
  Text r(s);
  r.Append(a);
  return r;
}
