#pragma once
#include "content/JsonNode.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// The validated game description read from content/: what the data compiler
// turns into records, and what the art, font and sound stages render.

struct SourceRef {
    std::string file;
    std::string path;
};

// A value of a behaviour attribute, a game attribute or a list/map element,
// typed as it will be stored.
struct DataValue {
    enum class Kind { Null, Bool, Int, Float, String, List, Map };
    Kind kind = Kind::Null;
    bool b = false;
    std::int32_t i = 0;
    float f = 0;
    std::string s;
    std::vector<DataValue> items;                                  // List
    std::vector<std::pair<std::string, DataValue>> entries;        // Map, in source order
};

struct AttributeDef {
    int id = 0;
    std::string name;       // the name the game data gives (mapped to a field by the behaviour)
    std::string fullName;
    std::string type;       // number, int, boolean, text, list, map, actortype, sound, font, scene, ...
    bool hidden = false;
    DataValue defaultValue;
};

struct BehaviorDef {
    int id = 0;
    std::string name;
    std::string className;
    std::string type;       // "actor" or "scene"
    bool event = false;     // the event sheet of one actor type or scene
    std::string description;
    std::vector<AttributeDef> attributes;
    SourceRef source;
};

// One behaviour attached to an actor type, a scene or a placed actor.
struct BehaviorAttachment {
    int behaviorID = 0;
    bool enabled = true;
    std::vector<std::pair<int, DataValue>> values; // attribute ID -> value, with the attribute's type below
    std::vector<std::string> types;                // attribute type per value
};

struct Shape {
    enum class Kind { Polygon, Circle } kind = Kind::Polygon;
    std::vector<std::pair<float, float>> points; // polygon, pixels in the frame
    float x = 0, y = 0, radius = 0;               // circle: top-left of its bounding square, radius
    int id = 0;
    int groupID = -1000;                          // inherit the actor's group
    bool sensor = false;
    float density = 1, friction = 0, restitution = 0;
};

struct AnimationDef {
    int id = 0;
    std::string name;
    std::string image;       // SVG under content/graphics
    // Template parameters: each "${name}" of the image's text is replaced by its value.
    std::vector<std::pair<std::string, std::string>> params;
    int across = 1, down = 1, frames = 1;
    std::vector<int> durations;
    bool loop = true, sync = false;
    std::optional<int> originX, originY;
    std::optional<std::vector<Shape>> shapes; // absent: one box over the frame
    int width = 0, height = 0;                // of the rendered sheet, filled by the art stage
    SourceRef source;
};

struct SpriteDef {
    int id = 0;
    std::string name;
    int defaultAnimation = 0;
    bool readableImages = false;
    std::vector<AnimationDef> animations;
    SourceRef source;
};

struct ActorTypeDef {
    int id = 0;
    std::string name;
    int sprite = 0;
    int groupID = 3;
    int physicsMode = 0;
    int bodyType = 2;
    bool fixedRotation = true, ignoreGravity = true, continuous = false, autoScale = true, pausable = true;
    float friction = 0, restitution = 0, mass = 1, inertia = 1, linearDamping = 0, angularDamping = 0;
    int eventSnippetID = -1;
    std::vector<BehaviorAttachment> behaviors;
    SourceRef source;
};

struct FontDef {
    int id = 0;             // -1: the default font
    std::string name;
    std::string face;       // TrueType file name in the font folder
    int size = 16;
    std::uint32_t color = 0xFFFFFFFF;
    int outline = 0;
    std::uint32_t outlineColor = 0xFF000000;
    SourceRef source;
};

struct SoundDef {
    int id = 0;
    std::string name;
    bool music = false;     // streamed from assets/music, else decoded from assets/sfx
    bool loop = false;
    int volume = 100;
    int pan = 0;
    std::string synthJson;  // the synthesis description, as text (for the render cache)
    SourceRef source;
};

struct BackgroundDef {
    int id = 0;
    std::string name;
    std::vector<std::string> frames; // SVGs
    std::vector<int> durations;
    bool repeats = false;
    float parallaxX = 1, parallaxY = 1, velocityX = 0, velocityY = 0;
    int width = 0, height = 0;       // of the first rendered frame
    SourceRef source;
};

// A tile with more than the tileset sheet's still image: an animated tile
// (frames side by side) and/or an autotile (its image laid out in the
// autotile layout, per frame).
struct SpecialTileDef {
    int tile = 0;
    std::string image;             // SVG; empty: the sheet's still tile
    std::vector<int> durations{0}; // one per frame
    int autotile = -1;             // autotile format ID
    std::vector<int> merge;        // autotile merge set
    SourceRef source;
};

