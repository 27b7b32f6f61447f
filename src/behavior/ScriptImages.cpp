// The script API's image calls: making, cutting, drawing on, recolouring,
// flipping and encoding images, and placing, ordering, tweening and
// filtering image instances. Every size and position comes from a script,
// so each is checked before it reaches an allocation or a pixel loop.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "behavior/ScriptNumbers.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "graphics/BitmapTweenProperties.h"
#include "graphics/BitmapWrapper.h"
#include "graphics/ColorMatrix.h"
#include "graphics/fonts/BitmapFont.h"
#include "models/actor/Actor.h"
#include "models/resource/Font.h"
#include "models/scene/Layer.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Stage.h"
#include "utils/TextError.h"

namespace velmora {

namespace num = scriptnumbers;
using platform::display::BitmapData;
using platform::display::DisplayObjectContainer;

// This rectangle and the point below are scratch space shared by the image calls. Each use fills
// them first, so nothing may rely on their contents after another image call.
platform::display::Rectangle Script::dummyRect;
platform::display::Point Script::dummyPoint;

namespace {

// A script coordinate in image pixels: times the asset scale while
// autoscaling, truncated toward zero, kept inside the Int range.
std::optional<int> scaled(double v, const char* operation, const char* argument) {
    // The number is checked before the multiplication, and the product is checked again by toInt.
    // With autoscaling and a SCALE of 2, 10.6 becomes 21.2 and then 21; without autoscaling it
    // becomes 10.
    if (!num::finite(v, operation, argument)) return std::nullopt;
    return num::toInt(Script::imageApiAutoscale ? v * Engine::SCALE : v, operation, argument);
}

// A whole number of pixels, unscaled.
std::optional<int> whole(double v, const char* operation, const char* argument) {
    return num::toInt(v, operation, argument);
}

// Whether an image of w x h may be made: both at least 1, neither above the
// largest side, and not more pixels than the largest image.
bool sizeAllowed(long long w, long long h, const char* operation) {
    // The sides are compared before the product is formed, so w * h is computed only for sides
    // already within the limit and huge inputs cannot overflow it. The pixel limit is a separate
    // rule: two sides that are each allowed may still make too large an image.
    if (w < 1 || h < 1 || w > Script::MAX_IMAGE_SIDE || h > Script::MAX_IMAGE_SIDE ||
        w * h > Script::MAX_IMAGE_PIXELS) {
        platform::trace(std::string(operation) + " refused: an image of " + std::to_string(w) + " x " +
                        std::to_string(h) + " pixels is not possible (1 to " + std::to_string(Script::MAX_IMAGE_SIDE) +
                        " a side, at most " + std::to_string(Script::MAX_IMAGE_PIXELS) + " pixels)");
        return false;
    }
    return true;
}

// An image whose pixels can be read and written.
BitmapData* usable(const Script::Image& img) { return img && img->readable() ? img.get() : nullptr; }

// Whatever alpha the number carries is replaced by full opacity: 0x80FF0000 becomes 0xFFFF0000.
// Fills, single pixels and colour swaps all go through this, so they cannot write a translucent
// colour.
std::uint32_t opaque(std::int64_t rgb) { return static_cast<std::uint32_t>(rgb) | 0xFF000000u; }

// The instance's parent, for the ordering calls.
DisplayObjectContainer* parentOf(BitmapWrapper* img) { return img ? img->parent() : nullptr; }

void moveToIndex(BitmapWrapper* img, int index) {
    DisplayObjectContainer* parent = parentOf(img);
    // An index outside the child list is ignored, not held at the nearest end. The ordering calls
    // rely on this: moving the lowest image further back asks for index -1, and moving the top one
    // forward asks for numChildren(), and both do nothing.
    if (parent && index >= 0 && index < parent->numChildren()) parent->setChildIndex(img, index);
}

// As every tween of the API: a negative duration lands at the next step.
std::optional<int> tweenMs(double duration, const char* operation) { return num::tweenMilliseconds(duration, operation); }

// The twenty numbers are four rows of five, one row each for the resulting red, green, blue and
// alpha. In a row the first four weigh the old red, green, blue and alpha, and the fifth is added
// on.
Script::ImageFilter fixedFilter(const std::array<double, 20>& m) {
    return std::make_shared<platform::display::ColorMatrixFilter>(m);
}

// Attaching: out of its old parent first, then into the target at the
// back or on top, placed at (x, y) and smoothed as the configuration says.
bool prepareAttach(BitmapWrapper* img, double x, double y, const char* operation, double position = 0) {
    if (!img) return false;
    // These tests ask whether the number was accepted, not whether it is nonzero, so a position of
    // 0 passes. All refusals come before the removal below, and a refused call therefore leaves
    // the image attached where it was.
    if (!num::finite(x, operation, "x") || !num::finite(y, operation, "y")) return false;
    if (!num::finite(position, operation, "the position in the drawing order")) return false;
    // addTo takes a shared pointer from the instance itself, which works only if a shared pointer
    // already owns it.
    if (img->weak_from_this().expired()) {
        platform::trace(std::string(operation) + " refused: the image instance is not held by a shared pointer");
        return false;
    }
    // removeImage is used, and not a bare removal from the parent, because it also takes the image
    // out of the old owner's attachedImages list.
    if (img->parent()) Script::removeImage(img);
    return true;
}

void addTo(DisplayObjectContainer& target, BitmapWrapper* img, double position) {
    auto shared = img->sharedFromThis();
    // Only BACK is told apart. Any other position, MIDDLE included, puts the image on top of the
    // children already there.
    if (position == Script::BACK)
        target.addChildAt(shared, 0);
    else
        target.addChild(shared);
}

void place(BitmapWrapper* img, double x, double y) {
    img->set_imgX(x);
    img->set_imgY(y);
    img->set_smoothing(Config::antialias);
}

void recordIn(std::vector<std::shared_ptr<platform::display::DisplayObject>>& list, BitmapWrapper* img, bool once) {
    auto shared = img->sharedFromThis();
    // Identity is compared, not content. Without the once flag the image is appended even if the
    // list already has it.
    if (once && std::find(list.begin(), list.end(), shared) != list.end()) return;
    list.push_back(std::move(shared));
}

void forget(std::vector<std::shared_ptr<platform::display::DisplayObject>>& list, const BitmapWrapper* img) {
    // Every entry for this image goes, so a list that recorded it twice is cleaned by a single
    // call.
    std::erase_if(list, [img](const auto& entry) { return entry.get() == img; });
}

}  // namespace

// ---------------------------------------------------------------- images

Script::Image Script::newImage(double width, double height) {
    auto w = scaled(width, "newImage", "the width");
    auto h = scaled(height, "newImage", "the height");
    if (!w || !h || !sizeAllowed(*w, *h, "newImage")) return nullptr;
    // The image is made transparent with all pixels 0, so it starts fully clear. Sizes were scaled
    // first: 100 x 50 with autoscaling and a SCALE of 2 allocates 200 x 100.
    return std::make_shared<BitmapData>(*w, *h, true, 0);
}

Script::Image Script::captureScreenshot() {
    platform::display::Stage* stage = Engine::stage;
    if (!stage) {
        platform::trace("captureScreenshot refused: there is no stage");
        return nullptr;
    }
    // The stage's size is used as it is, without the asset scale, and is checked before the pixels
    // are allocated.
    if (!sizeAllowed(stage->stageWidth(), stage->stageHeight(), "captureScreenshot")) return nullptr;
    auto img = std::make_shared<BitmapData>(stage->stageWidth(), stage->stageHeight());
    img->draw(*stage, nullptr, nullptr, platform::display::BlendMode::NORMAL, nullptr, Config::antialias);
    return img;
}

Script::Image Script::getImageForActor(Actor* actor) { return actor ? actor->getCurrentImage() : nullptr; }

Script::Image Script::getSubImage(const Image& img, double x, double y, double width, double height) {
    auto sx = scaled(x, "getSubImage", "x");
    auto sy = scaled(y, "getSubImage", "y");
    auto sw = scaled(width, "getSubImage", "the width");
    auto sh = scaled(height, "getSubImage", "the height");
    BitmapData* source = usable(img);
    // The corner must lie inside the source, but the size may reach past its edge; the new image
    // still has the size asked for. With autoscaling and a SCALE of 2, x = 10 and width = 20
    // select 40 columns from column 20.
    if (source && sx && sy && sw && sh && *sx >= 0 && *sy >= 0 && *sw > 0 && *sh > 0 && *sx < source->width() &&
        *sy < source->height() && sizeAllowed(*sw, *sh, "getSubImage")) {
        auto part = std::make_shared<BitmapData>(*sw, *sh);
        dummyRect.setTo(*sx, *sy, *sw, *sh);
        dummyPoint.setTo(0, 0);
        part->copyPixels(*source, dummyRect, dummyPoint);
        return part;
    }
    // A refused cut gives an image of one pixel, not null as newImage and resizeImage do. Callers
    // can use the result without a null test, but must not take an image as proof that the cut
    // worked.
    return std::make_shared<BitmapData>(1, 1);
}

Script::Image Script::resizeImage(const Image& img, double xScale, double yScale, bool smoothing) {
    BitmapData* source = usable(img);
    if (!source) return nullptr;
    if (!num::finite(xScale, "resizeImage", "the x scale") || !num::finite(yScale, "resizeImage", "the y scale"))
        return nullptr;
    // The scales are plain factors and do not go through the asset scale. Sizes are cut to whole
    // pixels: a width of 33 at 0.5 is 16.5 and becomes 16.
    const double w = std::trunc(xScale * source->width()), h = std::trunc(yScale * source->height());
    // The sizes are compared while still doubles, because a finite scale can overflow to infinity
    // here and must not reach the integer casts below. Zero and negative scales also fail, as
    // their sizes are below 1.
    if (!(w >= 1 && h >= 1 && w <= MAX_IMAGE_SIDE && h <= MAX_IMAGE_SIDE)) {
        platform::trace("resizeImage refused: scales " + Value::formatFloat(xScale) + " and " +
                        Value::formatFloat(yScale) + " make an image of " + Value::formatFloat(w) + " x " +
                        Value::formatFloat(h) + " pixels");
        return nullptr;
    }
    if (!sizeAllowed(static_cast<long long>(w), static_cast<long long>(h), "resizeImage")) return nullptr;
    auto out = std::make_shared<BitmapData>(static_cast<int>(w), static_cast<int>(h), true, 0);
    platform::display::Matrix m;
    // Drawing uses the scales as asked, not the ratio of the truncated sizes, so a fraction of a
    // column or row may fall outside the new image.
    m.scale(xScale, yScale);
    out->draw(*source, &m, nullptr, platform::display::BlendMode::NORMAL, nullptr, smoothing);
    return out;
}

void Script::drawImageOnImage(const Image& source, const Image& dest, double x, double y,
                              std::optional<platform::display::BlendMode> blendMode) {
    auto dx = scaled(x, "drawImageOnImage", "x");
    auto dy = scaled(y, "drawImageOnImage", "y");
    BitmapData* from = usable(source);
    BitmapData* to = usable(dest);
    if (!dx || !dy || !from || !to) return;
    // An explicit NORMAL takes the direct pixel copy, with the last argument asking for alpha to
    // be merged. A missing mode is not equal to NORMAL, so it goes to the general draw below and
    // becomes NORMAL there.
    if (blendMode == platform::display::BlendMode::NORMAL) {
        dummyRect.setTo(0, 0, from->width(), from->height());
        dummyPoint.setTo(*dx, *dy);
        to->copyPixels(*from, dummyRect, dummyPoint, nullptr, {}, true);
        return;
    }
    const platform::display::Matrix m(1, 0, 0, 1, *dx, *dy);
    to->draw(*from, &m, nullptr, blendMode.value_or(platform::display::BlendMode::NORMAL));
}

void Script::drawTextOnImage(const Image& img, const Value& text, double x, double y, Font* font) {
    BitmapData* target = usable(img);
    if (!target) return;
    auto dx = scaled(x, "drawTextOnImage", "x");
    auto dy = scaled(y, "drawTextOnImage", "y");
    if (!dx || !dy) return;
    // A font that was given but has no glyphs loaded falls back to the default font without a
    // trace. The trace comes only if the default is missing too.
    BitmapFont* bitmapFont = font && font->font ? font->font.get() : Font::defaultFont.get();
    if (!bitmapFont) {
        platform::trace("drawTextOnImage: no font to draw with (" +
                        (font ? "font \"" + font->name + "\" is not loaded" : std::string("no font given")) + ")");
        return;
    }
    // Spacing and scale come from the font that was asked for, even when the default font supplies
    // the glyphs. With no font given they are 0 and 1.
    const int spacing = font ? font->letterSpacing : 0;
    const double fontScale = font ? font->fontScale : 1;
    bitmapFont->renderToImg(*target, text.toString(), 0, 1, *dx, *dy, spacing, fontScale, false);
}

void Script::clearImagePartially(const Image& img, double x, double y, double width, double height) {
    BitmapData* target = usable(img);
    auto sx = scaled(x, "clearImagePartially", "x");
    auto sy = scaled(y, "clearImagePartially", "y");
    auto sw = scaled(width, "clearImagePartially", "the width");
    auto sh = scaled(height, "clearImagePartially", "the height");
    if (!target || !sx || !sy || !sw || !sh) return;
    dummyRect.setTo(*sx, *sy, *sw, *sh);
    target->fillRect(dummyRect, 0);
}

void Script::clearImage(const Image& img) {
    if (BitmapData* target = usable(img)) {
        dummyRect.setTo(0, 0, target->width(), target->height());
        target->fillRect(dummyRect, 0);
    }
}

void Script::clearImageUsingMask(const Image& img, const Image& mask, double x, double y) {
    auto sx = scaled(x, "clearImageUsingMask", "x");
    auto sy = scaled(y, "clearImageUsingMask", "y");
    BitmapData* target = usable(img);
    BitmapData* m = usable(mask);
    if (!sx || !sy || !target || !m) return;
    // The overlap of the mask placed at (x, y) with the image, in 64 bits:
    // a coordinate near the Int limits must not wrap.
    auto overlap = [](long long at, long long maskSize, long long imageSize, long long& maskStart,
                      long long& imageStart) {
        // A mask starting left of or above the image loses its first part. At -5, a mask of 20 on
        // an image of 100 is read from 5 and written from 0, for min(15, 100) = 15 pixels.
        if (at < 0) {
            maskStart = -at;
            imageStart = 0;
            return std::min(maskSize + at, imageSize);
        }
        // Otherwise the mask is read from its start and may be cut at the far edge. At 90, a mask
        // of 20 on an image of 100 covers min(20, 10) = 10 pixels.
        maskStart = 0;
        imageStart = at;
        return std::min(maskSize, imageSize - at);
    };
    long long mx, my, ix, iy;
    const long long w = overlap(*sx, m->width(), target->width(), mx, ix);
    const long long h = overlap(*sy, m->height(), target->height(), my, iy);
    // A mask wholly outside gives a length of zero or less. It must stop here, since w * h is
    // turned into an unsigned size below and the row pointers assume a real overlap.
    if (w <= 0 || h <= 0) return;
    // The mask's overlap is read whole before any pixel is written: the mask
    // may be the image itself, placed over its own pixels.
    std::vector<std::uint32_t> maskCopy;
    const std::uint32_t* maskPixels = m->data();
    long long maskStride = m->width();
    if (m == target) {
        maskCopy.reserve(static_cast<std::size_t>(w * h));
        for (long long row = 0; row < h; ++row) {
            const std::uint32_t* line = maskPixels + (my + row) * maskStride + mx;
            maskCopy.insert(maskCopy.end(), line, line + w);
        }
        // The copy holds nothing but the overlap, so its rows are w long and start at 0, 0.
        // Pointer, stride and offsets have to change together, because the loop below works out
        // its addresses from all of them.
        maskPixels = maskCopy.data();
        maskStride = w;
        mx = my = 0;
    }
    std::uint32_t* pixels = target->mutableData();
    for (long long row = 0; row < h; ++row) {
        const std::uint32_t* from = maskPixels + (my + row) * maskStride + mx;
        std::uint32_t* to = pixels + (iy + row) * target->width() + ix;
        for (long long col = 0; col < w; ++col) {
            // A mask without transparency counts as solid everywhere, so it clears its whole
            // overlap.
            const std::uint32_t maskAlpha = m->transparent() ? from[col] >> 24 : 0xFF;
            // Using 256 and a shift by 8 makes both ends exact. A mask alpha of 0 keeps the old
            // alpha, and 255 leaves (1 * 255) >> 8 = 0. A mask alpha of 128 over 255 gives 32640
            // >> 8 = 127.
            const std::uint32_t alpha = ((256 - maskAlpha) * (to[col] >> 24)) >> 8;
            // An opaque image keeps its alpha whatever is written.
            to[col] = target->transparent() ? (alpha << 24) | (to[col] & 0xFFFFFF) : to[col];
        }
    }
}

void Script::retainImageUsingMask(const Image& img, const Image& mask, double x, double y) {
    auto sx = scaled(x, "retainImageUsingMask", "x");
    auto sy = scaled(y, "retainImageUsingMask", "y");
    BitmapData* target = usable(img);
    BitmapData* m = usable(mask);
    if (!sx || !sy || !target || !m) return;
    dummyRect.setTo(0, 0, m->width(), m->height());
    dummyPoint.setTo(*sx, *sy);
    // The mask's alpha replaces the image's alpha and is not multiplied with it. Pixels of the
    // image outside the placed mask are not touched, so a mask smaller than the image does not
    // clear the rest.
    target->copyChannel(*m, dummyRect, dummyPoint, BitmapData::ALPHA, BitmapData::ALPHA);
}

void Script::fillImage(const Image& img, std::int64_t color) {
    if (BitmapData* target = usable(img)) {
        dummyRect.setTo(0, 0, target->width(), target->height());
        target->fillRect(dummyRect, opaque(color));
    }
}

void Script::filterImage(const Image& img, const ImageFilter& filter) {
    BitmapData* target = usable(img);
    if (!target || !filter) return;
    dummyRect.setTo(0, 0, target->width(), target->height());
    dummyPoint.setTo(0, 0);
    // Source and target are the same image, so the filter's result replaces the pixels and
    // applying it twice adds up.
    target->applyFilter(*target, dummyRect, dummyPoint, *filter);
}

void Script::imageSetPixel(const Image& img, double x, double y, std::int64_t color) {
    BitmapData* target = usable(img);
    if (!target || !num::finite(x, "imageSetPixel", "x") || !num::finite(y, "imageSetPixel", "y")) return;
    const std::uint32_t argb = opaque(color);
    if (imageApiAutoscale && Engine::SCALE != 1) {
        // One game pixel is a block of image pixels.
        auto left = scaled(x, "imageSetPixel", "x"), top = scaled(y, "imageSetPixel", "y");
        // The far edge is where the next game pixel begins, so neighbouring blocks meet without
        // gaps or overlap. At a SCALE of 1.5, x = 1 covers columns 1 and 2 (1.5 to 3), and x = 2
        // covers column 3 (3 to 4.5).
        auto right = scaled(x + 1, "imageSetPixel", "x"), bottom = scaled(y + 1, "imageSetPixel", "y");
        if (!left || !top || !right || !bottom) return;
        // Only the part inside the image is walked.
        const int c0 = std::max(*left, 0), c1 = std::min(*right, target->width());
        const int r0 = std::max(*top, 0), r1 = std::min(*bottom, target->height());
        for (int row = r0; row < r1; ++row)
            for (int col = c0; col < c1; ++col) target->setPixel32(col, row, argb);
        return;
    }
    // Without autoscaling, or at a SCALE of 1, a game pixel is one image pixel and needs no block.
    auto px = whole(x, "imageSetPixel", "x"), py = whole(y, "imageSetPixel", "y");
    if (px && py) target->setPixel32(*px, *py, argb);
}

int Script::imageGetPixel(const Image& img, double x, double y) {
    BitmapData* source = usable(img);
    // Only the first pixel of the block that imageSetPixel would fill is read: at a SCALE of 2,
    // (3, 4) reads (6, 8). An unusable image or coordinate gives 0, the same number as black.
    auto px = scaled(x, "imageGetPixel", "x"), py = scaled(y, "imageGetPixel", "y");
    if (!source || !px || !py) return 0;
    return static_cast<int>(source->getPixel(*px, *py));
}

void Script::imageSwapColor(const Image& img, std::int64_t oldColor, std::int64_t newColor) {
    BitmapData* target = usable(img);
    if (!target) return;
    dummyRect.setTo(0, 0, target->width(), target->height());
    dummyPoint.setTo(0, 0);
    // All 32 bits must match the opaque old colour, so translucent pixels of the same colour stay
    // as they are. The change goes one way: pixels that already have the new colour do not become
    // the old one.
    target->threshold(*target, dummyRect, dummyPoint, "==", opaque(oldColor), opaque(newColor), 0xFFFFFFFF, false);
}

// A mirror image is the same pixels in another order: they are swapped in
// place, which is what drawing through the mirror matrix and copying back gives.
void Script::flipImageHorizontal(const Image& img) {
    BitmapData* target = usable(img);
    if (!target) return;
    std::uint32_t* pixels = target->mutableData();
    const std::size_t w = static_cast<std::size_t>(target->width());
    for (int row = 0; row < target->height(); ++row) {
        // Rows lie one after another, each w pixels long, so row number times w finds the start of
        // a line.
        std::uint32_t* line = pixels + static_cast<std::size_t>(row) * w;
        std::reverse(line, line + w);
    }
}

void Script::flipImageVertical(const Image& img) {
    BitmapData* target = usable(img);
    if (!target) return;
    std::uint32_t* pixels = target->mutableData();
    const std::size_t w = static_cast<std::size_t>(target->width());
    // Rows are swapped in pairs from the outside in. With a height of 5 the pairs are 0 and 4,
    // then 1 and 3, and row 2 stays where it is.
    for (int top = 0, bottom = target->height() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + static_cast<std::size_t>(top) * w, pixels + static_cast<std::size_t>(top + 1) * w,
                         pixels + static_cast<std::size_t>(bottom) * w);
}

// ---------------------------------------------------------------- text form

std::string Script::imageToText(const Image& img) {
    BitmapData* source = usable(img);
    if (!source) return "";
    // Encoded straight from the pixels into the one text: a screen-sized
    // image would otherwise pass through two more buffers of megabytes.
    std::string text = std::to_string(source->width()) + ";" + std::to_string(source->height()) + ";";
    // One factor is widened first so that the product is computed as std::size_t and not as int.
    const std::size_t count = static_cast<std::size_t>(source->width()) * source->height();
    // Each pixel is four bytes, and every three bytes, or a last part of three, take four
    // characters. Two pixels are 8 bytes, and (8 + 2) / 3 * 4 gives 12 characters.
    text.reserve(text.size() + (count * 4 + 2) / 3 * 4);
    const std::string& digits = BASE_64_ENCODINGS;
    std::uint32_t held = 0;
    int heldBytes = 0;
    // Collects bytes until 24 bits are held, then writes them as four digits of six bits each,
    // highest first. Only the low byte of the argument is kept, so the pixel loop can pass shifted
    // values without masking them.
    auto put = [&](std::uint32_t byte) {
        held = (held << 8) | (byte & 0xFF);
        if (++heldBytes < 3) return;
        text += digits[(held >> 18) & 63];
        text += digits[(held >> 12) & 63];
        text += digits[(held >> 6) & 63];
        text += digits[held & 63];
        held = 0;
        heldBytes = 0;
    };
    const std::uint32_t* pixels = source->data();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        // The bytes go out as alpha, red, green, blue. Shifting, instead of copying memory, keeps
        // this order the same on any machine, and imageFromText hands the bytes to setPixels in
        // that order.
        put(p >> 24);
        put(p >> 16);
        put(p >> 8);
        put(p);
    }
    if (heldBytes > 0) {
        // One or two bytes are left over when the total is not a multiple of three. They are moved
        // to the top of the 24 bits and padded: a single pixel has 4 bytes, so four digits are
        // followed by two digits and two paddings.
        held <<= 8 * (3 - heldBytes);
        text += digits[(held >> 18) & 63];
        text += digits[(held >> 12) & 63];
        if (heldBytes == 2) text += digits[(held >> 6) & 63];
        for (int pad = heldBytes; pad < 3; ++pad) text += BASE_64_PADDING;
    }
    return text;
}

