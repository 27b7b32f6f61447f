// The game data built from content/ reads back through the engine's record
// reader, and the dump shows what the sources say.
#include "content/ContentBuilder.h"
#include "content/ContentLoader.h"
#include "content/DataCompiler.h"
#include "content/PngFile.h"
#include "io/mbs/MbsReader.h"
#include "io/mbs/Typedefs.h"
#include "mbs/MbsDump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = CONTENT_BUILD_DIR;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error, so the caller's comparison or parse has to notice it.
std::string readFileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the engine's own reader over the whole file, so a file that dumps here has also passed the
// reader's parsing.
tools::DumpJson dumpFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    velmora::MbsReader reader(&velmora::Typedefs::get());
    reader.readData(std::move(bytes), path.string());
    return tools::dumpMbs(reader);
}

// Loads the sources on the first call and keeps them for the rest of the process. The tests share
// this one model, so it is handed out as const.
const tools::ContentModel& model() {
    static tools::ContentModel m = tools::ContentLoader::load(CONTENT_SOURCE_DIR);
    return m;
}

int behaviorID(const std::string& name) {
    for (const tools::BehaviorDef& b : model().behaviors)
        if (b.name == name) return b.id;
    // Not -1, which the data can hold as "no event sheet": an unknown name must not match a scene
    // that has none.
    return -999;
}

// The result points into the list, so the dump has to outlive it; callers keep the dump in a local
// variable. Null means that no element has the value.
const tools::DumpJson* findBy(const tools::DumpJson& list, const char* key, int value) {
    for (const auto& e : list)
        if (e[key].get<int>() == value) return &e;
    return nullptr;
}

} // namespace

TEST(BuiltData, EveryDataFileReadsBackWhole) {
    int files = 0;
    for (const auto& e : fs::directory_iterator(kBuild / "assets/data")) {
        // The .scn tile-layer files lie in the same directory and are not in the record format.
        if (e.path().extension() != ".mbs") continue;
        EXPECT_NO_THROW(dumpFile(e.path())) << e.path();
        ++files;
    }
    // Four shared files (game, scenes, resources and behaviors) plus one record per source scene.
    // The exact count catches a scene that was not written as well as a record left over from a
    // removed one.
    EXPECT_EQ(files, 4 + int(model().scenes.size()));
}

TEST(BuiltData, MbsdumpPrintsEveryDataFile) {
    for (const char* file : {"game.mbs", "scenes.mbs", "resources.mbs", "behaviors.mbs", "scene-4.mbs"}) {
        // The process ID keeps test processes running at the same time from writing over each
        // other's output.
        fs::path out = fs::temp_directory_path() / ("content-dump-" + std::to_string(::getpid()) + ".json");
        std::string cmd = std::string(MBSDUMP) + " " +
                          (kBuild / "assets/data" / file).string() + " > " + out.string();
        EXPECT_EQ(std::system(cmd.c_str()), 0) << file;
        // The tool's text must parse to the same tree that dumpFile builds in this process, so the
        // comparison does not depend on spacing.
        tools::DumpJson printed = tools::DumpJson::parse(readFileText(out));
        EXPECT_EQ(printed, dumpFile(kBuild / "assets/data" / file)) << file;
        fs::remove(out);
    }
}

TEST(BuiltData, SceneListHoldsTheScenesTheGameNames) {
    tools::DumpJson list = dumpFile(kBuild / "assets/data/scenes.mbs");
    std::map<int, std::string> scenes;
    for (const auto& h : list) scenes[h["id"].get<int>()] = h["name"].get<std::string>();
    for (int id : {3, 4, 5, 6, 7, 78, 124}) EXPECT_TRUE(scenes.count(id)) << "scene " << id;
    EXPECT_EQ(scenes[4], "Loader");
    // The reset confirmation is the one scene named "newgame": its OK and Back
    // buttons keep the places the data gives them instead of the dialog place.
    EXPECT_EQ(scenes[7], "newgame");
    for (const auto& [id, name] : scenes) {
        if (id != 7) {
            EXPECT_NE(name, "newgame") << "scene " << id;
        }
    }
    // One board scene per level, 0 (the introduction) to 36.
    std::set<std::string> boards;
    // rfind with position 0 can only match at the start, which makes it a prefix test.
    for (const auto& [id, name] : scenes)
        if (name.rfind("Board ", 0) == 0) boards.insert(name);
    // With exactly 37 distinct names here and each of "Board 0" to "Board 36" found below, no
    // other name can start with "Board ".
    EXPECT_EQ(boards.size(), 37u);
    for (int level = 0; level < 37; ++level) EXPECT_TRUE(boards.count("Board " + std::to_string(level))) << level;
    for (const auto& [id, name] : scenes) EXPECT_TRUE(fs::exists(kBuild / ("assets/data/scene-" + std::to_string(id) + ".mbs")));
}

