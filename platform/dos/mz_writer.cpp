// Host tool: turns the flat image that ld writes into a DOS MZ executable.
// The image starts with the layout record of start.S, so nothing else is
// needed: no relocations (the start-up computes DS), SS:SP on the stack at
// the end of the data segment, and exactly the memory the program needs.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/dos/layout.h"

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: mz_writer IMAGE EXE");
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (image.size() < LAYOUT_SIZE || std::memcmp(image.data(), LAYOUT_MAGIC, 4) != 0)
    return Fail("no layout record at the image start");
  uint32_t codeParas = Word(image, LAYOUT_CODE_PARAS), dataImage = Word(image, LAYOUT_DATA_IMAGE),
           dataMemory = Word(image, LAYOUT_STACK_TOP), entry = Word(image, LAYOUT_ENTRY);
  if (image.size() != codeParas * 16 + dataImage) return Fail("image size does not match its layout record");
  if (dataMemory < dataImage || dataMemory > 0xFFF0) return Fail("bad data segment size");

  const uint32_t kHeader = 32;
  uint32_t fileSize = kHeader + static_cast<uint32_t>(image.size());
  uint32_t extraParas = (dataMemory - dataImage + 15) / 16;
  uint8_t h[kHeader] = {'M', 'Z'};
  PutWord(h + 0x02, fileSize % 512);
  PutWord(h + 0x04, (fileSize + 511) / 512);
  PutWord(h + 0x06, 0);               // relocations
  PutWord(h + 0x08, kHeader / 16);    // header paragraphs
  PutWord(h + 0x0A, extraParas);      // minimum beyond the image
  PutWord(h + 0x0C, extraParas);      // and no more: the rest stays free
  PutWord(h + 0x0E, codeParas);       // SS, relative to the image
  PutWord(h + 0x10, dataMemory);      // SP
  PutWord(h + 0x14, entry);           // IP
  PutWord(h + 0x16, 0);               // CS
  PutWord(h + 0x18, 0x1C);            // relocation table (empty)

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(h), kHeader);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  if (!out) return Fail("cannot write the executable");
  return 0;
}
