/*
 * Gathers small helpers for the rest of the engine: searches in script lists and maps, walks of
 * the display tree, plane geometry, colour arithmetic, and reading of embedded resources and
 * files. Most are pure functions of their arguments. The camera, volume, pan, reference time and
 * cloner live in one State object reached through state(), so all callers share them. The setters
 * there test a number before storing it, and a refused one leaves the old value in place. Loaders
 * report a missing or unreadable source by an empty result or null, so callers must test what they
 * get.
 */
#include "utils/Utils.h"

#include "utils/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <span>

#include "platform/EmbeddedResources.h"
#include "platform/Timer.h"
#include "platform/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Tilemap.h"
#include "utils/ClassRegistry.h"
#include "utils/TextError.h"

namespace velmora {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Point;

namespace {

// The class's values, under the names scripts have always known them by:
// _volume and _pan behind the properties volume and pan, the sound
// transform they keep in step, and _time behind time and timeFlag.
struct State {
    Point camera;
    double _volume = 1;
    double _pan = 0;
    platform::media::SoundTransform _soundTransform;
    // In seconds: the moment the next timeFlag() measures from.
    double _time = 0;
    Cloner cloner;
};

// Built at the first call, so code running during static initialisation can use it too.
State& state() {
    static State s;
    return s;
}

}  // namespace

// Assigns over the one State in place, so references handed out by camera(), soundTransform() and
// cloner() stay valid and show the reset values.
void Utils::resetStatics() { state() = State(); }

const Cloner& Utils::cloner() { return state().cloner; }

// ---------------------------------------------------------------- values

bool Utils::toBoolean(const Value& value) { return value.toString() == "true"; }

void Utils::removeValueFromArray(ValueList& list, const Value& value) {
    // Walks backwards so that an erase shifts only elements already tested. Going forwards, the
    // second b of [a, b, b] would slide into the place just left and be missed.
    for (std::size_t i = list.size(); i-- > 0;)
        if (list[i] == value) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

bool Utils::contains(const ValueList* list, const Value& value) {
    if (!list) return false;
    for (std::size_t i = list->size(); i-- > 0;)
        if ((*list)[i] == value) return true;
    return false;
}

bool Utils::mapContainsValue(const ValueMap& map, const Value& value) {
    for (const auto& entry : map)
        if (entry.second == value) return true;
    return false;
}

int Utils::mapCount(const ValueMap& map) { return static_cast<int>(map.size()); }

ListPtr Utils::mapToList(const ValueMap& map, std::string_view kind) {
    auto out = std::make_shared<ValueList>();
    out->reserve(map.size());
    // Keys are turned into text, so a key that was not a string does not come back in its own
    // type.
    for (const auto& entry : map) out->push_back(kind == "keys" ? Value(entry.first.toString()) : entry.second);
    return out;
}

// The -1 for a missing value is used by next(), where -1 + 1 gives element 0.
int Utils::indexOf(const ValueList& list, const Value& value) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == value) return static_cast<int>(i);
    return -1;
}

namespace {

Value elementAt(const ValueList& options, long long i) {
    // Empty options end here when loop is off: next() asks for min(0, -1) = -1 and prev() for
    // index 0 of nothing, and both get a null Value.
    if (i < 0 || i >= static_cast<long long>(options.size())) return Value();
    return options[static_cast<std::size_t>(i)];
}

long long modOrRaise(long long a, long long n) {
    // Integer remainder by zero is undefined in C++, so it is raised as a text error that can be
    // caught.
    if (n == 0) throw TextError("Mod by 0 Error.");
    return a % n;
}

}  // namespace

Value Utils::next(const Value& value, const ValueList& options, bool loop) {
    long long index = indexOf(options, value);
    long long len = static_cast<long long>(options.size());
    // With three options, the last one (index 2) gives 3 % 3 = 0 and wraps to the first. Without
    // loop, min(3, 2) stays on the last.
    if (loop) return elementAt(options, modOrRaise(index + 1, len));
    return elementAt(options, std::min(index + 1, len - 1));
}

Value Utils::prev(const Value& value, const ValueList& options, bool loop) {
    long long index = indexOf(options, value);
    long long len = static_cast<long long>(options.size());
    // The length is added before the remainder because C++ keeps the sign of the left operand:
    // index 0 of three gives (0 + 3 - 1) % 3 = 2, the last option, where -1 % 3 would be -1.
    if (loop) return elementAt(options, modOrRaise(index + len - 1, len));
    return elementAt(options, std::max(index - 1, 0LL));
}

