// The syringe gauge drawn: on board 0 at a known score the column shows
// orange up to the score and yellow up to the red-token part, over the
// gauge's art, on the offscreen backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "behavior/Script.h"
#include "engine/ApplicationMain.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "platform/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/Renderer.h"
#include "scripts/GameClasses.h"
#include "scripts/common/GameTools.h"
#include "support/GameRun.h"
#include "support/SaveStoreFolder.h"

namespace velmora::testing {
namespace {

constexpr int BOARD_0 = 140;
constexpr double GAUGE_X = 501, GAUGE_Y = 36;

class SyringeGaugePixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldDir = std::filesystem::current_path();
        game::registerGameClasses();
        run.emplace(TOVAKI_RUN_DIR, "offscreen", 16);
    }
    void TearDown() override {
        if (HasFailure() && last) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            last->savePNG(oldDir / (std::string(info->test_suite_name()) + "." + info->name() + ".actual.png"));
        }
        run.reset();
    }
    std::shared_ptr<platform::display::BitmapData> frames(int n) {
        for (int i = 0; i < n; ++i) run->frame(Engine::STEP_SIZE_DEFAULT);
        last = ApplicationMain::app->renderer()->readPixels();
        return last;
    }

    SaveStoreFolder store;
    std::filesystem::path oldDir;
    std::optional<GameRun> run;
    std::shared_ptr<platform::display::BitmapData> last;
};

TEST_F(SyringeGaugePixelTest, TheColumnShowsScoreOrangeAndRedTokensYellow) {
    ASSERT_TRUE(Engine::engine);
    Engine::engine->switchScene(BOARD_0);
    for (int i = 0; i < 300 && (!Engine::engine->scene || Engine::engine->scene->ID != BOARD_0); ++i)
        run->frame(Engine::STEP_SIZE_DEFAULT);
    ASSERT_EQ(Engine::engine->scene->ID, BOARD_0);
    frames(30);  // the deal gives the targets: gold 10
    auto* layer = dynamic_cast<Layer*>(Engine::engine->layers.getLayerByName("TILES"));
    Actor* gauge = Script::createRecycledActorOnLayer(Script::getActorType(453), GAUGE_X, GAUGE_Y, layer);
    ASSERT_NE(gauge, nullptr);
    // Score 5 of 10: 60.5 pixels; red tokens 2: 24.2 pixels.
    game::say(gauge, "Syringe_Code", "_customBlock_SetJaugeHeight", {Value(5.0), Value(2.0)});
    auto picture = frames(80);  // past the gauge's fade-in
    const int left = int(GAUGE_X) + 8, right = int(GAUGE_X) + 24;
    const int bottom = int(GAUGE_Y) + 165;
    for (int x : {left, (left + right) / 2, right}) {
        SCOPED_TRACE("x " + std::to_string(x));
        EXPECT_EQ(picture->getPixel(x, bottom - 2), 0xFFFF00u) << "the red-token part";
        EXPECT_EQ(picture->getPixel(x, bottom - 20), 0xFFFF00u);
        EXPECT_EQ(picture->getPixel(x, bottom - 30), 0xFF9900u) << "the rest of the score";
        EXPECT_EQ(picture->getPixel(x, bottom - 58), 0xFF9900u);
        EXPECT_NE(picture->getPixel(x, bottom - 64), 0xFF9900u) << "above the score";
    }
    EXPECT_NE(picture->getPixel(left - 2, bottom - 30), 0xFF9900u) << "left of the column";
    EXPECT_NE(picture->getPixel(right + 2, bottom - 30), 0xFF9900u) << "right of the column";

    // The level's end dims the board under a black veil; the column stays
    // bright above it, with the gauge's texts, while the gauge's art dims.
    const std::uint32_t art = picture->getPixel(int(GAUGE_X) + 2, bottom - 30);
    RegularLayer* veil = Engine::engine->layers.getLayerByName("black", false);
    ASSERT_NE(veil, nullptr);
    veil->setAlpha(0.8);
    auto dimmed = frames(2);
    for (int x : {left, right}) {
        SCOPED_TRACE("under the veil, x " + std::to_string(x));
        EXPECT_EQ(dimmed->getPixel(x, bottom - 2), 0xFFFF00u);
        EXPECT_EQ(dimmed->getPixel(x, bottom - 30), 0xFF9900u);
    }
    const auto green = [](std::uint32_t c) { return (c >> 8) & 0xFF; };
    EXPECT_LT(green(dimmed->getPixel(int(GAUGE_X) + 2, bottom - 30)), green(art)) << "the gauge's art dims";
}

}  // namespace
}  // namespace velmora::testing
