// Checks the assets that the normal build made from content/ into the build tree.
#include "content/ContentLoader.h"
#include "content/PngFile.h"
#include "graphics/fonts/BitmapFont.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Paths in the manifest are relative to this root, so "assets/sfx/a.ogg" there means kBuild /
// "assets/sfx/a.ogg".
const fs::path kBuild = CONTENT_BUILD_DIR;
const fs::path kContent = CONTENT_SOURCE_DIR;

// A file that cannot be opened gives an empty string, not an error; the JSON parsers then throw on
// it, and the preload test checks for it. Binary mode keeps line ends as stored.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The content is loaded on the first call and shared by the tests that follow. If loading throws,
// the static stays unset and the next call tries again.
const tools::ContentModel& model() {
    static tools::ContentModel m = tools::ContentLoader::load(kContent.string());
    return m;
}

// Walks arrays and objects to any depth and appends the decoded strings. Iterating an object
// yields its values, so keys are not collected: {"name": "Menu", "x": [1, "A"]} adds "Menu" and
// "A".
void collectStrings(const nlohmann::ordered_json& j, std::u32string& out) {
    if (j.is_string()) out += tools::ContentLoader::decodeText(j.get<std::string>());
    else if (j.is_structured()) {
        for (const auto& v : j) collectStrings(v, out);
    }
}

// Every character that the game may draw: the texts of the content sources,
// every escaped character written in the game's code, and the letters of the
// game's two languages.
std::set<char32_t> gameCharacters() {
    // These characters are required of the fonts even when no text uses them yet.
    std::u32string all = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,;:!?'\"()[]-+*/%&#@=<>_~|$"
                         U"àâäçéèêëîïôöùûüÿœæÀÂÄÇÉÈÊËÎÏÔÖÙÛÜŸŒÆ«»’‘“”…–—€°";
    for (const auto& e : fs::recursive_directory_iterator(kContent))
        if (e.path().extension() == ".json") collectStrings(nlohmann::ordered_json::parse(readFile(e.path())), all);
    // Matches the stored form of a character, ~x and four hex digits: ~x00e9 stands for é.
    std::regex escape("~x[0-9A-Fa-f]{4}");
    for (const char* dir : {"src", "content"}) {
        fs::path root = fs::path(PROJECT_SOURCE_ROOT) / dir;
        // The directory iterator throws on a folder that does not exist, so such a folder is
        // skipped first.
        if (!fs::exists(root)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            std::string ext = e.path().extension().string();
            if (ext != ".cpp" && ext != ".h" && ext != ".json") continue;
            std::string text = readFile(e.path());
            // The iterator keeps references to both text and escape, so both must be named objects
            // that outlive the loop.
            for (auto it = std::sregex_iterator(text.begin(), text.end(), escape); it != std::sregex_iterator(); ++it)
                all += tools::ContentLoader::decodeText(it->str());
        }
    }
    std::set<char32_t> out;
    // Control characters such as line feeds occur in texts but need no glyph.
    for (char32_t c : all)
        if (c >= 32) out.insert(c);
    return out;
}

struct FontFile {
    fs::path fnt;
    std::set<char32_t> chars;
};

} // namespace

// Compares in both directions: each manifest entry must be a file of a fitting type, and each file
// under assets must have an entry.
TEST(BuiltAssets, ManifestListsExactlyTheBuiltAssets) {
    auto manifest = nlohmann::json::parse(readFile(kBuild / "manifest/default.json"));
    EXPECT_EQ(manifest["name"], "default");
    EXPECT_EQ(manifest["rootPath"], "./");
    std::set<std::string> listed;
    // An .ogg may be either sound type here; the folder check below narrows it for music. The keys
    // keep the dot because extension() returns it.
    const std::map<std::string, std::set<std::string>> typesByExtension = {
        {".png", {"IMAGE"}}, {".fnt", {"TEXT"}}, {".ogg", {"SOUND", "MUSIC"}}, {".mbs", {"BINARY"}}, {".scn", {"BINARY"}}};
    for (const auto& a : manifest["assets"]) {
        std::string path = a["path"];
        EXPECT_EQ(a["id"], path);
        EXPECT_TRUE(fs::is_regular_file(kBuild / path)) << path;
        auto t = typesByExtension.find(fs::path(path).extension().string());
        // Stops the test here, since the next check dereferences t.
        ASSERT_NE(t, typesByExtension.end()) << path;
        EXPECT_TRUE(t->second.count(a["type"])) << path << " " << a["type"];
        if (path.rfind("assets/music/", 0) == 0) {
            EXPECT_EQ(a["type"], "MUSIC") << path;
        }
        EXPECT_TRUE(listed.insert(path).second) << "listed twice: " << path;
    }
    for (const auto& e : fs::recursive_directory_iterator(kBuild / "assets")) {
        if (!e.is_regular_file()) continue;
        // Gives the path the manifest's form, relative and with forward slashes, so that the
        // strings can be compared.
        std::string rel = e.path().lexically_relative(kBuild).generic_string();
        EXPECT_TRUE(listed.count(rel)) << "built but not in the manifest: " << rel;
    }
}

