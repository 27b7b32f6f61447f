/*
 * Checks that a content folder loads into the expected model, and that a broken one is refused
 * with an error that names the file, the place in its JSON and the cause. The loading tests start
 * from a small valid folder held in memory, replace or add files in it, and then write it to disk
 * for the loader; a change made after writing has no effect until the next write. One table drives
 * the single-fault cases, while scene templates and text escapes have tests of their own. The last
 * test runs the builder as a separate program and checks its exit code, its error output and that
 * it leaves no manifest.
 */
#include "content/ContentLoader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/wait.h>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using tools::ContentLoader;
using tools::SourceError;

namespace {

// A small, valid content folder in a temporary directory; tests break one file.
class ContentFolder {
public:
    ContentFolder() {
        // The files refer to each other, so an ID changed here must be changed in its users and in
        // the expectations below. Actor type 12 uses sprite 1001 and group 5, scene 4 shows
        // background 2001, and its "events" flag needs the behaviour SceneEvents_4. The tileset's
        // 2 by 1 tiles of 4 by 8 cover the 8 by 8 image exactly.
        files_ = {
            {"game.json", R"({"groups": [{"id": 5, "name": "Cards"}],
                              "atlases": [{"id": 0, "name": "All", "allScenes": true, "members": "all"}],
                              "gameAttributes": {"Langage": 0.0, "Etat": ""}})"},
            {"behaviors.json", R"({"behaviors": [
                {"id": 84, "name": "Sound_Manager", "type": "scene",
                 "attributes": [{"id": 0, "name": "StartWithoutLevelMusic", "type": "boolean"}]},
                {"id": 64, "name": "SelectionLevel", "type": "actor",
                 "attributes": [{"id": 0, "name": "SCENE", "type": "scene"}, {"id": 1, "name": "level", "type": "number"}]},
                {"id": 10004, "name": "SceneEvents_4", "type": "scene", "event": true,
                 "attributes": [{"id": 0, "name": "Lines", "type": "list"}]}]})"},
            {"resources/tiles.json", R"({"tilesets": [{"id": 3001, "name": "T", "image": "dot.svg",
                "tileWidth": 4, "tileHeight": 8, "across": 2, "down": 1}]})"},
            {"resources/art.json", R"({
                "sprites": [{"id": 1001, "name": "Dot", "animations": [{"image": "dot.svg"}]}],
                "backgrounds": [{"id": 2001, "name": "Sky", "frames": ["dot.svg"]}],
                "actorTypes": [{"id": 12, "name": "Button", "sprite": 1001, "group": 5}]})"},
            {"scenes/start.json", R"({"id": 4, "name": "Start", "events": true,
                "behaviors": {"Sound_Manager": {"StartWithoutLevelMusic": true}},
                "layers": [{"name": "back", "image": 2001}, {"name": "main"}],
                "actors": [{"type": 12, "layer": "main", "x": 10, "y": 20,
                            "behaviors": {"SelectionLevel": {"SCENE": 4, "level": 1}}}]})"},
            {"graphics/dot.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)"},
        };
    }
    // Replaces the whole text of a file or adds a new one, in memory only; call it before write().
    void set(const std::string& file, const std::string& text) { files_[file] = text; }
    void remove(const std::string& file) { files_.erase(file); }

    // Writes the files into a fresh content folder; its path.
    std::string write() {
        // Clears what an earlier write left, so that the folder holds just the files now in the
        // map. Removing a folder that does not exist is no error.
        fs::remove_all(root() / "content");
        for (auto& [name, text] : files_) dir_.write("content/" + name, text);
        return (root() / "content").string();
    }
    // The parent of the content folder. Files put directly here, such as a log or the builder's
    // output, stay outside what is loaded.
    fs::path root() const { return dir_.path(); }

private:
    testing_support::TempDir dir_;
    // Keyed by the path below the content folder, which is why setting a known name replaces that
    // file.
    std::map<std::string, std::string> files_;
};

} // namespace

