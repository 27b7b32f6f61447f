// The layer manager on a board: the sky layer follows the infection ratio
// band by band once the intro is dismissed, the shadow layer pulses at
// random, and a layer name the scene lacks fades nothing at all.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/scene/RegularLayer.h"
#include "scripts/board/BoardBackdrop.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"
#include "../SceneBehaviorAttach.h"

namespace velmora::testing {
namespace {

constexpr int BOARD = 141;
constexpr int LAYER_MANAGER = 232;

// Throws on a missing layer, so a renamed one fails the test with its name in the message instead
// of a null dereference.
RegularLayer& layer(const std::string& name) {
    RegularLayer* l = Script::engine->layers.getLayerByName(name, false);
    if (!l) throw std::logic_error("the board has no layer " + name);
    return *l;
}
// Where the layer's fade heads; nullopt when it was never faded.
std::optional<double> fadeTarget(const std::string& name) {
    RegularLayer& l = layer(name);
    if (!l.alphaTween) return std::nullopt;
    // The end value, not the current alpha, shows what was decided without waiting for the fade to
    // finish.
    return l.alphaTween->endValue;
}
RegularLayer& topLayer() { return *dynamic_cast<RegularLayer*>(Script::engine->layers.topLayer); }

class BoardBackdropTest : public ::testing::Test {
protected:
    void start(const std::string& sceneFade) {
        ASSERT_TRUE(game.gotoScene(BOARD));
        // Two starts in one game each expect a single trace line, so nothing logged for the
        // earlier name may remain.
        game.clear();
        attachSceneBehavior(LAYER_MANAGER, {{"sceneFade", Value(sceneFade)}, {"RandomFadingLayer", Value("backShadow")}});
    }
    void dismissIntro() { game::shoutToScene("_customEvent_ButtonOk"); }

    GameDriver game;
};

TEST(BoardBackdropBands, TheFadedLayersAlphaFallsBandByBand) {
    struct Case {
        Value ratio;
        double alpha;
    };
    // Each limit belongs to the band above it: 0.19 still gives 1, while 0.2 already gives 0.5. A
    // ratio held as text is not read as a number: "0.8" gives 1, where the number 0.8 would give
    // 0.
    const Case cases[] = {{Value(), 1},     {Value(0.0), 1},   {Value(0.19), 1}, {Value(0.2), 0.5},
                          {Value(0.39), 0.5}, {Value(0.4), 0.25}, {Value(0.45), 0.25}, {Value(0.75), 0},
                          {Value(1.0), 0},  {Value("0.8"), 1}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(game::BoardBackdrop::alphaForRatio(c.ratio), c.alpha) << c.ratio.toString();
}

TEST_F(BoardBackdropTest, TheSkyFollowsTheRatioOnlyAfterTheIntro) {
    start("Bleu");
    // 0.8 would send the layer to 0, so the absence of a fade can only come from the undismissed
    // intro.
    game.setAttribute("InfectionRatio", Value(0.8));
    game.runFor(200);
    EXPECT_EQ(fadeTarget("Bleu"), std::nullopt) << "before the OK button the layer keeps its alpha";

    dismissIntro();
    // One ratio from each band, with targets 0.5, 0.25 and 0, then 0.1 to check that the layer
    // also comes back to 1. A single step must be enough to retarget the fade.
    for (double ratio : {0.2, 0.4, 0.75, 0.1}) {
        game.setAttribute("InfectionRatio", Value(ratio));
        game.step();
        EXPECT_EQ(fadeTarget("Bleu"), game::BoardBackdrop::alphaForRatio(Value(ratio))) << ratio;
        EXPECT_EQ(layer("Bleu").alphaTween->duration, 100);
    }
    game.setAttribute("InfectionRatio", Value());
    game.step();
    EXPECT_EQ(fadeTarget("Bleu"), 1.0) << "a missing ratio shows the layer fully";
}

TEST_F(BoardBackdropTest, TheEndOfTheBoardSetsTheEndLook) {
    start("Bleu");
    dismissIntro();
    // A ratio of 0.5 heads for 0.25, a value neither ending uses, so the 0 and the 1 below can
    // only come from the shouts.
    game.setAttribute("InfectionRatio", Value(0.5));
    game.step();
    game::shoutToScene("_customEvent_Looser");
    EXPECT_EQ(fadeTarget("Bleu"), 0.0);
    // Long enough for the fade of 100 to end and for a ratio still in charge to pull the alpha
    // back to 0.25.
    game.runFor(300);
    EXPECT_DOUBLE_EQ(layer("Bleu").alpha(), 0) << "the ratio no longer drives the layer";
    game::shoutToScene("_customEvent_Victory");
    game.runFor(300);
    EXPECT_DOUBLE_EQ(layer("Bleu").alpha(), 1);
}

TEST_F(BoardBackdropTest, AnEmptyOrUnknownLayerNameFadesNoLayer) {
    for (const std::string name : {"", "Nowhere"}) {
        SCOPED_TRACE("\"" + name + "\"");
        start(name);
        // Taken before the intro goes, so that whatever state the scene itself gave the top layer
        // is not blamed on the manager.
        const double topAlpha = topLayer().alpha();
        const bool topFaded = topLayer().alphaTween != nullptr;
        dismissIntro();
        // This ratio asks for alpha 0, so a fade that fell back on the top layer would show in its
        // alpha.
        game.setAttribute("InfectionRatio", Value(0.8));
        game.runFor(300);
        game::shoutToScene("_customEvent_Looser");
        game.runFor(100);
        EXPECT_DOUBLE_EQ(topLayer().alpha(), topAlpha) << "the top layer holds the interface";
        EXPECT_EQ(topLayer().alphaTween != nullptr, topFaded);
        int traces = 0;
        for (const auto& line : game.traces().lines)
            if (line.text.find("LayerManager:") != std::string::npos) ++traces;
        EXPECT_EQ(traces, 1) << "one trace for the missing layer, not one per step";
        EXPECT_FALSE(game.traced("Assuming top layer"));
    }
}

TEST_F(BoardBackdropTest, TheShadowLayerPulsesAtRandomForTheWholeScene) {
    start("Bleu");
    // No intro was dismissed and no step run: the first pulse starts with the behavior.
    ASSERT_TRUE(fadeTarget("backShadow"));
    EXPECT_GE(*fadeTarget("backShadow"), 0.6);
    EXPECT_EQ(layer("backShadow").alphaTween->duration, 4000);
    for (int pulse = 0; pulse < 6; ++pulse) {
        // As long as one fade, so each pass reads a later pulse's target.
        game.runFor(4000);
        const double target = *fadeTarget("backShadow");
        EXPECT_GE(target, 0.3);
        EXPECT_LE(target, 1.0);
        // The tolerance is for binary fractions: 0.57 * 100 comes out just below 57.
        EXPECT_NEAR(target * 100, std::round(target * 100), 1e-9) << "whole percents";
    }
}

}  // namespace
}  // namespace velmora::testing