// Reads back what imageToText writes. The sizes in the text are image pixels already, so they are
// not scaled again.
Script::Image Script::imageFromText(const std::string& text) {
    // "width;height;pixels": a missing or unreadable size counts as 0.
    const auto first = text.find(';');
    const auto second = first == std::string::npos ? std::string::npos : text.find(';', first + 1);
    // Skips leading blanks, takes one sign and reads digits up to the first other character:
    // "12px" gives 12 and an empty piece gives 0, which sizeAllowed then refuses.
    auto number = [](const std::string& piece) -> long long {
        std::size_t i = 0;
        while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) ++i;
        bool negative = false;
        if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) negative = piece[i++] == '-';
        long long n = 0;
        for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
            n = n * 10 + (piece[i] - '0');
            // Stopping here keeps a long run of digits from overflowing n.
            if (n > 1LL << 40) break;  // far past any size allowed
        }
        return negative ? -n : n;
    };
    const long long w = number(text.substr(0, first));
    // In "4;2;..." the separators are at 1 and 3, so one character from position 2 is the height.
    // If the second separator is missing, the length becomes huge and substr stops at the end of
    // the text.
    const long long h = first == std::string::npos ? 0 : number(text.substr(first + 1, second - first - 1));
    // The size is judged before anything is decoded, which also keeps w * h * 4 below within
    // bounds.
    if (!sizeAllowed(w, h, "imageFromText")) return nullptr;
    std::vector<std::uint8_t> bytes;
    try {
        // The third piece of the text split at ";": up to a further ";", if any.
        const auto third = second == std::string::npos ? std::string::npos : text.find(';', second + 1);
        bytes = fromBase64(second == std::string::npos ? std::string()
                                                       : text.substr(second + 1, third == std::string::npos
                                                                                     ? std::string::npos
                                                                                     : third - second - 1));
    } catch (const TextError& e) {
        platform::trace(std::string("imageFromText refused: the pixels are not Base64: ") + e.what());
        return nullptr;
    }
    const auto needed = static_cast<std::size_t>(w * h * 4);
    // Too few bytes are refused, while extra ones are let through. A 2 x 2 image needs 16.
    if (bytes.size() < needed) {
        platform::trace("imageFromText refused: a " + std::to_string(w) + " x " + std::to_string(h) +
                        " image needs " + std::to_string(needed) + " bytes of pixels, the text has " +
                        std::to_string(bytes.size()));
        return nullptr;
    }
    auto img = std::make_shared<BitmapData>(static_cast<int>(w), static_cast<int>(h), true, 0);
    dummyRect.setTo(0, 0, static_cast<double>(w), static_cast<double>(h));
    img->setPixels(dummyRect, bytes);
    return img;
}