TEST(BuiltData, GameModelCarriesGroupsAtlasesAndAttributes) {
    tools::DumpJson game = dumpFile(kBuild / "assets/data/game.mbs");
    EXPECT_EQ(game["$type"], "MbsGame");
    ASSERT_NE(findBy(game["groups"], "id", 5), nullptr);
    EXPECT_EQ((*findBy(game["groups"], "id", 5))["name"], "Cards");
    const tools::DumpJson* atlas = findBy(game["atlases"], "id", 0);
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE((*atlas)["allScenes"].get<bool>());
    std::set<int> members;
    for (const auto& m : (*atlas)["members"]) members.insert(m.get<int>());
    // Atlas 0 is marked for every scene, and each sprite in the sources has to be among its
    // members.
    for (const tools::SpriteDef& s : model().sprites) EXPECT_TRUE(members.count(s.id)) << s.id;
    std::map<std::string, tools::DumpJson> attrs;
    // Flattens the key/value elements into a map so that the checks do not depend on the order of
    // the attributes.
    for (const auto& e : game["gameAttributes"]) attrs[e["key"].get<std::string>()] = e["value"];
    ASSERT_TRUE(attrs.count("Langage"));
    // The number kind matters: a game attribute written as a whole number reads back as an
    // integer, as the Score fixture further down shows.
    EXPECT_TRUE(attrs["Langage"].is_number_float());
    // If the key were absent, operator[] would insert a null value, which fails this check without
    // throwing.
    EXPECT_TRUE(attrs["GamePlay"].is_boolean());
    ASSERT_TRUE(attrs["MedalsPerLevel"].is_array());
    EXPECT_EQ(attrs["MedalsPerLevel"].size(), 37u);
    EXPECT_EQ(attrs["Etat"], "");
}

TEST(BuiltData, StartUpSceneHasItsLayersBackgroundAndEventSheet) {
    tools::DumpJson scene = dumpFile(kBuild / "assets/data/scene-4.mbs");
    EXPECT_EQ(scene["$type"], "MbsScene");
    EXPECT_EQ(scene["width"], 640);
    EXPECT_EQ(scene["height"], 480);
    EXPECT_EQ(scene["eventSnippetID"], behaviorID("SceneEvents_4"));
    const auto& layers = scene["layers"];
    // Asserted, not just expected, because the lines below index into the layers.
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0]["$type"], "MbsColorBackground");
    EXPECT_EQ(layers[1]["$type"], "MbsImageBackground");
    EXPECT_EQ(layers[1]["order"], 1); // the back layer; 0 is the front
    EXPECT_EQ(layers[2]["$type"], "MbsInteractiveLayer");
    EXPECT_EQ(layers[2]["order"], 0);
    // Three layers are listed but the depth is 1: the two backgrounds do not count. The same
    // number says how many block sizes stand at the head of the scene's .scn file.
    EXPECT_EQ(scene["depth"], 1);
    ASSERT_EQ(scene["actorInstances"].size(), 1u);
    EXPECT_EQ(scene["actorInstances"][0]["id"], 112);
    // An actor's z holds the ID of its layer, not the layer's order.
    EXPECT_EQ(scene["actorInstances"][0]["z"], layers[2]["id"]);
    std::set<int> snippets;
    for (const auto& s : scene["snippets"]) snippets.insert(s["id"].get<int>());
    EXPECT_TRUE(snippets.count(behaviorID("Sound_Manager")));
}

