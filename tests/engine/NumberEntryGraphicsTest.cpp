// The walk's rows for the drawing side of the engine (graphics/): colour
// matrices, the drawing context, labels and bitmap fonts, animations,
// attached images, the scene-change effects and the shader effects (their
// passes keep their uniforms without a GL context, so every setter is
// walked here; what a program does with them is the gpu tests'). Every
// number parameter in turn takes its type's probes; a refused value changes
// nothing of the object it is handed to and is traced, an accepted one is
// kept as given or as the entry's documented rule makes it (a clamp, a
// bound), and nothing an accepted value leaves behind is no number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Engine.h"
#include "graphics/AbstractAnimation.h"
#include "graphics/BitmapAnimation.h"
#include "graphics/BitmapWrapper.h"
#include "graphics/ColorMatrix.h"
#include "graphics/G.h"
#include "graphics/ScaleMode.h"
#include "graphics/fonts/BitmapFont.h"
#include "graphics/fonts/DefaultFontGenerator.h"
#include "graphics/fonts/Label.h"
#include "graphics/shaders/BasicShader.h"
#include "graphics/shaders/BloomShader.h"
#include "graphics/shaders/BlurShader.h"
#include "graphics/shaders/CSBShader.h"
#include "graphics/shaders/GLUtil.h"
#include "graphics/shaders/GrainShader.h"
#include "graphics/shaders/HueShader.h"
#include "graphics/shaders/PostProcess.h"
#include "graphics/shaders/ScanlineShader.h"
#include "graphics/shaders/Shader.h"
#include "graphics/shaders/SharpenShader.h"
#include "graphics/shaders/TintShader.h"
#include "graphics/transitions/BlindsTransition.h"
#include "graphics/transitions/BubblesTransition.h"
#include "graphics/transitions/CircleTransition.h"
#include "graphics/transitions/CrossfadeTransition.h"
#include "graphics/transitions/FadeInTransition.h"
#include "graphics/transitions/FadeOutTransition.h"
#include "graphics/transitions/PixelizeTransition.h"
#include "graphics/transitions/RectangleTransition.h"
#include "graphics/transitions/SlideTransition.h"
#include "graphics/transitions/Transition.h"
#include "models/collision/Hitbox.h"
#include "models/resource/Animation.h"
#include "models/resource/Font.h"
#include "models/resource/PhysicsDefs.h"
#include "models/resource/Sprite.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tile.h"
#include "platform/display/Tilemap.h"
#include "platform/gl/FullScreenPass.h"
#include "platform/gl/GLProgram.h"
#include "support/EntryWalk.h"
#include "utils/Numbers.h"
#include "utils/Value.h"

