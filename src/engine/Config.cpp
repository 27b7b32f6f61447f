/*
 * Turns the game's JSON configuration text into the class-level values that the rest of the engine
 * reads. A load parses the text, flattens the sections meant for this build into one object,
 * checks its numbers and only then replaces the stored data and the static fields. When an earlier
 * load is being replaced, old and new members are compared as text, and differences trigger
 * reactions ranging from a flag update to a full game reload. Parse and range errors are thrown
 * before anything is stored, so the previous configuration stays in force.
 */
#include "engine/Config.h"

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "engine/Engine.h"
#include "input/Input.h"
#include "engine/Universal.h"
#include "graphics/Scale.h"
#include "graphics/ScaleMode.h"
#include "platform/EmbeddedResources.h"
#include "platform/Trace.h"

namespace velmora {

bool Config::landscape = false;
bool Config::autorotate = false;
int Config::scaleMode = 0;
int Config::stageWidth = 0;
int Config::stageHeight = 0;
int Config::initSceneID = 0;
int Config::physicsMode = 0;
double Config::gameScale = 0.0;
bool Config::forceHiResAssets = false;
bool Config::antialias = false;
bool Config::pixelsnap = false;
bool Config::startInFullScreen = false;
bool Config::disposeImages = false;
bool Config::adPositionBottom = false;
bool Config::testAds = false;
bool Config::releaseMode = false;
bool Config::showConsole = false;
bool Config::debugDraw = false;
bool Config::disableBackButton = false;
bool Config::useGciLogging = false;
std::map<std::string, std::vector<std::string>> Config::keys;
std::vector<const Scale*> Config::scales;
std::string Config::toolsetInterfaceHost;
Config::Json Config::toolsetInterfacePort;
Config::Json Config::buildConfig;
std::optional<Config::Json> Config::data;

// loadMap looks only at the names: on Windows a "config-windows" section is merged, while
// "config-mac" is dropped.
const std::map<std::string, std::string> Config::defines = {
    {"desktop", "1"},
#if defined(_WIN32)
    {"windows", "1"},
#elif defined(__APPLE__)
    {"mac", "1"},
#else
    {"linux", "1"},
#endif
    {"cpp", "1"},
};

namespace {

using Json = Config::Json;

// The pointer refers into `object`, so it holds only while that object lives unchanged; an absent
// name gives null.
const Json* member(const Json& object, const char* name) {
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// Numbers count as true when non-zero and strings when non-empty, so the text "false" reads as
// true. Arrays and objects are true even when empty.
bool toBool(const Json* v) {
    if (!v || v->is_null()) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number_integer()) return v->get<long long>() != 0;
    if (v->is_number()) return v->get<double>() != 0.0;
    if (v->is_string()) return !v->get_ref<const std::string&>().empty();
    return true;
}

// Fractions are cut toward zero (2.9 gives 2), and a number written as a string gives 0. The casts
// do no range check of their own; checkNumbers has already bounded the fields read through here.
int toInt(const Json* v) {
    if (!v) return 0;
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_number_integer()) return static_cast<int>(v->get<long long>());
    if (v->is_number()) return static_cast<int>(v->get<double>());
    return 0;
}

// Unlike toInt, a boolean gives 0.0 here.
double toFloat(const Json* v) {
    if (!v || !v->is_number()) return 0.0;
    return v->get<double>();
}

// The largest stage side and window side: what a window and a texture can
// be on every GL the engine runs on.
constexpr double MAX_STAGE_SIDE = 8192;
// The refusal message for gameScale spells this limit out as text, so the two must change
// together.
constexpr double MAX_GAME_SCALE = 16;

[[noreturn]] void refuse(const std::string& field, const Json& value, const std::string& allowed) {
    throw std::runtime_error(std::string("Configuration \"") + Config::CONFIG_PATH + "\": " + field + " " + value.dump() +
                             " is outside " + allowed);
}

// Numbers that become ints or sizes are bounded before any conversion; a
// value of another kind keeps reading as 0 (see toInt).
void checkNumbers(const Json& d) {
    // Absent and non-numeric members give no value, which makes the checks below skip them.
    auto number = [&](const char* name) -> std::optional<double> {
        const Json* v = member(d, name);
        if (!v || !v->is_number()) return std::nullopt;
        return v->get<double>();
    };
    // The upper bound allows for toInt's truncation: 8192.9 passes and becomes 8192, while 8193 is
    // refused. 0.5 is refused because it would become 0.
    for (const char* side : {"stageWidth", "stageHeight"})
        if (auto v = number(side); v && !(*v >= 1 && *v < MAX_STAGE_SIDE + 1))
            refuse(side, *member(d, side), "1.." + std::to_string(static_cast<int>(MAX_STAGE_SIDE)));
    // The 1 is added as a double, since adding it to the largest int would overflow.
    if (auto v = number("initSceneID");
        v && !(*v >= 0 && *v < static_cast<double>(std::numeric_limits<int>::max()) + 1))
        refuse("initSceneID", *member(d, "initSceneID"), "0.." + std::to_string(std::numeric_limits<int>::max()));
    auto scale = number("gameScale");
    if (scale && !(*scale >= 0 && *scale <= MAX_GAME_SCALE))
        refuse("gameScale", *member(d, "gameScale"), "0..16");
    // The window is the stage times the game's scale.
    if (scale) {
        // floor gives the same whole side that toInt will store, as sides below 1 were refused
        // above. With a gameScale of 2, 4096 gives 8192 and passes, while 4097 gives 8194 and is
        // refused.
        for (const char* side : {"stageWidth", "stageHeight"})
            if (auto v = number(side); v && std::floor(*v) * *scale > MAX_STAGE_SIDE)
                throw std::runtime_error(std::string("Configuration \"") + Config::CONFIG_PATH + "\": " + side +
                                         " times gameScale (" + member(d, side)->dump() + " x " +
                                         member(d, "gameScale")->dump() + ") is a window side over " +
                                         std::to_string(static_cast<int>(MAX_STAGE_SIDE)));
    }
}

// A missing member and a JSON null both become "null", so going from one to the other is no
// change.
std::string toText(const Json* v) {
    if (!v) return "null";
    if (v->is_string()) return v->get<std::string>();
    return v->dump();
}

// Runs after setStaticFields, so the reactions read the new values from Config. Reloads are only
// noted in the loop and run once after it, however many members ask for one.
void applyReloadReactions(const Json& old, const Json& now) {
    bool fullReload = false;
    bool screenReload = false;
    for (const auto& [name, oldValue] : old.items()) {
        std::string before = toText(&oldValue);
        std::string after = toText(member(now, name.c_str()));
        if (before == after) continue;
        platform::trace("value of " + name + " changed: " + before + " -> " + after);
        if (name == "debugDraw") {
            Engine::DEBUG_DRAW = Config::debugDraw;
            if (!Engine::DEBUG_DRAW && Engine::engine) Engine::engine->clearDebugDrawing();
        } else if (name == "disposeImages" || name == "physicsMode") {
            // The engine reads physicsMode only in its constructor, so a new mode needs a newly
            // made engine.
            fullReload = true;
        } else if (name == "antialias" || name == "forceHiResAssets" || name == "gameScale" || name == "scaleMode" ||
                   name == "scales" || name == "stageHeight" || name == "stageWidth") {
            screenReload = true;
        } else if (name == "keys") {
            Input::loadInputConfig();
        } else if (name == "releaseMode" || name == "useGciLogging") {
            Universal::setupTracing(!Config::releaseMode);
        } else if (name == "showConsole") {
            if (Engine::engine)
                Engine::engine->setStatsVisible(Config::showConsole);
            else
                platform::trace("showConsole changed before the engine exists: nothing to show");
        }
    }
    // A full reload takes the place of a screen reload: if physicsMode and stageWidth both change,
    // only reloadGame runs.
    if (fullReload) {
        Universal::reloadGame();
    } else if (screenReload) {
        if (Engine::engine)
            Engine::engine->reloadScreen();
        else
            platform::trace("screen reload refused: no engine yet");
    }
}

}  // namespace

