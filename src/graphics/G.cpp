/*
 * Draws lines, shapes, polygons, images and text into the current graphics, turning scene
 * coordinates into drawing pixels. The pen (x, y) is already in drawing pixels; the translate and
 * move calls place it, and drawing calls add their scaled coordinates to it. Single drawing calls
 * subtract the camera in local values, while startGraphics and beginDrawPolygon move the pen
 * itself until the matching end call puts it back. Arguments are checked before scaling and the
 * resulting places after it, ahead of the first call on graphics. Text is rendered once into an
 * image cache shared by all G objects, which visitStringCache ages.
 */
#include "graphics/G.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "graphics/fonts/BitmapFont.h"
#include "models/actor/Actor.h"
#include "models/resource/Font.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"

namespace velmora {

// The map finds an image by its key, and the list holds the same keys so that visitStringCache can
// walk by index while erasing. A key enters and leaves both together.
std::unordered_map<std::string, TemporaryImage> G::drawnStringCache;
std::vector<std::string> G::drawnStringCacheKeys;

namespace {

using platform::display::BitmapData;

// A NaN or infinite value from a script would reach the tessellator and the
// integer conversions: the call is skipped and named.
bool finite(std::initializer_list<double> values, const char* operation) {
    for (double v : values)
        if (!std::isfinite(v)) {
            platform::trace(std::string("G.") + operation + ": a coordinate, size or radius is not a number; nothing drawn");
            return false;
        }
    return true;
}

// Finite values can still overflow once scaled and moved (a place near the
// largest double at an asset scale of 2): what would reach the graphics, or
// the pen, as no number is refused the same way, before anything changes.
bool placed(std::initializer_list<double> values, const char* operation) {
    for (double v : values)
        if (!std::isfinite(v)) {
            platform::trace(std::string("G.") + operation +
                            ": a coordinate, size or radius is beyond a double once scaled; nothing drawn or moved");
            return false;
        }
    return true;
}

std::uint32_t rgb(int colour) { return static_cast<std::uint32_t>(colour) & 0xFFFFFFu; }

// Opacity in 1/255 steps: the cache key and the rendered image agree.
int alphaLevel(double a) {
    // std::clamp would let NaN through to lround, whose result is then unspecified, so NaN counts
    // as opaque.
    if (std::isnan(a)) return 255;
    // lround takes halves away from zero: 0.5 * 255 = 127.5 becomes 128, which opacity() reports
    // as 128 / 255, about 0.502.
    return static_cast<int>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
}

template <class T>
void appendNumber(std::string& out, T value) {
    // std::to_chars writes the shortest text that reads back as the same number, whatever the
    // locale, so different values never share a key text. 32 characters are enough for a double in
    // that form.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec == std::errc()) out.append(buf, end);
}

}  // namespace

G::G() : scaleX(Engine::SCALE), scaleY(Engine::SCALE) {
    defaultFont = std::make_shared<Font>(-1, 0, std::string(), true);
    font = defaultFont.get();
    // Room for the usual key without growing on the first strings.
    key_.reserve(64);
}

G::~G() = default;

// ---------------------------------------------------------------- translation

platform::display::Point G::actorOrigin(const Actor& a) const {
    // A smoothly moving actor is placed from its drawn centre, less half its size and its offset;
    // otherwise colX and colY serve directly. With drawX 100, width 33, no offset and scale 2, x
    // is 2 * (100 - 16) = 168.
    if (a.smoothMove)
        return {scaleX * (a.drawX - std::floor(a.cacheWidth / 2) - a.currOffset.x),
                scaleY * (a.drawY - std::floor(a.cacheHeight / 2) - a.currOffset.y)};
    return {scaleX * a.colX, scaleY * a.colY};
}

void G::translate(double dx, double dy) {
    if (!finite({dx, dy}, "translate")) return;
    const double nx = x + scaleX * dx, ny = y + scaleY * dy;
    if (!placed({nx, ny}, "translate")) return;
    x = nx;
    y = ny;
}

// Unlike translate, which adds to the pen, this places it afresh from the actor's origin, or from
// a default point when no actor is set, so repeated calls do not add up.
void G::moveTo(double px, double py) {
    if (!finite({px, py}, "moveTo")) return;
    platform::display::Point origin;
    if (drawActor && actor) origin = actorOrigin(*actor);
    const double nx = origin.x + scaleX * px, ny = origin.y + scaleY * py;
    if (!placed({nx, ny}, "moveTo")) return;
    x = nx;
    y = ny;
    // A freshly set translation holds no camera shift to remove later.
    polyShifted_ = rawShifted_ = false;
}

void G::translateToScreen() {
    drawActor = false;
    actor = nullptr;
    x = y = 0;
    // The pen was set outright, so a camera shift once taken from it is gone. Left set, the flags
    // would make the next end call add that shift to the new place.
    polyShifted_ = rawShifted_ = false;
}

void G::translateToActor(Actor* a) {
    drawActor = true;
    actor = a;
    const platform::display::Point origin = a ? actorOrigin(*a) : platform::display::Point();
    x = origin.x;
    y = origin.y;
    polyShifted_ = rawShifted_ = false;
}

// The camera counts for an actor that is not on the HUD, and also after translateToActor(nullptr),
// which draws in scene coordinates without an actor. After translateToScreen it does not count.
bool G::cameraShifts() const { return drawActor && (!actor || !actor->isHUD); }

void G::applyShift(double& sx, double& sy) {
    // Stores the amount taken off so that removeShift gives back exactly that, even if the camera
    // has moved meanwhile. A pen at 500 with the camera at 300 goes to 200; with the camera at 320
    // by then, it still returns to 500.
    sx = sy = 0;
    if (!cameraShifts()) return;
    sx = Engine::cameraX;
    sy = Engine::cameraY;
    x -= sx;
    y -= sy;
}

void G::removeShift(double& sx, double& sy) {
    x += sx;
    y += sy;
    sx = sy = 0;
}

// ---------------------------------------------------------------- settings

void G::setFont(Font* f) {
    // Only the pointer is kept, so the font has to stay alive while it is in use here. Null leaves
    // the current font; resetFont brings back the default.
    if (f) font = f;
}

void G::resetFont() {
    font = defaultFont.get();
    defaultFont->fontScale = Engine::SCALE;
}

void G::resetGraphicsSettings() {
    alpha = 1;
    strokeSize = 0;
    fillColor = 0;
    strokeColor = 0;
    font = defaultFont.get();
}

double G::opacity() const { return alphaLevel(alpha) / 255.0; }

void G::strokeStyle() {
    if (strokeSize <= 0)
        graphics->lineStyle();
    else
        graphics->lineStyle(strokeSize * Engine::SCALE, rgb(strokeColor), opacity());
}

void G::clearStroke() { graphics->lineStyle(); }

void G::startGraphics() {
    if (!graphics) return;
    // Starting twice without an end first gives the old shift back, so the camera is never
    // subtracted twice.
    if (rawShifted_) removeShift(rawShiftX_, rawShiftY_);
    applyShift(rawShiftX_, rawShiftY_);
    rawShifted_ = true;
    strokeStyle();
}

void G::endGraphics() {
    if (rawShifted_) removeShift(rawShiftX_, rawShiftY_);
    rawShifted_ = false;
    if (graphics) clearStroke();
}

// ---------------------------------------------------------------- shapes

void G::drawLine(double x1, double y1, double x2, double y2) {
    if (!graphics || !finite({x1, y1, x2, y2}, "drawLine")) return;
    // The shift goes into local values and the pen stays where it is. With the pen at 100, the
    // camera at 40 and scale 2, x1 = 10 lands at 100 - 40 + 20 = 80.
    const double ox = cameraShifts() ? x - Engine::cameraX : x, oy = cameraShifts() ? y - Engine::cameraY : y;
    const double ax = ox + scaleX * x1, ay = oy + scaleY * y1, bx = ox + scaleX * x2, by = oy + scaleY * y2;
    if (!placed({ax, ay, bx, by}, "drawLine")) return;
    strokeStyle();
    graphics->moveTo(ax, ay);
    graphics->lineTo(bx, by);
    clearStroke();
}

void G::fillPixel(double px, double py) {
    if (!graphics || !finite({px, py}, "fillPixel")) return;
    const double ox = cameraShifts() ? x - Engine::cameraX : x, oy = cameraShifts() ? y - Engine::cameraY : y;
    // The asset scale, truncated, on its own: one scene pixel of the image.
    const double side = std::trunc(Engine::SCALE);
    // Only the offset from the pen is truncated, not the pen itself. At SCALE 2 the pixel 3 starts
    // 6 to the right and is 2 wide; at 1.5 it starts at trunc(4.5) = 4 and is 1 wide.
    const double left = ox + std::trunc(Engine::SCALE * px), top = oy + std::trunc(Engine::SCALE * py);
    if (!placed({left, top, left + side, top + side}, "fillPixel")) return;
    graphics->lineStyle();
    graphics->beginFill(rgb(fillColor), opacity());
    graphics->drawRect(left, top, side, side);
    graphics->endFill();
}

void G::drawRect(double px, double py, double w, double h) {
    if (!graphics || !finite({px, py, w, h}, "drawRect")) return;
    const double ox = cameraShifts() ? x - Engine::cameraX : x, oy = cameraShifts() ? y - Engine::cameraY : y;
    const double left = ox + scaleX * px, top = oy + scaleY * py;
    // The far corner is tested too, since a finite start plus a finite size can still overflow.
    if (!placed({left, top, left + scaleX * w, top + scaleY * h}, "drawRect")) return;
    strokeStyle();
    graphics->drawRect(ox + scaleX * px, oy + scaleY * py, scaleX * w, scaleY * h);
    clearStroke();
}

void G::fillRect(double px, double py, double w, double h) {
    if (!graphics || !finite({px, py, w, h}, "fillRect")) return;
    const double ox = cameraShifts() ? x - Engine::cameraX : x, oy = cameraShifts() ? y - Engine::cameraY : y;
    const double left = ox + scaleX * px, top = oy + scaleY * py;
    if (!placed({left, top, left + scaleX * w, top + scaleY * h}, "fillRect")) return;
    strokeStyle();
    graphics->beginFill(rgb(fillColor), opacity());
    graphics->drawRect(ox + scaleX * px, oy + scaleY * py, scaleX * w, scaleY * h);
    graphics->endFill();
    clearStroke();
}

void G::drawRoundRect(double px, double py, double w, double h, double r) {
    if (!graphics || !finite({px, py, w, h, r}, "drawRoundRect")) return;
    const double ox = cameraShifts() ? x - Engine::cameraX : x, oy = cameraShifts() ? y - Engine::cameraY : y;
    const double left = ox + scaleX * px, top = oy + scaleY * py;
    if (!placed({left, top, left + scaleX * w, top + scaleY * h}, "drawRoundRect")) return;
    strokeStyle();
    graphics->drawRoundRect(ox + scaleX * px, oy + scaleY * py, scaleX * w, scaleY * h, r, r);
    clearStroke();
}

void G::fillRoundRect(double px, double py, double w, double h, double r) {
    if (!graphics || !finite({px, py, w, h, r}, "fillRoundRect")) return;
    const double ox = cameraShifts() ? x - Engine::cameraX : x, oy = cameraShifts() ? y - Engine::cameraY : y;
    const double left = ox + scaleX * px, top = oy + scaleY * py;
    if (!placed({left, top, left + scaleX * w, top + scaleY * h}, "fillRoundRect")) return;
    strokeStyle();
    graphics->beginFill(rgb(fillColor), opacity());
    graphics->drawRoundRect(ox + scaleX * px, oy + scaleY * py, scaleX * w, scaleY * h, r, r);
    graphics->endFill();
    clearStroke();
}

void G::drawCircle(double cx, double cy, double r) {
    if (!graphics || !finite({cx, cy, r}, "drawCircle")) return;
    const double ox = cameraShifts() ? x - Engine::cameraX : x, oy = cameraShifts() ? y - Engine::cameraY : y;
    // The radius follows scaleX alone, so the shape stays a circle whatever scaleY is. fabs keeps
    // the tested extent right for a negative radius.
    const double ex = ox + scaleX * cx, ey = oy + scaleY * cy, er = std::fabs(scaleX * r);
    if (!placed({ex - er, ex + er, ey - er, ey + er}, "drawCircle")) return;
    strokeStyle();
    graphics->drawCircle(ox + scaleX * cx, oy + scaleY * cy, scaleX * r);
    clearStroke();
}

void G::fillCircle(double cx, double cy, double r) {
    if (!graphics || !finite({cx, cy, r}, "fillCircle")) return;
    const double ox = cameraShifts() ? x - Engine::cameraX : x, oy = cameraShifts() ? y - Engine::cameraY : y;
    const double ex = ox + scaleX * cx, ey = oy + scaleY * cy, er = std::fabs(scaleX * r);
    if (!placed({ex - er, ex + er, ey - er, ey + er}, "fillCircle")) return;
    strokeStyle();
    graphics->beginFill(rgb(fillColor), opacity());
    graphics->drawCircle(ox + scaleX * cx, oy + scaleY * cy, scaleX * r);
    graphics->endFill();
    clearStroke();
}

// ---------------------------------------------------------------- polygons

void G::beginDrawPolygon() {
    drawPoly = true;
    if (!graphics) return;
    // A polygon begun twice keeps one shift, not two.
    if (polyShifted_) removeShift(polyShiftX_, polyShiftY_);
    applyShift(polyShiftX_, polyShiftY_);
    polyShifted_ = true;
    strokeStyle();
    graphics->moveTo(x, y);
    // The next accepted point counts as the first again, even if an earlier polygon was never
    // ended.
    pointCounter = 0;
}

void G::beginFillPolygon() {
    beginDrawPolygon();
    // This has to come after beginDrawPolygon, which sets the flag to true.
    drawPoly = false;
}

void G::addPointToPolygon(double px, double py) {
    if (!graphics || !finite({px, py}, "addPointToPolygon")) return;
    const double qx = scaleX * px, qy = scaleY * py;
    if (!placed({x + qx, y + qy}, "addPointToPolygon")) return;
    if (pointCounter == 0) {
        // Kept relative to the pen, which endDrawingPolygon adds again for the closing edge. The
        // fill starts only with an accepted point, so a polygon whose points were all refused has
        // no fill to end.
        firstX = qx;
        firstY = qy;
        graphics->moveTo(x + qx, y + qy);
        if (!drawPoly) graphics->beginFill(rgb(fillColor), opacity());
    }
    ++pointCounter;
    graphics->lineTo(x + qx, y + qy);
}

void G::endDrawingPolygon() {
    if (graphics && pointCounter >= 2) {
        // The closing edge is drawn before the shift is removed, as the other points were placed
        // with the shifted pen.
        graphics->lineTo(x + firstX, y + firstY);
        if (!drawPoly) graphics->endFill();
    } else if (graphics && pointCounter == 1 && !drawPoly) {
        // The fill that the one point began ends empty.
        graphics->endFill();
    }
    // Whatever the points, the shift goes with the polygon: later calls
    // would otherwise draw moved by the camera.
    if (polyShifted_) removeShift(polyShiftX_, polyShiftY_);
    polyShifted_ = false;
    pointCounter = 0;
    if (graphics) clearStroke();
}

// ---------------------------------------------------------------- images and text

void G::fillImage(const std::shared_ptr<BitmapData>& img, double posX, double posY, double angle, bool repeat,
                  bool smooth) {
    // Turning before moving makes the image turn about its own top-left corner; the other way
    // round, the position itself would swing about the origin. The caller has already ruled out a
    // null image or graphics.
    mtx.identity();
    mtx.rotate(angle);
    mtx.translate(posX, posY);
    const double w = img->width(), h = img->height();
    graphics->beginBitmapFill(img, &mtx, repeat, smooth, opacity());
    if (angle == 0) {
        graphics->drawRect(posX, posY, w, h);
    } else {
        // The image's own rectangle, turned with the fill: it covers exactly
        // what the fill shows, so no transparent border (nor copy) is needed.
        point = mtx.transformPoint({0, 0});
        graphics->moveTo(point.x, point.y);
        point2 = mtx.transformPoint({w, 0});
        graphics->lineTo(point2.x, point2.y);
        point2 = mtx.transformPoint({w, h});
        graphics->lineTo(point2.x, point2.y);
        point2 = mtx.transformPoint({0, h});
        graphics->lineTo(point2.x, point2.y);
        graphics->lineTo(point.x, point.y);
    }
    graphics->endFill();
}

void G::drawImage(const std::shared_ptr<BitmapData>& img, double px, double py, double angle) {
    if (!graphics || !img || !finite({px, py, angle}, "drawImage")) return;
    if (img->width() < 1 || img->height() < 1 || img->disposed()) return;
    double posX = scaleX * px + x, posY = scaleY * py + y;
    if (cameraShifts()) {
        posX -= Engine::cameraX;
        posY -= Engine::cameraY;
    }
    if (!placed({posX, posY, posX + img->width(), posY + img->height()}, "drawImage")) return;
    // The opacity goes with the fill: no faded copy of the image is made.
    if (angle == 0)
        fillImage(img, posX, posY, 0, true, false);
    else
        fillImage(img, posX, posY, angle, false, Config::antialias);
}

void G::keyInto(std::string& out, std::string_view s, const Font& f, double a) const {
    // Text "Hi" in font 7 at alpha 0.5, spacing 0 and SCALE 2 gives "Hi:7:128:0:2". A colon in the
    // text does no harm, since the four fields after it contain none. Clearing the string instead
    // of making a new one lets drawString reuse the room in key_.
    out.clear();
    out.append(s);
    out.push_back(':');
    appendNumber(out, f.ID);
    out.push_back(':');
    appendNumber(out, alphaLevel(a));
    out.push_back(':');
    appendNumber(out, f.letterSpacing);
    out.push_back(':');
    appendNumber(out, Engine::SCALE);
}

std::string G::getCacheKey(std::string_view s, const Font* f, double a) const {
    std::string key;
    keyInto(key, s, f ? *f : *defaultFont, a);
    return key;
}

const Font* G::currentFont() {
    if (!font) {
        font = defaultFont.get();
        defaultFont->fontScale = Engine::SCALE;
    }
    return font;
}

void G::drawString(std::string_view s, double px, double py) {
    if (!graphics || !finite({px, py}, "drawString")) return;
    const Font& f = *currentFont();
    // A font whose graphics never loaded measures nothing and draws nothing.
    if (s.empty() || !f.font) return;
    double posX = scaleX * px + x, posY = scaleY * py + y;
    if (cameraShifts()) {
        posX -= Engine::cameraX;
        posY -= Engine::cameraY;
    }
    if (!placed({posX, posY}, "drawString")) return;

    keyInto(key_, s, f, alpha);
    // Points into the map entry. Inserting into an unordered_map does not move its elements, so
    // the pointer holds for the rest of the call.
    const std::shared_ptr<BitmapData>* image = nullptr;
    auto it = drawnStringCache.find(key_);
    if (it != drawnStringCache.end()) {
        // Each use renews the full lifetime, so text that is drawn regularly is not rendered
        // again.
        it->second.lifetime = STRING_LIFETIME;
        image = &it->second.img;
    } else {
        const double fontScale = std::isfinite(f.fontScale) ? f.fontScale : 1;
        int width = f.font->getTextWidth(s, f.letterSpacing, fontScale);
        const double rawHeight = std::trunc(f.font->getFontHeight() * fontScale);
        // Written as a negation so that a NaN height is turned away too.
        if (width < 1 || !(rawHeight >= 1)) return;
        // The limit is applied before the conversion, because a height too large for an int could
        // not be converted.
        int height = static_cast<int>(std::min<double>(rawHeight, MAX_STRING_IMAGE));
        if (width > MAX_STRING_IMAGE || rawHeight > MAX_STRING_IMAGE) {
            platform::trace("G.drawString: the text's image would be " + std::to_string(width) + " x " +
                            std::to_string(static_cast<long long>(std::min(rawHeight, 1e12))) +
                            " pixels; it is cut to " + std::to_string(MAX_STRING_IMAGE) + " a side");
            width = std::min(width, MAX_STRING_IMAGE);
        }
        auto rendered = std::make_shared<BitmapData>(width, height, true, 0);
        // The opacity is baked into the image, which is why it is part of the key and why the
        // bitmap fill below passes none; fading there as well would apply it twice.
        f.font->renderToImg(*rendered, s, 0, alphaLevel(alpha) / 255.0, 0, 0, f.letterSpacing, fontScale, false);
        auto entry = drawnStringCache.emplace(key_, TemporaryImage{STRING_LIFETIME, std::move(rendered)}).first;
        drawnStringCacheKeys.push_back(key_);
        image = &entry->second.img;
    }
    if (!*image || (*image)->disposed()) return;

    mtx.identity();
    mtx.translate(posX, posY);
    graphics->beginBitmapFill(*image, &mtx, false, Config::antialias);
    graphics->drawRect(posX, posY, (*image)->width(), (*image)->height());
    graphics->endFill();
}

// ---------------------------------------------------------------- string cache

void G::visitStringCache() {
    // Each visit takes one from an entry's lifetime and drops it on reaching 0: a lifetime of 3
    // ends on the third visit without a draw. Walking backwards means the key moved into a freed
    // slot has had its turn already, so no entry is aged twice or skipped.
    for (std::size_t i = drawnStringCacheKeys.size(); i-- > 0;) {
        auto it = drawnStringCache.find(drawnStringCacheKeys[i]);
        if (it != drawnStringCache.end() && --it->second.lifetime > 0) continue;
        if (it != drawnStringCache.end()) {
            // Disposed explicitly, since erasing the entry only drops this reference and the image
            // may have other holders.
            if (it->second.img) it->second.img->dispose();
            drawnStringCache.erase(it);
        }
        // The last key (already visited) takes the removed key's place.
        if (i + 1 != drawnStringCacheKeys.size()) drawnStringCacheKeys[i] = std::move(drawnStringCacheKeys.back());
        drawnStringCacheKeys.pop_back();
    }
}

void G::resetStatics() {
    for (auto& [key, entry] : drawnStringCache)
        if (entry.img) entry.img->dispose();
    drawnStringCache.clear();
    drawnStringCacheKeys.clear();
}

}  // namespace velmora
