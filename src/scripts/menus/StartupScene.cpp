#include "scripts/menus/StartupScene.h"

#include <set>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "models/GameModel.h"
#include "platform/Trace.h"
#include "platform/net/SharedObject.h"
#include "scripts/common/GameSave.h"
#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"
#include "utils/Utils.h"

namespace game {

namespace {

// Game attributes of one playing session: never taken from the store (a
// stored HelpShown true would freeze every button).
const std::set<std::string> SESSION_ATTRIBUTES = {"HelpShown", "GamePlay",       "Cinematic",    "TempList",
                                                  "InfectionRatio", "Etat", "animationScore"};
// Lists of one number per board.
const std::set<std::string> LEVEL_LISTS = {"MedalsPerLevel", "ScorePerLevel"};
constexpr std::size_t LEVEL_COUNT = 37;

constexpr int FIRST_MUSIC = 325;
constexpr int FIRST_MUSIC_CHANNEL = 9;
constexpr int MUSIC_LAYERS = 4;

bool storeDamaged = false;

const char* kindName(const Value& v) {
    if (v.isBool()) return "Bool";
    if (v.isNumber()) return "Number";
    if (v.isString()) return "String";
    if (v.isList()) return "List";
    if (v.isMap()) return "Map";
    if (v.isNull()) return "null";
    return "reference";
}

bool sameKind(const Value& loaded, const Value& initial) {
    if (initial.isNull()) return true;
    if (initial.isNumber()) return loaded.isNumber();
    return initial.type() == loaded.type();
}

// The game data's initial value of an attribute (a copy), or the current one.
Value initialValue(const std::string& name) {
    const auto& initial = velmora::GameModel::get().gameAttributes;
    auto it = initial.find(name);
    return it != initial.end() ? it->second.deepCopy() : velmora::Script::getGameAttribute(name);
}

void trouble(const std::string& what) {
    platform::trace(std::string("Save store \"") + SAVE_STORE + "\": " + what);
}

// One number per board: other entries become 0, missing ones are added.
Value checkedLevelList(const std::string& name, const Value& list) {
    velmora::ValueList entries = *list.asList();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].isNumber()) {
            trouble("entry " + std::to_string(i) + " of \"" + name + "\" holds a " + kindName(entries[i]) +
                    " where a Number belongs; 0 is used");
            entries[i] = Value(0);
        }
    }
    if (entries.size() < LEVEL_COUNT) entries.resize(LEVEL_COUNT, Value(0));
    return Value::list(std::move(entries));
}

}  // namespace

void StartupScene::loadProgress() {
    storeDamaged = false;
    platform::net::SharedObject& store = platform::net::SharedObject::getLocal(SAVE_STORE);
    // The store sets its file aside itself, when it cannot be read as a whole.
    bool damaged = !store.setAsideReason().empty();
    // Each field stands alone: one that cannot be read or is of the wrong
    // kind is left out (traced) and the others load. The file stays where it
    // is: the next save writes the game's value in place of a skipped field
    // and keeps all the rest. The fields go in together once all are
    // checked: a store of many fields costs a walk through the attributes,
    // not a search each.
    std::vector<std::string> skipped;
    velmora::Engine* engine = velmora::Script::running("setGameAttribute");
    const std::size_t present = engine && engine->gameAttributes ? engine->gameAttributes->size() : 0;
    // Room for the attributes already there too: the batch then becomes the
    // attributes' storage instead of being copied into a second block.
    velmora::ValueMap::Entries loaded;
    loaded.reserve(present + store.data.size());
    velmora::Utils::loadEachFromSharedObject(
        store,
        [&](const std::string& name, Value&& value) {
            if (SESSION_ATTRIBUTES.count(name)) return;
            const Value initial = initialValue(name);
            if (!sameKind(value, initial)) {
                trouble("field \"" + name + "\" holds a " + kindName(value) + " where the game keeps a " +
                        kindName(initial) + "; it is not loaded and the game's initial value is used");
                skipped.push_back(name);
                return;
            }
            loaded.emplace_back(Value(name), LEVEL_LISTS.count(name) ? checkedLevelList(name, value) : std::move(value));
        },
        &skipped);
    if (engine) engine->setGameAttributes(std::move(loaded));
    for (const std::string& name : SESSION_ATTRIBUTES) velmora::Script::setGameAttribute(name, initialValue(name));
    for (const std::string& name : LEVEL_LISTS) {
        Value list = velmora::Script::getGameAttribute(name);
        velmora::Script::setGameAttribute(name, checkedLevelList(name, list.isList() ? list : Value::list()));
    }
    // Progress was lost either way: the player is told.
    storeDamaged = damaged || !skipped.empty();
}

bool StartupScene::takeDamagedStore() { return std::exchange(storeDamaged, false); }

void StartupScene::resetStatics() { storeDamaged = false; }

void StartupScene::init() {
    setGame("GamePlay", Value(false));
    loadProgress();
    shoutToScene("_customEvent_SoundClick");
    setGame("phase", Value(0));
    for (int i = 0; i < MUSIC_LAYERS; ++i)
        velmora::Script::loopSoundOnChannel(velmora::Script::getSound(FIRST_MUSIC + i), FIRST_MUSIC_CHANNEL + i);
    for (int i = 0; i < MUSIC_LAYERS; ++i) velmora::Script::setVolumeForChannel(0, FIRST_MUSIC_CHANNEL + i);
    // Only the base is heard outside a board: the upper layers loop from now
    // on, in step with it, but stay silent until a board's infection raises
    // them. Fading all four in here let the drums and arpeggio play over the
    // logo, to be cut the moment the title's sound manager took over.
    velmora::Script::fadeSoundOnChannel(FIRST_MUSIC_CHANNEL, 6, 50);
}

const velmora::ClassRecord& StartupScene::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<StartupScene>("StartupScene").base(SceneScript::record()).registerClass();
    return r;
}

}  // namespace game