void Config::load() {
    auto text = platform::EmbeddedResources::getText(CONFIG_PATH);
    if (!text) throw std::runtime_error(std::string("Configuration \"") + CONFIG_PATH + "\" is not embedded in the executable");
    loadFromString(*text, true);
}

void Config::loadFromString(std::string_view text, bool reload) {
    Json parsed;
    try {
        parsed = Json::parse(text);
    } catch (const Json::exception& e) {
        // Any reader error, also a number too large for its kind (out_of_range).
        throw std::runtime_error(std::string("Configuration \"") + CONFIG_PATH + "\" is not valid JSON: " + e.what());
    }
    if (!parsed.is_object())
        throw std::runtime_error(std::string("Configuration \"") + CONFIG_PATH + "\" is not a JSON object");

    // Flattening into a fresh object means members dropped from the text do not linger from the
    // last load.
    Json flat = Json::object();
    loadMap(parsed, flat);
    checkNumbers(flat);  // before anything changes: a refused file leaves the last one in force
    std::optional<Json> old;
    // The old data is moved out before being overwritten; on a first load there is none, so no
    // reactions run.
    if (data && reload) old = std::move(*data);
    data = std::move(flat);
    setStaticFields();
    if (old) applyReloadReactions(*old, *data);
}

// Members are taken in document order and a later one replaces an earlier one whole. With
// stageWidth 640 followed by a "config-desktop" section holding 800, the result is 800; with the
// section first, it is 640. Sections may nest.
Json& Config::loadMap(const Json& source, Json& target) {
    static const std::string prefix = "config-";
    for (const auto& [name, value] : source.items()) {
        if (name.rfind(prefix, 0) == 0) {
            if (defines.count(name.substr(prefix.size())) && value.is_object()) loadMap(value, target);
            continue;
        }
        target[name] = value;
    }
    return target;
}

