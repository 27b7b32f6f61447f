/*
 * Builds complete game-data files in memory for the format tests, loads them into readers, and
 * reads or overwrites single big-endian integers in their bytes so that a test can break a file on
 * purpose. Each fixture makes its own writer, fills a root record or list through the handles it
 * gives out, sets the root and only then takes the bytes from finish. Both scene fixtures go
 * through one filling routine, which hands its lists to the actor and behaviour helpers. Some ids
 * agree between fixtures, such as behaviours 40 and 41, so renumbering one can mean renumbering
 * another.
 */
#include "MbsTestFiles.h"

#include "io/mbs/Typedefs.h"

namespace mbstest {

using tools::MbsWriter;

std::unique_ptr<velmora::MbsReader> readerOf(const Bytes& bytes, bool initStringList, const std::string& name) {
    // The false turns stored type information off, so the registry's types apply even when the
    // file carries its own table; the stored-type tests build their reader with true instead.
    auto r = std::make_unique<velmora::MbsReader>(&velmora::Typedefs::get(), false, initStringList);
    r->readData(bytes, name);
    return r;
}

int getInt(const Bytes& b, int at) {
    // Widening to 32 unsigned bits before the shift keeps a first byte of 0x80 or more from
    // overflowing a signed int. The bytes FF FF FF FC give 0xFFFFFFFC, which the outer cast turns
    // into -4. A position outside the bytes throws std::out_of_range from at().
    return static_cast<int>((std::uint32_t(b.at(at)) << 24) | (std::uint32_t(b.at(at + 1)) << 16) | (std::uint32_t(b.at(at + 2)) << 8) |
                            b.at(at + 3));
}

// Overwrites four bytes in place and never grows the file. Bytes are written from the highest
// down, so a position two short of the end changes the last two bytes before at() throws.
void putInt(Bytes& b, int at, std::int32_t v) {
    std::uint32_t u = static_cast<std::uint32_t>(v);
    b.at(at) = static_cast<std::uint8_t>(u >> 24);
    b.at(at + 1) = static_cast<std::uint8_t>(u >> 16);
    b.at(at + 2) = static_cast<std::uint8_t>(u >> 8);
    b.at(at + 3) = static_cast<std::uint8_t>(u);
}

namespace {

// Appends one behaviour with four properties, ids 0 to 3, whose values are a number, a text, a
// list and a map. The list handle is passed by value, yet what is added through it reaches the
// caller's file.
void addBehaviour(MbsWriter& w, MbsWriter::List snippets, int id, bool enabled) {
    auto s = snippets.add();
    s.set("enabled", enabled).set("id", id);
    auto props = s.list("properties");
    props.add().set("id", 0).set("type", "number").set("value", 2.5);
    // The accented letter takes two bytes in UTF-8, so a reader that confuses byte length with
    // character count shows up here.
    props.add().set("id", 1).set("type", "text").set("value", "héllo");
    auto list = w.list("dynamic");
    list.add(1).add("two").add(true);
    props.add().set("id", 2).set("type", "list").set("value", list);
    auto map = w.list("MbsMapElement");
    map.add().set("key", "speed").set("value", 3);
    // A map stored as a value inside another map, so reading this property has to recurse.
    auto inner = w.list("MbsMapElement");
    inner.add().set("key", "deep").set("value", false);
    map.add().set("key", "nested").set("value", inner);
    props.add().set("id", 3).set("type", "map").set("value", map);
}

// Derives the varying fields from i so that actors can be told apart: i = 1 gives angle 91.5, aid
// 101, customized false, x 10 and y -5. The type id 7 and group 3 stay the same for every actor.
void addActor(MbsWriter& w, MbsWriter::List actors, int i) {
    auto a = actors.add();
    a.set("angle", 90.5 + i).set("aid", 100 + i).set("customized", i % 2 == 0).set("groupID", 3).set("id", 7);
    a.set("name", "actor " + std::to_string(i)).set("scaleX", 1.0).set("scaleY", 2.0);
    a.set("x", 10 * i).set("y", -5 * i).set("z", 1).set("orderInLayer", i);
    // Behaviour ids cycle through 40, 41 and 42, so the fourth actor (i = 3) has 40 again.
    addBehaviour(w, a.list("snippets"), 40 + i % 3, true);
}

void fillScene(MbsWriter& w, MbsWriter::Record scene, int actors) {
    scene.set("retainAtlases", false).set("depth", 2).set("description", "a test scene").set("eventSnippetID", 12);
    scene.set("format", "fmt").set("gravityX", 0.0).set("gravityY", 9.8).set("height", 480).set("id", 3);
    scene.set("name", "Board").set("revision", "r1").set("tileHeight", 32).set("tileWidth", 32).set("type", "scene");
    scene.set("width", 640);
    auto all = scene.list("actorInstances");
    for (int i = 0; i < actors; ++i) addActor(w, all, i);
    scene.list("atlasMembers").add(1).add(4);
    auto layers = scene.list("layers");
    // Layers differ in type, so each record is made by name and then added, where a list of one
    // type makes its elements with an empty add(). As a signed 32-bit integer this colour is
    // -13408615.
    layers.add(w.record("MbsColorBackground").set("color", 0xFF336699u));
    layers.add(w.record("MbsInteractiveLayer")
                   .set("id", 1)
                   .set("name", "Ground")
                   .set("order", 0)
                   .set("opacity", 100)
                   .set("blendmode", "normal")
                   .set("scrollFactorX", 1.0)
                   .set("scrollFactorY", 1.0)
                   .set("color", 7));
    layers.add(w.record("MbsImageBackground").set("id", 2).set("name", "Sky").set("resourceID", 55).set("customScroll", true));
    auto joints = scene.list("joints");
    // The joint's ends are the aids of the first two actors, 100 and 101, so a scene needs at
    // least two actors for both to exist.
    joints.add(w.record("MbsStickJoint").set("id", 1).set("actor1", 100).set("actor2", 101).set("damping", 0.5).set("frequency", 4.0));
    joints.add(w.record("MbsHingeJoint").set("id", 2).set("limit", true).set("lower", -1.5).set("upper", 1.5).set("speed", 2.0));
    joints.add(w.record("MbsSlidingJoint").set("id", 3).set("motor", true).set("force", 10.0).set("x", 1.0).set("y", 0.0));
    auto regions = scene.list("regions");
    auto poly = w.record("MbsPolyRegion").set("width", 64).set("height", 32);
    // Both calls must reach the same list for the region to end up with two points.
    poly.list("points").add().set("x", 0.0).set("y", 0.0);
    poly.list("points").add().set("x", 64.0).set("y", 32.0);
    regions.add().set("id", 1).set("name", "Zone").set("shape", poly).set("x", 5).set("y", 6).set("color", -1);
    // This one circle record is the shape of region 2 and of the terrain region below, so a change
    // to it shows in both.
    auto circle = w.record("MbsCircle").set("radius", 12.5);
    circle.embed("position").set("x", 3.0).set("y", 4.0);
    regions.add().set("id", 2).set("name", "Round").set("shape", circle).set("x", 50).set("y", 60);
    addBehaviour(w, scene.list("snippets"), 12, true);
    auto wire = scene.list("terrain").add();
    wire.embed("position").set("x", 1.5).set("y", 2.5);
    wire.list("points").add().set("x", 0.0).set("y", 1.0);
    wire.list("points").add().set("x", 2.0).set("y", 3.0);
    wire.list("points").add().set("x", 4.0).set("y", 5.0);
    auto tr = scene.list("terrainRegions").add();
    tr.set("id", 9).set("name", "Floor").set("groupID", 6).set("shape", circle).set("color", 255);
}

}  // namespace

Bytes sampleScene() {
    MbsWriter w;
    auto scene = w.record("MbsScene");
    fillScene(w, scene, 3);
    w.setRoot(scene);
    return w.finish();
}

// Only the actor list grows with the argument; layers, joints, regions and terrain stay as in
// sampleScene. Zero or a negative count leaves the actor list empty.
Bytes largeScene(int actors) {
    MbsWriter w;
    auto scene = w.record("MbsScene");
    fillScene(w, scene, actors);
    w.setRoot(scene);
    return w.finish();
}

Bytes sampleGame() {
    MbsWriter w;
    auto game = w.record("MbsGame");
    auto shape = game.list("shapes").add().set("id", 1);
    shape.list("points").add().set("x", 0.0).set("y", 0.0);
    shape.list("points").add().set("x", 1.0).set("y", 0.0);
    shape.list("points").add().set("x", 1.0).set("y", 1.0);
    auto atlas = game.list("atlases").add().set("id", 0).set("name", "Main").set("allScenes", true);
    atlas.list("members").add(10).add(11).add(12);
    // Sets no members, unlike the atlas before it, so a list field that was never filled is
    // covered too.
    game.list("atlases").add().set("id", 1).set("name", "Empty");
    auto fmt = game.list("autotileFormats").add().set("id", 2).set("name", "Full").set("across", 4).set("down", 4);
    auto corners = fmt.list("corners").add();
    corners.embed("topLeft").set("x", 0.0).set("y", 0.0);
    corners.embed("topRight").set("x", 1.0).set("y", 0.0);
    corners.embed("bottomLeft").set("x", 0.0).set("y", 1.0);
    corners.embed("bottomRight").set("x", 1.0).set("y", 1.0);
    fmt.list("flags").add(0).add(0).add(1);
    game.list("groups").add().set("id", 5).set("name", "Cards");
    game.list("cgroups").add().set("group1", 5).set("group2", 1);
    auto attrs = game.list("gameAttributes");
    // The two attributes hold a string and an integer in the same value field.
    attrs.add().set("key", "Language").set("value", "en");
    attrs.add().set("key", "Level").set("value", 1);
    w.setRoot(game);
    return w.finish();
}

// The root is a dynamic list because its seven resources, ids 1 to 7, are each of a different
// record type. The actor's sprite field names the sprite with id 2.
Bytes sampleResources() {
    MbsWriter w;
    auto all = w.list("dynamic");
    auto actor = w.record("MbsActorType").set("id", 1).set("name", "Card").set("sprite", 2).set("eventSnippetID", -1);
    actor.set("mass", 1.5).set("bodyType", 2).set("physicsMode", 1).set("pausable", true);
    addBehaviour(w, actor.list("snippets"), 40, true);
    addBehaviour(w, actor.list("snippets"), 41, false);
    all.add(actor);
    auto sprite = w.record("MbsSprite").set("id", 2).set("name", "Card").set("defaultAnimation", 0).set("width", 64).set("height", 64);
    // The numbers fit together: 128 by 64 split into 2 across and 1 down gives two 64 by 64
    // frames, the sprite's own size, and there is one duration for each frame.
    auto anim = sprite.list("animations").add().set("id", 0).set("name", "Idle").set("across", 2).set("down", 1).set("numFrames", 2);
    anim.set("width", 128).set("height", 64).set("loop", true);
    anim.list("durations").add(100).add(150);
    auto shape = anim.list("shapes").add().set("id", 0).set("density", 1.0).set("sensor", true);
    auto poly = w.record("MbsPolygon");
    poly.list("points").add().set("x", -1.0).set("y", -1.0);
    poly.list("points").add().set("x", 1.0).set("y", -1.0);
    poly.list("points").add().set("x", 0.0).set("y", 1.0);
    shape.set("shape", poly);
    all.add(sprite);
    all.add(w.record("MbsFont").set("id", 3).set("name", "Main font").set("alphabet", "abc"));
    all.add(w.record("MbsMusic").set("id", 4).set("name", "Theme").set("loop", true).set("type", "ogg").set("volume", 80));
    auto bg = w.record("MbsBackground").set("id", 5).set("name", "Sky").set("numFrames", 2).set("xVelocity", 1.5);
    bg.list("durations").add(200).add(300);
    all.add(bg);
    auto ts = w.record("MbsTileset").set("id", 6).set("name", "Ground").set("across", 8).set("tileWidth", 32).set("tileHeight", 32);
    auto tile = ts.list("tiles").add().set("id", 3).set("autotile", -1).set("metadata", "solid").set("frames", 1);
    tile.list("durations").add(100);
    all.add(ts);
    auto block = w.record("MbsCustomBlock").set("id", 7).set("name", "Block").set("code", "x = 1;");
    block.list("blanks").add().set("name", "x").set("type", "number");
    all.add(block);
    w.setRoot(all);
    return w.finish();
}

// The root is a list of one record type, unlike the dynamic root of the resource file. The first
// definition fills attributes, blocks and events; the second sets none of these lists.
Bytes sampleBehaviors() {
    MbsWriter w;
    auto defs = w.list("MbsSnippetDef");
    auto d = defs.add().set("id", 40).set("name", "Mover").set("classname", "game.Mover").set("type", "actor");
    d.list("attributes").add().set("id", 0).set("name", "speed").set("fullname", "Speed").set("type", "number").set("defaultValue", 2.5);
    d.list("attributes").add().set("id", 1).set("name", "tags").set("type", "list").set("hidden", true);
    d.list("blocks").add().set("type", "action").set("id", 1).set("blockID", 9);
    d.list("events").add().set("displayName", "When created").set("enabled", true).set("id", 1).set("repeats", false);
    defs.add().set("attachedEvent", true).set("id", 41).set("name", "Events").set("classname", "game.Events");
    w.setRoot(defs);
    return w.finish();
}

}  // namespace mbstest
