/*
 * Runs one fuzz input through the scene-layer, font or configuration reader and then uses what was
 * loaded. Each body silences the trace log for its own scope and catches just the error type its
 * reader is expected to throw, so another exception still escapes to the fuzzer. The configuration
 * lives in static state, so its body has to reset that before the next input.
 */
#include "fuzz/FileFuzzBodies.h"

#include <pugixml.hpp>

#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/Config.h"
#include "graphics/fonts/BitmapFont.h"
#include "models/scene/ScnReader.h"
#include "models/scene/Tile.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilemap.h"

namespace filefuzz {
namespace {

// The readers trace what they drop; the fuzzer needs no terminal noise.
struct QuietTrace {
    // Installing the silent sink hands back the previous one, which the destructor restores, also
    // on an early return.
    platform::TraceOutput old = platform::setTraceOutput([](std::string_view, const platform::SourcePos&) {});
    ~QuietTrace() { platform::setTraceOutput(old); }
};

}  // namespace

void exerciseScn(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    QuietTrace quiet;
    static constexpr velmora::SceneGeometry sizes[] = {
        {640, 480, 32, 32}, {1280, 960, 32, 32}, {640, 480, 16, 16}, {100, 50, 64, 64}};
    const velmora::SceneGeometry& geometry = sizes[(data[0] >> 3) % 4];
    // The low three bits give the depth and the bits above them the geometry: 0x1D gives depth 5
    // and entry 3, the 100 x 50 scene.
    const int depth = data[0] & 7;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    std::vector<velmora::Tile*> animated;
    try {
        auto layers = velmora::ScnReader::readRawLayers(&bytes, depth, geometry, "fuzz.scn", animated,
                                                        [](int) { return nullptr; });
        (void)layers;
    } catch (const velmora::ScnError&) {
    }
}

void exerciseFnt(const std::uint8_t* data, std::size_t size) {
    QuietTrace quiet;
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size)) return;  // the font loader refuses what pugixml cannot read
    auto image = std::make_shared<platform::display::BitmapData>(64, 64);
    velmora::BitmapFont font;
    try {
        font.loadAngelCode(image, doc);
    } catch (const std::runtime_error&) {
        // a number no image can hold, refused by name
    }
    (void)font.getTextWidth("Ab ~x00e9~x20ac!", 1, 1.5);
    // After a refused load the font is still measured, but the map can be built only over a
    // tileset.
    if (font.getTileset()) {
        platform::display::Tilemap map(64, 64, font.getTileset());
        font.render(map, "Hello ~x00e9", 1.0, 0, 0, 1, 1.0);
    }
}

void exerciseConfig(const std::uint8_t* data, std::size_t size) {
    QuietTrace quiet;
    try {
        velmora::Config::loadFromString(std::string_view(reinterpret_cast<const char*>(data), size), false);
    } catch (const std::runtime_error&) {
    }
    // Also reached after a refused file, so settings applied before the error do not leak into the
    // next input.
    velmora::Config::resetStatics();
}

}  // namespace filefuzz