namespace {

// Reads a tile-layer file as the engine does: per layer ID, the cells row by
// row (tileset * 100000 + tile, or -1 for an empty cell).
std::map<int, std::vector<int>> readTileLayers(const std::vector<unsigned char>& b, int depth, int columns, int rows) {
    // The file starts with one 32-bit size per layer, followed by the blocks in the same order. A
    // block is the layer ID, an unused word and then runs of 8 bytes. Reads go through at(), so a
    // file that ends too early throws instead of reading past the buffer.
    std::size_t at = 0;
    auto i32 = [&] {
        // Big-endian. The bytes are shifted as unsigned values, so a high first byte does not
        // overflow a signed int.
        int v = int(unsigned(b.at(at)) << 24 | unsigned(b.at(at + 1)) << 16 | unsigned(b.at(at + 2)) << 8 | b.at(at + 3));
        at += 4;
        return v;
    };
    auto i16 = [&] {
        // The step through int16_t restores the sign: bytes FF FF give -1, where a plain widening
        // would give 65535 and an empty run would look like a real tileset.
        int v = std::int16_t(std::uint16_t(unsigned(b.at(at)) << 8 | b.at(at + 1)));
        at += 2;
        return v;
    };
    std::vector<int> sizes;
    for (int i = 0; i < depth; ++i) sizes.push_back(i32());
    std::map<int, std::vector<int>> out;
    for (int size : sizes) {
        std::size_t start = at;
        int id = i32();
        i32();
        std::vector<int> cells(std::size_t(columns * rows), -1);
        std::size_t cell = 0;
        // The size includes the 8 bytes of ID and unused word. A block of 40 bytes therefore holds
        // (40 - 8) / 8 = 4 runs.
        for (int r = 0; r < (size - 8) / 8; ++r) {
            // The declarators are evaluated from left to right, so the four reads follow the order
            // of the fields in the file.
            int flag = i16(), tileset = i16(), tile = i16(), length = i16();
            EXPECT_EQ(flag, 0);
            // The cell index carries on from run to run and ignores row ends, so one run may cover
            // several rows. The bound stops a run that is too long from writing past the grid.
            // Tileset 3 with tile 2 becomes 300002.
            for (int k = 0; k < length && cell < cells.size(); ++k, ++cell)
                cells[cell] = tileset < 0 ? -1 : tileset * 100000 + tile;
        }
        // Fails when the size is not 8 plus a multiple of 8, since the division above drops the
        // remainder.
        EXPECT_EQ(at - start, std::size_t(size));
        out[id] = cells;
    }
    // Nothing may follow the last block.
    EXPECT_EQ(at, b.size());
    return out;
}

} // namespace

TEST(BuiltData, TileLayerFilesHoldTheSourceTilesOfEveryActorLayer) {
    int tiled = 0;
    for (const tools::SceneDef& s : model().scenes) {
        tools::DumpJson scene = dumpFile(kBuild / ("assets/data/scene-" + std::to_string(s.id) + ".mbs"));
        std::ifstream in(kBuild / ("assets/data/scene-" + std::to_string(s.id) + ".scn"), std::ios::binary);
        std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Whole tiles only: a 640 by 480 scene with 32-pixel tiles has 20 columns and 15 rows.
        const int columns = s.width / s.tileWidth, rows = s.height / s.tileHeight;
        auto layers = readTileLayers(b, scene["depth"].get<int>(), columns, rows);
        int actorLayers = 0;
        for (const tools::LayerDef& l : s.layers) {
            // Background layers have no block in the tile-layer file.
            if (l.kind != tools::LayerDef::Kind::Actors) continue;
            ++actorLayers;
            ASSERT_TRUE(layers.count(l.id)) << s.id << " layer " << l.name;
            // Starts out empty because the source may give fewer or shorter rows than the scene
            // has; the cells it leaves out must read back as -1.
            std::vector<int> expected(std::size_t(columns * rows), -1);
            for (std::size_t r = 0; r < l.tiles.size(); ++r)
                for (std::size_t c = 0; c < l.tiles[r].size(); ++c)
                    if (l.tiles[r][c] >= 0) expected[r * std::size_t(columns) + c] = l.tileset * 100000 + l.tiles[r][c];
            EXPECT_EQ(layers[l.id], expected) << s.id << " layer " << l.name;
            if (!l.tiles.empty()) ++tiled;
        }
        // Together with the lookups above, this shows that the file has no block for any other
        // layer.
        EXPECT_EQ(int(layers.size()), actorLayers);
    }
    // Without at least one layer with tiles, the comparisons above would only have matched empty
    // grids.
    EXPECT_GT(tiled, 0);
}

