#pragma once
// What the fuzz targets of the tile-layer reader, the bitmap-font
// description reader and the configuration do with one input; shared with
// the unit test that replays the built files through them. Each returns
// normally for any input: a refused file ends in the reader's own error,
// which is caught; a crash, a sanitizer report or any other exception is a
// fault.
#include <cstddef>
#include <cstdint>

namespace filefuzz {

// A scene's tile-layer file (".scn"). The first byte chooses the layer
// count (0 to 7) and the scene size among a few real ones; the rest is the file.
void exerciseScn(const std::uint8_t* data, std::size_t size);

// A bitmap-font description (".fnt", AngelCode XML) over a 64 x 64 image,
// then measured and laid out.
void exerciseFnt(const std::uint8_t* data, std::size_t size);

// The game configuration (JSON), applied as at start-up, then reset.
void exerciseConfig(const std::uint8_t* data, std::size_t size);

}  // namespace filefuzz
