#pragma once
// Utils: class-level helpers used across the engine: list and map helpers on
// script values, display-tree walks, 2D geometry on any object with x and y,
// colour arithmetic on 0xRRGGBB Ints, a little timing and sound-transform
// state, embedded resources, and loading and saving files.
//
// "An object with x and y" is either a C++ object with x and y members
// (points, rectangles...) or a by-name object (utils/ClassRegistry.h) whose
// fields "x" and "y" are read and written by name: a missing field reads as
// 0, writing one raises the text error "Invalid field:x".
//
// Class-level state (camera, volume, pan, time) is reset by resetStatics().
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Point.h"
#include "platform/media/SoundTransform.h"
#include "utils/ClassRecord.h"
#include "utils/Cloner.h"
#include "utils/Numbers.h"
#include "utils/Value.h"

namespace platform::display {
class Bitmap;
class BitmapData;
class DisplayObject;
class DisplayObjectContainer;
class Tilemap;
}  // namespace platform::display

namespace platform::net {
class SharedObject;
}

namespace velmora {

template <class P>
concept ReadsXY = requires(const P& p) {
    { p.x } -> std::convertible_to<double>;
    { p.y } -> std::convertible_to<double>;
};
template <class P>
concept HasXY = ReadsXY<P> && requires(P& p) {
    p.x = 0.0;
    p.y = 0.0;
};

class Utils {
public:
    // Degrees per radian and radians per degree, as the engine has always used them.
    static constexpr double DEG = 57.29577951308402;
    static constexpr double RAD = 0.01745329251994278;

    static void resetStatics();

    // ---- values, lists and maps
    // Whether the text form of the value is exactly "true".
    static bool toBoolean(const Value& value);
    static void clear(ValueList& list) { list.clear(); }
    // Removes every element equal to the value (dynamic equality), last to first.
    static void removeValueFromArray(ValueList& list, const Value& value);
    // Whether an element equals the value, searching from the last; false for null.
    static bool contains(const ValueList* list, const Value& value);
    static bool contains(const ListPtr& list, const Value& value) { return contains(list.get(), value); }
    static bool mapContainsValue(const ValueMap& map, const Value& value);
    static int mapCount(const ValueMap& map);
    // kind "keys": the keys as text; any other kind: the values in order.
    static ListPtr mapToList(const ValueMap& map, std::string_view kind = "values");
    // A deep copy through cloner(): lists, maps and the objects the value
    // owns, all the way down (utils/Cloner.h).
    static Value clone(const Value& value) { return cloner().clone(value); }
    // The deep-copy helper behind clone. (The class's other shared scratch
    // objects, point, point2, zero, rect, matrix, sprite and collision, are
    // not kept: C++ callers use values of their own, which no other caller
    // can change under them.)
    static const Cloner& cloner();
    // The index of the first element equal to the value, else -1.
    static int indexOf(const ValueList& list, const Value& value);
    // The element after / before the value in the options (element 0 for a
    // value not in them). With loop on empty options: the text error "Mod by
    // 0 Error."; without loop, empty options give null.
    static Value next(const Value& value, const ValueList& options, bool loop = true);
    static Value prev(const Value& value, const ValueList& options, bool loop = true);
    // b when the value equals a, else a.
    static Value swap(const Value& value, const Value& a, const Value& b);

    // ---- display tree
    // Calls f on every child (a container's children first, depth first), for
    // the children the container had when the walk reached it.
    static void applyToAllChildren(platform::display::DisplayObjectContainer& container,
                                   const std::function<void(platform::display::DisplayObject&)>& f);
    static void removeAllChildren(platform::display::DisplayObjectContainer& container);
    static void removeAllTiles(platform::display::Tilemap& tiles);
    // Turns off mouse handling on the container and every container below it.
    static void demouse(platform::display::DisplayObjectContainer& container);
    // (-left, -top) of the object's bounds in its own coordinates.
    static platform::display::Point getAnchorPoint(const platform::display::DisplayObject& object);

    // ---- camera, sound transform, time
    static void setCamera(double x = 0, double y = 0);
    static void resetCamera();
    static const platform::display::Point& camera();
    static double volume();
    // Clamped to 0 or more.
    static void setVolume(double v);
    static double pan();
    // Clamped to -1..1.
    static void setPan(double p);
    // The platform sound transform (_soundTransform) that volume and pan keep
    // in step, for a caller that hands it to what it plays.
    static const platform::media::SoundTransform& soundTransform();
    // Seconds since the previous call (the platform's millisecond timer).
    static double timeFlag();
    // Sets the reference time of timeFlag (seconds) and returns it.
    static double setTime(double seconds);

