#pragma once
// What the reader's fuzz target does with one input; shared with the unit
// test that replays the saved corpus.
#include <cstddef>
#include <cstdint>

namespace mbsfuzz {

// Reads `data` as a game-data file and walks everything reachable, through
// the dump and through the behaviour and attribute readers. Returns normally
// for any input: a broken file gives an MbsError, which is caught; anything
// else (a crash, a sanitizer report, another exception) is a fault.
void exerciseReader(const std::uint8_t* data, std::size_t size);

}  // namespace mbsfuzz