// Each field is assigned even when its member is absent, so nothing survives from an earlier load.
void Config::setStaticFields() {
    static const Json empty = Json::object();
    const Json& d = data ? *data : empty;
    landscape = toBool(member(d, "landscape"));
    autorotate = toBool(member(d, "autorotate"));
    const Json* mode = member(d, "scaleMode");
    scaleMode = ScaleMode::fromString(mode && mode->is_string() ? mode->get_ref<const std::string&>() : "");
    stageWidth = toInt(member(d, "stageWidth"));
    stageHeight = toInt(member(d, "stageHeight"));
    initSceneID = toInt(member(d, "initSceneID"));
    const Json* physics = member(d, "physicsMode");
    std::string physicsName = physics && physics->is_string() ? physics->get<std::string>() : "";
    // Any other name, or none, gives 0; the engine turns physics off for 1 alone.
    physicsMode = physicsName == "SIMPLE_PHYSICS" ? 1 : physicsName == "MINIMAL_PHYSICS" ? 2 : 0;
    gameScale = toFloat(member(d, "gameScale"));
    forceHiResAssets = toBool(member(d, "forceHiResAssets"));
    antialias = toBool(member(d, "antialias"));
    pixelsnap = toBool(member(d, "pixelsnap"));
    startInFullScreen = toBool(member(d, "startInFullScreen"));
    disposeImages = toBool(member(d, "disposeImages"));
    adPositionBottom = toBool(member(d, "adPositionBottom"));
    testAds = toBool(member(d, "testAds"));
    releaseMode = toBool(member(d, "releaseMode"));
    showConsole = toBool(member(d, "showConsole"));
    debugDraw = toBool(member(d, "debugDraw"));
    disableBackButton = toBool(member(d, "disableBackButton"));
    useGciLogging = toBool(member(d, "useGciLogging"));

    keys.clear();
    if (const Json* k = member(d, "keys")) {
        // A single string becomes a one-name list. Non-string array entries are dropped, and a
        // control with any other kind of value keeps an empty list.
        for (const auto& [control, value] : asMap(*k)) {
            std::vector<std::string> names;
            if (value.is_string()) {
                names.push_back(value.get<std::string>());
            } else if (value.is_array()) {
                for (const auto& key : value)
                    if (key.is_string()) names.push_back(key.get<std::string>());
            }
            keys[control] = std::move(names);
        }
    }

    scales.clear();
    if (const Json* s = member(d, "scales"); s && s->is_array()) {
        // Non-string entries still take a place, so the list is as long as the array.
        for (const auto& name : *s) scales.push_back(Scale::fromString(name.is_string() ? name.get_ref<const std::string&>() : ""));
    }

    const Json* host = member(d, "toolsetInterfaceHost");
    toolsetInterfaceHost = host && host->is_string() ? host->get<std::string>() : "";
    const Json* port = member(d, "toolsetInterfacePort");
    // Kept as JSON, whatever its kind; null when absent.
    toolsetInterfacePort = port ? *port : Json();
    const Json* build = member(d, "buildConfig");
    buildConfig = build ? *build : Json();
}

// Copies the members, sorted by name; anything but an object gives an empty map.
std::map<std::string, Config::Json> Config::asMap(const Json& object) {
    std::map<std::string, Json> out;
    if (!object.is_object()) return out;
    for (const auto& [name, value] : object.items()) out[name] = value;
    return out;
}

// The data must go first, because setStaticFields derives the fields from it. The next load then
// counts as a first one and triggers no reactions.
void Config::resetStatics() {
    data.reset();
    setStaticFields();
}

}  // namespace velmora