TEST(BuiltAssets, PreloadListNamesManifestAssetsWithTheImageFolderPlaceholder) {
    auto manifest = nlohmann::json::parse(readFile(kBuild / "manifest/default.json"));
    std::set<std::string> listed;
    for (const auto& a : manifest["assets"]) listed.insert(a["path"].get<std::string>());
    std::string text = readFile(kBuild / "config/preloadPaths.txt");
    // Must stop the test on empty text, because back() is undefined on an empty string.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::istringstream in(text);
    std::string line;
    int images = 0, sounds = 0;
    while (std::getline(in, line)) {
        // getline yields no extra line after the final line feed, so an empty line here is a real
        // blank line in the list.
        ASSERT_FALSE(line.empty());
        // The manifest knows only real folders: "assets/graphics/IMG_BASE/a.png" is looked up as
        // "assets/graphics/1x/a.png".
        std::string path = std::regex_replace(line, std::regex("IMG_BASE"), "1x");
        EXPECT_TRUE(listed.count(path)) << line;
        if (line.find("/IMG_BASE/") != std::string::npos) ++images;
        if (line.rfind("assets/sfx/", 0) == 0) ++sounds;
        // Tests the line as written, not the replaced path, which would contain 1x for a correct
        // line too.
        EXPECT_EQ(line.find("assets/graphics/1x/"), std::string::npos) << "image paths use IMG_BASE: " << line;
    }
    // Without these two counts, a list that lacks images or sounds altogether would pass.
    EXPECT_GT(images, 0);
    EXPECT_GT(sounds, 0);
}

TEST(BuiltAssets, FontsCoverEveryCharacterOfTheGameTexts) {
    std::set<char32_t> needed = gameCharacters();
    std::vector<fs::path> fonts = {kBuild / "assets/graphics/default-font.fnt"};
    for (const tools::FontDef& f : model().fonts)
        fonts.push_back(kBuild / ("assets/graphics/1x/font-" + std::to_string(f.id) + ".fnt"));
    EXPECT_EQ(fonts.size(), 16u); // the default font and the game's fifteen
    for (const fs::path& fnt : fonts) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(fnt.c_str())) << fnt;
        pugi::xml_node font = doc.child("font");
        pugi::xml_node common = font.child("common");
        std::string pageFile = font.child("pages").child("page").attribute("file").as_string();
        fs::path page = fnt.parent_path() / pageFile;
        ASSERT_TRUE(fs::exists(page)) << page;
        auto [pw, ph] = tools::PngFile::size(page.string());
        EXPECT_EQ(common.attribute("scaleW").as_int(), pw);
        EXPECT_EQ(common.attribute("scaleH").as_int(), ph);
        EXPECT_GT(common.attribute("lineHeight").as_int(), 0);
        std::set<char32_t> have;
        for (pugi::xml_node c : font.child("chars").children("char")) {
            have.insert(char32_t(c.attribute("id").as_uint()));
            // A glyph's rectangle must end within its page: on a page 256 wide, x 250 with width 8
            // ends at 258 and fails.
            EXPECT_LE(c.attribute("x").as_int() + c.attribute("width").as_int(), pw) << fnt;
            EXPECT_LE(c.attribute("y").as_int() + c.attribute("height").as_int(), ph) << fnt;
        }
        for (char32_t c : needed) EXPECT_TRUE(have.count(c)) << fnt.filename() << " lacks U+" << std::hex << unsigned(c);
    }
}

TEST(BuiltAssets, FontsLoadThroughTheEngineAndMeasureTheGameTexts) {
    for (const tools::FontDef& f : model().fonts) {
        fs::path fnt = kBuild / ("assets/graphics/1x/font-" + std::to_string(f.id) + ".fnt");
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(fnt.c_str()));
        auto image = platform::display::BitmapData::loadPNG(
            (kBuild / ("assets/graphics/1x/font-" + std::to_string(f.id) + ".png")).string());
        ASSERT_TRUE(image) << fnt;
        velmora::BitmapFont font;
        font.loadAngelCode(image, doc);
        // The font must hold one letter for each character of the model's charset, no more and no
        // fewer.
        EXPECT_EQ(font.numLetters(), int(model().charset.size())) << fnt;
        EXPECT_GT(font.lineSpacing, f.size) << fnt;
        // An escaped accent measures as one letter: as wide as the plain letter's advance.
        int plain = font.getTextWidth("Prparez-vous !");
        int accented = font.getTextWidth("Pr~x00e9parez-vous !");
        ASSERT_NE(font.glyph(0xE9), nullptr);
        // The two texts differ only by the é, so the rest of the width cancels out. An escape that
        // was not decoded would be measured as six separate characters instead.
        EXPECT_EQ(accented - plain, font.glyph(0xE9)->xadvance) << fnt;
        EXPECT_GT(font.getFontHeight(), f.size / 2) << fnt;
    }
}

TEST(BuiltAssets, SoundsDecodeToTheirIntendedLength) {
    std::map<long, int> musicLengths;
    for (const tools::SoundDef& s : model().sounds) {
        auto synth = nlohmann::json::parse(s.synthJson);
        // An explicit length wins; otherwise it follows from the music: 2 bars of 4 beats at tempo
        // 120 last 2 * 4 * 60 / 120 = 4 seconds, or 176400 samples per channel.
        double seconds = synth.contains("length")
                             ? synth["length"].get<double>()
                             : synth["bars"].get<double>() * synth.value("beatsPerBar", 4.0) * 60.0 / synth["tempo"].get<double>();
        long expected = std::lround(seconds * 44100);
        fs::path file = kBuild / ((s.music ? "assets/music/sound-" : "assets/sfx/sound-") + std::to_string(s.id) + ".ogg");
        OggVorbis_File vf;
        ASSERT_EQ(ov_fopen(file.c_str(), &vf), 0) << file;
        // The link number -1 asks for the total of the whole file, counted per channel, so stereo
        // does not double it.
        EXPECT_EQ(ov_pcm_total(&vf, -1), expected) << file;
        EXPECT_EQ(ov_info(&vf, -1)->channels, synth.value("channels", 1)) << file;
        EXPECT_EQ(ov_info(&vf, -1)->rate, 44100) << file;
        ov_clear(&vf);
        // Counts layers by length. One key with the count 4 proves both that all four exist and
        // that they agree.
        if (s.id >= 325 && s.id <= 328) musicLengths[expected]++;
    }
    // The four music layers play in step, so they loop with one length.
    ASSERT_EQ(musicLengths.size(), 1u);
    EXPECT_EQ(musicLengths.begin()->second, 4);
}

TEST(BuiltAssets, EveryEffectHasDiedAwayByItsEnd) {
    // An effect cut while a note still sounds ends in a click (music loops
    // round to its start and is not cut).
    for (const tools::SoundDef& s : model().sounds) {
        if (s.music) continue;
        fs::path file = kBuild / ("assets/sfx/sound-" + std::to_string(s.id) + ".ogg");
        OggVorbis_File vf;
        ASSERT_EQ(ov_fopen(file.c_str(), &vf), 0) << file;
        // Copied now because the info belongs to vf and is gone after ov_clear.
        const int channels = ov_info(&vf, -1)->channels;
        std::vector<float> peaks;  // per frame
        int section = 0;
        float** pcm = nullptr;
        // ov_read_float returns 0 at the end of the stream and a negative value on an error; both
        // end the loop.
        for (long n; (n = ov_read_float(&vf, &pcm, 4096, &section)) > 0;)
            for (long i = 0; i < n; ++i) {
                // The loudest channel counts, so a note left sounding on one side is found.
                float p = 0;
                for (int c = 0; c < channels; ++c) p = std::max(p, std::abs(pcm[c][i]));
                peaks.push_back(p);
            }
        ov_clear(&vf);
        // Integer division gives 220 frames at the rate of 44100 that the test above checks.
        const std::size_t last = 44100 / 200;  // 5 ms
        // Also keeps the iterator subtraction below within the vector.
        ASSERT_GT(peaks.size(), last) << file;
        const float end = *std::max_element(peaks.end() - static_cast<std::ptrdiff_t>(last), peaks.end());
        EXPECT_LT(end, 0.01f) << file << " still sounds in its last 5 ms";
    }
}

TEST(BuiltAssets, SpriteSheetsDivideIntoTheirFrames) {
    for (const tools::SpriteDef& s : model().sprites)
        for (const tools::AnimationDef& a : s.animations) {
            fs::path png = kBuild / ("assets/graphics/1x/sprite-" + std::to_string(s.id) + "-" + std::to_string(a.id) + ".png");
            auto [w, h] = tools::PngFile::size(png.string());
            // A sheet must hold whole frames: a width of 100 with 3 across leaves a remainder of 1
            // and fails.
            EXPECT_EQ(w % a.across, 0) << png;
            EXPECT_EQ(h % a.down, 0) << png;
            EXPECT_GT(w, 0);
        }
    for (const tools::BackgroundDef& b : model().backgrounds) {
        // Only frame 0 of each background is measured; it must fill 640 by 480.
        auto [w, h] = tools::PngFile::size((kBuild / ("assets/graphics/1x/background-" + std::to_string(b.id) + "-0.png")).string());
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
    }
}