Value Utils::swap(const Value& value, const Value& a, const Value& b) { return value == a ? b : a; }

// ---------------------------------------------------------------- display tree

void Utils::applyToAllChildren(DisplayObjectContainer& container, const std::function<void(DisplayObject&)>& f) {
    // Read once, so children that f appends to this container are not visited by this walk.
    int n = container.numChildren();
    for (int i = 0; i < n; ++i) {
        // The shared pointer keeps the child alive until f returns, even if f takes it out of the
        // tree.
        std::shared_ptr<DisplayObject> child = container.getChildAt(i);  // null when the list shrank
        if (!child) continue;
        if (child->isContainer()) applyToAllChildren(static_cast<DisplayObjectContainer&>(*child), f);
        f(*child);
    }
}

void Utils::removeAllChildren(DisplayObjectContainer& container) {
    while (container.numChildren() > 0) {
        std::shared_ptr<DisplayObject> child = container.getChildAt(0);
        // Empties the child before detaching it, so the whole subtree is taken apart and not just
        // the top level.
        if (child->isContainer()) removeAllChildren(static_cast<DisplayObjectContainer&>(*child));
        // Tiles are counted by numTiles(), apart from display children, and need their own
        // removal.
        if (child->kind() == platform::display::DisplayKind::TILEMAP)
            removeAllTiles(static_cast<platform::display::Tilemap&>(*child));
        container.removeChildAt(0);
    }
}

void Utils::removeAllTiles(platform::display::Tilemap& tiles) {
    while (tiles.numTiles() > 0) tiles.removeTileAt(0);
}

void Utils::demouse(DisplayObjectContainer& container) {
    container.setMouseEnabled(false);
    container.setMouseChildren(false);
    // Iterates over a copy of the child list, which holds each child while the walk is below it.
    // Children that are not containers are left untouched.
    for (const auto& child : std::vector<std::shared_ptr<DisplayObject>>(container.children()))
        if (child->isContainer()) demouse(static_cast<DisplayObjectContainer&>(*child));
}

Point Utils::getAnchorPoint(const DisplayObject& object) {
    // Bounds with left -8 and top -16 give the anchor (8, 16): the offset from the top left corner
    // to the object's origin.
    platform::display::Rectangle b = object.getBounds(&object);
    return Point(-b.left(), -b.top());
}

// ---------------------------------------------------------------- camera, sound, time

void Utils::setCamera(double x, double y) {
    if (numbers::refusedPlace("setCamera", "", {x, y})) return;
    state().camera = Point(x, y);
}
void Utils::resetCamera() { state().camera = Point(0, 0); }
const Point& Utils::camera() { return state().camera; }

double Utils::volume() { return state()._volume; }
void Utils::setVolume(double v) {
    // NaN would pass the clamp, and an infinite volume is none.
    if (numbers::refused("setVolume", "", {v}, numbers::ANY, "the volume")) return;
    v = std::max(v, 0.0);
    // Value and transform are written together, here and in setPan(), which is what keeps the two
    // in step.
    if (v != state()._volume) {
        state()._volume = v;
        state()._soundTransform.volume = v;
    }
}

double Utils::pan() { return state()._pan; }
void Utils::setPan(double p) {
    if (numbers::refused("setPan", "", {p}, numbers::ANY, "the pan")) return;
    p = std::clamp(p, -1.0, 1.0);
    if (p != state()._pan) {
        state()._pan = p;
        state()._soundTransform.pan = p;
    }
}

const platform::media::SoundTransform& Utils::soundTransform() { return state()._soundTransform; }

// Each call moves the shared reference time, so two users of it shorten each other's intervals.
// With the reference at 2.0 and the timer at 2500 ms, it returns 0.5 and leaves 2.5.
double Utils::timeFlag() {
    const std::int64_t ms = platform::Timer::getTimer();
    double now = ms <= 0 ? 0.0 : static_cast<double>(ms) / 1000.0;
    double result = now - state()._time;
    state()._time = now;
    return result;
}

double Utils::setTime(double seconds) {
    // A refused time returns the reference still in force, not the argument.
    if (numbers::refused("setTime", "", {seconds}, numbers::ANY, "the time")) return state()._time;
    state()._time = seconds;
    return seconds;
}

// ---------------------------------------------------------------- numbers and colours