// ---------------------------------------------------------------- image instances

void Script::setOrderForImage(BitmapWrapper* img, double order) {
    // The order is an index among all of the parent's children, not among images alone, and it is
    // never scaled.
    if (auto n = whole(order, "setOrderForImage", "the order")) moveToIndex(img, *n);
}

int Script::getOrderForImage(BitmapWrapper* img) {
    DisplayObjectContainer* parent = parentOf(img);
    // An image without a parent has the order -1, which no attached image has.
    return parent ? parent->getChildIndex(img) : -1;
}

void Script::bringImageBack(BitmapWrapper* img) {
    if (DisplayObjectContainer* parent = parentOf(img)) moveToIndex(img, parent->getChildIndex(img) - 1);
}

void Script::bringImageForward(BitmapWrapper* img) {
    if (DisplayObjectContainer* parent = parentOf(img)) moveToIndex(img, parent->getChildIndex(img) + 1);
}

void Script::bringImageToBack(BitmapWrapper* img) { moveToIndex(img, 0); }

void Script::bringImagetoFront(BitmapWrapper* img) {
    if (DisplayObjectContainer* parent = parentOf(img)) moveToIndex(img, parent->numChildren() - 1);
}

// The steps run in a fixed order: check and detach, add as a child, copy the actor's anchor,
// place, record. The entry in attachedImages is what removeImage later takes out, so an attachment
// must not skip it.
void Script::attachImageToActor(BitmapWrapper* img, Actor* actor, double x, double y, double position) {
    if (!actor || actor->destroyed) return;
    if (!prepareAttach(img, x, y, "attachImageToActor", position)) return;
    addTo(*actor, img, position);
    img->cacheParentAnchor = actor->cacheAnchor;
    place(img, x, y);
    recordIn(actor->attachedImages, img, false);
}