namespace velmora::testing {
namespace {

using entrywalk::EntryScene;
using entrywalk::Row;
using entrywalk::Walk;
using N = std::vector<double>;
using Expect = std::function<std::optional<double>(std::size_t, double)>;
// One walk over some of an entry's parameters; a row is one or more of them.
using Part = std::function<void(EntryScene&, Walk&)>;

// An entry can have parameters of several types and a part walks those of one type, so a row is a
// list of parts, run in order on the same walk. The row of colorize first walks its amount with
// the colour fixed, then its colour with the amount fixed at 0.5. The namespace prefix is added
// here, so callers write the entry without it.
Row row(std::string entry, std::vector<Part> parts) {
    return {"velmora::" + entry, [parts](EntryScene& s, Walk& w) {
                for (const Part& p : parts) p(s, w);
            }};
}

// The parameters of type T of an entry of an object made for the walk:
// `state` prints what the entry may change of it, `prepare` sets it back
// before each value.
template <class O, class T>
Part on(std::function<std::shared_ptr<O>()> make, std::function<std::string(O&)> state, N plain,
        std::function<void(O&, const std::vector<T>&)> call, std::function<N(O&)> stored = nullptr,
        Expect expect = nullptr, std::function<void(O&)> prepare = nullptr) {
    // Everything is copied into the part, which outlives the call that builds it; capturing the
    // arguments by reference would leave them dangling by the time a test runs.
    return [=](EntryScene&, Walk& w) {
        // One object serves all the values of this part, made only when the walk starts. What an
        // accepted value changes is still there for the next one unless a prepare function undoes
        // it, so an entry that adds to its object, rather than setting it, needs one.
        const std::shared_ptr<O> o = make();
        // An empty stored or prepare function is passed on as null instead of being wrapped: the
        // wrapping lambda would count as a function, and calling the empty one inside it throws
        // std::bad_function_call.
        w.numbers<T>(
            plain, [&] { return state(*o); }, [&](const std::vector<T>& n) { call(*o, n); },
            stored ? std::function<N()>([&] { return stored(*o); }) : nullptr, expect,
            prepare ? std::function<void()>([&] { prepare(*o); }) : nullptr);
    };
}

// The parameters of type T of a constructor: each value makes an object
// (kept until the next), `stored` reads what it kept.
template <class O, class T>
Part made(N plain, std::function<std::unique_ptr<O>(const std::vector<T>&)> make,
          std::function<N(O&)> stored = nullptr, Expect expect = nullptr) {
    // A constructor has no earlier object to spoil, so the state is the same empty text before and
    // after. What the new object stored and what the rule expects have to tell the outcome.
    return [=](EntryScene&, Walk& w) {
        // The last object made stays until the next one replaces it, so stored can read it after
        // the call. A maker may return null for a refused value, and the answer is then an empty
        // list instead of a read through null.
        std::unique_ptr<O> held;
        w.numbers<T>(
            plain, [] { return std::string(); }, [&](const std::vector<T>& n) { held = make(n); },
            stored ? std::function<N()>([&] { return held ? stored(*held) : N(); }) : nullptr, expect);
    };
}

// Wrapping the value lets the rules below be written as one conditional: a double and std::nullopt
// have no common type, while an optional and std::nullopt do. In these rules a number is what the
// entry should keep, and nullopt means that it should refuse.
std::optional<double> taken(double v) { return v; }
// Every value is the entry's: a read, a lookup or a documented clamp.
std::optional<double> anyValue(std::size_t, double v) { return v; }
// A uniform is a float: a value no float holds is refused, the others are
// kept as given.
std::optional<double> asFloat(std::size_t, double v) {
    // 1e39 lies above the largest float, about 3.4e38, and is expected to be refused although it
    // is a finite double; 0.5 is expected back as 0.5.
    return numbers::fitsIn<float>(v) ? taken(v) : std::nullopt;
}
// Infinities and NaN are refused and the rest is taken, up to the largest double. It suits numbers
// that are used without a scale; places that get multiplied have stricter rules further down.
std::optional<double> finiteValue(std::size_t, double v) { return std::isfinite(v) ? taken(v) : std::nullopt; }

// ---------------------------------------------------------------- colour matrices

std::string matrixState(ColorMatrix& m) {
    // The text runs through all the entries, so a refused value that altered even one of them
    // shows when the texts before and after are compared.
    std::string out;
    for (double v : m.values()) out += entrywalk::exact(v) + " ";
    return out;
}
// A matrix with an offset and a cross term, so that every operation changes something.
void busy(ColorMatrix& m) { m.set({1, 0.5, 0, 0, 7, 0, 1, 0, 0, 0, 0, 0.25, 1, 0, 0, 0, 0, 0, 1, 3}); }

// A row of a matrix operation: whatever the value, the matrix holds numbers
// afterwards (an accepted value whose result would overflow is refused).
Part matrix(std::string entry, N plain, std::function<void(ColorMatrix&, const N&)> call,
            std::function<N(ColorMatrix&)> stored = nullptr, Expect expect = nullptr) {
    // The check after the call is made for refused and accepted values alike, on top of what the
    // walk compares. A finite argument can still end in infinity once it is multiplied with
    // entries and added up, and busy supplies entries other than 0 and 1, such as the offsets 7
    // and 3, so that there is something to multiply.
    return on<ColorMatrix, double>(
        [] { return std::make_shared<ColorMatrix>(); }, matrixState, plain,
        [entry, call](ColorMatrix& m, const N& n) {
            call(m, n);
            for (double v : m.values())
                if (!std::isfinite(v)) {
                    // Returning after the first bad entry keeps it to one report per value; an
                    // overflow that spread through the matrix would otherwise give up to 20
                    // failures for the same probe.
                    ADD_FAILURE() << entry << " left " << v << " in the matrix";
                    return;
                }
        },
        stored, expect, busy);
}
Row matrixRow(std::string entry, N plain, std::function<void(ColorMatrix&, const N&)> call,
              std::function<N(ColorMatrix&)> stored = nullptr) {
    // The same name labels the row and the failure text, so a report from inside the call leads
    // back to its row. Rows made here pass no rule of their own; those that need one build their
    // parts with matrix or on directly.
    const std::string name = "ColorMatrix::" + entry;
    return row(name, {matrix(name, plain, call, stored)});
}
// Shared by get and set: 0 and 19 are taken, -1 and 20 are refused.
std::optional<double> entryIndex(std::size_t, double v) { return v >= 0 && v < 20 ? taken(v) : std::nullopt; }

// Rows without a read-back test that a refused value leaves the matrix alone and that the result
// stays finite, because an adjustment need not leave its argument in an entry where it could be
// read again. The shears and set are read back from named entries: index 3 is m14, the fourth of
// the five numbers in the first row.
const entrywalk::AddGroup colourRows(
    "GraphicsColour",
    {
        matrixRow("adjustAlphaContrast(double)", {0.5}, [](ColorMatrix& m, const N& n) { m.adjustAlphaContrast(n[0]); }),
        matrixRow("adjustBrightness(double)", {0.5}, [](ColorMatrix& m, const N& n) { m.adjustBrightness(n[0]); }),
        matrixRow("adjustBrightnessRGB(double, double, double)", {0.5, 0.5, 0.5},
                  [](ColorMatrix& m, const N& n) { m.adjustBrightnessRGB(n[0], n[1], n[2]); }),
        matrixRow("adjustContrast(double)", {0.5}, [](ColorMatrix& m, const N& n) { m.adjustContrast(n[0]); }),
        matrixRow("adjustContrastRGB(double, double, double)", {0.5, 0.5, 0.5},
                  [](ColorMatrix& m, const N& n) { m.adjustContrastRGB(n[0], n[1], n[2]); }),
        matrixRow("adjustHue(double)", {30}, [](ColorMatrix& m, const N& n) { m.adjustHue(n[0]); }),
        matrixRow("adjustSaturation(double)", {0.5}, [](ColorMatrix& m, const N& n) { m.adjustSaturation(n[0]); }),
        matrixRow("average(double, double, double)", {0.3, 0.3, 0.3},
                  [](ColorMatrix& m, const N& n) { m.average(n[0], n[1], n[2]); }),
        matrixRow("rgb2Alpha(double, double, double)", {0.3, 0.3, 0.3},
                  [](ColorMatrix& m, const N& n) { m.rgb2Alpha(n[0], n[1], n[2]); }),
        matrixRow("setAlpha(double)", {0.5}, [](ColorMatrix& m, const N& n) { m.setAlpha(n[0]); }),
        matrixRow("setMultiplicators(double, double, double, double)", {1, 1, 1, 1},
                  [](ColorMatrix& m, const N& n) { m.setMultiplicators(n[0], n[1], n[2], n[3]); }),
        matrixRow("threshold(double, double)", {128, 256}, [](ColorMatrix& m, const N& n) { m.threshold(n[0], n[1]); }),
        matrixRow("thresholdAlpha(double, double)", {128, 256},
                  [](ColorMatrix& m, const N& n) { m.thresholdAlpha(n[0], n[1]); }),
        matrixRow("rotateRed(double)", {30}, [](ColorMatrix& m, const N& n) { m.rotateRed(n[0]); }),
        matrixRow("rotateGreen(double)", {30}, [](ColorMatrix& m, const N& n) { m.rotateGreen(n[0]); }),
        matrixRow("rotateBlue(double)", {30}, [](ColorMatrix& m, const N& n) { m.rotateBlue(n[0]); }),
        matrixRow("rotateHue(double)", {30}, [](ColorMatrix& m, const N& n) { m.rotateHue(n[0]); }),
        // The shears replace the matrix: their values are kept exactly.
        matrixRow("shearRed(double, double)", {0.5, 0.5}, [](ColorMatrix& m, const N& n) { m.shearRed(n[0], n[1]); },
                  [](ColorMatrix& m) { return N{m.m12, m.m13}; }),
        matrixRow("shearGreen(double, double)", {0.5, 0.5}, [](ColorMatrix& m, const N& n) { m.shearGreen(n[0], n[1]); },
                  [](ColorMatrix& m) { return N{m.m21, m.m23}; }),
        matrixRow("shearBlue(double, double)", {0.5, 0.5}, [](ColorMatrix& m, const N& n) { m.shearBlue(n[0], n[1]); },
                  [](ColorMatrix& m) { return N{m.m31, m.m32}; }),
        row("ColorMatrix::blendMatrixMatrix(const velmora::ColorMatrix &, const velmora::ColorMatrix &, "
            "velmora::ColorMatrix &, double)",
            {matrix("blendMatrixMatrix", {0.5}, [](ColorMatrix& m, const N& n) {
                // The two ends of the blend must differ, or the factor would make no difference to
                // the result: one stays as constructed, the other gets brightness and contrast.
                // The matrix of the walk is only the target, so what busy put there is what a
                // refused factor has to leave.
                ColorMatrix from, to;
                to.adjustBrightness(0.5).adjustContrast(2);
                ColorMatrix::blendMatrixMatrix(from, to, m, n[0]);
            })}),
        row("ColorMatrix::colorize(std::int32_t, double)",
            {matrix("colorize", {1}, [](ColorMatrix& m, const N& n) { m.colorize(0x336699, n[0]); }),
             on<ColorMatrix, std::int32_t>(
                 [] { return std::make_shared<ColorMatrix>(); }, matrixState, {0x336699},
                 [](ColorMatrix& m, const std::vector<std::int32_t>& n) { m.colorize(n[0], 0.5); }, nullptr, anyValue,
                 busy)}),
        // Entries by index: 0..19 name one, any other is told.
        row("ColorMatrix::get(int)", {on<ColorMatrix, int>(
                                         [] { return std::make_shared<ColorMatrix>(); }, matrixState, {3},
                                         [](ColorMatrix& m, const std::vector<int>& n) { m.get(n[0]); }, nullptr,
                                         entryIndex, busy)}),
        row("ColorMatrix::set(int, double)",
            {on<ColorMatrix, int>(
                 [] { return std::make_shared<ColorMatrix>(); }, matrixState, {3},
                 [](ColorMatrix& m, const std::vector<int>& n) { m.set(n[0], 2.5); }, nullptr, entryIndex, busy),
             matrix("set", {2.5}, [](ColorMatrix& m, const N& n) { m.set(3, n[0]); },
                    [](ColorMatrix& m) { return N{m.m14}; })}),
        // Channel masks: any Int, bits beyond the four channels unread.
        row("ColorMatrix::setChannels(int, int, int, int)",
            {on<ColorMatrix, int>(
                [] { return std::make_shared<ColorMatrix>(); }, matrixState, {1, 2, 4, 8},
                [](ColorMatrix& m, const std::vector<int>& n) { m.setChannels(n[0], n[1], n[2], n[3]); }, nullptr,
                anyValue, busy)}),
    });

// ---------------------------------------------------------------- the drawing context

// An animation of three frames of 2 x 2 pixels, made for one walk (an
// animation registers itself while it lives).
struct Frames {
    // The order of these members matters: the model takes the sprite's address and the animation
    // is built from the model, so each is declared after what it needs and is destroyed before it.
    Sprite sprite{907, 0, "walk", 0, false};
    Animation model{0, "walk", &sprite, {}, {}, true, false, 60, 10, 0, 0, {100, 100, 100}, 3, 3, 1};
    std::unique_ptr<BitmapAnimation> anim;
    Frames() {
        // The pictures go in first, so that the animation is built from a model whose frames are
        // all there. The loop takes its count from the model and not from a number of its own.
        for (auto& f : model.frames) f = std::make_shared<platform::display::BitmapData>(2, 2, true, 0xFF000000u);
        anim = std::make_unique<BitmapAnimation>(model);
    }
};

// A context drawing into its own graphics at an asset scale of 2, so that
// a finite place near the largest double overflows once scaled.
struct Pen {
    // The graphics stand before the member that points at them, so they are built first and
    // destroyed last. The pointer also ties the object to its place in memory: a copied Pen would
    // still draw into the old one, so it is made in place by make_shared below and handed on by
    // pointer.
    platform::display::Graphics graphics;
    G g;
    Pen() {
        g.graphics = &graphics;
        // At a scale of 2 a place of 1e308 is a finite argument that becomes 2e308, beyond the
        // largest double of about 1.8e308. At a scale of 1 this case would not arise.
        g.scaleX = g.scaleY = 2;
        // The built-in font has to be generated before it is fetched by name. The rows that handle
        // text then have a font to work with.
        DefaultFontGenerator::generateAndStoreDefaultFont();
        g.defaultFont->font = BitmapFont::fetch("default");
    }
};
std::shared_ptr<Pen> pen() { return std::make_shared<Pen>(); }
std::string penState(Pen& p) {
    // The number of recorded commands is part of the text, so a refused drawing that still
    // recorded something shows even when the pen stayed where it was.
    return entrywalk::state({p.g.x, p.g.y, static_cast<double>(p.g.pointCounter), p.g.firstX, p.g.firstY,
                             static_cast<double>(p.graphics.commands().size())});
}
void penAtOrigin(Pen& p) {
    // Both steps are needed: clearing brings the command count back to the same start, and sending
    // the pen to the origin keeps one value out of the next. Translating by 1 twice without it
    // would leave the pen at 4, read back as 2 instead of 1.
    p.graphics.clear();
    p.g.translateToScreen();
}
// Places and sizes are scaled by 2: one that is beyond a double then is
// refused.
std::optional<double> scaled(std::size_t, double v) { return std::isfinite(2 * v) ? taken(v) : std::nullopt; }
// The pen is a sum from the origin: -0.0 lands on 0, the same place.
std::optional<double> penPlace(std::size_t i, double v) { return v == 0 ? taken(0.0) : scaled(i, v); }

Part drawing(std::string entry, N plain, std::function<void(G&, const N&)> call, Expect expect = scaled,
             std::function<void(Pen&)> prepare = penAtOrigin, std::function<N(Pen&)> stored = nullptr) {
    // The default rule takes a value when twice the value is still finite: 5e307 becomes 1e308 and
    // is taken, 1e308 becomes 2e308 and is refused. Whatever the outcome, the pen must end at
    // finite coordinates, and a row cannot opt out of that check.
    return on<Pen, double>(
        pen, penState, plain,
        [entry, call](Pen& p, const N& n) {
            call(p.g, n);
            EXPECT_TRUE(std::isfinite(p.g.x) && std::isfinite(p.g.y)) << entry << " moved the pen to no number";
        },
        stored, expect, prepare);
}
Row drawingRow(std::string entry, N plain, std::function<void(G&, const N&)> call, Expect expect = scaled,
               std::function<void(Pen&)> prepare = penAtOrigin, std::function<N(Pen&)> stored = nullptr) {
    const std::string name = "G::" + entry;
    return row(name, {drawing(name, plain, call, expect, prepare, stored)});
}
// A corner radius is not scaled; an image's angle turns it.
Expect scaledBut(std::size_t unscaled) {
    // The index counts the walked numbers from 0. With scaledBut(4) a corner radius of 1e308 is
    // taken, while the same number as a place or a size would be 2e308 once scaled and is refused.
    return [unscaled](std::size_t i, double v) { return i == unscaled ? finiteValue(i, v) : scaled(i, v); };
}
std::shared_ptr<platform::display::BitmapData> image() {
    // The picture is made on first use, which comes with the walk and not with the registration of
    // the rows, and is then shared by the later calls, so drawing thousands of probes does not
    // create thousands of pictures.
    static const auto img = std::make_shared<platform::display::BitmapData>(4, 4, true, 0xFF336699u);
    return img;
}

// The plain values have one number for each walked double of the entry, in order, and the index
// that a rule receives follows that order. Only translate and moveTo are read back. The other rows
// are judged by their effect: a refused drawing must leave the pen and the command count as they
// were.
const entrywalk::AddGroup drawingRows(
    "GraphicsDrawing",
    {
        // The pen from the origin at scale 2: what it keeps is twice the value.
        drawingRow("translate(double, double)", {1, 1}, [](G& g, const N& n) { g.translate(n[0], n[1]); }, penPlace,
                   penAtOrigin, [](Pen& p) { return N{p.g.x / 2, p.g.y / 2}; }),
        drawingRow("moveTo(double, double)", {1, 1}, [](G& g, const N& n) { g.moveTo(n[0], n[1]); }, penPlace,
                   penAtOrigin, [](Pen& p) { return N{p.g.x / 2, p.g.y / 2}; }),
        drawingRow("drawLine(double, double, double, double)", {1, 1, 2, 2},
                   [](G& g, const N& n) { g.drawLine(n[0], n[1], n[2], n[3]); }),
        drawingRow("drawRect(double, double, double, double)", {1, 1, 2, 2},
                   [](G& g, const N& n) { g.drawRect(n[0], n[1], n[2], n[3]); }),
        drawingRow("fillRect(double, double, double, double)", {1, 1, 2, 2},
                   [](G& g, const N& n) { g.fillRect(n[0], n[1], n[2], n[3]); }),
        drawingRow("drawRoundRect(double, double, double, double, double)", {1, 1, 2, 2, 1},
                   [](G& g, const N& n) { g.drawRoundRect(n[0], n[1], n[2], n[3], n[4]); }, scaledBut(4)),
        drawingRow("fillRoundRect(double, double, double, double, double)", {1, 1, 2, 2, 1},
                   [](G& g, const N& n) { g.fillRoundRect(n[0], n[1], n[2], n[3], n[4]); }, scaledBut(4)),
        drawingRow("drawCircle(double, double, double)", {1, 1, 2},
                   [](G& g, const N& n) { g.drawCircle(n[0], n[1], n[2]); }),
        drawingRow("fillCircle(double, double, double)", {1, 1, 2},
                   [](G& g, const N& n) { g.fillCircle(n[0], n[1], n[2]); }),
        // One scene pixel at the asset scale itself.
        drawingRow("fillPixel(double, double)", {1, 1}, [](G& g, const N& n) { g.fillPixel(n[0], n[1]); },
                   [](std::size_t, double v) {
                       // The place is scaled and cut to a whole number, then one more scale is
                       // added, and that sum has to be finite: at a scale of 1 the place 2.7 gives
                       // 2 + 1 = 3. Engine::SCALE is read when the rule runs, so the rule follows
                       // the scale of that moment; the pen's own scale of 2 plays no part.
                       return std::isfinite(std::trunc(Engine::SCALE * v) + Engine::SCALE) ? taken(v) : std::nullopt;
                   }),
        drawingRow("addPointToPolygon(double, double)", {1, 1},
                   [](G& g, const N& n) { g.addPointToPolygon(n[0], n[1]); }, scaled,
                   [](Pen& p) {
                       // The polygon is begun after the clearing and given a first corner at (0,
                       // 0), so the walked point is the second one and the counter starts from the
                       // same number for each value.
                       penAtOrigin(p);
                       p.g.beginFillPolygon();
                       p.g.addPointToPolygon(0, 0);
                   }),
        drawingRow("drawImage(const std::shared_ptr<platform::display::BitmapData> &, double, double, double)",
                   {1, 1, 0.5}, [](G& g, const N& n) { g.drawImage(image(), n[0], n[1], n[2]); }, scaledBut(2)),
        drawingRow("drawString(std::string_view, double, double)", {1, 1},
                   [](G& g, const N& n) { g.drawString("Walk", n[0], n[1]); }),
        // The key's opacity is the drawing's, clamped to 0..1 in 1/255 steps
        // (no number draws opaque, as the drawing does): a key for every value.
        drawingRow("getCacheKey(std::string_view, const velmora::Font *, double)", {1},
                   [](G& g, const N& n) { g.getCacheKey("Walk", nullptr, n[0]); }, anyValue),
        // An animation draws its frame through the context; the alpha
        // argument is not read (the context's opacity applies).
        row("AbstractAnimation::draw(velmora::G &, double, double, double, double)",
            {drawing("AbstractAnimation::draw", {1, 1, 0.5, 1},
                     [](G& g, const N& n) {
                         // The animation is built for this call alone and is gone at its end, so
                         // it does not stay registered between values. The call goes through the
                         // base class, whose entry this row walks. The rule takes any fourth
                         // number, NaN too, asks the third only to be finite, and the first two to
                         // survive doubling.
                         Frames f;
                         static_cast<AbstractAnimation&>(*f.anim).draw(g, n[0], n[1], n[2], n[3]);
                     },
                     [](std::size_t i, double v) { return i == 3 ? taken(v) : scaledBut(2)(i, v); })}),
    });

// ---------------------------------------------------------------- labels and fonts

std::shared_ptr<Label> label() {
    // A label with content gives the setters something to work on: a width to fit into, text with
    // spaces to break at, and a background to paint. An empty label might take a bad number
    // without ever laying anything out.
    auto l = std::make_shared<Label>();
    l->setWidth(200);
    l->set_text("Walk a b");
    l->set_background(true);
    return l;
}
std::string labelState(Label& l) {
    // Each number that a label row sets is in this list, together with the label's place, so a
    // refused value is caught even when it spoiled some property other than its own. They are
    // turned into doubles because the text is made from one list of doubles.
    return entrywalk::state({static_cast<double>(l.get_color()), static_cast<double>(l.get_outlineColor()),
                             static_cast<double>(l.get_shadowColor()), static_cast<double>(l.get_backgroundColor()),
                             static_cast<double>(l.get_alignment()), static_cast<double>(l.get_padding()),
                             static_cast<double>(l.get_lineSpacing()), static_cast<double>(l.get_letterSpacing()),
                             l.get_fontScale(), l.labelX, l.labelY, static_cast<double>(l.getFieldWidth()),
                             l.getAlpha(), l.x(), l.y()});
}
template <class T>
Row labelRow(std::string entry, double plain, std::function<void(Label&, T)> call, std::function<double(Label&)> stored,
             Expect expect = nullptr) {
    // The type parameter picks the probes: Ints for colours, sizes and the alignment, doubles for
    // the opacity, the font scale and the places. No prepare function is passed, so the one label
    // carries the accepted values of the row from probe to probe.
    return row("Label::" + entry,
               {on<Label, T>(label, labelState, {plain}, [call](Label& l, const std::vector<T>& n) { call(l, n[0]); },
                             [stored](Label& l) { return N{stored(l)}; }, expect)});
}
std::optional<double> clampedSize(std::size_t, double v) {
    // Both ends are bounded, so a negative padding or letter spacing is kept as it is: -2 stays
    // -2, and only numbers beyond MAX_SIZE in either direction are pulled in. Line spacing has its
    // own rule below, which drops the sign, so there -2 becomes 2.
    return std::clamp(v, static_cast<double>(-Label::MAX_SIZE), static_cast<double>(Label::MAX_SIZE));
}
// A place kept as given unless it is none at the asset scale.
std::optional<double> labelPlace(std::size_t, double v) {
    // Two tests are needed because the label keeps the place itself but the scaled place must be a
    // number too: at a scale of 4, 1e308 is finite and its product is not.
    return std::isfinite(v) && std::isfinite(Engine::SCALE * v) ? taken(v) : std::nullopt;
}

std::shared_ptr<BitmapFont> builtInFont() {
    // Generating comes first, so that the name "default" is known when it is fetched. Both steps
    // happen when a row runs, not when the rows are registered.
    DefaultFontGenerator::generateAndStoreDefaultFont();
    return BitmapFont::fetch("default");
}
// The font has to be the first member: the tilemap is constructed with the font's tileset, and
// members are built in the order of their declaration. The picture is the other place a line can
// go, so one object and one state serve the entry that lays tiles and the entry that draws pixels.
struct Lines {
    std::shared_ptr<BitmapFont> font = builtInFont();
    platform::display::Tilemap tiles{400, 40, font->getTileset()};
    platform::display::BitmapData picture{48, 16, true, 0};
};
std::shared_ptr<Lines> lines() { return std::make_shared<Lines>(); }
std::string linesState(Lines& l) {
    // The number of tiles and the place, scale and opacity of each stand first, so a refused line
    // that laid even some of its glyphs is seen.
    std::string out = std::to_string(l.tiles.numTiles()) + ":";
    for (const auto& t : l.tiles.tiles()) out += entrywalk::state({t->x, t->y, t->scaleX, t->alpha});
    // The picture is folded into one number rather than printed: its 48 x 16 = 768 pixels are
    // mixed in one after another by an exclusive or and a multiplication. The product wraps around
    // in 64 unsigned bits, which is well defined, and each step builds on the one before, so the
    // position of a pixel counts as well as its colour.
    std::uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < l.picture.width() * l.picture.height(); ++i) hash = (hash ^ l.picture.data()[i]) * 1099511628211ull;
    return out + " " + std::to_string(hash);
}
void clearLines(Lines& l) {
    l.tiles.removeTiles();
    // Setting all pixels to 0 brings back the transparent picture that Lines starts with. Without
    // it an old line would remain, and drawing the same line once more could leave the hash
    // unchanged.
    std::fill(l.picture.mutableData(), l.picture.mutableData() + l.picture.width() * l.picture.height(), 0u);
}
// The built-in glyphs are less than 16 pixels a side: a scale that puts
// one beyond a double refuses the line.
std::optional<double> glyphScale(std::size_t i, double v) {
    // Index 3 is the scale in the walks of render and renderToImg. A scale of 1e307 gives 16 *
    // 1e307 = 1.6e308 and passes; 2e307 gives 3.2e308, more than a double holds, so the line is to
    // be refused. NaN stays NaN in the product and is refused as well. The other three numbers
    // need only be finite.
    return i == 3 && !std::isfinite(16 * v) ? std::nullopt : finiteValue(i, v);
}
// The tiles themselves are examined, since finite arguments do not prove a finite result: places
// and scales are combined on the way to a tile. The first bad tile ends the check, which keeps a
// failed value to one message.
void tilesFinite(Lines& l, const char* entry) {
    for (const auto& t : l.tiles.tiles())
        if (!numbers::allUsable({t->x, t->y, t->scaleX, t->alpha})) {
            ADD_FAILURE() << entry << " laid a tile at no number";
            return;
        }
}

// Setters that clamp are given a rule that repeats the clamp, so the walk expects the bounded
// number and not the one handed over: setWidth(-5) should read back as 1. The font rows pass
// clearLines where they lay or draw a line; measuring a text and looking up a glyph leave nothing
// to clear.
const entrywalk::AddGroup textRows(
    "GraphicsText",
    {
        labelRow<double>("setAlpha(double)", 0.5, [](Label& l, double v) { l.setAlpha(v); },
                         [](Label& l) { return l.getAlpha(); }),
        labelRow<double>("set_fontScale(double)", 2, [](Label& l, double v) { l.set_fontScale(v); },
                         [](Label& l) { return l.get_fontScale(); },
                         [](std::size_t, double v) {
                             // The sign is dropped before the cap is applied: -3 should read back
                             // as 3, and a finite number above MAX_FONT_SCALE as that maximum.
                             // Infinity is refused and not capped, since the test for a finite
                             // number comes first.
                             return std::isfinite(v) ? taken(std::min(std::fabs(v), Label::MAX_FONT_SCALE)) : std::nullopt;
                         }),
        labelRow<double>("set_labelX(double)", 5, [](Label& l, double v) { l.set_labelX(v); },
                         [](Label& l) { return l.labelX; }, labelPlace),
        labelRow<double>("set_labelY(double)", 5, [](Label& l, double v) { l.set_labelY(v); },
                         [](Label& l) { return l.labelY; }, labelPlace),
        labelRow<int>("setWidth(int)", 100, [](Label& l, int v) { l.setWidth(v); },
                      [](Label& l) { return l.getFieldWidth(); },
                      [](std::size_t, double v) { return std::clamp(v, 1.0, static_cast<double>(Label::MAX_SIZE)); }),
        labelRow<int>("set_alignment(int)", TextAlign::CENTER, [](Label& l, int v) { l.set_alignment(v); },
                      [](Label& l) { return l.get_alignment(); }),
        labelRow<int>("set_color(int)", 0x336699, [](Label& l, int v) { l.set_color(v); },
                      [](Label& l) { return l.get_color(); }),
        labelRow<int>("set_backgroundColor(int)", 0x336699, [](Label& l, int v) { l.set_backgroundColor(v); },
                      [](Label& l) { return l.get_backgroundColor(); }),
        labelRow<int>("set_outlineColor(int)", 0x336699, [](Label& l, int v) { l.set_outlineColor(v); },
                      [](Label& l) { return l.get_outlineColor(); }),
        labelRow<int>("set_shadowColor(int)", 0x336699, [](Label& l, int v) { l.set_shadowColor(v); },
                      [](Label& l) { return l.get_shadowColor(); }),
        labelRow<int>("set_padding(int)", 2, [](Label& l, int v) { l.set_padding(v); },
                      [](Label& l) { return l.get_padding(); }, clampedSize),
        labelRow<int>("set_letterSpacing(int)", 2, [](Label& l, int v) { l.set_letterSpacing(v); },
                      [](Label& l) { return l.get_letterSpacing(); }, clampedSize),
        labelRow<int>("set_lineSpacing(int)", 2, [](Label& l, int v) { l.set_lineSpacing(v); },
                      [](Label& l) { return l.get_lineSpacing(); },
                      [](std::size_t, double v) { return std::min(std::fabs(v), static_cast<double>(Label::MAX_SIZE)); }),
        row("Label::tint(platform::display::DisplayObject &, int)",
            {on<Label, int>(label, labelState, {0x336699},
                            [](Label& l, const std::vector<int>& n) {
                                Label::tint(l, n[0]);
                                // The label is the same one for all the values, so a count of one
                                // after each call also shows that a new tint takes the place of
                                // the old one instead of joining it.
                                EXPECT_EQ(l.filters().size(), 1u);
                            },
                            nullptr, anyValue)}),
        // Bitmap fonts: a line laid out as tiles or drawn into a picture.
        row("BitmapFont::render(platform::display::Tilemap &, std::string_view, double, double, double, int, double)",
            {on<Lines, double>(
                 lines, linesState, {1, 2, 2, 1},
                 [](Lines& l, const N& n) {
                     // The line has a space between its letters, so the walk covers a gap as well
                     // as glyphs. The Int argument stays at 1 here and is walked by the next part,
                     // since a part has only one type of number.
                     l.font->render(l.tiles, "Wa b", n[0], n[1], n[2], 1, n[3]);
                     tilesFinite(l, "render");
                 },
                 nullptr, glyphScale, clearLines),
             on<Lines, int>(
                 lines, linesState, {1},
                 [](Lines& l, const std::vector<int>& n) {
                     // The Int is walked over its range with the doubles fixed. No value is
                     // refused, so the check on the tiles is what can fail here: even the largest
                     // Int must leave them at usable places.
                     l.font->render(l.tiles, "Wa b", 1, 2, 2, n[0], 1);
                     tilesFinite(l, "render");
                 },
                 nullptr, anyValue, clearLines)}),
        row("BitmapFont::renderToImg(platform::display::BitmapData &, std::string_view, std::uint32_t, double, double, "
            "double, int, double, bool)",
            {on<Lines, double>(
                 lines, linesState, {1, 2, 2, 1},
                 [](Lines& l, const N& n) { l.font->renderToImg(l.picture, "Wa b", 0x336699, n[0], n[1], n[2], 1, n[3]); },
                 nullptr,
                 // Nothing is drawn at a scale of 0 or less.
                 [](std::size_t i, double v) { return i == 3 && !(v > 0) ? std::nullopt : glyphScale(i, v); },
                 clearLines),
             on<Lines, int>(
                 lines, linesState, {1},
                 [](Lines& l, const std::vector<int>& n) { l.font->renderToImg(l.picture, "Wa b", 0x336699, 1, 2, 2, n[0], 1); },
                 nullptr, anyValue, clearLines),
             on<Lines, std::uint32_t>(
                 lines, linesState, {0x336699},
                 [](Lines& l, const std::vector<std::uint32_t>& n) { l.font->renderToImg(l.picture, "Wa b", n[0], 1, 2, 2, 1, 1); },
                 nullptr, anyValue, clearLines)}),
        // A width for any spacing (saturated to the Int range); none for a scale that is no number.
        row("BitmapFont::getTextWidth(std::string_view, int, double)",
            {on<Lines, double>(
                 lines, linesState, {1}, [](Lines& l, const N& n) { l.font->getTextWidth("Wa b", 1, n[0]); }, nullptr,
                 finiteValue),
             on<Lines, int>(
                 lines, linesState, {1},
                 [](Lines& l, const std::vector<int>& n) { l.font->getTextWidth("Wa b", n[0], 1); }, nullptr, anyValue)}),
        row("BitmapFont::glyph(int)",
            {on<Lines, int>(
                lines, linesState, {65}, [](Lines& l, const std::vector<int>& n) { l.font->glyph(n[0]); }, nullptr,
                anyValue)}),
        // Any Int is a code, a tile or an offset: kept as given, the tallest
        // glyph computed without overflow.
        row("BitmapFont::setGlyph(int, platform::display::Rectangle, int, int, int, int)",
            {on<BitmapFont, int>(
                [] { return std::make_shared<BitmapFont>(); },
                [](BitmapFont& f) {
                    return entrywalk::state({static_cast<double>(f.getFontHeight()), static_cast<double>(f.numLetters())});
                },
                {65, 0, 1, 1, 6},
                [](BitmapFont& f, const std::vector<int>& n) {
                    // The rectangle is fixed at 5 x 7, since only the Ints are walked. The font is
                    // not emptied between values, so each new code adds a glyph, while the walks
                    // of the other four numbers set code 65 again and again.
                    f.setGlyph(n[0], platform::display::Rectangle(0, 0, 5, 7), n[1], n[2], n[3], n[4]);
                    const FontSymbol* g = f.glyph(n[0]);
                    // The assertion leaves the lambda when no glyph is found, because the lines
                    // below read through the pointer. Any Int used as a code must be found again,
                    // a negative one included.
                    ASSERT_NE(g, nullptr);
                    EXPECT_EQ(g->tileID, n[1]);
                    EXPECT_EQ(g->xoffset, n[2]);
                    EXPECT_EQ(g->yoffset, n[3]);
                    EXPECT_EQ(g->xadvance, n[4]);
                    // The sum is made in doubles: 7.0 + 2147483647 is 2147483654 there, and the
                    // minimum brings it down to 2147483647, where a sum of Ints would overflow. It
                    // is a lower bound and not an equality, because glyphs of earlier values stay
                    // in the font and may be taller.
                    EXPECT_GE(f.getFontHeight(), std::min<double>(7.0 + n[3], std::numeric_limits<int>::max()));
                },
                nullptr, anyValue)}),
    });

// ---------------------------------------------------------------- animations and attached images

std::shared_ptr<Frames> frames() { return std::make_shared<Frames>(); }
std::string framesState(Frames& f) {
    // The current frame and the times of all frames make up the text, so a refused frame number
    // that changed the time of some other frame is noticed.
    N out{static_cast<double>(f.anim->getCurrentFrame())};
    for (int d : f.anim->getFrameDurations()) out.push_back(d);
    std::string s;
    for (double v : out) s += entrywalk::exact(v) + " ";
    return s;
}
void firstFrame(Frames& f) {
    // Starting at index 1 and not at 0 matters: a number outside the animation is expected to show
    // frame 0, and if the animation stood there already, that could not be told from a call that
    // did nothing.
    f.anim->setFrame(1);
    // With all times at 100, a 50 handed to a single frame is found at that frame and nowhere
    // else.
    f.anim->setFrameDurations(100);
}
// Any frame: one outside the animation shows the first.
std::optional<double> shownFrame(std::size_t, double v) { return v >= 0 && v < 3 ? v : 0.0; }
std::optional<double> frameOfThree(std::size_t i, double v) {
    // Only the number at index 0 is a frame, and for it -1 and 3 are refused. A number at another
    // index passes whatever it is.
    return i == 0 && !(v >= 0 && v < 3) ? std::nullopt : taken(v);
}
// The rows of an animation entry, through the class or through what an actor asks of it.
template <class A>
std::vector<Row> animationRows(const std::string& cls) {
    // Returning A& is what separates the two sets of rows: both use a BitmapAnimation, seen once
    // as its base class and once as itself, and both are held to the same rules.
    auto self = [](Frames& f) -> A& { return *f.anim; };
    // The time set for all frames at once is read back from index 2, the last of the three, so an
    // entry that changed only the first frame would not pass.
    return {
        row(cls + "::setFrame(int)",
            {on<Frames, int>(
                frames, framesState, {1}, [self](Frames& f, const std::vector<int>& n) { self(f).setFrame(n[0]); },
                [](Frames& f) { return N{static_cast<double>(f.anim->getCurrentFrame())}; }, shownFrame, firstFrame)}),
        row(cls + "::setFrameDurations(int)",
            {on<Frames, int>(
                frames, framesState, {50}, [self](Frames& f, const std::vector<int>& n) { self(f).setFrameDurations(n[0]); },
                [](Frames& f) { return N{static_cast<double>(f.anim->getFrameDurations()[2])}; }, anyValue,
                firstFrame)}),
        row(cls + "::setFrameDuration(int, int)",
            {on<Frames, int>(
                frames, framesState, {1, 50},
                [self](Frames& f, const std::vector<int>& n) { self(f).setFrameDuration(n[0], n[1]); },
                [](Frames& f) {
                    // The frame whose time became the 50 handed, and frame 1's time.
                    const std::vector<int>& d = f.anim->getFrameDurations();
                    // One read-back serves both walks. With frame 2 and time 50 the times are 100,
                    // 100, 50, so the first number is 2, the frame handed in. With frame 1 and
                    // time 70 they are 100, 70, 100, so the second number is 70. This relies on
                    // firstFrame having put the times back to 100; an old 50 would otherwise be
                    // found first.
                    const auto at = std::find(d.begin(), d.end(), 50);
                    // -1 cannot be a frame, so a call that set no 50 does not pass for one that
                    // set it on frame 0.
                    return N{at == d.end() ? -1.0 : static_cast<double>(at - d.begin()), static_cast<double>(d[1])};
                },
                [](std::size_t i, double v) { return i == 0 ? frameOfThree(i, v) : taken(v); }, firstFrame)}),
    };
}
std::vector<Row> allAnimationRows() {
    std::vector<Row> out = animationRows<AbstractAnimation>("AbstractAnimation");
    // The rows are moved out of a temporary list that lives as long as the loop. The draw row is
    // added after it for this class alone, because the base class has its draw row in the drawing
    // group above.
    for (Row& r : animationRows<BitmapAnimation>("BitmapAnimation")) out.push_back(std::move(r));
    out.push_back(row("BitmapAnimation::draw(velmora::G &, double, double, double, double)",
                      {drawing("BitmapAnimation::draw", {1, 1, 0.5, 1},
                               [](G& g, const N& n) {
                                   Frames f;
                                   f.anim->draw(g, n[0], n[1], n[2], n[3]);
                               },
                               [](std::size_t i, double v) { return i == 3 ? taken(v) : scaledBut(2)(i, v); })}));
    return out;
}

std::shared_ptr<BitmapWrapper> wrapper() {
    return std::make_shared<BitmapWrapper>(
        std::make_shared<platform::display::Bitmap>(std::make_shared<platform::display::BitmapData>(4, 4)));
}
std::string wrapperState(BitmapWrapper& w) {
    // The wrapper's own numbers and the place of the image inside it are both printed, since a
    // refused value must neither be kept nor move the image.
    return entrywalk::state({w.get_imgX(), w.get_imgY(), w.offsetX, w.offsetY, w.x(), w.y(), w.img->x(), w.img->y()});
}
// A place kept as given unless it is none once placed at the asset scale.
std::optional<double> imagePlace(std::size_t, double v) {
    // The sum has to be finite as well as the place: at a scale of 2, a place of 1e308 would give
    // 2e308. The 1 in it equals the origin that atOne sets before each value.
    return std::isfinite(v) && std::isfinite((1 + v) * Engine::SCALE) ? taken(v) : std::nullopt;
}

// The rows come from a lambda that is called on the spot, since the list is put together in steps:
// first the rows of the animations, then those of the wrapper, which share one prepare function.
const entrywalk::AddGroup imageRows("GraphicsImages", [] {
    std::vector<Row> out = allAnimationRows();
    // Each value starts from origin 1 and place 3, whatever the one before left behind. The rule
    // for setOrigin below counts on these numbers: its 4 is the sum of the two.
    const auto atOne = [](BitmapWrapper& w) {
        w.setOrigin(1, 1);
        w.set_imgX(3);
        w.set_imgY(3);
    };
    out.push_back(row("BitmapWrapper::set_imgX(double)",
                      {on<BitmapWrapper, double>(
                          wrapper, wrapperState, {5}, [](BitmapWrapper& w, const N& n) { w.set_imgX(n[0]); },
                          [](BitmapWrapper& w) { return N{w.get_imgX()}; }, imagePlace, atOne)}));
    out.push_back(row("BitmapWrapper::set_imgY(double)",
                      {on<BitmapWrapper, double>(
                          wrapper, wrapperState, {5}, [](BitmapWrapper& w, const N& n) { w.set_imgY(n[0]); },
                          [](BitmapWrapper& w) { return N{w.get_imgY()}; }, imagePlace, atOne)}));
    // An origin has two limits: the moved sprite must stay at a finite place, and the origin must
    // pass the rule for places too. At a scale of 1 an origin of 3 moves the sprite by 2, from 4
    // to 6.
    out.push_back(row("BitmapWrapper::setOrigin(double, double)",
                      {on<BitmapWrapper, double>(
                          wrapper, wrapperState, {2, 2}, [](BitmapWrapper& w, const N& n) { w.setOrigin(n[0], n[1]); },
                          [](BitmapWrapper& w) { return N{w.offsetX, w.offsetY}; },
                          [](std::size_t i, double v) {
                              // The sprite moves by (origin - 1) at the scale, from 3 + 1.
                              return std::isfinite((v - 1) * Engine::SCALE + 4 * Engine::SCALE) ? imagePlace(i, v)
                                                                                                : std::nullopt;
                          },
                          atOne)}));
    return out;
}());

// ---------------------------------------------------------------- scene-change effects

// A duration in seconds: any number (0 ends the effect at once).
template <class O>
Part duration(std::function<std::unique_ptr<O>(double)> make) {
    // The duration is read back from the object just constructed. Each call site hands in a maker
    // that fixes the other arguments, so this one template serves all the effects below, and a new
    // effect needs only a maker.
    return made<O, double>(
        {1}, [make](const N& n) { return make(n[0]); }, [](O& t) { return N{t.duration}; });
}
template <class O>
Part colour(std::function<std::unique_ptr<O>(std::uint32_t)> make) {
    // Each 32-bit pattern is expected back unchanged. A double holds whole numbers exactly up to
    // 2^53, so turning the colour into one for the comparison loses nothing.
    return made<O, std::uint32_t>(
        {0xFF000000u}, [make](const std::vector<std::uint32_t>& n) { return make(n[0]); },
        [](O& t) { return N{static_cast<double>(t.color)}; }, anyValue);
}
// A count: below 1 is 1, above the effect's most is its most.
std::function<std::optional<double>(std::size_t, double)> countUpTo(int most) {
    // A count has no refusal, only bounds: -5 becomes 1, 10 stays 10 when most is larger, and a
    // number above most becomes most. The bound is copied into the rule, which is used long after
    // this call has returned.
    return [most](std::size_t, double v) { return std::clamp(v, 1.0, static_cast<double>(most)); };
}

std::vector<Row> transitionRows() {
    using std::make_unique;
    // The parameters of an effect differ in type and rule, so a constructor gets a part for its
    // duration and others for its colour or counts. The effects are constructed and read back here
    // but not started. Directions are no numbers, so they are fixed inside the makers.
    return {
        row("Transition::Transition(double)", {duration<Transition>([](double d) { return make_unique<Transition>(d); })}),
        row("FadeInTransition::FadeInTransition(double, std::uint32_t)",
            {duration<FadeInTransition>([](double d) { return make_unique<FadeInTransition>(d); }),
             colour<FadeInTransition>([](std::uint32_t c) { return make_unique<FadeInTransition>(1, c); })}),
        row("FadeOutTransition::FadeOutTransition(double, std::uint32_t)",
            {duration<FadeOutTransition>([](double d) { return make_unique<FadeOutTransition>(d); }),
             colour<FadeOutTransition>([](std::uint32_t c) { return make_unique<FadeOutTransition>(1, c); })}),
        row("CircleTransition::CircleTransition(const std::string &, double, std::uint32_t)",
            {duration<CircleTransition>([](double d) { return make_unique<CircleTransition>(Transition::IN, d); }),
             colour<CircleTransition>([](std::uint32_t c) { return make_unique<CircleTransition>(Transition::IN, 1, c); })}),
        row("RectangleTransition::RectangleTransition(const std::string &, double, std::uint32_t)",
            {duration<RectangleTransition>([](double d) { return make_unique<RectangleTransition>(Transition::OUT, d); }),
             colour<RectangleTransition>(
                 [](std::uint32_t c) { return make_unique<RectangleTransition>(Transition::OUT, 1, c); })}),
        row("BlindsTransition::BlindsTransition(const std::string &, double, int, std::uint32_t)",
            {duration<BlindsTransition>([](double d) { return make_unique<BlindsTransition>(Transition::IN, d); }),
             colour<BlindsTransition>([](std::uint32_t c) { return make_unique<BlindsTransition>(Transition::IN, 1, 10, c); }),
             made<BlindsTransition, int>(
                 {10}, [](const std::vector<int>& n) { return make_unique<BlindsTransition>(Transition::IN, 1, n[0]); },
                 [](BlindsTransition& t) { return N{static_cast<double>(t.numBlinds)}; },
                 countUpTo(BlindsTransition::MAX_BLINDS))}),
        row("BubblesTransition::BubblesTransition(const std::string &, double, int, std::uint32_t)",
            {duration<BubblesTransition>([](double d) { return make_unique<BubblesTransition>(Transition::OUT, d); }),
             colour<BubblesTransition>(
                 [](std::uint32_t c) { return make_unique<BubblesTransition>(Transition::OUT, 1, 10, c); }),
             made<BubblesTransition, int>(
                 {10}, [](const std::vector<int>& n) { return make_unique<BubblesTransition>(Transition::OUT, 1, n[0]); },
                 [](BubblesTransition& t) { return N{static_cast<double>(t.numBubbles)}; },
                 countUpTo(BubblesTransition::MAX_BUBBLES))}),
        row("PixelizeTransition::PixelizeTransition(double, int, int)",
            {duration<PixelizeTransition>([](double d) { return make_unique<PixelizeTransition>(d, 1, 15); }),
             made<PixelizeTransition, int>(
                 {1, 15}, [](const std::vector<int>& n) { return make_unique<PixelizeTransition>(1, n[0], n[1]); },
                 [](PixelizeTransition& t) {
                     // Both sizes are read back in the order of the arguments. The rule gives each
                     // a floor of 1 and no ceiling and does not compare them, so a beginning
                     // larger than the end is expected to be kept as it is.
                     return N{static_cast<double>(t.beginPixelSize), static_cast<double>(t.endPixelSize)};
                 },
                 [](std::size_t, double v) { return std::max(v, 1.0); })}),
        row("CrossfadeTransition::CrossfadeTransition(std::shared_ptr<platform::display::DisplayObject>, double)",
            {duration<CrossfadeTransition>([](double d) {
                // Each value gets a display object of its own. The transition of the value before
                // is still alive while this one is made, and this way the two share nothing.
                return make_unique<CrossfadeTransition>(std::make_shared<platform::display::Sprite>(), d);
            })}),
        row("SlideTransition::SlideTransition(std::shared_ptr<platform::display::Sprite>, "
            "std::shared_ptr<platform::display::Shape>, double, const std::string &)",
            {duration<SlideTransition>([](double d) {
                return make_unique<SlideTransition>(std::make_shared<platform::display::Sprite>(),
                                                    std::make_shared<platform::display::Shape>(), d,
                                                    SlideTransition::SLIDE_UP);
            })}),
        // Blocks of any size from 1 on (a block as large as any Int included).
        row("PixelizeTransition::pixelate(const platform::display::BitmapData &, platform::display::BitmapData &, int)",
            {on<PixelizeTransition, int>(
                [] { return std::make_shared<PixelizeTransition>(1, 1, 15); },
                [](PixelizeTransition& t) {
                    return entrywalk::state({static_cast<double>(t.c), static_cast<double>(t.r),
                                             static_cast<double>(t.halfSize)});
                },
                {3},
                [](PixelizeTransition& t, const std::vector<int>& n) {
                    // The source is one flat colour, so whichever pixel a block takes its colour
                    // from, the target has to show that same colour. The target starts out
                    // transparent, so a pixel that was not written can be told apart.
                    platform::display::BitmapData from(8, 6, true, 0xFF336699u), to(8, 6, true, 0);
                    t.pixelate(from, to, n[0]);
                    // Below 1 the rule expects a refusal, so no pixel is looked at. From 1 on, a
                    // pixel near the middle must be filled, also by a block far larger than the 8
                    // x 6 picture, where a wrong offset would put the sample outside it.
                    if (n[0] >= 1) {
                        EXPECT_EQ(to.getPixel32(4, 3), 0xFF336699u) << "a block of " << n[0] << " pixels";
                    }
                },
                nullptr, [](std::size_t, double v) { return v >= 1 ? taken(v) : std::nullopt; })}),
    };
}
const entrywalk::AddGroup transitionGroup("GraphicsTransitions", transitionRows());

// ---------------------------------------------------------------- shader effects (no GL context here)

std::string shaderState(BasicShader& s) {
    // The number of tweens belongs in the text because a queued tween need not have changed its
    // uniform yet. A refused tween that was queued all the same would otherwise pass unseen.
    std::string out = entrywalk::state({s.model->timeScale, static_cast<double>(s.model->uniformTweens.size())});
    for (const auto& [name, entry] : s.model->uniforms) {
        out += name + "=";
        for (double v : entry->value) out += entrywalk::exact(v) + ",";
    }
    return out;
}
// The blur effect serves wherever an entry works on a uniform by name; its "radius" is the uniform
// that those rows set, tween and read.
std::shared_ptr<BasicShader> blur() { return std::make_shared<BlurShader>(); }
// A setter of one uniform: the value kept as given when a float holds it.
template <class S>
std::shared_ptr<BasicShader> effect() {
    // The tint effect is given a colour to start with, and the others are made with their
    // defaults, so any other S must be constructible without arguments. The choice is made at
    // compile time, and the branch not taken is dropped.
    if constexpr (std::is_same_v<S, TintShader>)
        return std::make_shared<TintShader>(0x336699);
    else
        return std::make_shared<S>();
}
template <class S>
Row setter(std::string entry, std::string uniform, std::function<void(S&, double)> call) {
    // The walk holds the effect as a BasicShader, which is what shaderState prints, and the cast
    // back to S is valid because effect<S> made that very type. The uniform must be the one the
    // setter writes, and its name is not always the setter's: setDirectionX goes with "dirx",
    // setLuminance with "lumamount".
    return row(entry, {on<BasicShader, double>(
                          effect<S>, shaderState, {0.5},
                          [call](BasicShader& s, const N& n) { call(static_cast<S&>(s), n[0]); },
                          [uniform](BasicShader& s) { return N{s.getProperty(uniform)}; }, asFloat)});
}
// A constructor's numbers, each the uniform of the same name.
template <class S>
Part constructed(N plain, std::vector<std::string> uniforms, std::function<std::unique_ptr<S>(const N&)> make,
                 Expect expect = asFloat) {
    // The names must stand in the order of the constructor's numbers, as each number is compared
    // with the uniform at its index. For CSBShader that order is contrast, brightness, saturation.
    // Its plain values are all 1, so two swapped names would agree on those and differ only on the
    // probes.
    return made<S, double>(
        plain, make,
        [uniforms](S& s) {
            N out;
            for (const std::string& u : uniforms) out.push_back(s.getProperty(u));
            return out;
        },
        expect);
}
// A uniform handed as a Value: each probe as a Float, an Int and text;
// the list probe is handed as a list holding no number (a list of numbers
// is a uniform array, walked with every probe inside a list).
Part uniformValue(std::function<void(BasicShader&, const Value&)> call, bool inList) {
    return [=](EntryScene&, Walk& w) {
        const std::shared_ptr<BasicShader> s = blur();
        // A Value can carry several kinds of content, which a list of plain numbers cannot
        // express, so the argument is filled in piece by piece. Its lambdas refer to the shader
        // above, which has to stay alive until the walk is over.
        entrywalk::Argument<Value> a;
        a.name = inList ? "a list's element" : "the value";
        a.state = [&] { return shaderState(*s); };
        a.call = [&](const Value& v) {
            // For the walk inside a list, each probe is wrapped in a list of one, and that one
            // number is expected back. Otherwise a probe that is itself a list is swapped for a
            // list holding NaN: a list of usable numbers is a valid uniform array, so it could not
            // serve as a value to be refused.
            if (inList)
                call(*s, Value::list({v}));
            else
                call(*s, v.isList() ? Value::list({Value(std::nan(""))}) : v);
        };
        a.stored = [&] { return s->getProperty("radius"); };
        a.expect = [](double v) { return asFloat(0, v); };
        // The radius goes back to 2 before each value, so a refused one has a known number to
        // leave alone.
        a.prepare = [&] { s->setProperty("radius", 2.0); };
        w.valueArgument<float>(a);
    };
}
// A tween of a uniform that was set: a target a float holds, a duration
// that is a number (negative: none, huge: the longest).
Part uniformTween(std::function<void(BasicShader&, double, double)> call) {
    // The two numbers have different rules: the target must fit a float, as it ends up in the
    // uniform, while a duration of 1e300 or of -1 is taken because it is finite.
    return on<BasicShader, double>(
        blur, shaderState, {1, 1}, [call](BasicShader& s, const N& n) { call(s, n[0], n[1]); }, nullptr,
        [](std::size_t i, double v) { return i == 0 ? asFloat(i, v) : finiteValue(i, v); },
        [](BasicShader& s) {
            // Tweens of earlier values are dropped before the uniform is set, so each value starts
            // with a tween count of 0 and a radius of 2, and a queued tween shows as a count of 1.
            s.model->uniformTweens.clear();
            s.setProperty("radius", 2.0);
        });
}
// 180 degrees give pi, and 30 give about 0.5236.
double hueOf(double degrees) { return degrees * std::numbers::pi / 180; }
// A tint's colour read back from its three uniforms (0xRRGGBB), and the
// colour an Int stands for (its three low bytes).
double tintOf(BasicShader& s) {
    // A channel is kept as a fraction of 255, so it is rounded to the nearest whole number and not
    // cut: 0x33 is 51, kept as about 0.2, and the product with 255 may come out just below 51. The
    // three bytes 51, 102 and 153 are then shifted back into 0x336699.
    auto byte = [&](const char* u) { return static_cast<std::uint32_t>(std::lround(s.getProperty(u) * 255)); };
    return static_cast<double>((byte("red") << 16) | (byte("green") << 8) | byte("blue"));
}
std::optional<double> rgbOf(std::size_t, double v) {
    // The step through the signed type is needed: converting a negative double straight to an
    // unsigned integer is undefined, while going from signed to unsigned wraps. So -1 becomes
    // 0xFFFFFFFF, and the mask leaves 0xFFFFFF.
    return static_cast<double>(static_cast<std::uint32_t>(static_cast<std::int32_t>(v)) & 0xFFFFFFu);
}

std::vector<Row> shaderRows() {
    using std::make_unique;
    // A uniform can be set and tweened through the effect or through the model it holds. Both ways
    // are walked with the same helpers and so held to the same rules.
    return {
        row("BasicShader::setProperty(const std::string &, const velmora::Value &)",
            {uniformValue([](BasicShader& s, const Value& v) { s.setProperty("radius", v); }, false),
             uniformValue([](BasicShader& s, const Value& v) { s.setProperty("radius", v); }, true)}),
        row("PostProcess::setUniform(const std::string &, const velmora::Value &)",
            {uniformValue([](BasicShader& s, const Value& v) { s.model->setUniform("radius", v); }, false),
             uniformValue([](BasicShader& s, const Value& v) { s.model->setUniform("radius", v); }, true)}),
        row("BasicShader::tweenProperty(const std::string &, double, double, const velmora::EasingFunction *)",
            {uniformTween([](BasicShader& s, double to, double d) { s.tweenProperty("radius", to, d); })}),
        row("PostProcess::tweenUniform(const std::string &, double, double, const velmora::EasingFunction *)",
            {uniformTween([](BasicShader& s, double to, double d) { s.model->tweenUniform("radius", to, d); })}),
        row("BasicShader::setTimeScale(double)",
            {on<BasicShader, double>(
                blur, shaderState, {2}, [](BasicShader& s, const N& n) { s.setTimeScale(n[0]); },
                [](BasicShader& s) { return N{s.model->timeScale}; })}),
        // Without a GL context the side is kept as given from 1 on; with
        // one, the GL's limit bounds it.
        row("PostProcess::createTexture(int, int)",
            {on<BasicShader, int>(
                blur, [](BasicShader& s) { return entrywalk::state({static_cast<double>(s.model->texture()->width())}); },
                {64, 64}, [](BasicShader& s, const std::vector<int>& n) { s.model->createTexture(n[0], n[1]); },
                [](BasicShader& s) {
                    // Width and height are read back separately, because each is bounded without
                    // regard to the other: sides of -5 and 64 should give a texture of 1 x 64.
                    return N{static_cast<double>(s.model->texture()->width()),
                             static_cast<double>(s.model->texture()->height())};
                },
                [](std::size_t, double v) {
                    // When the limit is not positive there is no GL limit to apply, and only the
                    // floor of 1 counts. A side beyond a real limit is brought down to it here,
                    // whereas createNewTexture below refuses such a side.
                    const int limit = GLUtil::textureLimit();
                    return limit > 0 ? std::clamp(v, 1.0, static_cast<double>(limit)) : std::max(v, 1.0);
                })}),
        row("GLUtil::createNewTexture(int)",
            {made<platform::display::BitmapData, int>(
                {16}, [](const std::vector<int>& n) {
                    // Only the size is of interest, so a picture of the same size is kept in place
                    // of the texture. A refused side gives null, which is passed on as null and
                    // read back as an empty list.
                    auto made = GLUtil::createNewTexture(n[0]);
                    return made ? std::make_unique<platform::display::BitmapData>(made->width(), made->height())
                                : nullptr;
                },
                [](platform::display::BitmapData& b) { return N{static_cast<double>(b.width())}; },
                [](std::size_t, double v) {
                    // Without a GL limit the class's own maximum takes its place, so a huge side
                    // is refused either way. Small sides are raised instead: 0 and -5 both give 1.
                    const int limit = GLUtil::textureLimit() > 0 ? GLUtil::textureLimit() : GLUtil::MAX_TEXTURE_SIDE;
                    return v <= limit ? taken(std::max(v, 1.0)) : std::nullopt;
                })}),
        // Only the two shader types compile (without GL to nothing).
        row("Shader::compile(const std::string &, int)",
            {made<int, int>(
                {Shader::FRAGMENT_SHADER}, [](const std::vector<int>& n) {
                    // The result of the compilation is not looked at, because this row is about
                    // which types are accepted. The Int returned afterwards is there only because
                    // made needs an object to hold.
                    Shader::compile("void main() {}", n[0]);
                    return std::make_unique<int>(n[0]);
                },
                nullptr, [](std::size_t, double v) {
                    return v == Shader::FRAGMENT_SHADER || v == Shader::VERTEX_SHADER ? taken(v) : std::nullopt;
                })}),
        setter<BlurShader>("BlurShader::setRadius(double)", "radius", [](BlurShader& s, double v) { s.setRadius(v); }),
        setter<BlurShader>("BlurShader::setDirectionX(double)", "dirx", [](BlurShader& s, double v) { s.setDirectionX(v); }),
        setter<BlurShader>("BlurShader::setDirectionY(double)", "diry", [](BlurShader& s, double v) { s.setDirectionY(v); }),
        setter<CSBShader>("CSBShader::setBrightness(double)", "brightness",
                          [](CSBShader& s, double v) { s.setBrightness(v); }),
        setter<CSBShader>("CSBShader::setContrast(double)", "contrast", [](CSBShader& s, double v) { s.setContrast(v); }),
        setter<CSBShader>("CSBShader::setSaturation(double)", "saturation",
                          [](CSBShader& s, double v) { s.setSaturation(v); }),
        setter<GrainShader>("GrainShader::setGrainAmount(double)", "grainamount",
                            [](GrainShader& s, double v) { s.setGrainAmount(v); }),
        setter<GrainShader>("GrainShader::setColorAmount(double)", "coloramount",
                            [](GrainShader& s, double v) { s.setColorAmount(v); }),
        setter<GrainShader>("GrainShader::setGrainSize(double)", "grainsize",
                            [](GrainShader& s, double v) { s.setGrainSize(v); }),
        setter<GrainShader>("GrainShader::setLuminance(double)", "lumamount",
                            [](GrainShader& s, double v) { s.setLuminance(v); }),
        setter<TintShader>("TintShader::setAmount(double)", "amount", [](TintShader& s, double v) { s.setAmount(v); }),
        // A scale of 0 would divide the rows by nothing: refused.
        row("ScanlineShader::setScale(double)",
            {on<BasicShader, double>(
                [] { return std::make_shared<ScanlineShader>(); }, shaderState, {2},
                [](BasicShader& s, const N& n) { static_cast<ScanlineShader&>(s).setScale(n[0]); },
                [](BasicShader& s) { return N{s.getProperty("scale")}; },
                [](std::size_t i, double v) { return v == 0 ? std::nullopt : asFloat(i, v); })}),
        // Degrees become radians before the float: the radians must fit one.
        row("HueShader::setHue(double, bool)",
            {on<BasicShader, double>(
                [] { return std::make_shared<HueShader>(); }, shaderState, {30},
                [](BasicShader& s, const N& n) { static_cast<HueShader&>(s).setHue(n[0], true); },
                [](BasicShader& s) { return N{s.getProperty("hue") * 180 / std::numbers::pi}; },
                [](std::size_t, double v) {
                    // The bound is on the radians, so degrees may pass the largest float: 1e39
                    // degrees are about 1.7e37 radians, which a float holds, and are taken. The
                    // expected number goes to radians and back just as the read-back does, since
                    // the round trip need not return the very double it began with.
                    return numbers::fitsIn<float>(hueOf(v)) ? taken(hueOf(v) * 180 / std::numbers::pi) : std::nullopt;
                })}),
        // Any Int is a colour: its three bytes are the uniforms.
        row("TintShader::setColor(int)",
            {on<BasicShader, int>(
                effect<TintShader>, shaderState, {0x336699},
                [](BasicShader& s, const std::vector<int>& n) { static_cast<TintShader&>(s).setColor(n[0]); },
                [](BasicShader& s) { return N{tintOf(s)}; }, rgbOf)}),
        // Constructors: each number is the uniform of its name.
        row("BlurShader::BlurShader(double, double, double)",
            {constructed<BlurShader>({2, 1, 0}, {"radius", "dirx", "diry"},
                                     [](const N& n) { return make_unique<BlurShader>(n[0], n[1], n[2]); })}),
        row("CSBShader::CSBShader(double, double, double)",
            {constructed<CSBShader>({1, 1, 1}, {"contrast", "brightness", "saturation"},
                                    [](const N& n) { return make_unique<CSBShader>(n[0], n[1], n[2]); })}),
        row("CSBShader::create(const std::string &, double)",
            {constructed<CSBShader>({2}, {"saturation"},
                                    [](const N& n) { return CSBShader::create("saturation", n[0]); })}),
        row("GrainShader::GrainShader(double, bool, double, double, double)",
            {constructed<GrainShader>({0.1, 0.6, 1.6, 1}, {"grainamount", "coloramount", "grainsize", "lumamount"},
                                      [](const N& n) { return make_unique<GrainShader>(n[0], true, n[1], n[2], n[3]); })}),
        row("HueShader::HueShader(double, bool)",
            {constructed<HueShader>({1}, {"hue"}, [](const N& n) { return make_unique<HueShader>(n[0], false); })}),
        row("ScanlineShader::ScanlineShader(double)",
            {constructed<ScanlineShader>({2}, {"scale"}, [](const N& n) { return make_unique<ScanlineShader>(n[0]); },
                                         [](std::size_t i, double v) { return v == 0 ? std::nullopt : asFloat(i, v); })}),
        row("SharpenShader::SharpenShader(double)",
            {constructed<SharpenShader>({1}, {"amount"}, [](const N& n) { return make_unique<SharpenShader>(n[0]); })}),
        row("TintShader::TintShader(int, double)",
            {constructed<TintShader>({0.5}, {"amount"}, [](const N& n) { return make_unique<TintShader>(0x336699, n[0]); }),
             made<TintShader, int>(
                 {0x336699}, [](const std::vector<int>& n) { return make_unique<TintShader>(n[0], 1); },
                 [](TintShader& s) { return N{tintOf(s)}; }, rgbOf)}),
        row("BloomShader::BloomShader(double, double, double, double, double, double, double, double, double)",
            {constructed<BloomShader>(
                {0.25, 0.003, 3, 3, 0.1, 0.3, 0.5, 0.4, 0.2},
                {"currPixelWeight", "neighborPixelWeight", "sampleX", "sampleY", "lowThreshold", "mediumThreshold",
                 "lowMultiplier", "mediumMultiplier", "highMultiplier"},
                [](const N& n) {
                    // The nine numbers go in by position, and the list of uniforms above follows
                    // the same order. Apart from the two sample counts of 3 the plain values all
                    // differ, so two mixed-up names would show already on those.
                    return make_unique<BloomShader>(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8]);
                })}),
        // The loops' bounds: any count becomes one of 0..MAX_SAMPLES.
        row("BloomShader::fragmentFor(double, double)",
            {made<std::string, double>(
                {3, 3},
                [](const N& n) {
                    auto text = std::make_unique<std::string>(BloomShader::fragmentFor(n[0], n[1]));
                    // Both start at -1, outside the allowed range, so a text without the two
                    // definitions also fails the range check below instead of passing it on
                    // leftover zeros.
                    int x = -1, y = -1;
                    // The counts end up in the shader's text, so they are read back from there.
                    // The definitions must open the text, as sscanf matches from the start, and X
                    // must come before Y. A probe such as 1e300 or NaN still has to come out as a
                    // whole number within the bounds.
                    EXPECT_EQ(std::sscanf(text->c_str(), "#define SAMPLES_X %d\n#define SAMPLES_Y %d", &x, &y), 2);
                    EXPECT_TRUE(x >= 0 && x <= BloomShader::MAX_SAMPLES && y >= 0 && y <= BloomShader::MAX_SAMPLES)
                        << *text;
                    return text;
                },
                nullptr, anyValue)}),
        // The asset scale's modes by number: any Int, an unknown one named NO_SCALING.
        row("ScaleMode::_new(int)",
            {made<int, int>(
                {1}, [](const std::vector<int>& n) { return std::make_unique<int>(ScaleMode::_new(n[0])); },
                [](int& v) { return N{static_cast<double>(v)}; }, anyValue)}),
        row("ScaleMode::toString(int)",
            {made<std::string, int>(
                {1}, [](const std::vector<int>& n) { return std::make_unique<std::string>(ScaleMode::toString(n[0])); },
                nullptr, anyValue)}),
    };
}
const entrywalk::AddGroup shaderGroup("GraphicsShaders", shaderRows());

// One fixture serves all six groups of this file; the groups differ only in the name that each
// test passes on.
class NumberEntryGraphicsTest : public EntryScene {};

// Six tests in two modes make twelve runs. As the naming compares with 0, the label Normal is
// right only while NORMAL_PHYSICS has that value.
INSTANTIATE_TEST_SUITE_P(PhysicsModes, NumberEntryGraphicsTest,
                         ::testing::Values(PhysicsMode::NORMAL_PHYSICS, PhysicsMode::SIMPLE_PHYSICS),
                         [](const auto& info) { return info.param == 0 ? "Normal" : "Simple"; });

// Each test runs the group registered above under exactly this text; a name changed in one place
// has to be changed in the other. Separate tests let a failure point to one area and let a single
// area be run by a filter.
TEST_P(NumberEntryGraphicsTest, EveryEntryOfColourMatrices) { entrywalk::runGroup(*this, "GraphicsColour"); }
TEST_P(NumberEntryGraphicsTest, EveryEntryOfTheDrawingContext) { entrywalk::runGroup(*this, "GraphicsDrawing"); }
TEST_P(NumberEntryGraphicsTest, EveryEntryOfLabelsAndFonts) { entrywalk::runGroup(*this, "GraphicsText"); }
TEST_P(NumberEntryGraphicsTest, EveryEntryOfAnimationsAndAttachedImages) { entrywalk::runGroup(*this, "GraphicsImages"); }
TEST_P(NumberEntryGraphicsTest, EveryEntryOfTheSceneChangeEffects) { entrywalk::runGroup(*this, "GraphicsTransitions"); }
TEST_P(NumberEntryGraphicsTest, EveryEntryOfTheShaderEffects) { entrywalk::runGroup(*this, "GraphicsShaders"); }

}  // namespace
}  // namespace velmora::testing