int Utils::colorLerp(int from, int to, double t) {
    // A rate that is not a number counts as 0: converting it to a channel
    // would be undefined.
    if (t <= 0 || std::isnan(t)) return from;
    if (t >= 1) return to;
    std::uint32_t out = 0;
    // Goes through all four bytes, the top one included. At t = 0.5, a channel going from 200 to
    // 101 becomes 150.5, cut to 150. As t lies strictly between 0 and 1 here, the result stays
    // between the two channel values.
    for (int shift = 24; shift >= 0; shift -= 8) {
        int a = (from >> shift) & 0xFF;
        int b = (to >> shift) & 0xFF;
        auto c = static_cast<std::uint32_t>(static_cast<int>(a + (b - a) * t)) & 0xFFu;
        out |= c << shift;
    }
    return static_cast<int>(out);
}

double Utils::angle(double x1, double y1, double x2, double y2) {
    // atan2 gives -180 to 180 degrees, and negative angles are turned once round: from (0, 0) to
    // (0, -1) is -90, returned as 270. Two equal points give 0.
    double a = std::atan2(y2 - y1, x2 - x1) * DEG;
    return a < 0 ? a + 360 : a;
}

// hypot: the squares of a far distance would overflow to infinity, those of a
// near one underflow to 0.
double Utils::distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

double Utils::direction(double x1, double y1, double x2, double y2, double& ux, double& uy) {
    // Set first, so every early return below leaves a zero vector, meaning no direction.
    ux = uy = 0;
    double dx = x2 - x1, dy = y2 - y1, scale = 1;
    if (std::isinf(dx) || std::isinf(dy)) {
        // Two finite places further apart than the largest number: halves.
        dx = x2 * 0.5 - x1 * 0.5;
        dy = y2 * 0.5 - y1 * 0.5;
        // The length is doubled back at the end. For x from -1e308 to 1e308 the halved difference
        // is 1e308, so the direction is still found although the length itself comes out infinite.
        scale = 2;
    }
    const double larger = std::max(std::fabs(dx), std::fabs(dy));
    if (std::isnan(dx) || std::isnan(dy) || std::isnan(larger)) return std::numeric_limits<double>::quiet_NaN();
    if (larger == 0 || std::isinf(larger)) return larger;  // the same point; or an infinite place
    // Dividing by the larger part makes one component 1 or -1, so h lies between 1 and about 1.42
    // and is never zero. For (3, 4): 0.75 and 1, h = 1.25, the unit vector (0.6, 0.8) and the
    // length 4 * 1.25 = 5.
    const double sx = dx / larger, sy = dy / larger, h = std::hypot(sx, sy);
    ux = sx / h;
    uy = sy / h;
    return larger * h * scale;
}

// The result is dropped because callers have already found the place unusable; the call is made
// for its trace.
void Utils::refusedPlace(const char* operation, double x, double y) {
    numbers::refusedPlace(operation, "", {x, y});
}

bool Utils::refusedNumber(const char* operation, double v, const char* what) {
    return numbers::refused(operation, "", {v}, numbers::ANY, what);
}

// Saves the square root when only comparing: test it against the square of the limit, 25 for a
// distance of 5.
double Utils::distanceSquared(double x1, double y1, double x2, double y2) {
    double dx = x2 - x1, dy = y2 - y1;
    return dx * dx + dy * dy;
}

namespace {
// The gap between two intervals, 0 when they overlap.
double gap(double a, double aw, double b, double bw) {
    // Intervals from 0 to 10 and from 15 on are 5 apart. Touching ends count as no gap, and sizes
    // are expected to be 0 or more.
    if (a + aw < b) return b - (a + aw);
    if (b + bw < a) return a - (b + bw);
    return 0;
}
}  // namespace

double Utils::distanceRects(double x1, double y1, double w1, double h1, double x2, double y2, double w2, double h2) {
    double gx = gap(x1, w1, x2, w2), gy = gap(y1, h1, y2, h2);
    // Where the rectangles overlap on one axis, the shortest way runs straight along the other.
    // Overlap on both gives 0.
    if (gx == 0) return gy;
    if (gy == 0) return gx;
    return std::hypot(gx, gy);  // as distance: no square to overflow or underflow
}

double Utils::distanceRectPoint(double px, double py, double rx, double ry, double rw, double rh) {
    // The point is a rectangle of no size, so a point inside or on the edge is at distance 0.
    return distanceRects(px, py, 0, 0, rx, ry, rw, rh);
}