void Script::attachImageToHUD(BitmapWrapper* img, double x, double y) {
    Engine* e = engine;
    if (!e || !e->hudLayer) {
        // The trace is written only when there was an image to attach; a null image without a HUD
        // layer is ignored silently.
        if (img) platform::trace("attachImageToHUD refused: there is no HUD layer");
        return;
    }
    if (!prepareAttach(img, x, y, "attachImageToHUD")) return;
    addTo(*e->hudLayer, img, MIDDLE);
    place(img, x, y);
    recordIn(e->hudLayer->attachedImages, img, false);
}

void Script::attachImageToLayer(BitmapWrapper* img, RegularLayer* layer, double x, double y, double position) {
    if (!layer) return;
    if (!prepareAttach(img, x, y, "attachImageToLayer", position)) return;
    addTo(*layer, img, position);
    place(img, x, y);
    // A RegularLayer that is not a Layer gets the child but no record. removeImage makes the same
    // distinction, so the two have to be changed together.
    if (auto* l = dynamic_cast<Layer*>(layer)) recordIn(l->attachedImages, img, true);
}

void Script::removeImage(BitmapWrapper* img) {
    DisplayObjectContainer* parent = parentOf(img);
    if (!parent) return;
    // The record is dropped first, while the parent's child list still holds the image, so the
    // pointer remains valid for removeChild. Parents that are neither an Actor nor a Layer have no
    // record to clear.
    if (auto* actor = dynamic_cast<Actor*>(parent))
        forget(actor->attachedImages, img);
    else if (auto* layer = dynamic_cast<Layer*>(parent))
        forget(layer->attachedImages, img);
    parent->removeChild(img);
}

