/*
 * Compresses a block of bytes in three passes, and decodes such a stream again while tracking the
 * pointers of the DOS unpacker. Compress collects match candidates front to back, prices the
 * choices from the end backwards, then writes the chosen steps through BitWriter. MatchBits must
 * price what BitWriter emits, or the parse may pick dearer paths. BitWriter and Decompress must
 * take control bytes at the same moments, since flags and whole bytes share one stream.
 */
#include "platform/dos/pack.h"

#include <algorithm>

namespace pack {
namespace {

// n must be at least 1. Each bit below the top one costs two: n = 5 has top = 2 and takes 5 bits,
// written 1 0 1 1 0.
unsigned GammaBits(unsigned n) {
  unsigned top = 0;
  while (n >> (top + 1)) ++top;
  return 2 * top + 1;
}

unsigned MatchBits(unsigned length, unsigned distance) {
  return 1 + GammaBits((distance >> 8) + 1) + 8 + GammaBits(length - 1);
}

class BitWriter {
 public:
  void Bit(unsigned b) {
    // The control byte is reserved only when a bit needs it, as the decoder fetches it; reserving
    // it right after the eighth bit would put it ahead of a literal that belongs to that bit.
    if (used_ == 8) {
      control_ = out_.size();
      out_.push_back(0);
      used_ = 0;
    }
    if (b) out_[control_] = static_cast<uint8_t>(out_[control_] | 0x80 >> used_);
    ++used_;
  }
  void Byte(uint8_t b) { out_.push_back(b); }
  void Gamma(unsigned n) {
    unsigned top = 0;
    while (n >> (top + 1)) ++top;
    while (top-- > 0) {
      Bit(1);
      Bit(n >> top & 1);
    }
    Bit(0);
  }
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
  size_t control_ = 0;
  unsigned used_ = 8;
};

struct Candidate {
  unsigned length, distance;
};

}  // namespace

// Optimal parse: for each position the matches that are longer than any
// nearer one (found through chains of equal byte pairs), then the cheapest
// path from the end backwards.
std::vector<uint8_t> Compress(const uint8_t* data, size_t size) {
  std::vector<std::vector<Candidate>> found(size);
  std::vector<long> head(65536, -1), previous(size, -1);
  Candidate last = {0, 0};  // the longest match one position back
  for (size_t i = 0; i + 1 < size; ++i) {
    unsigned key = data[i] | data[i + 1] << 8;
    unsigned longest = std::min<size_t>(size - i, kMaxLength), best = 1, steps = 0;
    for (long j = head[key]; j >= 0 && i - j <= kMaxDistance && steps < 4096; j = previous[j], ++steps) {
      if (data[j + best] != data[i + best]) continue;
      // At the same distance as there, all but its first byte match here.
      unsigned length = i - j == last.distance && last.length > 1 ? last.length - 1 : 0;
      while (length < longest && data[j + length] == data[i + length]) ++length;
      if (length > best) {
        best = length;
        found[i].push_back({length, static_cast<unsigned>(i - j)});
        if (length == longest || length >= 512) break;  // farther ones could hardly pay
      }
    }
    last = found[i].empty() ? Candidate{0, 0} : found[i].back();
    previous[i] = head[key];
    // Entered after the search, so a position never finds itself: distance 0 is the end mark.
    head[key] = static_cast<long>(i);
  }
  std::vector<unsigned long> cost(size + 1, 0);
  std::vector<Candidate> step(size);
  for (size_t i = size; i-- > 0;) {
    cost[i] = 9 + cost[i + 1];
    step[i] = {1, 0};
    unsigned from = 2;
    for (const Candidate& c : found[i]) {
      // Past 255 bytes the longest alone: runs stay fast and lose nothing much.
      if (c.length > 255) from = std::max(from, c.length);
      for (unsigned length = from; length <= c.length; ++length) {
        unsigned long total = MatchBits(length, c.distance) + cost[i + length];
        if (total < cost[i]) {
          cost[i] = total;
          step[i] = {length, c.distance};
        }
      }
      // Shorter lengths were already priced with a nearer candidate, whose distance costs no more
      // bits.
      from = c.length + 1;
    }
  }
  BitWriter w;
  for (size_t i = 0; i < size; i += step[i].length) {
    if (step[i].length == 1) {
      w.Bit(1);
      w.Byte(data[i]);
    } else {
      w.Bit(0);
      w.Gamma((step[i].distance >> 8) + 1);
      w.Byte(static_cast<uint8_t>(step[i].distance));
      w.Gamma(step[i].length - 1);
    }
  }
  w.Bit(0);  // the end: distance 0
  w.Gamma(1);
  w.Byte(0);
  return w.Take();
}

Unpacked Decompress(const std::vector<uint8_t>& stream, size_t outputAt) {
  Unpacked r;
  size_t in = 0;
  unsigned bits = 0, left = 0;
  bool truncated = false;
  auto byte = [&]() -> unsigned {
    if (in >= stream.size()) {
      truncated = true;
      return 0;
    }
    return stream[in++];
  };
  auto bit = [&]() -> unsigned {
    if (left == 0) {
      bits = byte();
      left = 8;
    }
    --left;
    return bits >> left & 1;
  };
  auto gamma = [&]() -> unsigned {
    unsigned n = 1;
    while (bit() && n < 0x10000) n = 2 * n + bit();
    return n;
  };
  // The unpacker's ES (paragraphs from the output's segment) and DI.
  size_t segment = 0, offset = outputAt;
  auto put = [&](uint8_t b) {
    size_t at = segment * 16 + offset;
    // The next unread byte lies at the stream's start + in and must stay above at. With output at
    // 18 and two bytes read, the start must be at least 19 - 2 = 17.
    r.streamAtLeast = std::max(r.streamAtLeast, at + 1 - std::min(at + 1, in));
    r.data.push_back(b);
    ++offset;
  };
  for (;;) {
    // The drop from C000h to 8000h leaves the address unchanged and still lets a match reach back
    // kMaxDistance; from below C000h, kMaxLength more bytes stay under FFFFh.
    if (offset >= kNormalizeAt) {
      offset -= kNormalizeStep;
      segment += kNormalizeStep / 16;
    }
    if (bit()) {
      uint8_t b = static_cast<uint8_t>(byte());
      if (truncated) break;
      put(b);
      continue;
    }
    unsigned high = gamma() - 1;
    if (high > 0xFF) {
      r.error = "distance out of range";
      return r;
    }
    unsigned distance = high << 8 | byte();
    // Past the end byte() yields 0, so this test has to precede the one for distance 0, or a cut
    // stream could pass as ended.
    if (truncated) break;
    if (distance == 0) {
      r.ok = true;
      r.consumed = in;
      return r;
    }
    unsigned length = gamma() + 1;
    if (truncated) break;
    if (distance > kMaxDistance || distance > r.data.size()) {
      r.error = "distance beyond the output";
      return r;
    }
    if (distance > offset || offset + length > 0xFFFF) {
      r.error = "match beyond the unpacker's segment";
      return r;
    }
    // The index follows the growing output, so a match may overlap itself: distance 1 and length 5
    // repeat the last byte five times.
    for (unsigned k = 0; k < length; ++k) put(r.data[r.data.size() - distance]);
  }
  r.error = "stream ends without its end mark";
  return r;
}

}  // namespace pack
