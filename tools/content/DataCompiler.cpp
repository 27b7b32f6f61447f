/*
 * Turns a validated ContentModel into the binary files of assets/data: four shared .mbs files,
 * then a .mbs and a .scn file for each scene. compile() drives the work, and each write function
 * builds a record tree in an MbsWriter of its own, sets the root and hands it to writeFile. Tile
 * cells take another path: tileLayerFile packs them as big-endian runs of equal cells, with the
 * autotile variants already worked out. The model is only read, but the rendered sheet and
 * background sizes must already be in it, since frame sizes, default origins and default collision
 * boxes are derived from them.
 */
#include "content/DataCompiler.h"

#include "content/AutotileLayout.h"
#include "mbs/MbsWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace fs = std::filesystem;

namespace tools {

namespace {

using Record = MbsWriter::Record;
using List = MbsWriter::List;
using Value = MbsWriter::Value;

// Appends the value with its highest byte first, whatever the machine's byte order: 258 becomes 00
// 00 01 02. The conversion to unsigned keeps the bit pattern of negative values, so -1 becomes FF
// FF FF FF.
void putInt32(std::vector<unsigned char>& out, std::int32_t v) {
    auto u = std::uint32_t(v);
    out.push_back(std::uint8_t(u >> 24));
    out.push_back(std::uint8_t(u >> 16));
    out.push_back(std::uint8_t(u >> 8));
    out.push_back(std::uint8_t(u));
}

// Writes to a temporary file beside the target and renames it at the end, so a write that fails
// leaves an earlier version of the target as it was. Errors are thrown with the target's path, not
// the temporary one.
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::string tmp = path + ".tmp";
    {
        // The stream lives in its own scope so that it is closed before the rename; Windows may
        // refuse to rename a file that is still open.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) throw std::runtime_error(path + ": cannot open for writing");
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Flushing here makes a late failure, such as a full disk, show up before the rename. The
        // stream's destructor would swallow it.
        if (!f.flush()) throw std::runtime_error(path + ": write failed");
    }
    fs::rename(tmp, path);
}

// The root must be set before this call. The whole file is built in memory first, so an exception
// from finish() leaves the disk untouched.
void writeFile(const MbsWriter& w, const std::string& path) {
    std::vector<std::uint8_t> bytes = w.finish();
    writeBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

// Declared ahead because dataValue and mapValue call each other: lists and maps may be nested in
// either order to any depth.
Value mapValue(MbsWriter& w, const DataValue& v);

// A game value as the records store it: primitives as themselves, lists as
// lists of dynamic values, maps as lists of map elements.
Value dataValue(MbsWriter& w, const DataValue& v) {
    switch (v.kind) {
    case DataValue::Kind::Null: return nullptr;
    case DataValue::Kind::Bool: return v.b;
    case DataValue::Kind::Int: return v.i;
    case DataValue::Kind::Float: return v.f;
    case DataValue::Kind::String: return v.s;
    case DataValue::Kind::List: {
        List list = w.list("dynamic");
        for (const DataValue& item : v.items) list.add(dataValue(w, item));
        return list;
    }
    case DataValue::Kind::Map: return mapValue(w, v);
    }
    // Reached only if kind holds a value outside the enum; it is then stored as null.
    return nullptr;
}

// Elements keep the order of v.entries, with no sorting and no merging of equal keys. An empty map
// becomes an empty list.
Value mapValue(MbsWriter& w, const DataValue& v) {
    List list = w.list("MbsMapElement");
    for (const auto& [key, value] : v.entries) list.add().set("key", key).set("value", dataValue(w, value));
    return list;
}

// Adds one record per attachment to the caller's list, disabled ones included, since "enabled" is
// stored as a field. It serves actor types, customized placed actors and scenes alike.
void writeSnippets(MbsWriter& w, List snippets, const std::vector<BehaviorAttachment>& attachments) {
    for (const BehaviorAttachment& a : attachments) {
        Record s = snippets.add();
        s.set("enabled", a.enabled).set("id", a.behaviorID);
        List props = s.list("properties");
        // values and types run in parallel: types needs an entry for each value, because the same
        // index reads both.
        for (std::size_t i = 0; i < a.values.size(); ++i)
            props.add().set("id", a.values[i].first).set("type", a.types[i]).set("value", dataValue(w, a.values[i].second));
    }
}

// The atlas that loads a resource's graphics: the first atlas listing it.
int atlasOf(const ContentModel& model, int resourceID) {
    // Order matters when a resource is in several atlases: with atlas 0 holding {5, 7} and atlas 1
    // holding {7}, resource 7 gets 0. A resource in no atlas gets -1.
    for (const AtlasDef& a : model.game.atlases)
        for (int m : a.members)
            if (m == resourceID) return a.id;
    return -1;
}

// Starts a resource record with the fields common to all resource types. The record is not yet in
// any list: the caller sets the fields of its type and then adds it to the root list.
Record resourceRecord(MbsWriter& w, const ContentModel& model, const char* type, int id, const std::string& name) {
    return w.record(type).set("atlasID", atlasOf(model, id)).set("description", "").set("id", id).set("name", name);
}

// Stores geometry alone. The density, friction, group and sensor flag of the shape go on the
// record that writeResources wraps around it.
Value shapeRecord(MbsWriter& w, const Shape& s) {
    if (s.kind == Shape::Kind::Circle) {
        Record c = w.record("MbsCircle");
        // The position is the top-left corner of the circle's bounding square, not its centre.
        c.embed("position").set("x", s.x).set("y", s.y);
        c.set("radius", s.radius);
        return c;
    }
    Record p = w.record("MbsPolygon");
    List points = p.list("points");
    for (auto [x, y] : s.points) points.add().set("x", x).set("y", y);
    return p;
}

void writeGame(const ContentModel& model, const std::string& path) {
    MbsWriter w;
    Record game = w.record("MbsGame");
    game.list("shapes");
    List atlases = game.list("atlases");
    for (const AtlasDef& a : model.game.atlases) {
        Record r = atlases.add();
        r.set("id", a.id).set("name", a.name).set("allScenes", a.allScenes);
        List members = r.list("members");
        for (int m : a.members) members.add(m);
    }
    // Formats differ only in ID and name: the grid size, corners and flags come from
    // AutotileLayout and are repeated for each one.
    List formats = game.list("autotileFormats");
    for (const AutotileFormatDef& f : model.game.autotileFormats) {
        Record r = formats.add();
        r.set("id", f.id).set("name", f.name).set("across", AutotileLayout::ACROSS).set("down", AutotileLayout::DOWN);
        List corners = r.list("corners");
        for (const AutotileLayout::Corners& c : AutotileLayout::corners()) {
            Record cr = corners.add();
            const char* names[4] = {"topLeft", "topRight", "bottomLeft", "bottomRight"};
            // The order of names must match the order of the quarters in c.q: k = 0 is the top
            // left, k = 3 the bottom right. Each quarter holds x, then y.
            for (std::size_t k = 0; k < 4; ++k)
                cr.embed(names[k]).set("x", float(c.q[k][0])).set("y", float(c.q[k][1]));
        }
        List flags = r.list("flags");
        // This is the same table that autotileVariant indexes with its neighbour flags, so the
        // variants in the .scn files agree with the format stored here.
        for (int v : AutotileLayout::variants()) flags.add(v);
    }
    List groups = game.list("groups");
    for (const GroupDef& g : model.game.groups) groups.add().set("id", g.id).set("name", g.name);
    List pairs = game.list("cgroups");
    for (auto [a, b] : model.game.collisionPairs) pairs.add().set("group1", a).set("group2", b);
    List attrs = game.list("gameAttributes");
    for (const auto& [key, value] : model.game.gameAttributes) attrs.add().set("key", key).set("value", dataValue(w, value));
    w.setRoot(game);
    writeFile(w, path);
}

// Writes just the headers, in the order of model.scenes; the contents of a scene go to its own
// file through writeScene.
void writeSceneList(const ContentModel& model, const std::string& path) {
    MbsWriter w;
    List headers = w.list("MbsSceneHeader");
    for (const SceneDef& s : model.scenes)
        headers.add().set("id", s.id).set("name", s.name).set("description", s.description).set("format", "");
    w.setRoot(headers);
    writeFile(w, path);
}

void writeBehaviors(const ContentModel& model, const std::string& path) {
    MbsWriter w;
    List defs = w.list("MbsSnippetDef");
    for (const BehaviorDef& b : model.behaviors) {
        Record d = defs.add();
        d.set("attachedEvent", b.event).set("actorID", -1).set("classname", b.className).set("description", b.description);
        // "design" is the opposite of "attachedEvent": a behaviour that is the event sheet of one
        // actor type or scene is stored with design false.
        d.set("design", !b.event).set("drawOrder", 0).set("id", b.id).set("name", b.name).set("packageName", "");
        d.set("sceneID", -1).set("type", b.type);
        List attrs = d.list("attributes");
        // Counts the attributes in source order and starts again at 0 for each behaviour,
        // independently of the attribute IDs.
        int order = 0;
        for (const AttributeDef& a : b.attributes) {
            Record r = attrs.add();
            r.set("type", a.type).set("defaultValue", dataValue(w, a.defaultValue)).set("description", "");
            r.set("dropdown", "").set("fullname", a.fullName).set("hidden", a.hidden).set("id", a.id);
            r.set("name", a.name).set("order", order++);
        }
        d.list("blocks");
        d.list("events");
    }
    w.setRoot(defs);
    writeFile(w, path);
}

// Puts resources of all types into one dynamic list, where the record type tells them apart. The
// default font is not among them, as only model.fonts is walked.
void writeResources(const ContentModel& model, const std::string& path) {
    MbsWriter w;
    List all = w.list("dynamic");
    for (const ActorTypeDef& t : model.actorTypes) {
        Record r = resourceRecord(w, model, "MbsActorType", t.id, t.name);
        r.set("angularDamping", t.angularDamping).set("autoScale", t.autoScale).set("bodyType", t.bodyType);
        r.set("continuous", t.continuous).set("eventSnippetID", t.eventSnippetID).set("fixedRotation", t.fixedRotation);
        r.set("friction", t.friction).set("groupID", t.groupID).set("ignoreGravity", t.ignoreGravity);
        r.set("inertia", t.inertia).set("linearDamping", t.linearDamping).set("mass", t.mass);
        r.set("pausable", t.pausable).set("physicsMode", t.physicsMode).set("restitution", t.restitution);
        r.set("sprite", t.sprite).set("isStatic", t.bodyType == 0);
        writeSnippets(w, r.list("snippets"), t.behaviors);
        all.add(r);
    }
    for (const SpriteDef& s : model.sprites) {
        Record r = resourceRecord(w, model, "MbsSprite", s.id, s.name);
        // Falls back to the first animation if no ID matches defaultAnimation, so a sprite must
        // have at least one animation. The choice affects only the size stored below;
        // defaultAnimation is written as given.
        const AnimationDef* def = &s.animations.front();
        for (const AnimationDef& a : s.animations)
            if (a.id == s.defaultAnimation) def = &a;
        r.set("defaultAnimation", s.defaultAnimation).set("readableImages", s.readableImages);
        // The sprite's size is that of one frame: a 128 x 64 sheet with 4 frames across and 2 down
        // gives 32 x 32. The animation records below keep the size of the whole sheet.
        r.set("height", def->height / def->down).set("width", def->width / def->across);
        List anims = r.list("animations");
        for (const AnimationDef& a : s.animations) {
            // Integer division, so a remainder is dropped; across and down must not be 0. The
            // sheet size comes from the art stage, which has to run first.
            const int frameW = a.width / a.across, frameH = a.height / a.down;
            Record an = anims.add();
            an.set("across", a.across).set("down", a.down);
            List durations = an.list("durations");
            for (int d : a.durations) durations.add(d);
            an.set("height", a.height).set("id", a.id).set("loop", a.loop).set("name", a.name);
            // Without an origin of its own an animation turns about the middle of its frame,
            // rounded down: a frame 33 pixels wide gives 16.
            an.set("numFrames", a.frames).set("originX", a.originX.value_or(frameW / 2));
            an.set("originY", a.originY.value_or(frameH / 2)).set("sync", a.sync).set("version", 1);
            an.set("width", a.width);
            std::vector<Shape> shapes;
            // An absent list and an empty one differ: absent gives the default box, while an empty
            // list gives an animation without any collision shape.
            if (a.shapes) {
                shapes = *a.shapes;
            } else {
                // No shapes given: one box over the whole frame.
                Shape box;
                // Corners run from the top left by way of the top right: a 32 x 48 frame gives
                // (0,0), (32,0), (32,48), (0,48). The other fields keep the defaults of Shape, so
                // the box inherits the actor's group and is solid, not a sensor.
                box.points = {{0.f, 0.f}, {float(frameW), 0.f}, {float(frameW), float(frameH)}, {0.f, float(frameH)}};
                shapes.push_back(box);
            }
            List list = an.list("shapes");
            for (const Shape& sh : shapes) {
                Record rec = list.add();
                rec.set("shape", shapeRecord(w, sh)).set("density", sh.density).set("friction", sh.friction);
                rec.set("groupID", sh.groupID).set("id", sh.id).set("name", "").set("restitution", sh.restitution);
                rec.set("sensor", sh.sensor);
            }
        }
        all.add(r);
    }
    for (const FontDef& f : model.fonts) {
        Record r = resourceRecord(w, model, "MbsFont", f.id, f.name);
        r.set("alphabet", "").set("readableImages", false).set("height", f.size).set("offsets", "");
        r.set("prerendered", true).set("rowHeight", f.size);
        all.add(r);
    }
    for (const SoundDef& s : model.sounds) {
        Record r = resourceRecord(w, model, "MbsMusic", s.id, s.name);
        // Music and sound effects share one record type; "stream" alone separates them.
        r.set("loop", s.loop).set("pan", s.pan).set("stream", s.music).set("type", "ogg").set("volume", s.volume);
        all.add(r);
    }
    for (const TilesetDef& t : model.tilesets) {
        Record r = resourceRecord(w, model, "MbsTileset", t.id, t.name);
        r.set("across", t.across).set("down", t.down).set("readableImages", t.readableImages);
        r.set("tileWidth", t.tileWidth).set("tileHeight", t.tileHeight);
        List tiles = r.list("tiles");
        // Every cell of the sheet gets a record, whether or not the model says anything special
        // about it. A sheet of 4 x 2 tiles gives IDs 0 to 7.
        for (int id = 0; id < t.across * t.down; ++id) {
            bool solid = std::find(t.solid.begin(), t.solid.end(), id) != t.solid.end();
            const SpecialTileDef* special = t.specialTile(id);
            const std::vector<int> still{0};
            // Both choices are existing vectors, so the reference copies nothing; still must stay
            // in scope as long as durations is used. A tile without a special entry gets one frame
            // of duration 0.
            const std::vector<int>& durations = special ? special->durations : still;
            Record tile = tiles.add();
            // The engine cuts a tile without images of its own from the tileset
            // image at "frames", its row-major place there: the tile's own ID.
            tile.set("collision", solid ? 0 : -1).set("metadata", "").set("frames", id).set("id", id);
            tile.set("order", id).set("autotile", special ? special->autotile : -1);
            List d = tile.list("durations");
            for (int ms : durations) d.add(ms);
            List merge = tile.list("autotileMerge");
            // Tiles without a special entry keep an empty merge list.
            if (special)
                for (int m : special->merge) merge.add(m);
        }
        all.add(r);
    }
    for (const BackgroundDef& b : model.backgrounds) {
        Record r = resourceRecord(w, model, "MbsBackground", b.id, b.name);
        r.set("readableImages", false);
        List durations = r.list("durations");
        for (int d : b.durations) durations.add(d);
        // The frame count comes from the list of images, not from the list of durations written
        // above.
        r.set("height", b.height).set("numFrames", int(b.frames.size())).set("repeats", b.repeats);
        r.set("resized", false).set("width", b.width).set("xParallaxFactor", b.parallaxX);
        r.set("xVelocity", b.velocityX).set("yParallaxFactor", b.parallaxY).set("yVelocity", b.velocityY);
        all.add(r);
    }
    w.setRoot(all);
    writeFile(w, path);
}

// A circle stores only its radius. The place of the region, for both kinds of shape, is the x and
// y that the caller sets on the region record.
Value regionShape(MbsWriter& w, const RegionDef& r) {
    if (r.circle) return w.record("MbsCircle").set("radius", r.radius);
    Record p = w.record("MbsPolyRegion");
    List points = p.list("points");
    for (auto [x, y] : r.points) points.add().set("x", x).set("y", y);
    p.set("width", r.width).set("height", r.height);
    return p;
}

void writeScene(const ContentModel& model, const SceneDef& s, const std::string& path) {
    MbsWriter w;
    Record r = w.record("MbsScene");
    // Only actor layers count towards the depth: two of them and one image layer give 2. It equals
    // the number of blocks that tileLayerFile writes for the scene.
    int depth = 0;
    for (const LayerDef& l : s.layers)
        if (l.kind == LayerDef::Kind::Actors) ++depth;
    r.set("retainAtlases", false).set("depth", depth).set("description", s.description);
    r.set("eventSnippetID", s.eventSnippetID).set("extendedHeight", 0).set("extendedWidth", 0);
    r.set("extendedX", 0).set("extendedY", 0).set("format", "").set("gravityX", s.gravityX);
    r.set("gravityY", s.gravityY).set("height", s.height).set("id", s.id).set("name", s.name);
    r.set("revision", "").set("savecount", 0).set("tileDepth", 0).set("tileHeight", s.tileHeight);
    r.set("tileWidth", s.tileWidth).set("type", "scene").set("width", s.width);

    List actors = r.list("actorInstances");
    for (const ActorInstanceDef& a : s.actors) {
        Record ai = actors.add();
        ai.set("angle", a.angle).set("aid", a.aid).set("customized", a.customized).set("groupID", a.groupID);
        // "id" is the actor type, while "aid" above is the placed actor itself. "z" below takes
        // the layer's ID, not its order.
        ai.set("id", a.type).set("name", a.name).set("scaleX", a.scaleX).set("scaleY", a.scaleY);
        ai.set("x", a.x).set("y", a.y).set("z", a.layerID).set("orderInLayer", a.orderInLayer);
        // Behaviours of a placed actor are written only if it is marked as customized; otherwise
        // a.behaviors is ignored.
        if (a.customized) writeSnippets(w, ai.list("snippets"), a.behaviors);
    }
    List atlases = r.list("atlasMembers");
    // Lists all atlases of the game for every scene; allScenes is not consulted here but stored in
    // the game file.
    for (const AtlasDef& a : model.game.atlases) atlases.add(a.id);

    List layers = r.list("layers");
    // A colour or gradient background comes ahead of the real layers in the same list and has
    // neither ID nor order. Back::None adds nothing.
    if (s.back == SceneDef::Back::Color) layers.add(w.record("MbsColorBackground").set("color", s.color1));
    if (s.back == SceneDef::Back::Gradient)
        layers.add(w.record("MbsGradientBackground").set("color1", s.color1).set("color2", s.color2));
    for (const LayerDef& l : s.layers) {
        Record lr = w.record(l.kind == LayerDef::Kind::Actors ? "MbsInteractiveLayer" : "MbsImageBackground");
        lr.set("id", l.id).set("name", l.name).set("order", l.order).set("opacity", l.opacity);
        lr.set("blendmode", l.blend).set("scrollFactorX", l.scrollX).set("scrollFactorY", l.scrollY);
        lr.set("visible", true).set("locked", false);
        // The tiles of an actor layer are not stored here. They go to the scene's .scn file, in
        // the block that starts with this layer's ID.
        if (l.kind == LayerDef::Kind::Actors) lr.set("color", 0);
        else lr.set("resourceID", l.background).set("customScroll", l.customScroll);
        layers.add(lr);
    }
    List joints = r.list("joints");
    for (const JointDef& j : s.joints) {
        const char* type = j.kind == JointDef::Kind::Stick ? "MbsStickJoint"
                           : j.kind == JointDef::Kind::Hinge ? "MbsHingeJoint"
                                                              : "MbsSlidingJoint";
        // The joint kind decides both the record type and which of the JointDef fields are stored;
        // fields belonging to another kind are left out.
        Record jr = w.record(type);
        jr.set("id", j.id).set("name", j.name).set("actor1", j.actor1).set("actor2", j.actor2).set("collide", j.collide);
        if (j.kind == JointDef::Kind::Stick) {
            jr.set("damping", j.damping).set("frequency", j.frequency);
        } else {
            jr.set("limit", j.limit).set("motor", j.motor).set("lower", j.lower).set("upper", j.upper).set("speed", j.speed);
            // Only hinges have a torque; sliding joints have a force, and their axis is stored as
            // "x" and "y".
            if (j.kind == JointDef::Kind::Hinge) jr.set("torque", j.torque);
            else jr.set("force", j.force).set("x", j.axisX).set("y", j.axisY);
        }
        joints.add(jr);
    }
    List regions = r.list("regions");
    for (const RegionDef& g : s.regions) {
        regions.add().set("color", g.color).set("id", g.id).set("name", g.name).set("shape", regionShape(w, g))
            .set("x", g.x).set("y", g.y);
    }
    writeSnippets(w, r.list("snippets"), s.behaviors);
    List terrain = r.list("terrain");
    for (const WireframeDef& t : s.terrain) {
        Record wf = terrain.add();
        List points = wf.list("points");
        for (auto [x, y] : t.points) points.add().set("x", x).set("y", y);
        wf.embed("position").set("x", t.x).set("y", t.y);
    }
    List terrainRegions = r.list("terrainRegions");
    // Same fields as the plain regions above, with the collision group added.
    for (const RegionDef& g : s.terrainRegions) {
        terrainRegions.add().set("color", g.color).set("id", g.id).set("name", g.name).set("shape", regionShape(w, g))
            .set("x", g.x).set("y", g.y).set("groupID", g.groupID);
    }
    w.setRoot(r);
    writeFile(w, path);
}

} // namespace

// Packs the actor layers of a scene; image layers are skipped. Without a model no tileset is found
// and each variant stays 0, though runs are still written. The grid is the scene size in whole
// tiles: 640 x 480 with 32-pixel tiles gives 20 columns and 15 rows, and a partial tile at the
// edge is dropped.
std::vector<unsigned char> DataCompiler::tileLayerFile(const SceneDef& scene, const ContentModel* model) {
    // One block per actor layer: its ID, an unused word, then runs of equal
    // cells row by row. Empty cells after the last tile need no run.
    const int columns = scene.width / scene.tileWidth, rows = scene.height / scene.tileHeight;
    // Blocks are collected first because their lengths have to precede them in the file.
    std::vector<std::vector<unsigned char>> blocks;
    for (const LayerDef& l : scene.layers) {
        if (l.kind != LayerDef::Kind::Actors) continue;
        const TilesetDef* tileset = nullptr;
        if (model)
            for (const TilesetDef& t : model->tilesets)
                if (t.id == l.tileset) tileset = &t;
        // The whole grid, so that autotiles can look at every neighbour.
        std::vector<int> grid(std::size_t(columns) * std::size_t(std::max(rows, 0)), -1);
        // Fits the layer's rows to the grid: cells beyond the scene are dropped, and missing rows
        // or short ones leave -1, meaning empty.
        for (std::size_t r = 0; r < l.tiles.size() && int(r) < rows; ++r)
            for (std::size_t c = 0; c < l.tiles[r].size() && int(c) < columns; ++c)
                grid[r * std::size_t(columns) + c] = l.tiles[r][c];
        // Variant 0 stands for empty cells and plain tiles, so only autotiles need filling in
        // below.
        std::vector<int> variants(grid.size(), 0);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const int tile = grid[std::size_t(r * columns + c)];
                const SpecialTileDef* special = tileset && tile >= 0 ? tileset->specialTile(tile) : nullptr;
                // A special tile may be merely animated; its autotile is then -1 and its variant
                // stays 0.
                if (!special || special->autotile < 0) continue;
                variants[std::size_t(r * columns + c)] = autotileVariant(grid, columns, rows, r, c);
            }
        }
        // Cuts the empty tail only; gaps before the last tile still need runs to keep later cells
        // in place. An empty layer ends with used = 0 and a block of just its 8 header bytes.
        std::size_t used = grid.size();
        while (used > 0 && grid[used - 1] < 0) --used;
        std::vector<unsigned char> block;
        putInt32(block, l.id);
        putInt32(block, 0);
        // Stores the low 16 bits, high byte first, so -1 becomes FF FF. Layer data must fit in 16
        // bits or it loses its upper part.
        auto putInt16 = [&](int v) {
            block.push_back(std::uint8_t(std::uint16_t(v) >> 8));
            block.push_back(std::uint8_t(std::uint16_t(v)));
        };
        // A run may pass the end of a row, as the grid is one flat sequence. It stops at 32767,
        // the largest signed 16-bit number, and a longer stretch continues in a new run. For
        // tileset 2 and variant 0, the cells 5 5 5 -1 7 give (0, 2, 5, 3), (0, -1, 0, 1) and (0,
        // 2, 7, 1): 24 bytes after the block header.
        for (std::size_t i = 0; i < used;) {
            std::size_t n = 1;
            while (i + n < used && grid[i + n] == grid[i] && variants[i + n] == variants[i] && n < 32767) ++n;
            putInt16(variants[i]);                      // autotile variant
            putInt16(grid[i] < 0 ? -1 : l.tileset);     // tileset, -1 for none
            putInt16(grid[i] < 0 ? 0 : grid[i]);        // tile
            putInt16(int(n));                           // run length
            i += n;
        }
        blocks.push_back(std::move(block));
    }
    std::vector<unsigned char> out;
    // All lengths come first, then the blocks in the same layer order. With blocks of 32 and 8
    // bytes, the lengths take 8 bytes and the second block starts at byte 40. The number of blocks
    // is not stored here.
    for (const auto& b : blocks) putInt32(out, std::int32_t(b.size()));
    for (const auto& b : blocks) out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Picks the variant of one autotile cell from its eight neighbours. The row and column must lie
