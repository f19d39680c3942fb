// The compression of a packed DOS program (host side; unpack.S is the DOS
// side). The stream is LZ77 with an interleaved bit stream, read front to
// back:
//   a control byte is read whenever a bit is needed and the last one is
//   used up; its bits count from the top.
//   bit 1: a literal, the next byte of the stream.
//   bit 0: a match: g = gamma, then a byte b; distance d = (g - 1) << 8 | b.
//          d = 0 ends the stream; otherwise the length is gamma + 1 and the
//          bytes come from d bytes back in the output.
//   gamma: n = 1; while a bit 1 comes: n = 2n + the next bit.
// Limits that keep the unpacker's 16-bit offsets in range: distances up to
// kMaxDistance, lengths up to kMaxLength (unpack.S normalizes its output
// pointer between tokens, see there).
#ifndef VELKOR_DOS_PACK_H
#define VELKOR_DOS_PACK_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pack {

const unsigned kMaxDistance = 0x8000;
const unsigned kMaxLength = 0x3000;
// The unpacker's output pointer: at or above kNormalizeAt before a token it
// drops by kNormalizeStep bytes and its segment rises by as much.
const unsigned kNormalizeAt = 0xC000;
const unsigned kNormalizeStep = 0x4000;

std::vector<uint8_t> Compress(const uint8_t* data, size_t size);

struct Unpacked {
  bool ok = false;
  const char* error = "";
  std::vector<uint8_t> data;
  size_t consumed = 0;  // stream bytes up to the end mark
  // Unpacked in place, the output (starting at offset `outputAt` of a
  // buffer) runs behind the stream still unread; the stream must start at
  // least this far into the buffer so that no byte is written over it.
  size_t streamAtLeast = 0;
};

// What unpack.S does, with its 16-bit pointer arithmetic checked: the
// output starts at offset outputAt of its segment.
Unpacked Decompress(const std::vector<uint8_t>& stream, size_t outputAt);

}  // namespace pack

#endif
