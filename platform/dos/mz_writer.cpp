// Host tool: turns the flat image that ld writes into a DOS MZ executable.
// The image starts with the layout record of start.S, so nothing else is
// needed: no relocations (the start-up computes DS), SS:SP on the stack at
// the end of the data segment, and exactly the memory the program needs.
// With --pack the file holds the image compressed behind the unpacker
// (unpack.S describes that layout); the stream is unpacked here once more,
// in place as the unpacker does it, and compared before anything is written.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos/layout.h"
#include "platform/dos/pack.h"

namespace {

uint16_t Word(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

void PutWord(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

int Fail(const char* what) {
  std::fprintf(stderr, "mz_writer: %s\n", what);
  return 1;
}

std::vector<uint8_t> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t Paras(uint32_t bytes) { return (bytes + 15) / 16; }

const uint32_t kUnpackStackParas = 16;  // the unpacker's stack at the block's end
const uint32_t kPatchPoints = 4;        // the offsets behind unpack.S's code

struct Load {
  std::vector<uint8_t> image;  // what DOS loads
  uint32_t memoryParas;        // all the program's memory from the load segment
  uint32_t ss, sp, cs, ip;
};

// The load image of the packed program, or an error.
const char* Pack(const std::vector<uint8_t>& image, std::vector<uint8_t> stub, Load& load) {
  if (stub.size() <= kPatchPoints) return "no unpacker";
  size_t code = stub.size() - kPatchPoints;
  uint32_t stubParas = Paras(static_cast<uint32_t>(code));
  std::vector<uint8_t> stream = pack::Compress(image.data() + LAYOUT_SIZE, image.size() - LAYOUT_SIZE);
  pack::Unpacked check = pack::Decompress(stream, LAYOUT_SIZE);
  if (!check.ok) return check.error;
  if (check.consumed != stream.size() ||
      !std::equal(check.data.begin(), check.data.end(), image.begin() + LAYOUT_SIZE, image.end()) ||
      check.data.size() != image.size() - LAYOUT_SIZE)
    return "the stream does not unpack to the image";
  if (stream.size() > 0xFFF0) return "packed image beyond one segment";

  uint32_t words = static_cast<uint32_t>((stream.size() + 1) / 2), streamParas = Paras(words * 2);
  uint32_t recordParas = Paras(LAYOUT_SIZE), source = recordParas + stubParas;
  // Its place at the top: above the output's reach, not below where it lies.
  uint32_t lowest = std::max<uint32_t>(Paras(static_cast<uint32_t>(check.streamAtLeast)), source);
  load.memoryParas = std::max<uint32_t>(load.memoryParas, lowest + streamParas + stubParas + kUnpackStackParas);
  uint32_t stack = load.memoryParas - kUnpackStackParas, stubAt = stack - stubParas, streamAt = stubAt - streamParas;

  const uint32_t values[kPatchPoints] = {stubAt, source, streamAt - source, words};
  for (uint32_t k = 0; k < kPatchPoints; ++k) {
    size_t at = stub[code + k];
    if (at + 2 > code || Word(stub, at) != 0x1111) return "the unpacker's patch points do not match";
    PutWord(&stub[at], values[k]);
  }
  stub.resize(code);
  stub.resize(stubParas * 16, 0);
  load.image.assign(image.begin(), image.begin() + LAYOUT_SIZE);
  load.image.resize(recordParas * 16, 0);
  load.image.insert(load.image.end(), stub.begin(), stub.end());
  load.image.insert(load.image.end(), stream.begin(), stream.end());
  load.ss = stack;
  load.sp = kUnpackStackParas * 16;
  load.cs = recordParas;
  load.ip = 0;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const char* stubPath = nullptr;
  if (argc == 5 && std::strcmp(argv[1], "--pack") == 0) {
    stubPath = argv[2];
    argv += 2;
    argc -= 2;
  }
  if (argc != 3) return Fail("usage: mz_writer [--pack UNPACKER] IMAGE EXE");
  std::vector<uint8_t> image = ReadAll(argv[1]);
  if (image.size() < LAYOUT_SIZE || std::memcmp(image.data(), LAYOUT_MAGIC, 4) != 0)
    return Fail("no layout record at the image start");
  uint32_t codeParas = Word(image, LAYOUT_CODE_PARAS), dataImage = Word(image, LAYOUT_DATA_IMAGE),
           dataMemory = Word(image, LAYOUT_STACK_TOP), entry = Word(image, LAYOUT_ENTRY);
  if (image.size() != codeParas * 16 + dataImage) return Fail("image size does not match its layout record");
  if (dataMemory < dataImage || dataMemory > 0xFFF0) return Fail("bad data segment size");

  // Unpacked: the image, then .bss and the stack.
  Load load{image, Paras(static_cast<uint32_t>(image.size())) + Paras(dataMemory - dataImage), codeParas,
            dataMemory, 0, entry};
  if (stubPath) {
    const char* error = Pack(image, ReadAll(stubPath), load);
    if (error) return Fail(error);
  }

  const uint32_t kHeader = 32;
  uint32_t fileSize = kHeader + static_cast<uint32_t>(load.image.size());
  uint32_t extraParas = load.memoryParas - Paras(static_cast<uint32_t>(load.image.size()));
  uint8_t h[kHeader] = {'M', 'Z'};
  PutWord(h + 0x02, fileSize % 512);
  PutWord(h + 0x04, (fileSize + 511) / 512);
  PutWord(h + 0x06, 0);               // relocations
  PutWord(h + 0x08, kHeader / 16);    // header paragraphs
  PutWord(h + 0x0A, extraParas);      // minimum beyond the image
  PutWord(h + 0x0C, extraParas);      // and no more: the rest stays free
  PutWord(h + 0x0E, load.ss);         // SS, relative to the image
  PutWord(h + 0x10, load.sp);         // SP
  PutWord(h + 0x14, load.ip);         // IP
  PutWord(h + 0x16, load.cs);         // CS
  PutWord(h + 0x18, 0x1C);            // relocation table (empty)

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(h), kHeader);
  out.write(reinterpret_cast<const char*>(load.image.data()), static_cast<std::streamsize>(load.image.size()));
  if (!out) return Fail("cannot write the executable");
  return 0;
}