void Script::setXForImage(BitmapWrapper* img, double x) {
    if (img && num::finite(x, "setXForImage", "x")) img->set_imgX(x);
}

void Script::setYForImage(BitmapWrapper* img, double y) {
    if (img && num::finite(y, "setYForImage", "y")) img->set_imgY(y);
}

void Script::setOriginForImage(BitmapWrapper* img, double x, double y) {
    if (img && num::finite(x, "setOriginForImage", "x") && num::finite(y, "setOriginForImage", "y"))
        img->setOrigin(x, y);
}

void Script::fadeImageTo(BitmapWrapper* img, double alpha, double duration, const EasingFunction* easing) {
    if (!img || !num::finite(alpha, "fadeImageTo", "the alpha")) return;
    auto ms = tweenMs(duration, "fadeImageTo");
    if (!ms) return;
    // The tween starts from the alpha the image has now, so a fade begun in the middle of another
    // continues from what is on screen. The target is not held between 0 and 1 here.
    img->get_tweenProps().alpha.tween(img->alpha(), alpha, easing, *ms);
}

void Script::growImageTo(BitmapWrapper* img, double scaleX, double scaleY, double duration,
                         const EasingFunction* easing) {
    if (!img || !num::finite(scaleX, "growImageTo", "the x scale") || !num::finite(scaleY, "growImageTo", "the y scale"))
        return;
    auto ms = tweenMs(duration, "growImageTo");
    if (!ms) return;
    img->get_tweenProps().scaleXY.tween(img->scaleX(), scaleX, img->scaleY(), scaleY, easing, *ms);
}

