#pragma once
#include "content/ContentModel.h"

#include <string>
#include <vector>

namespace tools {

// Builds the game's assets from content/ into an output folder:
//   assets/graphics/1x/...      sprite sheets, backgrounds and fonts (PNG, AngelCode XML)
//   assets/graphics/default-font.fnt/.png
//   assets/sfx, assets/music    Ogg Vorbis sounds
//   assets/data/*.mbs, *.scn    the game data
//   assets/data/...             files of content/data copied as they are (shaders)
//   manifest/default.json       the asset manifest
//   config/preloadPaths.txt     the preload list
// Renders are skipped when their output is newer than their source (art) or
// when the description they were made from is unchanged (sounds, fonts).
class ContentBuilder {
public:
    struct Options {
        std::string contentDir;
        std::string outDir;
        std::string fontDir = "/usr/share/fonts/truetype/dejavu";
        bool verbose = false;
    };

    struct Asset {
        std::string path; // relative to the output folder
        std::string type; // BINARY, TEXT, IMAGE, SOUND, MUSIC
        bool preload = false;
    };

    explicit ContentBuilder(Options options);

    // Runs every stage; throws SourceError or std::runtime_error on the first fault.
    void build();

    const ContentModel& model() const { return model_; }
    const std::vector<Asset>& assets() const { return assets_; }

    // Stages, in the order build() runs them.
    void load();
    void renderArt();
    void renderFonts();
    void renderSounds();
    void copyDataFiles();
    void compileData();
    void writeManifest();
    void removeStale();

private:
    Options options_;
    ContentModel model_;
    std::vector<Asset> assets_;

    std::string out(const std::string& relative) const;
    void addAsset(const std::string& path, const std::string& type, bool preload);
    bool upToDate(const std::string& output, const std::string& key) const;
    void markDone(const std::string& output, const std::string& key) const;
    // The path of the animation's image with its template parameters filled in.
    std::string instantiate(const std::string& svgPath, const AnimationDef& a, const std::string& png) const;
};

} // namespace tools
