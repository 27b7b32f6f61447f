#pragma once
// The game configuration: the embedded JSON text, with the sections of the
// build's defines merged in, copied into class-level values.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmora {

class Scale;

class Config {
public:
    using Json = nlohmann::ordered_json;

    static bool landscape;
    static bool autorotate;
    static int scaleMode;
    static int stageWidth;
    static int stageHeight;
    static int initSceneID;
    static int physicsMode;
    static double gameScale;
    static bool forceHiResAssets;
    static bool antialias;
    static bool pixelsnap;
    static bool startInFullScreen;
    static bool disposeImages;
    static bool adPositionBottom;
    static bool testAds;
    static bool releaseMode;
    static bool showConsole;
    static bool debugDraw;
    static bool disableBackButton;
    static bool useGciLogging;
    // Control name -> key names.
    static std::map<std::string, std::vector<std::string>> keys;
    // The enabled asset scales, in the order given (shared instances).
    static std::vector<const Scale*> scales;
    static std::string toolsetInterfaceHost;
    static Json toolsetInterfacePort;
    static Json buildConfig;

    // The flattened configuration of the last load; null before the first.
    static std::optional<Json> data;
    // Build defines: name -> value as text ("1" for a set flag).
    static const std::map<std::string, std::string> defines;

    static constexpr const char* CONFIG_PATH = "config/game-config.json";

    // Reads the embedded configuration text and applies it.
    static void load();
    // Parses and applies a configuration text; with `reload` and a previous
    // load, every changed member is traced and reacted to.
    // Throws std::runtime_error naming the configuration when the text is not JSON.
    static void loadFromString(std::string_view text, bool reload = true);
    // Flattens `source` into `target` (applying the sections whose define is set).
    static Json& loadMap(const Json& source, Json& target);
    static void setStaticFields();
    static std::map<std::string, Json> asMap(const Json& object);

    // Back to the values before any load (tests, full process reset).
    static void resetStatics();
};

}  // namespace velmora