    // ---- numbers and colours
    static int sign(double value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }
    static double approach(double value, double target, double amount) {
        return value < target ? std::min(value + amount, target) : std::max(value - amount, target);
    }
    static double lerp(double a, double b, double t = 1) { return a + (b - a) * t; }
    // t <= 0 (or not a number): from; t >= 1: to; else each 8-bit channel
    // moved by t, truncated.
    static int colorLerp(int from, int to, double t = 1);
    static double angle(double x1, double y1, double x2, double y2);
    static double distance(double x1, double y1, double x2 = 0, double y2 = 0);
    static double distanceSquared(double x1, double y1, double x2 = 0, double y2 = 0);
    static double distanceRects(double x1, double y1, double w1, double h1, double x2, double y2, double w2,
                                double h2);
    static double distanceRectPoint(double px, double py, double rx, double ry, double rw, double rh);
    // The value limited to the range between a and b (either order).
    static double clamp(double value, double a, double b);
    static double scale(double value, double min, double max, double min2, double max2) {
        return (value - min) / (max - min) * (max2 - min2) + min2;
    }
    static double scaleClamp(double value, double min, double max, double min2, double max2) {
        return clamp(scale(value, min, max, min2, max2), min2, max2);
    }
    static int getColorRGB(int red = 0, int green = 0, int blue = 0);
    static int getRed(int color) { return (color >> 16) & 0xFF; }
    static int getGreen(int color) { return (color >> 8) & 0xFF; }
    static int getBlue(int color) { return color & 0xFF; }
    static int convertColor(int color) { return color < 0 ? color + 0x1000000 : color; }
    // Ints from `from` to `to`, both included, in steps of skip + 1 (counting
    // down when from > to). A step below 1 counts as 1.
    static std::vector<int> frames(int from, int to, int skip = 0);

    // ---- geometry on objects with x and y
    // Every move below sets a place only when it is a number: a NaN or
    // infinite argument, or a result beyond the largest number, is refused
    // with a trace naming the operation, and the object stays.
    template <class P>
    static void stepTowards(P& object, double x, double y, double distance = 1) {
        if (refusedNumber("stepTowards", distance, "the distance")) return;
        if (!numbers::allUsable({x, y})) {
            refusedPlace("stepTowards", x, y);
            return;
        }
        const double ox = getX(object), oy = getY(object);
        double ux = 0, uy = 0;
        const double len = direction(ox, oy, x, y, ux, uy);
        if (distance >= len) {
            placeAt(object, x, y, "stepTowards");
            return;
        }
        // On its target, stepping back: there is no direction to step along.
        if (len == 0) return;
        placeAt(object, ox + ux * distance, oy + uy * distance, "stepTowards");
    }
    template <class P, class A>
    static void anchorTo(P& object, A& anchor, double distance = 0) {
        if (refusedNumber("anchorTo", distance, "the distance")) return;
        const double ax = getX(anchor), ay = getY(anchor);
        if (!numbers::allUsable({ax, ay})) {
            refusedPlace("anchorTo", ax, ay);
            return;
        }
        const double ox = getX(object), oy = getY(object);
        double ux = 0, uy = 0;
        const double len = direction(ax, ay, ox, oy, ux, uy);
        if (!(distance < len)) {
            // Within reach: it stays (the offset may pass the largest number).
            const double vx = ox - ax, vy = oy - ay;
            if (std::isfinite(vx) && std::isfinite(vy))
                placeAt(object, ax + vx, ay + vy, "anchorTo");
            else
                placeAt(object, ox, oy, "anchorTo");
            return;
        }
        // On its anchor with a negative distance: no direction, it stays there.
        if (len == 0) {
            placeAt(object, ax, ay, "anchorTo");
            return;
        }
        placeAt(object, ax + ux * distance, ay + uy * distance, "anchorTo");
    }
    template <class P>
    static void angleXY(P& object, double degrees, double length = 1, double x = 0, double y = 0) {
        placeAt(object, std::cos(degrees * RAD) * length + x, std::sin(degrees * RAD) * length + y, "angleXY");
    }
    template <class P, class A>
    static void rotateAround(P& object, A& anchor, double degrees = 0, bool relative = true) {
        double ax = getX(anchor), ay = getY(anchor);
        double ox = getX(object), oy = getY(object);
        if (relative) {
            double current = std::atan2(oy - ay, ox - ax) * DEG;
            if (current < 0) current += 360;
            degrees += current;
        }
        double ux = 0, uy = 0;
        const double radius = direction(ax, ay, ox, oy, ux, uy);
        placeAt(object, ax + std::cos(degrees * RAD) * radius, ay + std::sin(degrees * RAD) * radius, "rotateAround");
    }
    template <class P>
    static void clampInRect(P& object, double x, double y, double width, double height, double padding = 0) {
        // A rectangle that is no number would leave the object where it is, untold.
        if (!numbers::allUsable({x, y, width, height, padding})) {
            numbers::refused("clampInRect", "", {x, y, width, height, padding}, numbers::ANY, "the rectangle");
            return;
        }
        placeAt(object, clamp(getX(object), x + padding, x + width - padding),
                clamp(getY(object), y + padding, y + height - padding), "clampInRect");
    }
    // The unit vector (ux, uy) from (x1, y1) towards (x2, y2) and the length
    // between them, without squares that overflow or underflow and without a
    // difference that passes the largest number; the length is infinite
    // when it has no number, and 0 (with no direction) for the same point.
    static double direction(double x1, double y1, double x2, double y2, double& ux, double& uy);

