#pragma once
#include "content/ContentModel.h"

#include <string>

namespace tools {

// Reads content/ into a ContentModel, checking every source on the way:
// unknown (misspelt) fields, missing or dangling resource, behaviour, layer
// and scene references, duplicate IDs and names, values of the wrong type.
// Errors are SourceErrors naming the file and the JSON path inside it.
//
// Layout of content/:
//   game.json                 groups, collision pairs, atlases, game attributes
//   behaviors.json            behaviour definitions with their attributes
//   resources/*.json          sprites, actorTypes, fonts (with charset and
//                             defaultFont), sounds, backgrounds
//   scenes/*.json             one scene a file; {"template": T, "params": {...}}
//                             makes a scene from scenes/templates/T.json
//   texts/quotes.json         the documentary quote table (QuoteTable), written
//                             into every attachment of the behaviour it names
//   graphics/*.svg            art, named by the sprites and backgrounds
class ContentLoader {
public:
    static ContentModel load(const std::string& contentDir);

    // A scene source with its template applied (exposed for tests).
    static nlohmann::ordered_json expandTemplate(const nlohmann::ordered_json& scene,
                                                 const nlohmann::ordered_json& templ, const std::string& file,
                                                 const std::string& templateFile);

    // "~x00e9" escapes of stored texts turned into characters (UTF-32).
    static std::u32string decodeText(const std::string& stored);
};

} // namespace tools