void Script::spinImageTo(BitmapWrapper* img, double angle, double duration, const EasingFunction* easing) {
    if (!img || !num::finite(angle, "spinImageTo", "the angle")) return;
    auto ms = tweenMs(duration, "spinImageTo");
    if (!ms) return;
    img->get_tweenProps().angle.tween(img->rotation(), angle, easing, *ms);
}

void Script::spinImageBy(BitmapWrapper* img, double angle, double duration, const EasingFunction* easing) {
    if (!img || !num::finite(angle, "spinImageBy", "the angle")) return;
    // The angle is added to the rotation at the time of the call, not to the target of a spin
    // still running. At 30 degrees, a turn by 90 aims at 120.
    spinImageTo(img, img->rotation() + angle, duration, easing);
}

void Script::moveImageTo(BitmapWrapper* img, double x, double y, double duration, const EasingFunction* easing) {
    if (!img || !num::finite(x, "moveImageTo", "x") || !num::finite(y, "moveImageTo", "y")) return;
    auto ms = tweenMs(duration, "moveImageTo");
    if (!ms) return;
    // Start and target are both in the imgX and imgY coordinates that place sets when attaching,
    // so a move continues in the same units.
    img->get_tweenProps().xy.tween(img->get_imgX(), x, img->get_imgY(), y, easing, *ms);
}

