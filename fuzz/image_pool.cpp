// Replaces operator new for the fuzz targets. Each run builds a new PC, and a
// fresh megabyte of memory costs more in page faults than the run itself:
// the memory image's block is kept for the next PC. It stays one malloc
// block, so the sanitizer still guards both its ends.
#include <cstdlib>
#include <new>

namespace {
const size_t kImageSize = 1u << 20;
void* image = nullptr;  // the block, while a PC holds it or while it is spare
bool imageInUse = false;
}  // namespace

void* operator new(size_t size) {
  if (size == kImageSize && !imageInUse) {
    if (!image) image = std::malloc(kImageSize);
    if (!image) throw std::bad_alloc();
    imageInUse = true;
    return image;
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  if (p && p == image) {
    imageInUse = false;
    return;
  }
  std::free(p);
}

void operator delete(void* p, size_t) noexcept { operator delete(p); }

void* operator new[](size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }
