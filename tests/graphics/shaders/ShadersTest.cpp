// The shader effects and the engine's shader list without GL (the headless
// backend): every effect is made by name, enabled, disabled and given
// uniforms; chains are collected in order; shader files that are missing
// or broken are traced.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "graphics/shaders/BasicShader.h"
#include "graphics/shaders/CSBShader.h"
#include "graphics/shaders/ExternalShader.h"
#include "graphics/shaders/GLUtil.h"
#include "graphics/shaders/GrainShader.h"
#include "graphics/shaders/HueShader.h"
#include "graphics/shaders/InvertShader.h"
#include "graphics/shaders/PostProcess.h"
#include "graphics/shaders/ScanlineShader.h"
#include "graphics/shaders/ShaderClasses.h"
#include "graphics/shaders/TintShader.h"
#include "models/scene/Layer.h"
#include "platform/display/Sprite.h"
#include "support/EngineHarness.h"
#include "support/MemoryAssets.h"
#include "utils/ClassRegistry.h"

namespace velmora {
namespace {

// The tests make effects by class name or directly, enable them on an engine that runs without GL,
// and read their uniforms back by name. Enabling an effect puts its pass, with those of the
// effects combined before it, into both the engine's shader list and its shader layer, so the two
// are checked together. Messages are checked through the trace recorder, which is cleared before a
// step whose own messages matter; this helper finds a part of a message in any recorded text.
bool hasText(const testing::TraceRecorder& trace, const std::string& part) {
    for (const auto& t : trace.texts())
        if (t.find(part) != std::string::npos) return true;
    return false;
}

class ShadersTest : public ::testing::Test {
protected:
    // make() finds classes by name, so they have to be registered before a test body runs.
    void SetUp() override { registerShaderClasses(); }
    void TearDown() override { GLUtil::resetStatics(); }
    Engine& e() { return h.engine(); }
    std::unique_ptr<BasicShader> make(const std::string& name, std::vector<Value> args = {}) {
        std::unique_ptr<Object> o = ClassRegistry::create(name, Args(args.data(), args.size()));
        // A failed cast returns null and leaves the object with o, which deletes it. On success o
        // lets go before the new pointer takes over, so there is one owner throughout.
        auto* s = dynamic_cast<BasicShader*>(o.get());
        if (!s) return nullptr;
        o.release();
        return std::unique_ptr<BasicShader>(s);
    }
    testing::EngineHarness h;
};

TEST_F(ShadersTest, EveryEffectIsMadeByNameAndKeepsUniformsWithoutGl) {
    EXPECT_FALSE(GLUtil::textureMaxSize.has_value()) << "no GL, no limit";
    const std::vector<std::pair<std::string, std::vector<Value>>> effects = {
        {"ScanlineShader", {}},   {"SepiaShader", {}},   {"GrayscaleShader", {}}, {"InvertShader", {}},
        {"TintShader", {0xFF}},   {"CSBShader", {}},     {"HueShader", {}},       {"BlurShader", {}},
        {"SharpenShader", {}},    {"BloomShader", {}},   {"GrainShader", {}},
        {"InlineShader", {"void main() {}"}},             {"ExternalShader", {"effect.frag"}},
    };
    test::MemoryAssets& assets = *h.assets;
    // ExternalShader is given the bare name "effect.frag" and looks for it under assets/data/, so
    // the text must be there before the loop makes the effect.
    assets.addText("assets/data/effect.frag", "void main() {}");
    for (const auto& [name, args] : effects) {
        SCOPED_TRACE(name);
        auto s = make(name, args);
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->model);
        // Without GL the pass cannot be used, yet enabling still lists it and adds it to the
        // layer, as the next checks show.
        EXPECT_FALSE(s->model->usable());
        s->enable();
        ASSERT_EQ(e().shaders.size(), 1u);
        EXPECT_EQ(e().shaders.passes()[0], s->model);
        EXPECT_EQ(e().shaderLayer->numChildren(), 1);
        s->setProperty("level", 0.25);
        EXPECT_EQ(s->getProperty("level"), 0.25);
        s->setProperty("weights", Value::list({1.0, 2.0}));
        // A list uniform reads back as its first element: {1.0, 2.0} gives 1.
        EXPECT_EQ(s->getProperty("weights"), 1);
        h.frame(16);  // the capture step runs with nothing to draw on
        // Both the list and the layer must be empty again, as the next effect in the table expects
        // to be the only pass.
        s->disable();
        EXPECT_TRUE(e().shaders.empty());
        EXPECT_EQ(e().shaderLayer->numChildren(), 0);
    }
}

TEST_F(ShadersTest, ConstructorsAndSettersSendTheirUniforms) {
    auto scan = make("ScanlineShader");
    EXPECT_EQ(scan->getProperty("scale"), 1);
    testing::TraceRecorder trace;
    // A scale of 0 is refused with a trace and the earlier value of 1 stays. The constructor given
    // 0 ends at 1 as well.
    static_cast<ScanlineShader&>(*scan).setScale(0);
    EXPECT_EQ(scan->getProperty("scale"), 1);
    EXPECT_TRUE(hasText(trace, "scale of 0 is refused"));
    EXPECT_EQ(make("ScanlineShader", {0.0})->getProperty("scale"), 1);

    auto tint = make("TintShader", {0x336699});
    // The colour is split into bytes, each divided by 255: 0x33 is 51, so red is 0.2, with green
    // 0.4 and blue 0.6.
    EXPECT_DOUBLE_EQ(tint->getProperty("red"), 0x33 / 255.0);
    EXPECT_DOUBLE_EQ(tint->getProperty("green"), 0x66 / 255.0);
    EXPECT_DOUBLE_EQ(tint->getProperty("blue"), 0x99 / 255.0);
    EXPECT_EQ(tint->getProperty("amount"), 1);

    struct Csb {
        const char* property;
        double contrast, brightness, saturation;
    };
    // The named property takes the given 0.3 and the other two stay at 1. A name that is not
    // known, such as "other", falls through to brightness.
    for (const Csb& c : {Csb{"contrast", 0.3, 1, 1}, Csb{"saturation", 1, 1, 0.3}, Csb{"brightness", 1, 0.3, 1},
                         Csb{"other", 1, 0.3, 1}}) {
        SCOPED_TRACE(c.property);
        auto s = CSBShader::create(c.property, 0.3);
        EXPECT_EQ(s->getProperty("contrast"), c.contrast);
        EXPECT_EQ(s->getProperty("brightness"), c.brightness);
        EXPECT_EQ(s->getProperty("saturation"), c.saturation);
    }

    // The angle is taken in degrees unless the second argument is false, and is kept in radians:
    // 180 degrees and pi give the same uniform.
    HueShader degrees(180), radians(std::numbers::pi, false);
    EXPECT_DOUBLE_EQ(degrees.getProperty("hue"), radians.getProperty("hue"));
    auto byName = make("HueShader", {90.0});
    EXPECT_DOUBLE_EQ(byName->getProperty("hue"), std::numbers::pi / 2);

    EXPECT_EQ(make("GrainShader")->getProperty("colored"), 0);
    EXPECT_EQ(make("GrainShader", {0.1, true})->getProperty("colored"), 1);
    auto bloom = make("BloomShader");
    const std::pair<const char*, double> bloomDefaults[] = {
        {"currPixelWeight", 0.25}, {"neighborPixelWeight", 0.004}, {"sampleX", 4},
        {"sampleY", 3},            {"lowThreshold", 0.4},          {"mediumThreshold", 0.6},
        {"lowMultiplier", 0.012},  {"mediumMultiplier", 0.009},    {"highMultiplier", 0.0075}};
    for (auto [name, value] : bloomDefaults) EXPECT_EQ(bloom->getProperty(name), value) << name;
    auto blur = make("BlurShader");
    EXPECT_EQ(blur->getProperty("radius"), 2);
    EXPECT_EQ(blur->getProperty("dirx"), 1);
    // By name, through the class record.
    ClassRegistry::find("TintShader")->invoke(*tint, "setAmount", std::vector<Value>{Value(0.5)});
    EXPECT_EQ(tint->getProperty("amount"), 0.5);
}

TEST_F(ShadersTest, TweenedUniformsMoveWithTheStepsAndUnsetOnesDoNothing) {
    TintShader tint(0, 0);
    tint.tweenProperty("amount", 1, 0.1);
    // A uniform that was never set reads as -1, and tweening it neither creates it nor fails.
    tint.tweenProperty("nosuch", 1, 0.1);
    EXPECT_EQ(tint.getProperty("nosuch"), -1);
    h.run(50, 10);
    EXPECT_GT(tint.getProperty("amount"), 0);
    EXPECT_LT(tint.getProperty("amount"), 1);
    // The first run ends inside the tween, with the amount between 0 and 1. This one goes past its
    // end, and the amount must stop at exactly 1 instead of running over.
    h.run(100, 10);
    EXPECT_EQ(tint.getProperty("amount"), 1);
}

TEST_F(ShadersTest, EnablingTheLastOfAChainCollectsItsPassesFirstToLast) {
    InvertShader a, b, c;
    // combine() returns its argument, so the second call links c after b, not after a. Each effect
    // knows the one before it, which is why enabling c brings in all three.
    a.combine(&b)->combine(&c);
    c.enable();
    ASSERT_EQ(e().shaders.size(), 3u);
    EXPECT_EQ(e().shaders.passes()[0], a.model);
    EXPECT_EQ(e().shaders.passes()[1], b.model);
    EXPECT_EQ(e().shaders.passes()[2], c.model);
    EXPECT_EQ(e().shaderLayer->getChildIndex(c.model.get()), 2);

    // Another effect over it: the chain goes first, said in the trace.
    h.trace.clear();
    InvertShader other;
    other.enable();
    // The new effect replaces the old chain instead of joining it: one pass is left, not four.
    ASSERT_EQ(e().shaders.size(), 1u);
    EXPECT_EQ(e().shaderLayer->numChildren(), 1);
    ASSERT_EQ(h.trace.lines.size(), 1u);
    EXPECT_EQ(h.trace.lines[0].text, "Enabling a shader over an existing shader. Clearing existing shader first.");
    EXPECT_EQ(h.trace.lines[0].pos.method, "addShader");
    // Once cleared, the list still exists: the next enable says so again.
    other.disable();
    h.trace.clear();
    a.enable();
    EXPECT_TRUE(h.trace.contains("Enabling a shader over an existing shader. Clearing existing shader first."));
    EXPECT_EQ(e().shaders.size(), 1u) << "a alone: the effects after it stay out";

    // A circle of combined effects ends where it meets itself.
    b.combine(&a);
    h.trace.clear();
    b.enable();
    EXPECT_EQ(e().shaders.size(), 2u);
    EXPECT_TRUE(hasText(h.trace, "Shader chain stops"));
    // Since the argument is what comes back, a null one gives null and cannot be chained further.
    EXPECT_EQ(a.combine(nullptr), nullptr);
}

TEST_F(ShadersTest, TheHudToggleSwapsTheShaderLayerWithTheHud) {
    auto& root = *e().root;
    const int shaderAt = root.getChildIndex(e().shaderLayer.get()), hudAt = root.getChildIndex(e().hudLayer.get());
    // The swap is only worth checking if the layers start apart. A higher index is drawn later, so
    // the shader layer begins above the HUD and one toggle puts the HUD on top.
    ASSERT_GT(shaderAt, hudAt);
    e().toggleShadersForHUD();
    EXPECT_EQ(root.getChildIndex(e().shaderLayer.get()), hudAt);
    EXPECT_EQ(root.getChildIndex(e().hudLayer.get()), shaderAt);
    e().toggleShadersForHUD();
    EXPECT_EQ(root.getChildIndex(e().shaderLayer.get()), shaderAt);
}

TEST_F(ShadersTest, MissingAndBrokenShaderFilesAreTracedAndNeverStopTheGame) {
    test::MemoryAssets& assets = *h.assets;
    // The closing tag does not match its opening tag, so this text cannot be parsed as XML. The
    // next one parses but has no fragment element.
    assets.addText("assets/data/notxml.glslx", "<shader><fragment>void main() {}</fragmen>");
    assets.addText("assets/data/nofragment.glslx", "<shader><vertex>void main() {}</vertex></shader>");
    assets.addText("assets/data/fine.glslx", "<shader><fragment>void main() {}</fragment></shader>");
    // This is bait for the last check: if ".glslx" were opened as a file, this text would bring a
    // trace about XML.
    assets.addText(".glslx", "not XML at all");
    const std::pair<const char*, const char*> cases[] = {
        {"missing.glslx", "\"assets/data/missing.glslx\" not found"},
        {"missing.frag", "\"assets/data/missing.frag\" not found"},
        {"notxml.glslx", "\"assets/data/notxml.glslx\" is not XML"},
        {"nofragment.glslx", "\"assets/data/nofragment.glslx\" has no \"fragment\" element"},
    };
    for (auto [name, message] : cases) {
        SCOPED_TRACE(name);
        h.trace.clear();
        ExternalShader s(name);
        EXPECT_TRUE(hasText(h.trace, message));
        // A shader that failed to load still has a model, marked as bypassed, so it can be enabled
        // and a frame can run with it in the list.
        EXPECT_TRUE(s.model->bypassed());
        s.enable();
        h.frame(16);
        // Nothing in the loop disables the effect, yet each turn ends with one pass, because
        // enabling clears what was there before.
        EXPECT_EQ(e().shaders.size(), 1u);
    }
    h.trace.clear();
    ExternalShader fine("fine.glslx");
    EXPECT_TRUE(h.trace.lines.empty());
    // A path of exactly six characters is a fragment text, never a shader file.
    auto six = std::make_shared<PostProcess>(nullptr, ".glslx");
    EXPECT_FALSE(hasText(h.trace, "XML"));
}

}  // namespace
}  // namespace velmora