void Script::moveImageBy(BitmapWrapper* img, double x, double y, double duration, const EasingFunction* easing) {
    if (!img || !num::finite(x, "moveImageBy", "x") || !num::finite(y, "moveImageBy", "y")) return;
    // The offset is turned into an absolute target from the current position: at x = 40, a move by
    // 25 aims at 65.
    moveImageTo(img, img->get_imgX() + x, img->get_imgY() + y, duration, easing);
}

void Script::setFilterForImage(BitmapWrapper* img, const ImageFilter& filter) {
    if (!img || !filter) return;
    platform::display::FilterList filters = img->filters();
    filters.push_back(filter);
    img->img->setFilters(std::move(filters));
}

void Script::clearFiltersForImage(BitmapWrapper* img) {
    // An empty list replaces the whole one on the inner object that setFilterForImage writes to,
    // so filters cannot be taken off singly here.
    if (img) img->img->setFilters({});
}

// ---------------------------------------------------------------- filters

Script::ImageFilter Script::createGrayscaleFilter() {
    // Each colour becomes half the sum of the three, so they come out equal: (100, 60, 40) gives
    // 100 for each. The last row passes alpha through.
    return fixedFilter({0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 1, 0});
}

Script::ImageFilter Script::createSepiaFilter() {
    // The weights in each row add up to 1 and nearly average the colours, and the added 30 for red
    // and 20 for green give the brown tone. A grey of 100 becomes (130, 120, 100).
    return fixedFilter({0.34, 0.33, 0.33, 0, 30, 0.33, 0.34, 0.33, 0, 20, 0.33, 0.33, 0.34, 0, 0, 0, 0, 0, 1, 0});
}