// inside the grid, since the cell itself is read without a test.
int DataCompiler::autotileVariant(const std::vector<int>& grid, int columns, int rows, int row, int col) {
    // The engine's neighbour flags: set where a neighbour inside the layer
    // holds another tile; the border continues the autotile.
    static constexpr int offsets[8][3] = {{1, -1, -1}, {2, 1, -1}, {4, 1, 1}, {8, -1, 1},
                                          {16, -1, 0}, {32, 0, -1}, {64, 1, 0}, {128, 0, 1}};
    const int tile = grid[std::size_t(row * columns + col)];
    int flags = 0;
    // Rows grow downwards, so dy = 1 is the cell below. A tile that differs only from its right
    // and lower neighbours gets 64 + 128 = 192. An empty neighbour holds -1 and therefore counts
    // as another tile.
    for (const auto& [flag, dx, dy] : offsets) {
        const int r = row + dy, c = col + dx;
        // The bounds tests must come before the grid access; a neighbour outside leaves its flag
        // unset.
        if (r >= 0 && r < rows && c >= 0 && c < columns && grid[std::size_t(r * columns + c)] != tile) flags |= flag;
    }
    // The eight flags give 0 to 255, so the table needs an entry for each of these 256 values.
    return AutotileLayout::variants()[std::size_t(flags)];
}

