// The packer of VELKOR.EXE (platform/dos/pack.h): streams that unpack to
// their data, also in place in one buffer with the stream at the offset the
// packer names, and the checks that make a bad stream fail the build.
#include "platform/dos/pack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Random(size_t n, uint32_t seed) {
  Bytes b(n);
  for (auto& c : b) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    c = static_cast<uint8_t>(seed);
  }
  return b;
}

struct Fixture {
  const char* name;
  Bytes data;
  size_t atMost;  // stream bytes
};

std::vector<Fixture> Fixtures() {
  Bytes far = Random(40000, 7);
  for (size_t i = 0x8000; i < far.size(); ++i) far[i] = far[i - 0x8000];  // the farthest a match reaches
  Bytes beyond = Random(40000, 8);
  for (size_t i = 0x8001; i < beyond.size(); ++i) beyond[i] = beyond[i - 0x8001];  // one farther
  Bytes text;
  for (int i = 0; i < 3000; ++i) {
    std::string line = "Zeile " + std::to_string(i % 97) + ": Speicher frei\r\n";
    text.insert(text.end(), line.begin(), line.end());
  }
  return {
      {"Empty", {}, 2},
      {"OneByte", {0x9C}, 4},
      {"Zeros", Bytes(100000, 0), 60},  // longer than one match
      {"Incompressible", Random(70000, 1), 70000 * 9 / 8 + 4},
      {"FarMatch", far, 0x8000 * 9 / 8 + 100},
      {"BeyondTheWindow", beyond, 40000 * 9 / 8 + 4},
      {"Text", text, 3000},
  };
}

TEST(Pack, StreamsUnpackToTheirDataAndStaySmall) {
  for (const Fixture& f : Fixtures()) {
    Bytes stream = pack::Compress(f.data.data(), f.data.size());
    pack::Unpacked u = pack::Decompress(stream, 16);
    ASSERT_TRUE(u.ok) << f.name << ": " << u.error;
    EXPECT_TRUE(u.data == f.data) << f.name;
    EXPECT_EQ(u.consumed, stream.size()) << f.name;
    EXPECT_LE(stream.size(), f.atMost) << f.name;
  }
}

// Unpacks with the stream at `at` of the buffer the output goes into from
// offset 16 on, as unpack.S does it.
Bytes UnpackInPlace(const Bytes& stream, size_t at, size_t size) {
  Bytes buffer(std::max(at + stream.size(), 16 + size));
  std::copy(stream.begin(), stream.end(), buffer.begin() + static_cast<long>(at));
  size_t in = at, out = 16;
  unsigned bits = 0, left = 0;
  auto bit = [&] {
    if (left == 0) {
      bits = buffer[in++];
      left = 8;
    }
    return bits >> --left & 1;
  };
  auto gamma = [&] {
    unsigned n = 1;
    while (bit()) n = 2 * n + bit();
    return n;
  };
  while (out < 16 + size) {
    if (bit()) {
      buffer[out++] = buffer[in++];
      continue;
    }
    unsigned distance = (gamma() - 1) << 8;
    distance |= buffer[in++];
    for (unsigned length = gamma() + 1; length > 0 && distance; --length, ++out) buffer[out] = buffer[out - distance];
  }
  return Bytes(buffer.begin() + 16, buffer.begin() + 16 + static_cast<long>(size));
}

TEST(Pack, UnpacksInPlaceWithTheStreamWhereThePackerSaysAndNotLower) {
  for (const Fixture& f : Fixtures()) {
    Bytes stream = pack::Compress(f.data.data(), f.data.size());
    pack::Unpacked u = pack::Decompress(stream, 16);
    ASSERT_TRUE(u.ok) << f.name;
    EXPECT_TRUE(UnpackInPlace(stream, u.streamAtLeast, f.data.size()) == f.data) << f.name;
  }
  // Data that packs well before its end: the output runs ahead, and with
  // the stream one byte lower it overtakes bytes still unread.
  Bytes data = Random(3000, 3), zeros(30000, 0), tail = Random(3000, 4);
  data.insert(data.end(), zeros.begin(), zeros.end());
  data.insert(data.end(), tail.begin(), tail.end());
  Bytes stream = pack::Compress(data.data(), data.size());
  size_t at = pack::Decompress(stream, 16).streamAtLeast;
  EXPECT_GT(at, 16u + 25000);
  EXPECT_TRUE(UnpackInPlace(stream, at, data.size()) == data);
  EXPECT_FALSE(UnpackInPlace(stream, at - 1, data.size()) == data);
}

TEST(Pack, DecompressRefusesBrokenStreams) {
  Bytes data = Random(300, 5);
  data.insert(data.end(), data.begin(), data.begin() + 100);
  Bytes stream = pack::Compress(data.data(), data.size());
  ASSERT_TRUE(pack::Decompress(stream, 16).ok);
  struct Case {
    const char* name;
    Bytes stream;
  };
  const Case cases[] = {
      {"cut before its end mark", Bytes(stream.begin(), stream.end() - 1)},
      {"empty", {}},
      // Match (bit 0), gamma 1, distance 5, before any output.
      {"a match before the output's start", {0x00, 0x05, 0x00}},
  };
  for (const Case& c : cases) EXPECT_FALSE(pack::Decompress(c.stream, 16).ok) << c.name;
}

}  // namespace
