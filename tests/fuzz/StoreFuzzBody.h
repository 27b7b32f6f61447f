#pragma once
// What the save-store reader's fuzz target does with one input; shared with
// the unit test that replays the saved corpus.
#include <cstddef>
#include <cstdint>

namespace storefuzz {

// Reads `data` as a save-store file, decodes every field, and checks that
// each decoded value saves and reads back the same. Returns normally for any
// input: a damaged store or field is refused with its error, which is caught;
// anything else (a crash, a sanitizer report, a value that does not read
// back) is a fault and aborts.
void exerciseStoreReader(const std::uint8_t* data, std::size_t size);

}  // namespace storefuzz
