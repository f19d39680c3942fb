// One run of the field editor decoded from arbitrary bytes, with its
// invariants checked after every key: the fuzz target's body, also replayed
// by the normal tests. The bytes give the field's place, width, maximum
// length, cursor bytes, type text, start text, Insert state and the keys.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vt {

// The first broken invariant, or an empty text when all held. Runs on a
// simulated PC of its own, kept between calls.
std::string CheckEditorRun(const uint8_t* data, size_t size);

// Keys handled by the runs so far.
uint64_t EditorKeysChecked();

}  // namespace vt