    // ---- embedded resources and files
    // "/", "." and "-" replaced by "_".
    static std::string getFlatName(std::string_view path);
    // The class registered as "__ASSET__" + the flat name, or null.
    static const ClassRecord* getAssetClass(std::string_view path);
    // The resource compiled into the executable under the path (or its flat
    // name); nullopt when there is none.
    static std::optional<std::string_view> getConfigBytes(std::string_view path);
    static std::optional<std::string> getConfigText(std::string_view path);
    // The embedded image as a bitmap (decoded at once); null when missing or
    // not a readable PNG (traced).
    static std::shared_ptr<platform::display::Bitmap> getConfigBitmap(std::string_view path);
    // The file's bytes; empty when it cannot be read.
    static std::vector<std::uint8_t> loadBytes(const std::string& path);
    static std::string loadText(const std::string& path);
    // The PNG file decoded; null when it cannot be read (traced).
    static std::shared_ptr<platform::display::BitmapData> loadBitmapData(const std::string& path);
    // Writes the whole image as a PNG file, replacing it; false (traced) on failure.
    static bool saveImage(const platform::display::BitmapData& image, const std::string& path);

    // ---- save store (UtilsSave.cpp)
    // Values go into a store as copies and come out as new lists and maps
    // (utils/ValueJson.h), so a list changed after a save never changes what
    // was saved. A completion gets true when the store was written, false when
    // the flush failed or a value was refused (both traced).
    using SaveCompletion = std::function<void(bool)>;
    // The field `key` = a copy of the value. A value that cannot be saved
    // (holds itself, too deep or large) is traced, the field keeps its old
    // value, and the result is false.
    static bool saveToSharedObject(platform::net::SharedObject& store, const std::string& key, const Value& value);
    // A copy of the field `key`, null when absent. A field that is not a saved
    // value is traced (naming it) and reads as null; the store keeps it.
    static Value loadFromSharedObject(platform::net::SharedObject& store, const std::string& key);
    // Writes the store on the save store's worker thread (platform/net/
    // SharedObject.h). The callback (when set) runs later on the main thread,
    // between frames, with whether the store was written; a flush error is
    // traced there as "Error: Failed to flush save file: " + its text and
    // never goes further, nor does a TextError the callback raises (traced).
    static void flushSharedObject(platform::net::SharedObject& store, const SaveCompletion& callback = nullptr);
    // Every String key of the map becomes a field of the store `name` (a copy
    // of its value), then the store is flushed. Other keys are traced and refused.
    static void saveMap(const ValueMap& map, const std::string& name, const SaveCompletion& callback = nullptr);
    // Every field of the store `name` is put into the map (replacing entries of
    // the same key), then callback(true). A field that is not a saved value is
    // left out (traced).
    static void loadMap(ValueMap& map, const std::string& name, const SaveCompletion& callback = nullptr);
    // A new map of the same keys and values (values not copied).
    static MapPtr copyMap(const ValueMap& map);
    // Kept for old callers: does nothing.
    static void convertLegacySharedObject(const std::string& name, const Value& other);
    // Every field of the store decoded, in the store's order, each handed to
    // `take` as it is decoded (a large store is never held twice). A field
    // that is not a saved value is left out, traced and named in `skipped`
    // (when given).
    static void loadEachFromSharedObject(platform::net::SharedObject& store,
                                         const std::function<void(const std::string& key, Value&& value)>& take,
                                         std::vector<std::string>* skipped = nullptr);
    // The store of that name, or null when the name is refused (empty, too
    // long) or there is no folder for stores: traced as "<operation> refused: ...".
    static platform::net::SharedObject* openStore(const std::string& name, const char* operation);
    // ---- end of save store

private:
    template <ReadsXY P>
    static double getX(const P& p) {
        return p.x;
    }
    template <ReadsXY P>
    static double getY(const P& p) {
        return p.y;
    }
    template <HasXY P>
    static void setXY(P& p, double x, double y) {
        p.x = x;
        p.y = y;
    }
    static double getX(Object& o);
    static double getY(Object& o);
    static void setXY(Object& o, double x, double y);
    template <class P>
    static bool placeAt(P& object, double x, double y, const char* operation) {
        if (!numbers::allUsable({x, y})) {
            refusedPlace(operation, x, y);
            return false;
        }
        setXY(object, x, y);
        return true;
    }
    static void refusedPlace(const char* operation, double x, double y);
    static bool refusedNumber(const char* operation, double v, const char* what);
};

}  // namespace velmora
