// content_builder: builds the game's assets from content/ (see ContentBuilder.h).
#include "content/ContentBuilder.h"

#include <cstring>
#include <iostream>

// Reads the options, then runs the whole build in one call. The exit status tells a script what
// went wrong: 2 for a bad command line, 1 for an exception during the build, 0 for success.
int main(int argc, char** argv) {
    tools::ContentBuilder::Options options;
    for (int i = 1; i < argc; ++i) {
        // Takes the argument after the current option and moves i on to it, so the loop doesn't
        // read the value as an option. It takes whatever comes next, even text that starts with
        // dashes.
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "content_builder: " << name << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (!std::strcmp(argv[i], "--content")) options.contentDir = value("--content");
        else if (!std::strcmp(argv[i], "--out")) options.outDir = value("--out");
        else if (!std::strcmp(argv[i], "--fonts")) options.fontDir = value("--fonts");
        else if (!std::strcmp(argv[i], "--verbose")) options.verbose = true;
        else {
            std::cerr << "usage: content_builder --content DIR --out DIR [--fonts DIR] [--verbose]\n";
            return 2;
        }
    }
    if (options.contentDir.empty() || options.outDir.empty()) {
        std::cerr << "usage: content_builder --content DIR --out DIR [--fonts DIR] [--verbose]\n";
        return 2;
    }
    try {
        tools::ContentBuilder(options).build();
    } catch (const std::exception& e) {
        std::cerr << "content error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
