/*
 * Builds the data files of a small game in memory, for tests that need known content without a
 * game on disk. Each file function fills records through an MbsWriter, makes one record or list
 * the root and returns the finished bytes; addAll() stores them in the fixture's asset source
 * under the paths the loader asks for. Records refer to one another by ID, also across files, so
 * an ID has to be changed everywhere at once. Tests compare against exact values from here, and
 * their expectations must follow a change too.
 */
#include "GameDataFixture.h"

#include "engine/Engine.h"
#include "io/Data.h"
#include "mbs/MbsWriter.h"
#include "models/GameModel.h"
#include "models/resource/Animation.h"
#include "models/resource/Font.h"
#include "models/resource/Resource.h"
#include "platform/display/BitmapData.h"

namespace datatest {

using tools::MbsWriter;

namespace {

// The record is passed by value, yet the fields end up in the file: a Record is a handle to data
// that the writer holds.
void point(MbsWriter::Record r, double x, double y) { r.set("x", x).set("y", y); }

// Makes a free-standing record that belongs to nothing until the caller sets it as a field. The
// points keep the order given.
MbsWriter::Record polygon(MbsWriter& w, const char* type, std::vector<std::pair<double, double>> pts) {
    auto p = w.record(type);
    auto list = p.list("points");
    for (auto [x, y] : pts) point(list.add(), x, y);
    return p;
}

}  // namespace

Bytes gameFile() {
    MbsWriter w;
    auto game = w.record("MbsGame");
    auto atlas1 = game.list("atlases").add();
    atlas1.set("id", 1).set("name", "Always").set("allScenes", true);
    atlas1.list("members").add(10).add(11).add(12);
    // Asking for a list by the same name again continues that list, so this atlas is added behind
    // the first. The groups and pairs below rely on the same.
    auto atlas2 = game.list("atlases").add();
    atlas2.set("id", 2).set("name", "Level").set("allScenes", false);
    atlas2.list("members").add(13).add(14).add(19);
    game.list("groups").add().set("id", 4).set("name", "Cards");
    game.list("groups").add().set("id", 6).set("name", "Pills");
    game.list("cgroups").add().set("group1", 4).set("group2", 6);
    // No group 5 is declared, but the collision map runs from 0 to the largest group ID, 6, so
    // this pair has a place in it. The 99 of the next pair has none.
    game.list("cgroups").add().set("group1", 5).set("group2", 5);
    game.list("cgroups").add().set("group1", 4).set("group2", 99);
    auto shape = game.list("shapes").add();
    shape.set("id", 1);
    for (auto [x, y] : std::vector<std::pair<double, double>>{{10, -4}, {20, -4}, {20, 10}})
        point(shape.list("points").add(), x, y);
    auto format = game.list("autotileFormats").add();
    format.set("id", 3).set("name", "Walls").set("across", 2).set("down", 3);
    // Corner set k spans x from k to k + 1, so the x of its top left corner equals its index and
    // tells a test which set was picked.
    for (int k = 0; k < 3; ++k) {
        auto c = format.list("corners").add();
        point(c.embed("topLeft"), k, 0);
        point(c.embed("topRight"), k + 1, 0);
        point(c.embed("bottomLeft"), k, 1);
        point(c.embed("bottomRight"), k + 1, 1);
    }
    // Each entry is the index of a corner set. The sets are 0 to 2, so 7 names none of them.
    format.list("flags").add(2).add(0).add(7);
    w.setRoot(game);
    return w.finish();
}

Bytes scenesFile() {
    MbsWriter w;
    auto list = w.list("MbsSceneHeader");
    list.add().set("id", 0).set("name", "Title");
    list.add().set("id", 1).set("name", "Board");
    w.setRoot(list);
    return w.finish();
}

Bytes resourcesFile() {
    MbsWriter w;
    // The list is "dynamic" because its records are of different types; the other list files name
    // a single record type.
    auto list = w.list("dynamic");
    auto hero = w.record("MbsActorType");
    // Sprite 11, group 4 and behaviour 5 are references by ID: to the sprite below, to "Cards" in
    // gameFile() and to "Mover" in behaviorsFile().
    hero.set("id", 10).set("atlasID", 1).set("name", "Hero").set("sprite", 11).set("groupID", 4).set("bodyType", 2)
        .set("friction", 0.5).set("restitution", 0.25).set("mass", 2.0).set("inertia", 3.0).set("linearDamping", 0.1)
        .set("continuous", true).set("eventSnippetID", 5).set("physicsMode", 0).set("pausable", true)
        .set("autoScale", true);
    list.add(hero);

    auto sprite = w.record("MbsSprite");
    sprite.set("id", 11).set("atlasID", 1).set("name", "Hero").set("defaultAnimation", 0);
    auto anim = sprite.list("animations").add();
    // Width and height are those of the whole image: 64 across two columns gives frames of 32 x
    // 32, with the origin (16, 16) at their centre.
    anim.set("id", 0).set("name", "walk").set("width", 64).set("height", 32).set("numFrames", 2).set("across", 2)
        .set("down", 1).set("loop", true).set("sync", true).set("originX", 16).set("originY", 16);
    anim.list("durations").add(95).add(100);
    // Shape 1: a box listed from its bottom-right corner; shape 2: a circle of radius 10 at (0, 0).
    auto box = anim.list("shapes").add();
    box.set("id", 1).set("groupID", 4).set("sensor", false).set("density", 1.0).set("friction", 0.3);
    // The corners span x from 2 to 30 and y from 4 to 30, a box of 28 x 26 inside the 32 x 32
    // frame.
    box.set("shape", polygon(w, "MbsPolygon", {{30, 30}, {2, 30}, {2, 4}, {30, 4}}));
    auto circle = anim.list("shapes").add();
    circle.set("id", 2).set("groupID", 3).set("sensor", true);
    auto c = w.record("MbsCircle");
    c.set("radius", 10.0);
    point(c.embed("position"), 0, 0);
    circle.set("shape", c);
    auto flat = anim.list("shapes").add();  // collinear: refused, never an abort
    flat.set("id", 3).set("shape", polygon(w, "MbsPolygon", {{0, 0}, {5, 0}, {10, 0}}));
    list.add(sprite);

    list.add(w.record("MbsFont").set("id", 12).set("atlasID", 1).set("name", "Title"));

    auto tileset = w.record("MbsTileset");
    tileset.set("id", 13).set("atlasID", 2).set("name", "Ground").set("across", 0).set("down", 2)
        .set("tileWidth", 16).set("tileHeight", 16);
    auto tile = tileset.list("tiles").add();
    tile.set("id", 2).set("collision", 1).set("metadata", "wall").set("frames", 1).set("autotile", -1);
    tile.list("durations").add(105).add(9);
    auto wall = tileset.list("tiles").add();
    // Autotile 3 is the ID of the format in gameFile(). The other tiles carry -1, which no format
    // there has.
    wall.set("id", 0).set("collision", -1).set("frames", 0).set("autotile", 3);
    wall.list("durations").add(100);
    wall.list("autotileMerge").add(1).add(2);
    // IDs no tile layer can name: a damaged file's.
    tileset.list("tiles").add().set("id", 2000000000).set("autotile", -1);
    tileset.list("tiles").add().set("id", -1).set("autotile", -1);
    list.add(tileset);

    auto sky = w.record("MbsBackground");
    sky.set("id", 14).set("atlasID", 2).set("name", "Sky").set("numFrames", 1).set("yVelocity", 0.5)
        .set("xParallaxFactor", 0.5).set("yParallaxFactor", 1.0).set("repeats", true);
    sky.list("durations").add(95);
    list.add(sky);

    // Atlas 0 is not among the atlases of gameFile(), so no atlas there owns this sound.
    list.add(w.record("MbsMusic").set("id", 15).set("atlasID", 0).set("name", "Click").set("volume", 80)
                 .set("pan", -20).set("loop", true).set("stream", false));
    list.add(w.record("MbsCustomBlock").set("id", 16).set("name", "Block"));

    // Refers to sprite 19, which is added further down: links go by ID, so the order of the list
    // does not matter.
    list.add(w.record("MbsActorType").set("id", 17).set("atlasID", 2).set("name", "Villain").set("sprite", 19)
                 .set("bodyType", 0).set("eventSnippetID", -1));
    auto villain = w.record("MbsSprite");
    villain.set("id", 19).set("atlasID", 2).set("name", "Villain");
    auto still = villain.list("animations").add();
    still.set("id", 0).set("name", "still").set("width", 8).set("height", 8).set("numFrames", 1).set("across", 1)
        .set("down", 1);
    still.list("durations").add(100);
    list.add(villain);
    w.setRoot(list);
    return w.finish();
}

Bytes behaviorsFile() {
    MbsWriter w;
    auto list = w.list("MbsSnippetDef");
    list.add().set("id", 5).set("name", "Mover").set("classname", "Mover");
    list.add().set("id", 6).set("name", "Shaker").set("classname", "Shaker");
    w.setRoot(list);
    return w.finish();
}

// Clears the state that outlives a single test. NO_PHYSICS is included because a test may switch
// it on before it builds the model.
void DataFixture::resetAll() {
    velmora::Data::resetStatics();
    velmora::GameModel::resetStatics();
    velmora::Animation::resetStatics();
    velmora::Font::resetStatics();
    velmora::Engine::NO_PHYSICS = false;
}

void DataFixture::SetUp() { resetAll(); }
// Runs while the fixture's assets still exist, so the loader is dropped before the source it reads
// from.
void DataFixture::TearDown() { resetAll(); }

// Can be called again within a test to restore files that were removed or replaced.
void DataFixture::addAll() {
    assets.addBytes("assets/data/game.mbs", gameFile());
    assets.addBytes("assets/data/scenes.mbs", scenesFile());
    assets.addBytes("assets/data/resources.mbs", resourcesFile());
    assets.addBytes("assets/data/behaviors.mbs", behaviorsFile());
    // Only the two sprites get an image, in the size their animations state. The font, the tileset
    // and the background have none here.
    assets.addImage("assets/graphics/1x/sprite-11-0.png", platform::display::BitmapData(64, 32, true, 0xFF00FF00));
    assets.addImage("assets/graphics/1x/sprite-19-0.png", platform::display::BitmapData(8, 8, true, 0xFFFF0000));
}

}  // namespace datatest
