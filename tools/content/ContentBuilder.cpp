/*
 * Turns the loaded content model into image, font, sound and data files plus the lists that name
 * them. build() runs the stages over two shared members: model_, which load() fills and
 * renderArt() completes with image sizes, and assets_, to which the output stages add the files
 * they are responsible for. writeManifest() and removeStale() read assets_, so they have to come
 * after the stages that add to it. Art is skipped by comparing file times, fonts and sounds by
 * comparing a stored key.
 */
#include "content/ContentBuilder.h"

#include "content/AutotileLayout.h"

#include "content/ContentLoader.h"
#include "content/DataCompiler.h"
#include "content/FontBaker.h"
#include "content/OggWriter.h"
#include "content/PngFile.h"
#include "content/SoundSynth.h"
#include "content/SvgRenderer.h"

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace tools {

namespace {

// Bumped whenever a renderer changes its output for the same description.
constexpr const char* kRenderVersion = "1";

const char* kGraphics = "assets/graphics/1x/";

// The text goes to a .tmp file that is then renamed over the target, so a failed write leaves the
// previous file in place. The inner block closes the stream before the rename.
void writeText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) throw std::runtime_error(path + ": cannot open for writing");
        f << text;
        if (!f.flush()) throw std::runtime_error(path + ": write failed");
    }
    fs::rename(tmp, path);
}

// A missing file reads as empty text. upToDate() can rely on that, because the text it expects
// starts with the render version and so is not empty.
std::string readText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return {};
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string colorText(std::uint32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", unsigned(c));
    return buf;
}

} // namespace

ContentBuilder::ContentBuilder(Options options) : options_(std::move(options)) {}

std::string ContentBuilder::out(const std::string& relative) const {
    return (fs::path(options_.outDir) / relative).string();
}

void ContentBuilder::addAsset(const std::string& path, const std::string& type, bool preload) {
    assets_.push_back({path, type, preload});
}

// The output must exist and its key file must hold exactly the render version, a newline and this
// key. With version 1 and key "once|7|{}" that is "1" on the first line and the key on the second,
// so a new version makes the stored keys stale.
bool ContentBuilder::upToDate(const std::string& output, const std::string& key) const {
    std::string keyFile = out(".content-cache/" + output + ".key");
    return fs::exists(out(output)) && readText(keyFile) == std::string(kRenderVersion) + "\n" + key;
}

// To be called once the output is in place: if a build stops in between, the old key remains and
// the output is made again.
void ContentBuilder::markDone(const std::string& output, const std::string& key) const {
    writeText(out(".content-cache/" + output + ".key"), std::string(kRenderVersion) + "\n" + key);
}

void ContentBuilder::build() {
    load();
    renderArt();
    renderFonts();
    renderSounds();
    copyDataFiles();
    compileData();
    writeManifest();
    removeStale();
}

void ContentBuilder::copyDataFiles() {
    // Files of content/data (shaders and other text the engine reads by name)
    // go to assets/data unchanged.
    fs::path dir = fs::path(options_.contentDir) / "data";
    if (!fs::is_directory(dir)) return;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    // Directory order is unspecified; sorting keeps the manifest the same from one build to the
    // next.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::string name = f.filename().string();
        // The length test keeps size() - 4 from wrapping round for short names.
        if (name.size() > 4 && (name.substr(name.size() - 4) == ".mbs" || name.substr(name.size() - 4) == ".scn"))
            throw SourceError("content/data/" + name, "", "game data files are built from the sources, not copied");
        std::string rel = "assets/data/" + name;
        fs::create_directories(fs::path(out(rel)).parent_path());
        fs::copy_file(f, out(rel), fs::copy_options::overwrite_existing);
        addAsset(rel, "TEXT", false);
    }
}

void ContentBuilder::removeStale() {
    // Outputs of sources that no longer exist (a removed scene, a renumbered
    // sprite) would otherwise linger in the build tree.
    std::set<std::string> built;
    for (const Asset& a : assets_) built.insert(a.path);
    // Only names of this pattern can be deleted: "assets/graphics/1x/sprite-12-0.png" matches,
    // "assets/graphics/default-font.png" does not. The pattern has forward slashes, hence
    // generic_string() below.
    static const std::regex ours(
        R"(assets/(data/scene-\d+\.(mbs|scn)|graphics/1x/(sprite|background|tileset|font)-[-\d]+\.(png|fnt)|(sfx|music)/sound-\d+\.ogg))");
    fs::path assets = fs::path(options_.outDir) / "assets";
    if (!fs::exists(assets)) return;
    // The paths are collected first, since it is unspecified whether a directory walk still sees
    // files that are removed during it.
    std::vector<fs::path> stale;
    for (const auto& e : fs::recursive_directory_iterator(assets)) {
        if (!e.is_regular_file()) continue;
        std::string rel = e.path().lexically_relative(options_.outDir).generic_string();
        if (!built.count(rel) && std::regex_match(rel, ours)) stale.push_back(e.path());
    }
    for (const fs::path& p : stale) fs::remove(p);
}

void ContentBuilder::load() {
    model_ = ContentLoader::load(options_.contentDir);
    // Without this, a second load() on the same builder would list the assets twice.
    assets_.clear();
}

// Copies the text between placeholders and puts the parameter's text in place of each one:
// "fill:${tint};" with tint "#FF0000" becomes "fill:#FF0000;". The search goes on in the source
// text after the closing brace, so a "${" inside a value is not expanded.
std::string ContentBuilder::instantiate(const std::string& svgPath, const AnimationDef& a, const std::string& png) const {
    // The image with its parameters filled in, rewritten only when it
    // changes, so that its render is skipped as a plain image's is.
    std::string text = readText(svgPath);
    std::string done;
    std::size_t at = 0;
    while (true) {
        std::size_t open = text.find("${", at);
        if (open == std::string::npos) break;
        std::size_t close = text.find('}', open);
        if (close == std::string::npos)
            throw SourceError(a.source.file, a.source.path, a.image + ": unclosed ${");
        const std::string name = text.substr(open + 2, close - open - 2);
        auto it = std::find_if(a.params.begin(), a.params.end(), [&](const auto& p) { return p.first == name; });
        if (it == a.params.end())
            throw SourceError(a.source.file, a.source.path + "/params",
                              a.image + " uses parameter \"" + name + "\", which is not given");
        done += text.substr(at, open - at) + it->second;
        at = close + 1;
    }
    done += text.substr(at);
    const std::string path = out(".content-cache/" + png + ".svg");
    // The exists() test covers an empty result, which readText() cannot tell from a missing file.
    if (readText(path) != done || !fs::exists(path)) writeText(path, done);
    return path;
}

void ContentBuilder::renderArt() {
    fs::create_directories(out(kGraphics));
    const fs::path graphics = fs::path(options_.contentDir) / "graphics";
    // src is the file to render, svg the name shown in the log and png the output path relative to
    // the output folder. The size is read back from the PNG even when rendering was skipped,
    // because the callers check it in each build.
    auto renderFile = [&](const fs::path& src, const std::string& svg, const std::string& png) {
        std::string dst = out(png);
        std::error_code ec;
        // If the output's time cannot be read, the call with ec returns the earliest possible
        // time, so the image is rendered. Equal times count as up to date.
        if (!fs::exists(dst) || fs::last_write_time(dst, ec) < fs::last_write_time(src)) {
            if (options_.verbose) std::cout << "render " << svg << " -> " << png << "\n";
            // The .tmp name matters for the time check: a half-written PNG under the final name
            // would be newer than its source and be kept.
            SvgRenderer::render(src.string(), dst + ".tmp");
            fs::rename(dst + ".tmp", dst);
        }
        return PngFile::size(dst);
    };
    auto render = [&](const std::string& svg, const std::string& png) { return renderFile(graphics / svg, svg, png); };
    for (SpriteDef& s : model_.sprites) {
        for (AnimationDef& a : s.animations) {
            std::string png = std::string(kGraphics) + "sprite-" + std::to_string(s.id) + "-" + std::to_string(a.id) + ".png";
            // An image with parameters is rendered from its filled-in copy, whose file time
            // changes when the template or a parameter changes the text.
            auto [w, h] = a.params.empty() ? render(a.image, png)
                                           : renderFile(instantiate(graphics / a.image, a, png), a.image, png);
            // A 128 x 64 sheet with across 4 and down 2 has 32 x 32 frames; a width of 130 fails,
            // as 130 % 4 is 2. ContentLoader has made sure that neither divisor is 0.
            if (w % a.across != 0 || h % a.down != 0)
                throw SourceError(a.source.file, a.source.path,
                                  a.image + " is " + std::to_string(w) + " x " + std::to_string(h) +
                                      " pixels, which does not divide into " + std::to_string(a.across) + " x " +
                                      std::to_string(a.down) + " frames");
            a.width = w;
            a.height = h;
            addAsset(png, "IMAGE", true);
        }
    }
    for (const TilesetDef& t : model_.tilesets) {
        std::string png = std::string(kGraphics) + "tileset-" + std::to_string(t.id) + ".png";
        auto [w, h] = render(t.image, png);
        if (w != t.across * t.tileWidth || h != t.down * t.tileHeight)
            throw SourceError(t.source.file, t.source.path,
                              t.image + " is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, not " +
                                  std::to_string(t.across) + " x " + std::to_string(t.down) + " tiles of " +
                                  std::to_string(t.tileWidth) + " x " + std::to_string(t.tileHeight));
        addAsset(png, "IMAGE", true);
        // Animated tiles and autotiles have an image each: frames side by
        // side, each frame one tile or, for an autotile, its layout.
        for (const SpecialTileDef& st : t.special) {
            const std::string tilePng =
                std::string(kGraphics) + "tileset-" + std::to_string(t.id) + "-" + std::to_string(st.tile) + ".png";
            auto [tw, th] = render(st.image, tilePng);
            const int frames = int(st.durations.size());
            const int across = st.autotile >= 0 ? AutotileLayout::ACROSS : 1;
            const int down = st.autotile >= 0 ? AutotileLayout::DOWN : 1;
            // Two frames of an autotile with 32 x 32 tiles need 2 * 2 * 32 = 128 by 3 * 32 = 96
            // pixels; two frames of a plain animated tile need 64 x 32.
            if (tw != frames * across * t.tileWidth || th != down * t.tileHeight)
                throw SourceError(st.source.file, st.source.path + "/image",
                                  st.image + " is " + std::to_string(tw) + " x " + std::to_string(th) + " pixels, not " +
                                      std::to_string(frames) + " frame(s) of " + std::to_string(across) + " x " +
                                      std::to_string(down) + " tiles of " + std::to_string(t.tileWidth) + " x " +
                                      std::to_string(t.tileHeight));
            addAsset(tilePng, "IMAGE", true);
        }
    }
    for (BackgroundDef& b : model_.backgrounds) {
        for (std::size_t i = 0; i < b.frames.size(); ++i) {
            std::string png = std::string(kGraphics) + "background-" + std::to_string(b.id) + "-" + std::to_string(i) + ".png";
            auto [w, h] = render(b.frames[i], png);
            if (i == 0) {
                b.width = w;
                b.height = h;
            } else if (w != b.width || h != b.height) {
                throw SourceError(b.source.file, b.source.path + "/frames/" + std::to_string(i),
                                  "every frame of a background has the size of the first");
            }
            addAsset(png, "IMAGE", true);
        }
    }
}

void ContentBuilder::renderFonts() {
    std::vector<const FontDef*> fonts;
    for (const FontDef& f : model_.fonts) fonts.push_back(&f);
    if (model_.defaultFont) fonts.push_back(&*model_.defaultFont);
    std::string charsetKey;
    for (char32_t c : model_.charset) charsetKey += std::to_string(unsigned(c)) + ",";
    for (const FontDef* f : fonts) {
        // Tested per font, so content without fonts needs no charset.
        if (model_.charset.empty())
            throw SourceError(f->source.file, f->source.path, "no \"charset\" is given for the fonts");
        bool isDefault = f->id < 0;
        std::string base = isDefault ? std::string("assets/graphics/default-font")
                                     : std::string(kGraphics) + "font-" + std::to_string(f->id);
        std::string fontFile = (fs::path(options_.fontDir) / f->face).string();
        // The key lists the style values and characters that FontBaker is given, so a change to
        // the size, a colour, the outline or the charset bakes the font again.
        std::string key = f->face + "|" + std::to_string(f->size) + "|" + colorText(f->color) + "|" +
                          std::to_string(f->outline) + "|" + colorText(f->outlineColor) + "|" + charsetKey;
        // The key stands for both outputs, but upToDate() looks at the .fnt alone, so the .png is
        // tested separately.
        if (!upToDate(base + ".fnt", key) || !fs::exists(out(base + ".png"))) {
            if (!fs::exists(fontFile))
                throw SourceError(f->source.file, f->source.path + "/face",
                                  "no font file " + fontFile + " (install Debian's fonts-dejavu-core)");
            if (options_.verbose) std::cout << "font " << base << "\n";
            FontBaker::Style style{fontFile, f->size, f->color, f->outline, f->outlineColor};
            FontBaker::Baked baked;
            try {
                baked = FontBaker::bake(style, model_.charset);
            } catch (const std::runtime_error& e) {
                throw SourceError(f->source.file, f->source.path, e.what());
            }
            fs::create_directories(fs::path(out(base)).parent_path());
            PngFile::write(out(base + ".png"), baked.page);
            writeText(out(base + ".fnt"), FontBaker::describe(baked, fs::path(base).filename().string() + ".png"));
            markDone(base + ".fnt", key);
        }
        // The default font is listed in the manifest but kept out of the preload list.
        addAsset(base + ".fnt", "TEXT", !isDefault);
        addAsset(base + ".png", "IMAGE", !isDefault);
    }
}

void ContentBuilder::renderSounds() {
    for (const SoundDef& s : model_.sounds) {
        std::string path = std::string(s.music ? "assets/music/" : "assets/sfx/") + "sound-" + std::to_string(s.id) + ".ogg";
        // The ID is part of the key because it is also passed to render() below. Volume and pan
        // are left out, as they play no part in the samples made here.
        std::string key = std::string(s.loop ? "loop|" : "once|") + std::to_string(s.id) + "|" + s.synthJson;
        if (!upToDate(path, key)) {
            if (options_.verbose) std::cout << "sound " << path << "\n";
            // synth has to outlive node, which is built on a pointer to it.
            nlohmann::ordered_json synth = nlohmann::ordered_json::parse(s.synthJson);
            JsonNode node(&synth, s.source.file, s.source.path + "/synth");
            SoundSynth::Result pcm = SoundSynth::render(node, s.loop, std::uint32_t(s.id));
            fs::create_directories(fs::path(out(path)).parent_path());
            OggWriter::write(out(path) + ".tmp", pcm.samples, pcm.channels, pcm.sampleRate);
            fs::rename(out(path) + ".tmp", out(path));
            markDone(path, key);
        }
        addAsset(path, s.music ? "MUSIC" : "SOUND", !s.music);
    }
}

void ContentBuilder::compileData() {
    for (const std::string& path : DataCompiler::compile(model_, options_.outDir)) addAsset(path, "BINARY", false);
}

void ContentBuilder::writeManifest() {
    nlohmann::ordered_json manifest;
    manifest["name"] = "default";
    manifest["rootPath"] = "./";
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    std::string preload;
    for (const Asset& a : assets_) {
        list.push_back({{"id", a.path}, {"path", a.path}, {"type", a.type}});
        if (a.preload) {
            std::string line = a.path;
            // "assets/graphics/1x/sprite-3-0.png" is listed as
            // "assets/graphics/IMG_BASE/sprite-3-0.png"; paths outside that folder, such as
            // sounds, stay as they are.
            if (line.rfind(kGraphics, 0) == 0) line = "assets/graphics/IMG_BASE/" + line.substr(std::string(kGraphics).size());
            preload += line + "\n";
        }
    }
    manifest["assets"] = list;
    writeText(out("manifest/default.json"), manifest.dump(1) + "\n");
    writeText(out("config/preloadPaths.txt"), preload);
}

} // namespace tools
