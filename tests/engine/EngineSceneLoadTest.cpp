// Writer-made two-scene data played from scene to scene on the headless engine.
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include "mbs/MbsWriter.h"
#include "models/GameModel.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "models/scene/TileLayer.h"
#include "platform/display/Sprite.h"
#include "support/EngineHarness.h"
#include "support/MemoryAssets.h"

using namespace velmora;
using tools::MbsWriter;

namespace {

// Builds the bytes of a scene file for the test. Each layer takes its loop index as id, order and
// the number in its name, so a scene with three layers has the ids 0, 1 and 2, and the layer with
// ID 1 is the middle one the test looks for.
std::vector<std::uint8_t> sceneFile(int id, int layers) {
    MbsWriter w;
    auto s = w.record("MbsScene");
    s.set("id", id).set("name", "S" + std::to_string(id)).set("width", 1280).set("height", 960);
    s.set("tileWidth", 32).set("tileHeight", 32).set("eventSnippetID", -1).set("depth", 1);
    for (int i = 0; i < layers; ++i)
        s.list("layers").add(w.record("MbsInteractiveLayer").set("id", i).set("name", "L" + std::to_string(i))
                                 .set("order", i).set("opacity", 100).set("scrollFactorX", 1.0).set("scrollFactorY", 1.0));
    w.setRoot(s);
    return w.finish();
}

}  // namespace

TEST(EngineSceneLoadTest, ScenesLoadSwitchAndTearDownThroughTheEngine) {
    velmora::testing::EngineHarness::Options o;
    o.start = false;
    o.initSceneID = 1;
    o.sceneIDs = {1, 2};
    velmora::testing::EngineHarness h(o);
    // Both files must be in the assets before start(), because the engine loads its initial scene
    // while it begins.
    h.assets->addBytes("assets/data/scene-1.mbs", sceneFile(1, 3));
    h.assets->addBytes("assets/data/scene-2.mbs", sceneFile(2, 1));
    Engine& e = h.start();
    ASSERT_TRUE(e.scene);
    EXPECT_EQ(e.scene->ID, 1);
    EXPECT_EQ(e.master->numChildren(), 3);
    EXPECT_EQ(Engine::sceneWidth, 1280);
    EXPECT_EQ(e.layers.middleLayer->ID, 1);

    e.moveCamera(700, 500);
    Layer* top = e.layers.topLayer;
    top->overlay->graphics().drawRect(0, 0, 5, 5);
    h.frame(16);
    // The layers were written with a scroll factor of 1, so the layer moves by the full camera
    // distance, in the opposite direction.
    EXPECT_EQ(top->x(), -Engine::cameraX);
    EXPECT_TRUE(top->overlay->graphics().empty()) << "last frame's drawing stays on the overlay";

    e.switchScene(2);
    h.frame(16);
    ASSERT_TRUE(e.scene);
    EXPECT_EQ(e.scene->ID, 2);
    EXPECT_EQ(e.master->numChildren(), 1);
    EXPECT_TRUE(GameModel::instance->scenes[1]->layers.empty());  // the old scene was unloaded
    EXPECT_EQ(Engine::cameraX, 0);

    // The id 99 is not in sceneIDs, so the engine falls back to initSceneID. Scene 1 was unloaded
    // by the first switch, so this also proves that an unloaded scene can be entered again.
    e.switchScene(99);  // no such scene: the initial one
    h.frame(16);
    EXPECT_EQ(e.scene->ID, 1);
}