TEST(ContentLoader, ReadsAValidFolder) {
    ContentFolder folder;
    tools::ContentModel model = ContentLoader::load(folder.write());
    // Stops the test before scenes[0] is read from an empty list; the later size assertions guard
    // their indexing in the same way.
    ASSERT_EQ(model.scenes.size(), 1u);
    const tools::SceneDef& scene = model.scenes[0];
    EXPECT_EQ(scene.id, 4);
    // The scene says only "events": true; the loader finds the sheet by the name SceneEvents_ plus
    // the scene's ID, here SceneEvents_4 with ID 10004.
    EXPECT_EQ(scene.eventSnippetID, 10004);
    ASSERT_EQ(scene.layers.size(), 2u);
    // Listed back to front; the data numbers layers from the front.
    EXPECT_EQ(scene.layers[0].order, 1);
    EXPECT_EQ(scene.layers[1].order, 0);
    ASSERT_EQ(scene.actors.size(), 1u);
    // The source names the layer "main"; the model holds the ID of that layer, the second in the
    // list.
    EXPECT_EQ(scene.actors[0].layerID, scene.layers[1].id);
    EXPECT_EQ(scene.actors[0].groupID, 5); // the actor type's group
    ASSERT_EQ(scene.actors[0].behaviors.size(), 1u);
    // The behaviour is named in the scene and stored by its ID from behaviors.json.
    EXPECT_EQ(scene.actors[0].behaviors[0].behaviorID, 64);
    ASSERT_EQ(scene.actors[0].behaviors[0].values.size(), 2u);
    // The level is written as the whole number 1, yet the attribute's declared type "number" makes
    // it a Float.
    EXPECT_EQ(scene.actors[0].behaviors[0].values[1].second.kind, tools::DataValue::Kind::Float);
    ASSERT_EQ(model.game.atlases.size(), 1u);
    // "members": "all" expands to the actor type, sprite, background and tileset, in rising order
    // of ID. Behaviours, groups and scenes are not among them.
    EXPECT_EQ(model.game.atlases[0].members, (std::vector<int>{12, 1001, 2001, 3001}));
}

// One fault and the error it must cause. The file is given relative to the content folder for
// set(), whereas the expected file starts with "content/", as the error reports it.
struct BrokenSource {
    const char* what;
    const char* file;
    // The full new text of the file, not a patch. Whatever the text leaves out is gone from the
    // folder, even if other files still refer to it.
    const char* text;
    const char* expectFile;
    // Keys and zero-based indexes joined by slashes. A misspelt field is reported at its own name,
    // a missing one at the object that lacks it, and text that cannot be parsed at "/".
    const char* expectPath;
    // A part of the message is enough, so the wording around it may change.
    const char* expectMessage;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenSource. Failures then show the case's description instead of its raw bytes.
void PrintTo(const BrokenSource& c, std::ostream* os) { *os << c.what; }

class ContentLoaderErrors : public ::testing::TestWithParam<BrokenSource> {};

TEST_P(ContentLoaderErrors, NameFileAndPath) {
    const BrokenSource& c = GetParam();
    ContentFolder folder;
    // Must come before write(), which copies the map to disk.
    folder.set(c.file, c.text);
    std::string dir = folder.write();
    try {
        ContentLoader::load(dir);
        // Reached only if the load succeeds, and it leaves the test at once. An exception of
        // another type is not caught below and fails the test as well.
        FAIL() << c.what << ": no error";
    } catch (const SourceError& e) {
        EXPECT_EQ(e.file(), c.expectFile) << e.what();
        EXPECT_EQ(e.path(), c.expectPath) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.expectMessage), std::string::npos) << e.what();
    }
}

// Some rows depend on details of the base folder. Tileset 3001 has 2 by 1 tiles, numbered 0 and 1,
// so tile 2 is the first one outside it. In the row "a.b" only 'b' is reported, so '.' needs no
// legend entry. The scene of width 64 has 2 columns, so "aa" fits and "aaa", at index 1, is
// refused. The row with sprite 1002 also drops background 2001, which start.json uses, yet the
// error must name art.json: resources are checked before the scenes that use them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentLoaderErrors,
    ::testing::Values(
        BrokenSource{"misspelt scene field", "scenes/start.json",
                     R"({"id": 4, "name": "Start", "widht": 640, "layers": [{"name": "main"}]})",
                     "content/scenes/start.json", "/widht", "unknown field \"widht\""},
        BrokenSource{"misspelt layer field", "scenes/start.json",
                     R"({"id": 4, "name": "Start", "layers": [{"name": "main", "opacty": 50}]})",
                     "content/scenes/start.json", "/layers/0/opacty", "unknown field"},
        BrokenSource{"actor type of no known sprite", "resources/art.json",
                     R"({"sprites": [{"id": 1001, "name": "Dot", "animations": [{"image": "dot.svg"}]}],
                         "actorTypes": [{"id": 12, "name": "Button", "sprite": 1002}]})",
                     "content/resources/art.json", "/actorTypes/0/sprite", "no sprite resource has ID 1002"},
        BrokenSource{"placed actor of no known type", "scenes/start.json",
                     R"({"id": 4, "name": "Start", "layers": [{"name": "main"}],
                         "actors": [{"type": 13, "layer": "main", "x": 0, "y": 0}]})",
                     "content/scenes/start.json", "/actors/0/type", "no actortype resource has ID 13"},
        BrokenSource{"resource of the wrong kind", "scenes/start.json",
                     R"({"id": 4, "name": "Start", "layers": [{"name": "back", "image": 1001}]})",
                     "content/scenes/start.json", "/layers/0/image", "is a sprite, not a background"},
        BrokenSource{"duplicate scene ID", "scenes/zzz.json",
                     R"({"id": 4, "name": "Again", "layers": [{"name": "main"}]})",
                     "content/scenes/zzz.json", "/id", "duplicate scene ID 4 (already used by content/scenes/start.json)"},
        BrokenSource{"duplicate resource ID", "resources/more.json",
                     R"({"backgrounds": [{"id": 1001, "name": "Again", "frames": ["dot.svg"]}]})",
                     "content/resources/more.json", "/backgrounds/0/id", "duplicate resource ID 1001"},
        BrokenSource{"placed actor on no known layer", "scenes/start.json",
                     R"({"id": 4, "name": "Start", "layers": [{"name": "main"}],
                         "actors": [{"type": 12, "layer": "mian", "x": 0, "y": 0}]})",
                     "content/scenes/start.json", "/actors/0/layer", "no layer of this scene is named \"mian\""},
        BrokenSource{"unknown behaviour attribute", "scenes/start.json",
                     R"({"id": 4, "name": "Start", "behaviors": {"Sound_Manager": {"StartWithoutMusic": true}},
                         "layers": [{"name": "main"}]})",
                     "content/scenes/start.json", "/behaviors/Sound_Manager/StartWithoutMusic",
                     "has no attribute \"StartWithoutMusic\""},
        BrokenSource{"attribute of the wrong type", "scenes/start.json",
                     R"({"id": 4, "name": "Start", "behaviors": {"Sound_Manager": {"StartWithoutLevelMusic": 1}},
                         "layers": [{"name": "main"}]})",
                     "content/scenes/start.json", "/behaviors/Sound_Manager/StartWithoutLevelMusic",
                     "expected true or false"},
        BrokenSource{"scene attribute of no scene", "scenes/start.json",
                     R"({"id": 4, "name": "Start", "layers": [{"name": "main"}],
                         "actors": [{"type": 12, "layer": "main", "x": 0, "y": 0,
                                     "behaviors": {"SelectionLevel": {"SCENE": 99}}}]})",
                     "content/scenes/start.json", "/actors/0/behaviors/SelectionLevel/SCENE", "no scene has ID 99"},
        BrokenSource{"missing image", "resources/art.json",
                     R"({"sprites": [{"id": 1001, "name": "Dot", "animations": [{"image": "none.svg"}]}],
                         "backgrounds": [{"id": 2001, "name": "Sky", "frames": ["dot.svg"]}],
                         "actorTypes": [{"id": 12, "name": "Button", "sprite": 1001}]})",
                     "content/resources/art.json", "/sprites/0/animations/0/image", "missing image content/graphics/none.svg"},
        BrokenSource{"value for an event sheet", "scenes/start.json",
                     R"({"id": 4, "name": "Start", "behaviors": {"SceneEvents_4": {"Lines": ["a"]}},
                         "layers": [{"name": "main"}]})",
                     "content/scenes/start.json", "/behaviors/SceneEvents_4/Lines",
                     "is an event sheet: the game takes no attribute values"},
        BrokenSource{"scene without its event sheet", "scenes/other.json",
                     R"({"id": 9, "name": "Other", "events": true, "layers": [{"name": "main"}]})",
                     "content/scenes/other.json", "/events", "no behaviour is named SceneEvents_9"},
        BrokenSource{"tile row wider than the scene", "scenes/other.json",
                     R"({"id": 9, "name": "Other", "width": 64, "height": 64, "layers": [{"name": "main",
                         "tiles": {"tileset": 3001, "legend": {"a": 0}, "rows": ["aa", "aaa"]}}]})",
                     "content/scenes/other.json", "/layers/0/tiles/rows/1", "more cells than the scene's 2 columns"},
        BrokenSource{"tile code not in the legend", "scenes/other.json",
                     R"({"id": 9, "name": "Other", "layers": [{"name": "main",
                         "tiles": {"tileset": 3001, "legend": {"a": 0}, "rows": ["a.b"]}}]})",
                     "content/scenes/other.json", "/layers/0/tiles/rows/0", "the legend has no 'b'"},
        BrokenSource{"tile outside its tileset", "scenes/other.json",
                     R"({"id": 9, "name": "Other", "layers": [{"name": "main",
                         "tiles": {"tileset": 3001, "legend": {"a": 2}, "rows": ["a"]}}]})",
                     "content/scenes/other.json", "/layers/0/tiles/legend/a", "no tile 2 in tileset 3001"},
        BrokenSource{"joint naming a missing actor", "scenes/other.json",
                     R"({"id": 9, "name": "Other", "layers": [{"name": "main"}],
                         "actors": [{"type": 12, "layer": "main", "x": 0, "y": 0}, {"type": 12, "layer": "main", "x": 9, "y": 0}],
                         "joints": [{"kind": "stick", "actors": [0, 5]}]})",
                     "content/scenes/other.json", "/joints/0/actors/1", "no placed actor of this scene has aid 5"},
        BrokenSource{"joint field of another kind", "scenes/other.json",
                     R"({"id": 9, "name": "Other", "layers": [{"name": "main"}],
                         "actors": [{"type": 12, "layer": "main", "x": 0, "y": 0}, {"type": 12, "layer": "main", "x": 9, "y": 0}],
                         "joints": [{"kind": "hinge", "actors": [0, 1], "force": 3}]})",
                     "content/scenes/other.json", "/joints/0/force", "unknown field \"force\""},
        BrokenSource{"unknown joint kind", "scenes/other.json",
                     R"({"id": 9, "name": "Other", "layers": [{"name": "main"}],
                         "actors": [{"type": 12, "layer": "main", "x": 0, "y": 0}, {"type": 12, "layer": "main", "x": 9, "y": 0}],
                         "joints": [{"kind": "rope", "actors": [0, 1]}]})",
                     "content/scenes/other.json", "/joints/0/kind", "not \"rope\""},
        BrokenSource{"autotile of an unknown format", "resources/tiles.json",
                     R"({"tilesets": [{"id": 3001, "name": "T", "image": "dot.svg", "tileWidth": 4, "tileHeight": 8,
                         "across": 2, "down": 1, "tiles": [{"tile": 1, "image": "dot.svg", "autotile": 4}]}]})",
                     "content/resources/tiles.json", "/tilesets/0/tiles/0/autotile", "no autotile format has ID 4"},
        BrokenSource{"animated tile without image", "resources/tiles.json",
                     R"({"tilesets": [{"id": 3001, "name": "T", "image": "dot.svg", "tileWidth": 4, "tileHeight": 8,
                         "across": 2, "down": 1, "tiles": [{"tile": 0, "durations": [100, 100]}]}]})",
                     "content/resources/tiles.json", "/tilesets/0/tiles/0", "missing field \"image\""},
        BrokenSource{"special tile of neither kind", "resources/tiles.json",
                     R"({"tilesets": [{"id": 3001, "name": "T", "image": "dot.svg", "tileWidth": 4, "tileHeight": 8,
                         "across": 2, "down": 1, "tiles": [{"tile": 1, "durations": [100]}]}]})",
                     "content/resources/tiles.json", "/tilesets/0/tiles/0", "animated (two or more durations) or an autotile"},
        BrokenSource{"not JSON", "game.json", R"({"groups": [)", "content/game.json", "/", "not valid JSON"}),
    [](const ::testing::TestParamInfo<BrokenSource>& info) {
        // Test names may hold only letters, digits and underscores, so "not JSON" becomes
        // "not_JSON". The results must be unique, so two descriptions may not differ in
        // punctuation alone.
        std::string name;
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can have.
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(ContentLoader, TemplatesTakeTypedParametersAndAppend) {
    ContentFolder folder;
    // A string that is nothing but a placeholder takes the parameter's own JSON type, so "${id}"
    // becomes the number 9 and "${events}" the value false. Within a longer string the value is
    // inserted as text, which gives "Menu 9".
    folder.set("scenes/templates/menu.json", R"({"id": "${id}", "name": "Menu ${id}", "events": "${events}",
        "layers": [{"name": "back", "image": 2001}, {"name": "main"}],
        "actors": [{"type": 12, "layer": "main", "x": "${x}", "y": 0}]})");
    // Plain keys beside the parameters are added to the scene, while the plus sign in "+actors"
    // appends to the template's list instead of replacing it.
    folder.set("scenes/menu.json", R"({"template": "menu", "params": {"id": 9, "events": false, "x": 30},
        "background": "#102030", "+actors": [{"type": 12, "layer": "main", "x": 1, "y": 2}]})");
    tools::ContentModel model = ContentLoader::load(folder.write());
    // The start scene and the menu: the template itself does not count as a scene, although it
    // lies below the scenes folder.
    ASSERT_EQ(model.scenes.size(), 2u);
    // The menu comes second although menu.json sorts before start.json, so this index does not
    // follow the file names; the scene with ID 9 stands after the one with ID 4.
    const tools::SceneDef& menu = model.scenes[1];
    EXPECT_EQ(menu.id, 9);
    EXPECT_EQ(menu.name, "Menu 9");
    // With events false the scene has no sheet, shown by -1. A value of true would fail to load,
    // as no SceneEvents_9 exists.
    EXPECT_EQ(menu.eventSnippetID, -1);
    EXPECT_EQ(menu.back, tools::SceneDef::Back::Color);
    // "#102030" is read as red, green and blue in hex, with red in the highest byte.
    EXPECT_EQ(menu.color1, 0x102030);
    ASSERT_EQ(menu.actors.size(), 2u);
    // The template's actor stays first, with x filled in from the parameter, and the appended one
    // follows it.
    EXPECT_EQ(menu.actors[0].x, 30);
    EXPECT_EQ(menu.actors[1].x, 1);
}

TEST(ContentLoader, TemplateParameterFaultsNameTheirFile) {
    // The error belongs to the file where the fault can be seen: a surplus parameter or an unknown
    // template name to the scene, a parameter that is not given to the template, at the place that
    // uses it.
    struct Case {
        const char* scene;
        const char* file;
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {R"({"template": "menu", "params": {"id": 9, "colour": 3}})", "content/scenes/menu.json", "/params/colour",
         "parameter \"colour\" is not used by the template"},
        {R"({"template": "menu", "params": {}})", "content/scenes/templates/menu.json", "/id",
         "parameter \"id\", which is not given"},
        {R"({"template": "menus", "params": {}})", "content/scenes/menu.json", "/template", "no scene template"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps one case's scene from reaching the next.
        ContentFolder folder;
        folder.set("scenes/templates/menu.json", R"({"id": "${id}", "name": "Menu", "layers": [{"name": "main"}]})");
        folder.set("scenes/menu.json", c.scene);
        try {
            ContentLoader::load(folder.write());
            // Unlike FAIL(), this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.scene << ": no error";
        } catch (const SourceError& e) {
            EXPECT_EQ(e.file(), c.file) << e.what();
            EXPECT_EQ(e.path(), c.path) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ContentLoader, DecodesStoredTextEscapes) {
    EXPECT_EQ(ContentLoader::decodeText("Pr~x00e9parez-vous !"), U"Préparez-vous !");
    // Exactly four digits belong to the escape: the 'a' after 2019 is a hex digit too but stays
    // part of the text.
    EXPECT_EQ(ContentLoader::decodeText("l~x2019an"), U"l\u2019an");
    // Accents written directly in UTF-8 decode to the same characters as escaped ones.
    EXPECT_EQ(ContentLoader::decodeText("déjà"), U"déjà");
    // Four characters that are not hex digits are still consumed and give one character of value
    // 0. The string is built by count because a literal would end at its first zero.
    EXPECT_EQ(ContentLoader::decodeText("~xzzzz"), std::u32string(1, U'\0'));
    // With fewer than four characters after ~x there is no escape, and the text stays as it is.
    EXPECT_EQ(ContentLoader::decodeText("~x00"), U"~x00");
}

// The build itself fails on a broken source, with the file and path on stderr.
TEST(ContentBuilderProgram, FailsOnABrokenSourceNamingFileAndPath) {
    ContentFolder folder;
    folder.set("scenes/start.json", R"({"id": 4, "name": "Start", "layers": [{"name": "main", "scrol": [1, 1]}]})");
    std::string dir = folder.write();
    // The log and the output folder lie beside the content folder, so the builder does not read
    // them as sources.
    fs::path log = folder.root() / "log.txt";
    // The command goes through a shell, which handles the "2>" that sends stderr to the log. The
    // paths are not quoted, so they must not contain spaces.
    std::string cmd = std::string(CONTENT_BUILDER) + " --content " + dir + " --out " +
                      (folder.root() / "out").string() + " 2> " + log.string();
    int status = std::system(cmd.c_str());
    // system() returns a wait status, not the exit code; WEXITSTATUS has a meaning only if the
    // process ended normally.
    ASSERT_TRUE(WIFEXITED(status));
    // The exact value matters: a shell that cannot find the program returns 127, which must not
    // pass for a refused source.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(log);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // File, path and message must stand together on one line, in this order.
    EXPECT_NE(text.find("content/scenes/start.json: /layers/0/scrol: unknown field"), std::string::npos) << text;
    // A failed build must not leave a manifest that looks like the result of a finished one.
    EXPECT_FALSE(fs::exists(folder.root() / "out" / "manifest" / "default.json"));
}
