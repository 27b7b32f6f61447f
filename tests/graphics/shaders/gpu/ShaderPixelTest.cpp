// What the shader effects do to a known picture, drawn by the renderer on
// the offscreen backend: four quadrants (red, green, blue, grey) under a
// layer that holds the active passes, as the engine's shader layer does.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "graphics/shaders/BloomShader.h"
#include "graphics/shaders/BlurShader.h"
#include "graphics/shaders/CSBShader.h"
#include "graphics/shaders/ExternalShader.h"
#include "graphics/shaders/GLUtil.h"
#include "graphics/shaders/GrainShader.h"
#include "graphics/shaders/GrayscaleShader.h"
#include "graphics/shaders/HueShader.h"
#include "graphics/shaders/InlineShader.h"
#include "graphics/shaders/InvertShader.h"
#include "graphics/shaders/PostProcess.h"
#include "graphics/shaders/ScanlineShader.h"
#include "graphics/shaders/SepiaShader.h"
#include "graphics/shaders/Shader.h"
#include "graphics/shaders/ShaderList.h"
#include "graphics/shaders/SharpenShader.h"
#include "graphics/shaders/TintShader.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/GlState.h"
#include "support/DataInMemory.h"
#include "support/MemoryAssets.h"
#include "support/PixelTest.h"
#include "support/TraceRecorder.h"

namespace velmora {
namespace {

using platform::display::BitmapData;
using testing::PixelTest;

constexpr int S = 64;
// The alpha byte is part of these values because they are compared with pixels read back; SetUp
// masks it off before filling.
constexpr std::uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, GREY = 0xFF808080;

// A point inside each quadrant, away from the edges.
struct Spot {
    int x, y;
    std::uint32_t colour;
};
// Quadrants are 32 pixels wide, so each point is 12 pixels from the nearest edge and an effect
// that samples close neighbours still meets one flat colour.
constexpr Spot SPOTS[] = {{12, 12, RED}, {44, 12, GREEN}, {12, 44, BLUE}, {44, 44, GREY}};

// Clamping lets an expected formula run past 1, as the framebuffer does when it stores a colour.
// Rounding is to the nearest byte: 0.5 gives 127.5 and so 0x80, the byte used in GREY.
std::uint32_t rgb(double r, double g, double b) {
    auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}
// The shift picks the channel of a 0xAARRGGBB value: 16 for red, 8 for green, 0 for blue.
double channel(std::uint32_t c, int shift) { return ((c >> shift) & 0xFF) / 255.0; }

bool hasText(const testing::TraceRecorder& trace, const std::string& part) {
    for (const auto& t : trace.texts())
        if (t.find(part) != std::string::npos) return true;
    return false;
}

// Drives a ShaderList directly: through() replaces the active chain and draws its first frame,
// frame() draws further ones with the chain left as it is. Tests that change a uniform or watch
// time must use frame() for the later pictures, since through() builds the chain again. Derived
// fixtures pass another size, and the quadrants follow it.
class ShaderPixelTest : public PixelTest {
protected:
    explicit ShaderPixelTest(int w = S, int h = S) : PixelTest(w, h, 0x000000) {}
    void SetUp() override {
        Engine::SCALE = 1;
        Engine::screenScaleX = Engine::screenScaleY = 1;
        // The time test counts on this step: at a time scale of 0.5 it adds 8 to uTime in each
        // frame.
        Engine::elapsedTime = 16;
        auto picture = std::make_shared<platform::display::Shape>();
        const int w = stage().stageWidth(), h = stage().stageHeight();
        const std::uint32_t colours[] = {RED, GREEN, BLUE, GREY};
        for (int q = 0; q < 4; ++q) {
            picture->graphics().beginFill(colours[q] & 0xFFFFFF);
            // The low bit of q picks the column and the high one the row: q = 1 is the top right
            // (green), q = 2 the bottom left (blue).
            picture->graphics().drawRect(q % 2 ? w / 2 : 0, q / 2 ? h / 2 : 0, w / 2, h / 2);
            picture->graphics().endFill();
        }
        stage().addChild(picture);
        // Added after the picture, so the layer with the passes is drawn on top of it.
        layer = std::make_shared<platform::display::Sprite>();
        stage().addChild(layer);
    }
    // The list lets go of the layer before the GL statics and the base fixture are torn down. The
    // Engine values are static, so they would otherwise leak into the next test.
    void TearDown() override {
        list.clear(layer.get());
        GLUtil::resetStatics();
        Engine::elapsedTime = 0;
        Engine::screenScaleX = Engine::screenScaleY = 1;
        PixelTest::TearDown();
    }
    // The frame with the chain that ends with `last` active (as enabling it does).
    std::shared_ptr<BitmapData> through(BasicShader& last) {
        // Without this the passes of an earlier call in the same test would still be on the layer.
        list.clear(layer.get());
        list.build(*last.model, *layer);
        return frame();
    }
    // One more frame of the active chain.
    std::shared_ptr<BitmapData> frame() {
        // The capture has to precede the render, because it is this frame's picture that the first
        // pass is to work on.
        list.captureFrame();
        return render();
    }
    // The expectation sees only the colour at the spot itself, so this suits effects that work
    // pixel by pixel or that leave a flat area predictable.
    void expectSpots(const BitmapData& img, std::uint32_t (*expected)(std::uint32_t), int tolerance = 2) {
        for (const Spot& s : SPOTS) EXPECT_TRUE(pixelNear(img, s.x, s.y, expected(s.colour), tolerance));
    }