double Utils::clamp(double value, double a, double b) {
    double lo = std::min(a, b), hi = std::max(a, b);
    // A NaN value fails both comparisons and is returned as it is.
    return value < lo ? lo : (value > hi ? hi : value);
}

int Utils::getColorRGB(int red, int green, int blue) {
    // Channels are not masked, so each must be 0 to 255: a green of 256 would set the lowest bit
    // of red. (255, 128, 0) gives 0xFF8000.
    return static_cast<int>((static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) |
                            static_cast<std::uint32_t>(blue));
}

std::vector<int> Utils::frames(int from, int to, int skip) {
    // A step below 1 would never reach the end.
    long long step = std::max(1LL, static_cast<long long>(skip) + 1);
    std::vector<int> out;
    if (from <= to) {
        // The counter is wider than int so that stepping past the largest int ends the loop and
        // does not overflow. frames(0, 5, 1) steps by 2 and gives 0, 2, 4: the end appears only
        // when a step lands on it.
        for (long long i = from; i <= to; i += step) out.push_back(static_cast<int>(i));
    } else {
        for (long long i = from; i >= to; i -= step) out.push_back(static_cast<int>(i));
    }
    return out;
}

// ---------------------------------------------------------------- by-name x and y

double Utils::getX(Object& o) { return ClassRegistry::getField(o, "x").toFloat(); }
double Utils::getY(Object& o) { return ClassRegistry::getField(o, "y").toFloat(); }
void Utils::setXY(Object& o, double x, double y) {
    // x is written first, so an object that has x but no y has already moved in x when the error
    // for y is raised.
    ClassRegistry::setField(o, "x", Value(x));
    ClassRegistry::setField(o, "y", Value(y));
}

// ---------------------------------------------------------------- resources and files

std::string Utils::getFlatName(std::string_view path) {
    std::string out(path);
    // Different paths can share one flat name: "a-b.png" and "a_b.png" both become "a_b_png".
    for (char c : {'/', '.', '-'}) std::replace(out.begin(), out.end(), c, '_');
    return out;
}

const ClassRecord* Utils::getAssetClass(std::string_view path) {
    // "img/hero.png" is looked up as "__ASSET__img_hero_png".
    return ClassRegistry::find("__ASSET__" + getFlatName(path));
}

std::optional<std::string_view> Utils::getConfigBytes(std::string_view path) {
    // The exact path wins; the flat name is tried only when it finds nothing.
    if (auto bytes = platform::EmbeddedResources::get(path)) return bytes;
    return platform::EmbeddedResources::get(getFlatName(path));
}

std::optional<std::string> Utils::getConfigText(std::string_view path) {
    auto bytes = getConfigBytes(path);
    if (!bytes) return std::nullopt;
    // Copies the viewed bytes into a string the caller owns.
    return std::string(*bytes);
}

std::shared_ptr<platform::display::Bitmap> Utils::getConfigBitmap(std::string_view path) {
    auto bytes = getConfigBytes(path);
    if (!bytes) {
        platform::trace("Embedded image " + std::string(path) + " does not exist.");
        return nullptr;
    }
    // A decoding error is thrown; it is traced and turned into null here, so callers have one
    // failure to test for.
    try {
        auto data = platform::display::BitmapData::fromPNG(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
            std::string(path));
        return std::make_shared<platform::display::Bitmap>(std::move(data));
    } catch (const std::exception& e) {
        platform::trace(e.what());
        return nullptr;
    }
}

std::vector<std::uint8_t> Utils::loadBytes(const std::string& path) {
    // Binary mode keeps line endings and other bytes exactly as stored.
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened and an empty file give the same result.
    if (!in) return {};
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Utils::loadText(const std::string& path) {
    std::vector<std::uint8_t> bytes = loadBytes(path);
    // The bytes are taken over unchanged, with no conversion of encoding or line endings.
    return std::string(bytes.begin(), bytes.end());
}

std::shared_ptr<platform::display::BitmapData> Utils::loadBitmapData(const std::string& path) {
    try {
        return platform::display::BitmapData::loadPNG(path);
    } catch (const std::exception& e) {
        platform::trace(e.what());
        return nullptr;
    }
}

bool Utils::saveImage(const platform::display::BitmapData& image, const std::string& path) {
    if (image.savePNG(path)) return true;
    platform::trace("Could not save the image to " + path);
    return false;
}

}  // namespace velmora