// Returns the paths relative to outDir, with forward slashes, in the order of writing. An
// exception from any step ends the run: files finished before it stay on disk, but the caller gets
// no list.
std::vector<std::string> DataCompiler::compile(const ContentModel& model, const std::string& outDir) {
    std::vector<std::string> written;
    // Notes the relative path and returns the full one, so a file written through it cannot be
    // left out of the result.
    auto target = [&](const std::string& rel) {
        written.push_back(rel);
        return (fs::path(outDir) / rel).string();
    };
    fs::create_directories(fs::path(outDir) / "assets/data");
    writeGame(model, target("assets/data/game.mbs"));
    writeSceneList(model, target("assets/data/scenes.mbs"));
    writeResources(model, target("assets/data/resources.mbs"));
    writeBehaviors(model, target("assets/data/behaviors.mbs"));
    // File names are built from the scene ID, so IDs must be unique; a second scene with the same
    // ID would replace the files of the first.
    for (const SceneDef& s : model.scenes) {
        writeScene(model, s, target("assets/data/scene-" + std::to_string(s.id) + ".mbs"));
        // The model is passed along so that tilesets can be looked up and autotile variants
        // computed.
        writeBytes(target("assets/data/scene-" + std::to_string(s.id) + ".scn"), tileLayerFile(s, &model));
    }
    return written;
}

} // namespace tools