    std::shared_ptr<platform::display::Sprite> layer;
    ShaderList list;
};

std::uint32_t same(std::uint32_t c) { return c; }
std::uint32_t inverted(std::uint32_t c) { return 0xFF000000u | (~c & 0xFFFFFF); }
// The weights add up to 1, so a grey keeps its value: 128 stays 128.
double luma(std::uint32_t c) { return 0.299 * channel(c, 16) + 0.587 * channel(c, 8) + 0.114 * channel(c, 0); }

TEST_F(ShaderPixelTest, InvertInvertsAndTwoCombinedInvertsGiveThePictureBack) {
    InvertShader once;
    expectSpots(*through(once), inverted);
    InvertShader first, second;
    first.combine(&second);
    auto img = through(second);
    // Two inverts give the same picture as no pass at all, so the size is checked to show that
    // both are really in the chain.
    ASSERT_EQ(list.size(), 2u);
    expectSpots(*img, same);
}

TEST_F(ShaderPixelTest, ColourEffectsGiveTheirFormulaOnEveryQuadrant) {
    // `expected` is a plain function pointer, which the lambdas below can become because they
    // capture nothing.
    struct Case {
        const char* name;
        std::unique_ptr<BasicShader> effect;
        std::uint32_t (*expected)(std::uint32_t);
    };
    Case cases[] = {
        {"tint red at 1", std::make_unique<TintShader>(0xFF0000, 1), [](std::uint32_t) { return RED; }},
        {"tint at 0", std::make_unique<TintShader>(0x00FF00, 0), same},
        {"grayscale", std::make_unique<GrayscaleShader>(),
         [](std::uint32_t c) { return rgb(luma(c), luma(c), luma(c)); }},
        {"sepia", std::make_unique<SepiaShader>(),
         [](std::uint32_t c) {
             // For the grey, each channel is 128 / 255 = 0.502, so the red result is 0.502 *
             // (0.393 + 0.769 + 0.189) = 0.678, or 173.
             const double r = channel(c, 16), g = channel(c, 8), b = channel(c, 0);
             return rgb(0.393 * r + 0.769 * g + 0.189 * b, 0.349 * r + 0.686 * g + 0.168 * b,
                        0.272 * r + 0.534 * g + 0.131 * b);
         }},
        {"CSB defaults", std::make_unique<CSBShader>(), same},
        {"CSB.create saturation 0", CSBShader::create("saturation", 0),
         [](std::uint32_t c) {
             // These weights differ from those in luma(): pure red becomes 54 here, but 76 with
             // the grayscale effect.
             const double i = 0.2125 * channel(c, 16) + 0.7154 * channel(c, 8) + 0.0721 * channel(c, 0);
             return rgb(i, i, i);
         }},
        {"CSB contrast 0", CSBShader::create("contrast", 0), [](std::uint32_t) { return rgb(0.5, 0.5, 0.5); }},
        {"CSB brightness 0.5", CSBShader::create("brightness", 0.5),
         [](std::uint32_t c) { return rgb(channel(c, 16) / 2, channel(c, 8) / 2, channel(c, 0) / 2); }},
        {"hue 0", std::make_unique<HueShader>(0), same},
        {"bloom defaults", std::make_unique<BloomShader>(),
         // 48 samples of weight 0.25: sum = 12 c; red >= 0.6 adds 144 c^2 0.0075, 0.5 grey 144 c^2 0.009.
         [](std::uint32_t c) {
             // The factor follows the red channel, so green and blue take 0.012, the grey 0.009
             // and red 0.0075. Only the grey shows it: 0.502 + 144 * 0.252 * 0.009 = 0.829, or
             // 211, while a full channel passes 1 and is clamped and an empty one stays 0.
             const double k = channel(c, 16) < 0.4 ? 0.012 : channel(c, 16) < 0.6 ? 0.009 : 0.0075;
             auto f = [k](double v) { return v + 144 * v * v * k; };
             return rgb(f(channel(c, 16)), f(channel(c, 8)), f(channel(c, 0)));
         }},
        {"blur inside a quadrant", std::make_unique<BlurShader>(), same},
        {"sharpen inside a quadrant", std::make_unique<SharpenShader>(), same},
        {"grain of amount 0", std::make_unique<GrainShader>(0.0), same},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSpots(*through(*c.effect), c.expected, 3);
    }
    // The spelled-out values.
    auto grey = through(*cases[2].effect);
    // The effect is picked by its index in the table, so a case inserted before the grayscale
    // would break this. The point lies in the blue quadrant, where 0.114 * 255 = 29.07 gives 0x1D.
    EXPECT_TRUE(pixelNear(*grey, 12, 44, 0xFF1D1D1D, 1)) << "pure blue is (29, 29, 29)";
}

TEST_F(ShaderPixelTest, HueTurnsColoursButLeavesGreysGrey) {
    for (double degrees : {90.0, 180.0, 270.0}) {
        SCOPED_TRACE(degrees);
        HueShader hue(degrees);
        auto img = through(hue);
        EXPECT_TRUE(pixelNear(*img, 44, 44, GREY, 2));
        // The wide tolerance of 20 makes this demand a plain change of colour, not a rounding
        // difference.
        EXPECT_FALSE(pixelNear(*img, 12, 12, RED, 20)) << "red is turned";
    }
    // A full turn must end where it began, on the coloured quadrants as well as on the grey.
    HueShader full(360);
    expectSpots(*through(full), same, 3);
}

TEST_F(ShaderPixelTest, BlurSharpenAndGrainWorkAcrossEdges) {
    BlurShader horizontal(4, 1, 0);
    auto img = through(horizontal);
    // Column 31 is the last red one and green starts at 32, so any green found here was carried
    // over by the blur.
    const std::uint32_t edge = img->getPixel32(31, 12);
    EXPECT_GT(channel(edge, 8), 0.05) << "green reaches over the edge: " << PixelTest::hex(edge);
    EXPECT_LT(channel(edge, 16), 0.95);
    // Rows 2 and 20 are both in the upper half but at different distances from the blue below;
    // equal pixels mean that the row plays no part.
    EXPECT_TRUE(pixelNear(*img, 31, 2, img->getPixel32(31, 20), 1)) << "no vertical spread";

    SharpenShader sharpen;
    img = through(sharpen);
    // The grey's pixel beside the blue: (0.5 + 2 * 0.5, ..., 0.5 - 2 * 0.5).
    EXPECT_TRUE(pixelNear(*img, 32, 44, rgb(1, 1, 0), 3));

    GrainShader grain;
    img = through(grain);
    int differ = 0;
    // The whole run, x from 34 to 61 at y = 50, is inside the grey quadrant, so any difference
    // comes from the grain and not from an edge.
    for (int x = 34; x < 62; ++x) {
        const std::uint32_t p = img->getPixel32(x, 50);
        EXPECT_LT(std::abs(channel(p, 16) - channel(GREY, 16)), 0.2) << x;
        differ += p != GREY;
    }
    // The bound on each pixel would also hold for an effect that did nothing, so at least one
    // pixel has to differ.
    EXPECT_GT(differ, 0) << "the grain shows";
}

TEST_F(ShaderPixelTest, ScanlineSetScaleRefusesZero) {
    ScanlineShader lines(2);
    auto before = through(lines);
    // The chain stays active and the next picture comes from frame(), so a zero that had reached
    // the program would show in the rows compared below.
    lines.setScale(0);  // refused
    EXPECT_EQ(lines.getProperty("scale"), 2);
    auto after = frame();
    int blacks = 0;
    // Column 12 runs through red and then blue, neither of them black, so each black pixel counted
    // belongs to a scanline.
    for (int y = 0; y < S; ++y) {
        EXPECT_EQ(after->getPixel32(12, y), before->getPixel32(12, y)) << y;
        blacks += after->getPixel32(12, y) == 0xFF000000u;
    }
    // 64 rows hold 16 groups of four with two black rows each, which makes 32.
    EXPECT_EQ(blacks, S / 2) << "two rows of every four";
}

TEST_F(ShaderPixelTest, ChainsRunInOrderAndOnlyActivePassesRender) {
    const std::uint32_t redTint = rgb(0.5, 0, 0.5);  // red tinted half to blue
    TintShader tint(0x0000FF, 0.5);
    GrayscaleShader grey;
    tint.combine(&grey);
    auto tintThenGrey = through(grey);
    // Red tinted first is (0.5, 0, 0.5), whose luma is 0.413 * 0.502 = 0.207, so the pixel is a
    // grey of about 53.
    const double g1 = luma(redTint);
    EXPECT_TRUE(pixelNear(*tintThenGrey, 12, 12, rgb(g1, g1, g1), 2));

    TintShader tint2(0x0000FF, 0.5);
    GrayscaleShader grey2;
    grey2.combine(&tint2);
    auto greyThenTint = through(tint2);
    // In the other order red turns into 0.299 grey and the tint then halves it and adds 0.5 blue:
    // about (38, 38, 166), which cannot be mistaken for the plain grey above.
    const double g2 = luma(RED);
    EXPECT_TRUE(pixelNear(*greyThenTint, 12, 12, rgb(g2 / 2, g2 / 2, g2 / 2 + 0.5), 2));

    // Enabling the first of a combined pair leaves the second out.
    InvertShader a, b;
    // A chain is named by its last pass and takes in those combined before it, so building from
    // `a` must not reach `b`. Had both run, the picture would have come back unchanged.
    a.combine(&b);
    auto img = through(a);
    EXPECT_EQ(list.size(), 1u);
    expectSpots(*img, inverted);
}

TEST_F(ShaderPixelTest, ACircleOfCombinedShadersStopsWithATrace) {
    testing::TraceRecorder trace;
    InvertShader a, b;
    a.combine(&b);
    // Walking back from `b` leads to `a` and then to `b` again, so the build has to notice the
    // repeat or it would never end.
    b.combine(&a);
    auto img = through(b);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(hasText(trace, "Shader chain stops"));
    expectSpots(*img, same);  // a, then b, then the frame
}

TEST_F(ShaderPixelTest, ABadFragmentIsTracedAndThePicturePassesUnchanged) {
    // The recorder has to exist before the shader, because the failure is traced while the shader
    // is being constructed.
    testing::TraceRecorder trace;
    InlineShader broken("void main() { gl_FragColor = oops; }");
    EXPECT_TRUE(broken.model->bypassed());
    EXPECT_TRUE(hasText(trace, "From source:\nvoid main() { gl_FragColor = oops; }"));
    EXPECT_TRUE(hasText(trace, "oops")) << "the GL's log names the fault";
    expectSpots(*through(broken), same);
    // Bypassed inside a chain, the next pass still gets the picture.
    InvertShader after;
    // The result is inverted exactly once, so the bypassed pass neither swallows the picture nor
    // alters it.
    broken.combine(&after);
    expectSpots(*through(after), inverted);
}

TEST_F(ShaderPixelTest, CompileGivesOneShaderOrNullWithItsLogAndSource) {
    testing::TraceRecorder trace;
    const std::string fragment = "precision mediump float; void main() { gl_FragColor = vec4(1.0); }";
    struct Case {
        std::string source;
        int type;
        bool compiles;
        const char* traced;  // a piece of the trace when it does not compile
    };
    const Case cases[] = {
        {fragment, Shader::FRAGMENT_SHADER, true, ""},
        {PostProcess::DEFAULT_VERTEX, Shader::VERTEX_SHADER, true, ""},
        {"void main() { gl_FragColor = oops; }", Shader::FRAGMENT_SHADER, false,
         "From source:\nvoid main() { gl_FragColor = oops; }"},
        {"void main() { gl_Position = oops; }", Shader::VERTEX_SHADER, false, "From source:\nvoid main() { gl_Position"},
        {fragment, 12345, false, "12345 is not a shader type"},
    };
    for (const Case& c : cases) {
        // Several failing cases trace their source, so old text is dropped to keep one case from
        // passing on the message of another.
        trace.clear();
        auto shader = Shader::compile(c.source, c.type);
        EXPECT_EQ(shader != nullptr, c.compiles) << c.source << " as " << c.type;
        if (shader) {
            // GL uses 0 for "no shader", so a real one has a nonzero id.
            EXPECT_NE(shader->id(), 0u);
        }
        if (!c.compiles) {
            EXPECT_TRUE(hasText(trace, c.traced)) << c.traced;
        }
    }
}

TEST_F(ShaderPixelTest, ShaderFilesAreReadFromTheAssets) {
    test::MemoryAssets assets;
    // This has to come before the first ExternalShader, which gets its text through that data.
    testing::dataWith({}, assets);  // the data reads its files (shader files too) from these assets
    const std::string invert =
        "precision mediump float; varying vec2 vTexCoord; uniform sampler2D uImage0;"
        "void main() { vec4 c = texture2D(uImage0, vTexCoord); gl_FragColor = vec4(1.0 - c.rgb, c.a); }";
    assets.addText("assets/data/invert.frag", invert);
    assets.addText("assets/data/invert.glslx", "<shader><fragment><![CDATA[" + invert + "]]></fragment></shader>");
    // Its own vertex text: the picture upside down.
    assets.addText("assets/data/flip.glslx",
                   "<shader><vertex>attribute vec4 aVertex; attribute vec2 aTexCoord; varying vec2 vTexCoord;"
                   "void main() { vTexCoord = vec2(aTexCoord.x, 1.0 - aTexCoord.y); gl_Position = vec4(aVertex.xy, 0.0, 1.0); }"
                   "</vertex><fragment>precision mediump float; varying vec2 vTexCoord; uniform sampler2D uImage0;"
                   "void main() { gl_FragColor = texture2D(uImage0, vTexCoord); }</fragment></shader>");
    assets.addText("assets/data/a.glslx", invert);  // not XML
    {
        // The same fragment is tried as a bare text file and wrapped in XML, and both must give
        // the same picture.
        ExternalShader plain("invert.frag");
        expectSpots(*through(plain), inverted);
        ExternalShader file("invert.glslx");
        expectSpots(*through(file), inverted);
        ExternalShader flip("flip.glslx");
        auto img = through(flip);
        // The file's vertex text replaces the default one: flipping t brings the lower left
        // quadrant (blue) to the upper left, and the upper right one (green) to the lower right.
        EXPECT_TRUE(pixelNear(*img, 12, 12, BLUE));
        EXPECT_TRUE(pixelNear(*img, 44, 44, GREEN));
    }
    testing::TraceRecorder trace;
    for (const char* name : {"missing.glslx", "a.glslx"}) {
        SCOPED_TRACE(name);
        trace.clear();
        ExternalShader bad(name);
        EXPECT_TRUE(bad.model->bypassed());
        // The trace has to name the full asset path in quotes, not just the name given to the
        // constructor.
        EXPECT_TRUE(hasText(trace, std::string("\"assets/data/") + name + "\""));
        expectSpots(*through(bad), same);
    }
    // A program that does not link (the varyings differ) is traced the same way.
    trace.clear();
    // Each half compiles by itself. The link fails because the fragment reads vTexCoord, a varying
    // that this vertex text never declares.
    assets.addText("assets/data/unlinked.glslx",
                   "<s><vertex>attribute vec4 aVertex; varying vec2 other; void main() { other = aVertex.xy; "
                   "gl_Position = aVertex; }</vertex><fragment>precision mediump float; varying vec2 vTexCoord; "
                   "uniform sampler2D uImage0; void main() { gl_FragColor = texture2D(uImage0, vTexCoord); }"
                   "</fragment></s>");
    ExternalShader unlinked("unlinked.glslx");
    EXPECT_TRUE(unlinked.model->bypassed());
    EXPECT_TRUE(hasText(trace, "VALIDATE_STATUS: "));
    expectSpots(*through(unlinked), same);
}

// A fragment that shows a uniform's value in the red channel (value / 255).
std::string showing(const std::string& declaration, const std::string& value) {
    // Dividing by 255 makes the red byte equal to the value, so a uniform of 40 reads back as
    // 0x28.
    return "precision mediump float; varying vec2 vTexCoord; uniform sampler2D uImage0; " + declaration +
           " void main() { gl_FragColor = vec4((" + value + ") / 255.0, 0.0, 0.0, 1.0); }";
}

TEST_F(ShaderPixelTest, UniformsAreSentWhenSetAndOnlyWhenTheProgramHasThem) {
    InlineShader s(showing("uniform float level; uniform float arr[3];", "level + arr[0] + 10.0 * arr[2]"));
    // A name the program lacks is dropped at once: it reads back as -1 and nothing is queued.
    // `level` also reads -1 until it is set, so -1 does not tell the two cases apart.
    s.setProperty("nosuch", 5.0);
    EXPECT_EQ(s.getProperty("nosuch"), -1);
    EXPECT_TRUE(s.model->changedUniforms.empty());
    EXPECT_EQ(s.getProperty("level"), -1);
    s.setProperty("level", 40.0);
    EXPECT_EQ(s.getProperty("level"), 40);
    auto img = through(s);
    EXPECT_TRUE(pixelNear(*img, 5, 5, 0xFF280000, 1));
    // An empty array is never sent; a longer one is cut to the program's length.
    s.setProperty("arr", Value::list({}));
    // The red stays at 40, so the empty list has neither disturbed `level` nor put anything into
    // `arr`.
    EXPECT_TRUE(pixelNear(*frame(), 5, 5, 0xFF280000, 1));
    s.setProperty("arr", Value::list({1.0, 0.0, 2.0, 7.0, 9.0}));
    EXPECT_TRUE(pixelNear(*frame(), 5, 5, 0xFF3D0000, 1));  // 40 + 1 + 20
    // Read back as a single number, the array gives its first element.
    EXPECT_EQ(s.getProperty("arr"), 1);
}

TEST_F(ShaderPixelTest, TimeGrowsByTimeScaleAndTweensReachTheProgram) {
    InlineShader s(showing("uniform float uTime;", "uTime"));
    // With 16 for each frame the program sees 8 and then 16. A scale of 0 stops the clock where it
    // stands instead of resetting it, so the third frame still shows 16.
    s.setTimeScale(0.5);
    EXPECT_TRUE(pixelNear(*through(s), 5, 5, 0xFF080000, 0));
    EXPECT_TRUE(pixelNear(*frame(), 5, 5, 0xFF100000, 0));
    EXPECT_DOUBLE_EQ(s.model->time, 16);
    s.setTimeScale(0);
    EXPECT_TRUE(pixelNear(*frame(), 5, 5, 0xFF100000, 0));
}

class ShaderResolutionPixelTest : public ShaderPixelTest {
protected:
    // Width and height differ, so a resolution with its two sides swapped would show.
    ShaderResolutionPixelTest() : ShaderPixelTest(128, 96) {}
};

TEST_F(ShaderResolutionPixelTest, ResolutionIsInStagePixelsAtARootScaleOfTwo) {
    // Set after SetUp has put the scale at 1, and before the shader is built; TearDown puts it
    // back.
    Engine::screenScaleX = Engine::screenScaleY = 2;
    InlineShader s("precision mediump float; varying vec2 vTexCoord; uniform vec2 uResolution; uniform vec2 uResolutionUs;"
                   "void main() { gl_FragColor = vec4(uResolution / 255.0, uResolutionUs.x / 255.0, 1.0);"
                   " if (vTexCoord.x > 0.5) gl_FragColor = vec4(uResolutionUs.y / 255.0, 0.0, 0.0, 1.0); }");
    auto img = through(s);
    // Four numbers do not fit into three colour channels, so the left half shows uResolution and
    // uResolutionUs.x and the right half uResolutionUs.y. The first is the stage size as it is,
    // the second that size divided by the scale: 128 / 2 = 64 and 96 / 2 = 48.
    EXPECT_TRUE(pixelNear(*img, 10, 10, 0xFF806040, 0)) << "(128, 96) and 64";
    EXPECT_TRUE(pixelNear(*img, 100, 10, 0xFF300000, 0)) << "48";
}

// A picture of 64 x 120 stage pixels (the quadrants: red, green over blue,
// grey): rows are counted as the quad counts them, from texture coordinate
// 0 at the picture's bottom, in every effect, alone or anywhere in a chain.
using testing::GlState;

class ShaderRowsPixelTest : public ShaderPixelTest {
protected:
    // Static constants can be passed to the base constructor, which runs before any member of this
    // class exists.
    static constexpr int W = 64, H = 120;
    ShaderRowsPixelTest() : ShaderPixelTest(W, H) {}
};

TEST_F(ShaderRowsPixelTest, EveryPassCountsRowsFromThePicturesBottom) {
    // The picture as drawn, at (x, y) counted from the top.
    auto picture = [](int x, int y) { return y < H / 2 ? (x < W / 2 ? RED : GREEN) : (x < W / 2 ? BLUE : GREY); };
    // A coordinate of pixel centre c out of n as a byte: what a probe writes.
    auto at = [](int c, int n) { return static_cast<std::uint32_t>(std::lround((c + 0.5) / n * 255)); };
    // `make` builds a new effect for each chain, so no link or state from an earlier combination
    // is carried over.
    struct Probe {
        const char* name;
        std::function<std::unique_ptr<BasicShader>()> make;
        std::function<std::uint32_t(int, int)> expected;  // at (x, y) from the top
    };
    const std::string head = "precision mediump float; varying vec2 vTexCoord; uniform sampler2D uImage0; uniform vec2 uResolution;";
    // Expectations take y from the top and turn it over with H - 1 - y. The top row is row 119
    // from the bottom, 119.5 / 120 * 255 = 254, and the bottom one gives 1. For the scanlines 119
    // % 4 = 3 leaves the top row visible; counted from the top it would be black.
    const Probe probes[] = {
        {"vTexCoord",
         [&] { return std::make_unique<InlineShader>(head + "void main() { gl_FragColor = vec4(vTexCoord, 0.0, 1.0); }"); },
         [&](int x, int y) { return 0xFF000000u | at(x, W) << 16 | at(H - 1 - y, H) << 8; }},
        {"gl_FragCoord",
         [&] {
             return std::make_unique<InlineShader>(
                 head + "void main() { gl_FragColor = vec4(gl_FragCoord.xy / uResolution, 0.0, 1.0); }");
         },
         [&](int x, int y) { return 0xFF000000u | at(x, W) << 16 | at(H - 1 - y, H) << 8; }},
        {"the bottom row sampled",
         [&] {
             return std::make_unique<InlineShader>(
                 head + "void main() { gl_FragColor = texture2D(uImage0, vec2(vTexCoord.x, 0.5 / uResolution.y)); }");
         },
         [&](int x, int) { return picture(x, H - 1); }},
        {"ScanlineShader(2)", [] { return std::make_unique<ScanlineShader>(2); },
         [&](int x, int y) { return (H - 1 - y) % 4 < 2 ? 0xFF000000u : picture(x, y); }},
        {"InvertShader", [] { return std::make_unique<InvertShader>(); },
         [&](int x, int y) { return inverted(picture(x, y)); }},
    };
    // A copy must not change the picture, so each probe has the same expected result wherever it
    // stands in the chain.
    const std::string copy = head + "void main() { gl_FragColor = texture2D(uImage0, vTexCoord); }";
    struct Chain {
        const char* name;
        int before, after;       // plain copies before and after the probe
        bool bypassedBefore;     // a pass whose program did not build before the probe
    };
    const Chain chains[] = {{"alone", 0, 0, false},
                            {"after a pass", 1, 0, false},
                            {"before a pass", 0, 1, false},
                            {"between two passes", 1, 1, false},
                            {"after a bypassed pass", 0, 0, true},
                            {"last of four", 2, 0, true}};
    for (const Probe& probe : probes)
        for (const Chain& chain : chains) {
            // The vector owns the passes in the order they run: the broken one first if there is
            // one, then copies, the probe and more copies. "last of four" is thus one broken pass,
            // two copies and the probe.
            std::vector<std::unique_ptr<BasicShader>> passes;
            if (chain.bypassedBefore) passes.push_back(std::make_unique<InlineShader>("void main() { oops; }"));
            for (int i = 0; i < chain.before; ++i) passes.push_back(std::make_unique<InlineShader>(copy));
            passes.push_back(probe.make());
            for (int i = 0; i < chain.after; ++i) passes.push_back(std::make_unique<InlineShader>(copy));
            // Links each pass to the next. Writing i + 1 < size leaves a single pass unlinked
            // without subtracting from an unsigned size.
            for (std::size_t i = 0; i + 1 < passes.size(); ++i) passes[i]->combine(passes[i + 1].get());
            for (int frameNo = 0; frameNo < 2; ++frameNo) {
                GLint caller = 0;
                // Read before the frame, because the contract checked afterwards expects this same
                // framebuffer to be bound again.
                glGetIntegerv(GL_FRAMEBUFFER_BINDING, &caller);
                // The first round builds the chain and the second reuses it, so rows that turn
                // over only on a later frame are caught as well.
                auto img = frameNo == 0 ? through(*passes.back()) : frame();
                // What the passes' own textures and programs leave behind is
                // undone: the code after the frame finds the renderer's contract.
                EXPECT_EQ(GlState::differences(GlState::read(), GlState::contract(caller, W, H)), "")
                    << probe.name << " " << chain.name << ", frame " << frameNo;
                int off = 0;
                std::string first;
                for (int y = 0; y < H; ++y)
                    for (int x : {1, 12, 44, 62}) {
                        if (pixelNear(*img, x, y, probe.expected(x, y), 2)) continue;
                        // Only the first wrong pixel is described and the others are counted,
                        // since one upside-down pass could otherwise print hundreds of messages.
                        if (off++ == 0)
                            first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                                    hex(img->getPixel32(x, y)) + ", not " + hex(probe.expected(x, y));
                    }
                EXPECT_EQ(off, 0) << probe.name << " " << chain.name << ", frame " << frameNo << ": " << first;
            }
            // The chain was built from models of the passes in `passes`, which are destroyed at
            // the end of this round, so the list is emptied first.
            list.clear(layer.get());
        }
}

}  // namespace
}  // namespace velmora
