// Text on an actor's label with a game font: Labels::setText lays the text
// out again and takes the font's spacings, alternating two texts so that
// every call changes the label.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "engine/Labels.h"
#include "models/actor/Actor.h"
#include "models/resource/ActorType.h"
#include "models/resource/Animation.h"
#include "models/resource/Font.h"
#include "models/resource/Resource.h"
#include "models/resource/Sprite.h"
#include "support/BareEngine.h"
#include "support/MemoryAssets.h"
#include "support/TestLayer.h"
#include "utils/motion/TweenManager.h"
#include "support/DataInMemory.h"

namespace {

using namespace velmora;

// A 16-glyph description like the game's own fonts (with "lspace", so a bitmap font).
std::string description() {
    std::string chars;
    // Codes 65 to 80 are the letters A to P, in cells 8 px apart. The last starts at x = 120 and
    // is 7 wide, so it ends at 127, inside the 128 px bitmap made below.
    for (int i = 0; i < 16; ++i)
        chars += "<char id=\"" + std::to_string(65 + i) + "\" x=\"" + std::to_string(i * 8) +
                 "\" y=\"0\" width=\"7\" height=\"12\" xoffset=\"0\" yoffset=\"1\" xadvance=\"8\"/>\n";
    // The space has no pixels and only advances the pen by 4. It is the 17th entry, which the
    // count in the header below must include.
    chars += "<char id=\"32\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\" xadvance=\"4\"/>\n";
    return "<?xml version=\"1.0\"?>\n<font><info face=\"Bench\" size=\"12\" lspace=\"0\"/>"
           "<common lineHeight=\"14\" base=\"11\"/><chars count=\"17\">" +
           chars + "</chars></font>";
}

void BM_LabelsSetTextWithGameFont(benchmark::State& state) {
    Engine::SCALE = 1;
    Engine::screenWidth = 640;
    Engine::screenHeight = 480;
    Engine::sceneWidth = Engine::sceneHeight = 2000;
    test::MemoryAssets assets;
    // Description and bitmap are both served from memory, so no disk access enters the figures.
    assets.addText("assets/graphics/1x/font-12.fnt", description());
    assets.addImage("assets/graphics/1x/font-12.png", platform::display::BitmapData(128, 16, true, 0xFFFFFFFF));
    Sprite sprite(1, -1, "Card", 0, true);
    sprite.animations[0] = std::make_unique<Animation>(0, "idle", &sprite, std::map<int, Hitbox>{{0, Hitbox(16, 16)}},
                                                       std::map<int, FixtureDef>{}, true, false, 16, 16, 8.0, 8.0,
                                                       std::vector<int>{100}, 1, 1, 1);
    velmora::testing::dataWith({&sprite}, assets);
    Font font(12, 0, "Bench", false);
    font.loadGraphics();

    ActorType type(2, -1, "Card", 3, 1, {}, BodyDef{}, PhysicsMode::SIMPLE_PHYSICS, true, true, true);
    {
        // This inner block makes the engine, layers and registry go away before the static state
        // is reset below, while the type, font and sprite declared outside it outlive the actor
        // that uses them.
        testing::BareEngine engine;
        testing::TestLayer layer{1, "Layer", 0};
        ActorRegistry registry(engine);
        registry.addGroup(3, "Actors");
        testing::TestLayers layers;
        layers.add(layer);
        registry.setLayers(&layers);
        Actor* actor = registry.createActorOfType(&type, 10, 10, 1);
        Labels::create(actor);
        Labels::setFont(actor, &font);
        // Both texts hold the letters A to J and two spaces, and only the places of the spaces
        // differ. By the advances above each is 10 * 8 + 2 * 4 = 88 wide, so the two calls have
        // like work to do. A letter beyond P would have no glyph in this font.
        const std::string texts[2] = {"ABC DEF GHIJ", "ABCD EFG HIJ"};
        int i = 0;
        // The lowest bit of i picks texts 0, 1, 0, 1 and so on, so no call repeats the text before
        // it.
        for (auto _ : state) Labels::setText(actor, texts[i++ & 1]);
        // A plain total, not divided by the iterations: if it grows with their number, setText is
        // going back to the font's description instead of using what loadGraphics read.
        state.counters["asset reads"] = static_cast<double>(assets.requests["assets/graphics/1x/font-12.fnt"]);
    }
    TweenManager::resetStatics();
    Actor::resetStatics();
    Data::resetStatics();
}
BENCHMARK(BM_LabelsSetTextWithGameFont);

}  // namespace

BENCHMARK_MAIN();