Script::ImageFilter Script::createNegativeFilter() {
    // Each colour is 255 minus itself, so 200 becomes 55, and alpha is unchanged.
    return fixedFilter({-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0});
}

Script::ImageFilter Script::createTintFilter(std::int64_t color, double amount) {
    if (!num::finite(amount, "createTintFilter", "the amount")) return nullptr;
    ColorMatrix m;
    // Masking drops the alpha bits, so the colour fits a signed 32-bit number whatever the script
    // passed.
    m.colorize(static_cast<std::int32_t>(color & 0xFFFFFF), amount);
    return m.getFilter();
}

Script::ImageFilter Script::createHueFilter(double hue) {
    if (!num::finite(hue, "createHueFilter", "the hue")) return nullptr;
    ColorMatrix m;
    m.adjustHue(hue);
    m.adjustSaturation(1);
    return m.getFilter();
}

Script::ImageFilter Script::createSaturationFilter(double amount) {
    if (!num::finite(amount, "createSaturationFilter", "the amount")) return nullptr;
    ColorMatrix m;
    // Scripts give percentages and the matrix takes fractions: 100 becomes 1, the saturation that
    // createHueFilter also sets.
    m.adjustSaturation(amount / 100);
    return m.getFilter();
}

Script::ImageFilter Script::createBrightnessFilter(double amount) {
    if (!num::finite(amount, "createBrightnessFilter", "the amount")) return nullptr;
    ColorMatrix m;
    // The same percentage rule holds here, so an amount of 50 is passed on as 0.5.
    m.adjustBrightness(amount / 100);
    return m.getFilter();
}

}  // namespace velmora