struct TilesetDef {
    int id = 0;
    std::string name;
    std::string image;      // SVG sheet of across x down tiles
    int tileWidth = 32, tileHeight = 32, across = 1, down = 1;
    std::vector<int> solid; // tiles with a collision
    std::vector<SpecialTileDef> special; // animated tiles and autotiles, by tile
    bool readableImages = false;
    SourceRef source;

    const SpecialTileDef* specialTile(int tile) const {
        for (const SpecialTileDef& t : special)
            if (t.tile == tile) return &t;
        return nullptr;
    }
};

// An autotile format in the builder's one layout (AutotileLayout).
struct AutotileFormatDef {
    int id = 0;
    std::string name;
};

struct GroupDef {
    int id = 0;
    std::string name;
};

struct AtlasDef {
    int id = 0;
    std::string name;
    bool allScenes = false;
    std::vector<int> members;
};

struct LayerDef {
    enum class Kind { Actors, Image } kind = Kind::Actors;
    int id = 0;
    std::string name;
    int order = 0;          // 0 is the front
    int opacity = 100;
    std::string blend = "normal";
    float scrollX = 1, scrollY = 1;
    int background = -1;    // image layers: background resource
    bool customScroll = false;
    int tileset = -1;       // actor layers: the tileset of `tiles`
    std::vector<std::vector<int>> tiles; // rows of tile IDs, -1 empty
};

struct WireframeDef {
    float x = 0, y = 0;
    std::vector<std::pair<float, float>> points;
};

struct ActorInstanceDef {
    int aid = 0;
    int type = 0;
    int layerID = 0;
    int orderInLayer = 0;
    int x = 0, y = 0;
    float scaleX = 1, scaleY = 1, angle = 0;
    int groupID = 3;
    std::string name;
    bool customized = false;
    std::vector<BehaviorAttachment> behaviors;
};

struct RegionDef {
    int id = 0;
    std::string name;
    int x = 0, y = 0;
    bool circle = false;
    float radius = 0;
    int width = 0, height = 0;
    std::vector<std::pair<float, float>> points;
    int color = 0;
    int groupID = 1;        // terrain regions
};

// A joint between two placed actors of a scene.
struct JointDef {
    enum class Kind { Stick, Hinge, Sliding } kind = Kind::Stick;
    int id = 0;
    std::string name;
    int actor1 = 0, actor2 = 0; // placed-actor IDs
    bool collide = false;
    float damping = 0, frequency = 0;                  // stick
    bool limit = false, motor = false;                 // hinge, sliding
    float lower = 0, upper = 0, speed = 0;             // hinge (angles), sliding (translations)
    float torque = 0;                                  // hinge
    float force = 0, axisX = 1, axisY = 0;             // sliding
};

struct SceneDef {
    int id = 0;
    std::string name;
    std::string description;
    int width = 640, height = 480, tileWidth = 32, tileHeight = 32;
    float gravityX = 0, gravityY = 0;
    enum class Back { None, Color, Gradient } back = Back::None;
    std::int32_t color1 = 0, color2 = 0;
    int eventSnippetID = -1;
    std::vector<BehaviorAttachment> behaviors;
    std::vector<LayerDef> layers;
    std::vector<ActorInstanceDef> actors;
    std::vector<RegionDef> regions;
    std::vector<RegionDef> terrainRegions;
    std::vector<WireframeDef> terrain;
    std::vector<JointDef> joints;
    SourceRef source;
};

struct GameDef {
    std::vector<GroupDef> groups;
    std::vector<std::pair<int, int>> collisionPairs;
    std::vector<AtlasDef> atlases;
    std::vector<AutotileFormatDef> autotileFormats;
    std::vector<std::pair<std::string, DataValue>> gameAttributes;
};

struct ContentModel {
    GameDef game;
    std::vector<BehaviorDef> behaviors;
    std::vector<SpriteDef> sprites;
    std::vector<ActorTypeDef> actorTypes;
    std::vector<FontDef> fonts;          // the game's fonts
    std::optional<FontDef> defaultFont;
    std::vector<char32_t> charset;
    std::vector<SoundDef> sounds;
    std::vector<BackgroundDef> backgrounds;
    std::vector<TilesetDef> tilesets;
    std::vector<SceneDef> scenes;        // by ID
};

} // namespace tools