// A run's length is a signed 16-bit field, so one run covers at most 32767 cells and a longer
// stretch of the same tile has to be split.
TEST(DataCompiler, LongRunsSplitAtTheRunLengthLimit) {
    tools::SceneDef scene;
    scene.width = 400;
    scene.height = 200;
    // One-pixel tiles turn the 400 by 200 scene into 80000 cells, enough to fill two runs and
    // start a third.
    scene.tileWidth = scene.tileHeight = 1;
    tools::LayerDef layer;
    layer.id = 9;
    layer.tileset = 3;
    layer.tiles.assign(200, std::vector<int>(400, 2));
    // A different tile in the very last cell forces a final run of length 1, so losing the end of
    // the data would show.
    layer.tiles[199][399] = 1;
    scene.layers = {layer};
    std::vector<unsigned char> bytes = tools::DataCompiler::tileLayerFile(scene);
    // 80000 cells: runs of 32767, 32767 and 14465 of tile 2, then one of tile 1.
    EXPECT_EQ(bytes.size(), 4u + 8u + 4u * 8u);
    auto layers = readTileLayers(bytes, 1, 400, 200);
    EXPECT_EQ(layers[9].front(), 300002);
    EXPECT_EQ(layers[9].back(), 300001);
}

TEST(BuiltData, ResourcesMatchTheSourcesAndTheRenderedImages) {
    tools::DumpJson all = dumpFile(kBuild / "assets/data/resources.mbs");
    std::map<int, tools::DumpJson> byID;
    // Sprites, actor types, fonts, sounds and backgrounds share one ID space, so an ID may occur
    // only once in the whole list.
    for (const auto& r : all) EXPECT_TRUE(byID.emplace(r["id"].get<int>(), r).second) << "duplicate " << r["id"];
    for (const tools::SpriteDef& s : model().sprites) {
        ASSERT_TRUE(byID.count(s.id));
        const auto& r = byID[s.id];
        EXPECT_EQ(r["$type"], "MbsSprite");
        EXPECT_EQ(r["name"], s.name);
        ASSERT_EQ(r["animations"].size(), s.animations.size());
        for (std::size_t i = 0; i < s.animations.size(); ++i) {
            const auto& a = r["animations"][i];
            // The image name uses the animation's own ID from the data, not its position. The
            // recorded width and height must equal those of the whole PNG.
            auto [w, h] = tools::PngFile::size((kBuild / ("assets/graphics/1x/sprite-" + std::to_string(s.id) + "-" +
                                                           std::to_string(a["id"].get<int>()) + ".png")).string());
            EXPECT_EQ(a["width"], w);
            EXPECT_EQ(a["height"], h);
            EXPECT_EQ(a["numFrames"].get<int>(), int(a["durations"].size()));
        }
    }
    for (int type : {2, 88, 101, 112, 437, 440, 537, 720}) {
        ASSERT_TRUE(byID.count(type)) << "actor type " << type;
        EXPECT_EQ(byID[type]["$type"], "MbsActorType");
        // The sprite an actor type refers to must itself be in the resource list.
        EXPECT_TRUE(byID.count(byID[type]["sprite"].get<int>()));
    }
    for (int font : {165, 439, 483, 539, 540, 541, 542, 549, 664, 690, 734, 735, 750, 780})
        EXPECT_EQ(byID[font]["$type"], "MbsFont") << font;
    // Short effects and music have the same record type; the stream flag checked below tells 325
    // from 203.
    for (int sound : {203, 204, 205, 206, 209, 212, 213, 325, 326, 327, 328, 348, 434, 452})
        EXPECT_EQ(byID[sound]["$type"], "MbsMusic") << sound;
    EXPECT_TRUE(byID[325]["stream"].get<bool>());
    EXPECT_TRUE(byID[325]["loop"].get<bool>());
    EXPECT_FALSE(byID[203]["stream"].get<bool>());
    EXPECT_EQ(byID[2001]["$type"], "MbsBackground");
}

