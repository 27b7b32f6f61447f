/*
 * Turns a sprite record into a Sprite with its animations. Each animation's shape list is read
 * twice: readSimpleShapes makes whole-pixel hitboxes from four-point polygons, and readShapes
 * makes Box2D fixtures from circles and polygons, so one shape can appear in both maps under the
 * same ID. A refused shape is left out and the rest of the sprite is still read.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "io/Data.h"
#include "io/mbs/MbsRecords.h"
#include "io/readers/ReaderUtils.h"
#include "io/readers/ShapeReader.h"
#include "io/readers/SpriteReader.h"
#include "models/resource/Animation.h"
#include "models/resource/Sprite.h"
#include "platform/Trace.h"

namespace velmora {

std::shared_ptr<Resource> SpriteReader::read(MbsObject& object) const {
    auto& r = static_cast<MbsSprite&>(object);
    // The sprite is created before its animations because each of them takes a pointer to it, and
    // its ID goes into their trace messages.
    auto sprite = std::make_shared<Sprite>(r.getId(), r.getAtlasID(), r.getName(), r.getDefaultAnimation(),
                                           r.getReadableImages());
    MbsList<MbsAnimation>& animations = r.getAnimations();
    for (int i = 0; i < animations.length(); ++i) {
        MbsAnimation& a = animations.getNextObject();
        auto animation = readAnimation(a, *sprite);
        // The ID is taken before the move, which leaves the pointer empty. If two animations share
        // an ID, the later one replaces the earlier.
        const int id = animation->animID;
        sprite->animations[id] = std::move(animation);
    }
    return sprite;
}

std::unique_ptr<Animation> SpriteReader::readAnimation(MbsAnimation& r, Sprite& sprite) const {
    const int id = r.getId();
    std::string name = r.getName();
    const int width = r.getWidth(), height = r.getHeight();
    const double originX = r.getOriginX(), originY = r.getOriginY();
    int numFrames = r.getNumFrames();
    // A grid of 0 would divide by zero.
    const int across = std::max(1, r.getAcross()), down = std::max(1, r.getDown());
    const bool loop = r.getLoop(), sync = r.getSync();
    // Whole-number division drops any remainder: 100 pixels over 3 columns gives frames 33 wide.
    const int frameWidth = width / across, frameHeight = height / down;
    const std::string what = "sprite " + sprite.sID + ", animation " + std::to_string(id);
    auto simple = readSimpleShapes(r, what);
    auto physics = readShapes(r, frameWidth, frameHeight, what);
    std::vector<int> durations = roundedDurations(r.getDurations());
    // The record has one duration per frame, and its list is bounded by the
    // file; the frame count is a bare number that sizes the frame list, so a
    // damaged one is held to the durations (a still image may list none).
    const int framesListed = static_cast<int>(std::max<size_t>(1, durations.size()));
    // With 8 frames and 5 durations the count becomes 5, and with no durations it becomes 1. A
    // count lower than the number of durations is left alone.
    if (numFrames > framesListed) {
        platform::trace(std::string(Data::RESOURCES_FILE) + ": " + what + " \"" + name + "\" has " +
                        std::to_string(numFrames) + " frames but " + std::to_string(durations.size()) +
                        " durations (one per frame); it keeps " + std::to_string(framesListed));
        numFrames = framesListed;
    }
    // The name and durations are moved away here, so the trace above has to come first. The sprite
    // is passed as a plain pointer, and the caller stores the animation in that same sprite.
    return std::make_unique<Animation>(id, std::move(name), &sprite, std::move(simple), std::move(physics), loop, sync,
                                       width, height, originX, originY, std::move(durations), numFrames, across,
                                       down);
}

// Builds one fixture definition per shape ID. Shapes are placed relative to the centre of a single
// frame, which is why the frame size is passed and not the size of the whole image.
std::map<int, FixtureDef> SpriteReader::readShapes(MbsAnimation& r, int frameWidth, int frameHeight,
                                                   const std::string& what) const {
    std::map<int, FixtureDef> out;
    MbsList<MbsAnimShape>& shapes = r.getShapes();
    for (int i = 0; i < shapes.length(); ++i) {
        MbsAnimShape& s = shapes.getNextObject();
        const int id = s.getId();
        const std::string where = what + ", shape " + std::to_string(id);
        std::vector<std::shared_ptr<const b2Shape>> pieces;
        MbsDynamic shape = s.getShape();
        if (shape.is<MbsCircle>()) {
            MbsCircle circle = shape.as<MbsCircle>();
            MbsPoint& position = circle.getPosition();
            if (auto c = ShapeReader::createCircle(circle.getRadius(), position.getX(), position.getY(), frameWidth,
                                                   frameHeight, where))
                pieces.push_back(std::make_shared<b2CircleShape>(*c));
        } else if (shape.is<MbsPolygon>()) {
            MbsPolygon polygon = shape.as<MbsPolygon>();
            auto points = ShapeReader::readPoints(polygon.getPoints());
            // The factory may split one outline into several convex pieces; they all go into the
            // same fixture definition and share its density, friction and group.
            auto result = ShapeReader::createPolygon(shape.type()->getName(), points, frameWidth, frameHeight, where);
            if (auto* poly = std::get_if<ShapeReader::Polygon>(&result))
                for (const auto& p : *poly) pieces.push_back(std::make_shared<b2PolygonShape>(p));
        } else {
            platform::trace("Shape refused (" + where + "): " + shape.describe() + " is not a circle or a polygon");
        }
        // Nothing to add, either because the kind of shape was not handled or because the circle
        // or polygon was refused. Without pieces the ID gets no entry at all.
        if (pieces.empty()) continue;
        FixtureDef def;
        def.setShapes(std::move(pieces));
        def.density = static_cast<float>(s.getDensity());
        def.friction = static_cast<float>(s.getFriction());
        def.restitution = static_cast<float>(s.getRestitution());
        def.isSensor = s.getSensor();
        def.groupID = s.getGroupID();
        // A repeated shape ID overwrites the earlier fixture.
        out[id] = std::move(def);
    }
    return out;
}

// Collects hitboxes for polygons of exactly four points. Other shapes are passed over without a
// trace, since readShapes deals with them separately.
std::map<int, Hitbox> SpriteReader::readSimpleShapes(MbsAnimation& r, const std::string& what) const {
    // Far beyond any frame, and small enough that sizes stay integers.
    constexpr double kMaxCoordinate = 1 << 20;
    std::map<int, Hitbox> out;
    MbsList<MbsAnimShape>& shapes = r.getShapes();
    for (int i = 0; i < shapes.length(); ++i) {
        MbsAnimShape& s = shapes.getNextObject();
        MbsDynamic shape = s.getShape();
        if (!shape.is<MbsPolygon>()) continue;
        MbsPolygon polygon = shape.as<MbsPolygon>();
        MbsList<MbsPoint>& points = polygon.getPoints();
        if (points.length() != 4) continue;
        // The mask covers the four points: its position is their smallest
        // corner, whichever point the list starts from.
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool inRange = true;
        for (int k = 0; k < 4; ++k) {
            MbsPoint& p = points.getNextObject();
            const double px = p.getX(), py = p.getY();
            // Once a point has been refused, the later ones are read but ignored, so a shape is
            // traced at most once.
            if (!inRange) continue;
            // The test is a negated "within range" so that NaN, which fails every such comparison,
            // is refused too. It must come before the casts below, because converting NaN or a
            // value too large for int is undefined.
            if (!(std::abs(px) <= kMaxCoordinate && std::abs(py) <= kMaxCoordinate)) {
                platform::trace("Hitbox refused (" + what + ", shape " + std::to_string(s.getId()) + "): a point at (" +
                                std::to_string(px) + ", " + std::to_string(py) + ") is out of range");
                inRange = false;
                continue;
            }
            // The cast drops the fraction toward zero: 10.9 becomes 10 and -0.5 becomes 0.
            const int x = static_cast<int>(px), y = static_cast<int>(py);
            // The first point sets all four bounds. Starting from the zeros above would stretch a
            // box lying away from the origin until it reached (0, 0).
            if (k == 0) {
                minX = maxX = x;
                minY = maxY = y;
            } else {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
        }
        if (!inRange) continue;
        // Points (10,5), (42,5), (42,37) and (10,37) give a 32 by 32 hitbox at (10,5). The sensor
        // flag is passed inverted, and a repeated shape ID replaces the earlier hitbox.
        out[s.getId()] = Hitbox(maxX - minX, maxY - minY, minX, minY, !s.getSensor(), s.getGroupID());
    }
    return out;
}

}  // namespace velmora
