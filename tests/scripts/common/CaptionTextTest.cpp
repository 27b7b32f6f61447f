// The caption text actor: its one style, and its removal.
#include <gtest/gtest.h>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "models/resource/Font.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

// Creates a caption actor on scene 140 and drives it by sending named messages to its Text_Code
// behavior. The first test reads the style and text back from the label. The second follows the
// removal on the game's clock, which the driver's run and wait calls advance.
constexpr int CAPTION = 219;

TEST(CaptionTextTest, ACaptionIsCentredAndWrappedInItsFont) {
    GameDriver::Options options;
    options.startScene = 140;
    GameDriver game(options);
    Actor* caption = Script::createRecycledActor(Script::getActorType(CAPTION), 100, 100, 0);
    ASSERT_NE(caption, nullptr);
    ASSERT_TRUE(caption->label);
    ASSERT_NE(caption->label->get_velmoraFont(), nullptr);
    EXPECT_EQ(caption->label->get_velmoraFont()->ID, 439);
    EXPECT_EQ(caption->label->get_alignment(), 3);
    // The label's width is in scaled pixels, cut to an integer: a SCALE of 1.5 would give 210.
    EXPECT_EQ(caption->label->getFieldWidth(), static_cast<int>(140 * Engine::SCALE));
    game::say(caption, "Text_Code", "_customBlock_SetText", {Value("Get ready!")});
    EXPECT_EQ(caption->label->get_text(), "Get ready!");
}

TEST(CaptionTextTest, DieFadesOutAndRecyclesAfter600MsWhateverComesMeanwhile) {
    GameDriver::Options options;
    options.startScene = 140;
    GameDriver game(options);
    Actor* caption = Script::createRecycledActor(Script::getActorType(CAPTION), 100, 100, 0);
    ASSERT_NE(caption, nullptr);
    game::ActorHandle handle(caption);
    const int start = game.nowMs();
    game::say(caption, "Text_Code", "_customBlock_Die");
    game.runFor(100);
    // Sent about 100 ms into the fade. If new text restarted the removal, it would fall near 700
    // ms and the handle would still answer at 620.
    game::say(caption, "Text_Code", "_customBlock_SetText", {Value("late")});
    EXPECT_EQ(caption->label->get_text(), "late");
    game.waitUntil([&] { return game.nowMs() - start >= 510; });
    EXPECT_EQ(caption->alpha(), 0.0) << "invisible from 0.5 s";
    EXPECT_TRUE(handle);
    game.waitUntil([&] { return game.nowMs() - start >= 620; });
    EXPECT_FALSE(handle) << "recycled 600 ms after the call";
    EXPECT_FALSE(caption->label);
}

}  // namespace
}  // namespace velmora::testing