TEST(BuiltData, BehaviourDefinitionsCarryTheirAttributes) {
    tools::DumpJson defs = dumpFile(kBuild / "assets/data/behaviors.mbs");
    const tools::DumpJson* sm = findBy(defs, "id", behaviorID("Sound_Manager"));
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ((*sm)["classname"], "SoundManager");
    EXPECT_EQ((*sm)["type"], "scene");
    // This flag separates an ordinary behaviour, as here, from a scene's event sheet such as
    // SceneEvents_3, where it is true.
    EXPECT_FALSE((*sm)["attachedEvent"].get<bool>());
    ASSERT_EQ((*sm)["attributes"].size(), 1u);
    EXPECT_EQ((*sm)["attributes"][0]["name"], "StartWithoutLevelMusic");
    const tools::DumpJson* sheet = findBy(defs, "id", behaviorID("SceneEvents_3"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE((*sheet)["attachedEvent"].get<bool>());
}

// A small fixture compiled end to end: attribute values keep their types.
TEST(DataCompiler, AttributeValuesKeepTheirTypes) {
    fs::path root = fs::temp_directory_path() / ("content-data-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process ID may have left when it stopped before its
    // own cleanup.
    fs::remove_all(root);
    auto put = [&](const std::string& name, const std::string& text) {
        fs::create_directories((root / "content" / name).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the builder reads it.
        std::ofstream(root / "content" / name) << text;
    };
    put("game.json", R"({"gameAttributes": {"Score": 3, "Ratio": 0.5, "Names": ["a", 1, {"k": true}]}})");
    put("behaviors.json", R"({"behaviors": [{"id": 7, "name": "B", "type": "scene", "attributes": [
        {"id": 0, "name": "n", "type": "number", "default": 2},
        {"id": 1, "name": "l", "type": "list"},
        {"id": 2, "name": "m", "type": "map"},
        {"id": 3, "name": "t", "type": "text"}]}]})");
    put("scenes/s.json", R"({"id": 1, "name": "S", "background": {"gradient": ["#000010", "#100000"]},
        "behaviors": {"B": {"n": 4, "l": [1, 2.5, "x"], "m": {"a": [1], "b": {"c": 2}}, "t": "Pr~x00e9t"}},
        "layers": [{"name": "main", "opacity": 35, "blend": "add", "scroll": [0.5, 1]}],
        "regions": [{"x": 10, "y": 20, "box": [64, 32]}, {"x": 0, "y": 0, "circle": 16}]})");
    tools::ContentBuilder builder({(root / "content").string(), (root / "out").string()});
    builder.build();

    tools::DumpJson game = dumpFile(root / "out/assets/data/game.mbs");
    const auto& attrs = game["gameAttributes"];
    // The attributes keep the order of the source, with Score first and Ratio second; sorted by
    // key, Names would come first.
    EXPECT_TRUE(attrs[0]["value"].is_number_integer());
    EXPECT_TRUE(attrs[1]["value"].is_number_float());
    ASSERT_TRUE(attrs[2]["value"].is_array());
    EXPECT_EQ(attrs[2]["value"][0], "a");
    EXPECT_EQ(attrs[2]["value"][2][0]["key"], "k"); // a map inside a list: map elements

    tools::DumpJson scene = dumpFile(root / "out/assets/data/scene-1.mbs");
    // The scene's background becomes a layer of its own in front of the listed ones in the array,
    // so "main" is at index 1.
    EXPECT_EQ(scene["layers"][0]["$type"], "MbsGradientBackground");
    // Colours are packed as red, green, blue with blue in the lowest byte: #000010 is 0x10 and
    // #100000 is 0x100000.
    EXPECT_EQ(scene["layers"][0]["color1"], 0x10);
    EXPECT_EQ(scene["layers"][0]["color2"], 0x100000);
    EXPECT_EQ(scene["layers"][1]["opacity"], 35);
    EXPECT_EQ(scene["layers"][1]["blendmode"], "add");
    EXPECT_FLOAT_EQ(scene["layers"][1]["scrollFactorX"].get<float>(), 0.5f);
    const auto& props = scene["snippets"][0]["properties"];
    ASSERT_EQ(props.size(), 4u);
    // The source says 4, but the attribute is declared as a number and so is stored as a float,
    // unlike the game attribute Score, which stays an integer.
    EXPECT_TRUE(props[0]["value"].is_number_float());
    EXPECT_EQ(props[1]["type"], "list");
    EXPECT_EQ(props[1]["value"].size(), 3u);
    EXPECT_EQ(props[2]["type"], "map");
    EXPECT_EQ(props[2]["value"][1]["key"], "b");
    // A map is stored as a list of key/value elements at each level, so the inner map is indexed
    // by position before its key is read.
    EXPECT_EQ(props[2]["value"][1]["value"][0]["key"], "c");
    // The escape sequence must pass through the build unchanged.
    EXPECT_EQ(props[3]["value"], "Pr~x00e9t");
    const auto& regions = scene["regions"];
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0]["shape"]["$type"], "MbsPolyRegion");
    EXPECT_EQ(regions[0]["shape"]["width"], 64);
    EXPECT_EQ(regions[0]["x"], 10);
    EXPECT_EQ(regions[1]["shape"]["$type"], "MbsCircle");
    EXPECT_FLOAT_EQ(regions[1]["shape"]["radius"].get<float>(), 16.0f);

    tools::DumpJson defs = dumpFile(root / "out/assets/data/behaviors.mbs");
    // The declared type applies to defaults as well: the whole number 2 also comes back as a
    // float.
    EXPECT_TRUE(defs[0]["attributes"][0]["defaultValue"].is_number_float());
    fs::remove_all(root);
}

TEST(ContentBuilder, RemovesOutputsOfRemovedSourcesAndCopiesDataFiles) {
    fs::path root = fs::temp_directory_path() / ("content-stale-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto put = [&](const std::string& name, const std::string& text) {
        fs::create_directories((root / "content" / name).parent_path());
        std::ofstream(root / "content" / name) << text;
    };
    put("game.json", "{}");
    put("scenes/a.json", R"({"id": 1, "name": "A", "layers": [{"name": "main"}]})");
    put("scenes/b.json", R"({"id": 2, "name": "B", "layers": [{"name": "main"}]})");
    put("data/wave.glslx", "<shader><vertex/><fragment/></shader>");
    fs::create_directories(root / "out/assets/data");
    // Put in place before the first build, so both builds meet a file in their output directory
    // that they did not write.
    std::ofstream(root / "out/assets/data/other.txt") << "not ours";
    tools::ContentBuilder({(root / "content").string(), (root / "out").string()}).build();
    EXPECT_TRUE(fs::exists(root / "out/assets/data/scene-2.mbs"));
    EXPECT_EQ(readFileText(root / "out/assets/data/wave.glslx"), "<shader><vertex/><fragment/></shader>");

    fs::remove(root / "content/scenes/b.json");
    // A new builder object with the same output directory: it has to remove the files of scene 2,
    // which the previous build wrote.
    tools::ContentBuilder({(root / "content").string(), (root / "out").string()}).build();
    EXPECT_TRUE(fs::exists(root / "out/assets/data/scene-1.mbs"));
    EXPECT_FALSE(fs::exists(root / "out/assets/data/scene-2.mbs"));
    EXPECT_FALSE(fs::exists(root / "out/assets/data/scene-2.scn"));
    EXPECT_TRUE(fs::exists(root / "out/assets/data/other.txt")); // not a builder output: left alone
    std::string manifest = readFileText(root / "out/manifest/default.json");
    EXPECT_NE(manifest.find("assets/data/wave.glslx"), std::string::npos);
    // The bare stem covers both the .mbs and the .scn of the removed scene.
    EXPECT_EQ(manifest.find("scene-2"), std::string::npos);
    fs::remove_all(root);
}

TEST(ContentBuilder, AnimationParamsFillTheirImageTemplate) {
    fs::path root = fs::temp_directory_path() / ("content-params-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto put = [&](const std::string& name, const std::string& text) {
        fs::create_directories((root / "content" / name).parent_path());
        std::ofstream(root / "content" / name) << text;
    };
    put("game.json", "{}");
    put("graphics/box.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="4"><rect width="2" height="2" fill="${c}"/></svg>)");
    put("resources/art.json", R"({"sprites": [{"id": 1, "name": "Box", "animations": [
        {"name": "Narrow", "image": "box.svg", "params": {"w": 6, "c": "#ff0000"}},
        {"name": "Wide", "image": "box.svg", "params": {"w": 10, "c": "#00ff00"}}]}]})");
    {
        // The builder lives in its own block, so it is gone before the source is changed and built
        // again.
        tools::ContentBuilder builder({(root / "content").string(), (root / "out").string()});
        builder.build();
        ASSERT_EQ(builder.model().sprites.size(), 1u);
        // Both animations use the same image, so widths of 6 and 10 show that the template is
        // filled separately for each one.
        EXPECT_EQ(builder.model().sprites[0].animations[0].width, 6);
        EXPECT_EQ(builder.model().sprites[0].animations[1].width, 10);
    }
    // A parameter the image uses but the animation does not give names the animation.
    put("resources/art.json", R"({"sprites": [{"id": 1, "name": "Box", "animations": [
        {"name": "Narrow", "image": "box.svg", "params": {"w": 6}}]}]})");
    try {
        tools::ContentBuilder({(root / "content").string(), (root / "out").string()}).build();
        // Reached only when the build does not throw. An exception of another type is not caught
        // here and fails the test as well.
        ADD_FAILURE() << "no error for a missing parameter";
    } catch (const tools::SourceError& e) {
        // The path locates the params object inside art.json, with array positions counted from 0.
        EXPECT_EQ(e.path(), "/sprites/0/animations/0/params");
        EXPECT_NE(std::string(e.what()).find("parameter \"c\""), std::string::npos) << e.what();
    }
    fs::remove_all(root);
}
