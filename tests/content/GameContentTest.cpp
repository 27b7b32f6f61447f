// The game holds together as a player meets it: what the game's code names
// exists in the content with the behaviours the code talks to; every scene is
// reached from the start-up scene and leads on; every next-scene reference is
// set; every scene has the sound manager and the layers its code names; the
// boards start their behaviours in the order the rules need; every text is
// there in English and French, within its length, in the fonts' characters;
// the level selection has one button per board.
//
// Each test keeps one commented list of the known gaps: items that fail only
// because a part of the game still being built is missing. A listed item
// that no longer fails fails the test too, so that the list shrinks.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "GameCodeIndex.h"
#include "content/ContentLoader.h"
#include "graphics/fonts/BitmapFont.h"
#include "platform/display/BitmapData.h"

#include <pugixml.hpp>
#include <regex>

namespace fs = std::filesystem;
using tools::ActorTypeDef;
using tools::BehaviorAttachment;
using tools::BehaviorDef;
using tools::ContentModel;
using tools::DataValue;
using tools::SceneDef;

namespace {

const fs::path kSourceRoot = PROJECT_SOURCE_ROOT;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const ContentModel& model() {
    static const ContentModel m = tools::ContentLoader::load(CONTENT_SOURCE_DIR);
    return m;
}

const gamecontent::GameCodeIndex& code() {
    static const gamecontent::GameCodeIndex index((kSourceRoot / "src/scripts").string());
    return index;
}

const BehaviorDef* behavior(int id) {
    for (const BehaviorDef& b : model().behaviors)
        if (b.id == id) return &b;
    return nullptr;
}

const BehaviorDef* behavior(const std::string& name) {
    for (const BehaviorDef& b : model().behaviors)
        if (b.name == name) return &b;
    return nullptr;
}

std::string classOf(const BehaviorDef& b) { return b.className.empty() ? b.name : b.className; }

const ActorTypeDef* actorType(int id) {
    for (const ActorTypeDef& t : model().actorTypes)
        if (t.id == id) return &t;
    return nullptr;
}

const SceneDef* scene(int id) {
    for (const SceneDef& s : model().scenes)
        if (s.id == id) return &s;
    return nullptr;
}

std::string sceneLabel(const SceneDef& s) { return std::to_string(s.id) + " (" + s.name + ")"; }

// The behaviour names an actor type carries: its behaviours and its event sheet.
std::set<std::string> behaviorsOf(const ActorTypeDef& t) {
    std::set<std::string> out;
    for (const BehaviorAttachment& a : t.behaviors)
        if (const BehaviorDef* b = behavior(a.behaviorID)) out.insert(b->name);
    if (t.eventSnippetID >= 0)
        if (const BehaviorDef* b = behavior(t.eventSnippetID)) out.insert(b->name);
    return out;
}

// The value an attachment gives an attribute (or the attribute's default),
// looked up through the more specific attachments first.
const DataValue* attributeValue(const BehaviorDef& def, const std::string& name,
                                std::initializer_list<const BehaviorAttachment*> attachments) {
    const tools::AttributeDef* attribute = nullptr;
    for (const tools::AttributeDef& a : def.attributes)
        if (a.name == name) attribute = &a;
    if (!attribute) return nullptr;
    for (const BehaviorAttachment* at : attachments) {
        if (!at) continue;
        for (const auto& [id, value] : at->values)
            if (id == attribute->id) return &value;
    }
    return attribute->defaultValue.kind == DataValue::Kind::Null ? nullptr : &attribute->defaultValue;
}

const BehaviorAttachment* attachmentOf(const std::vector<BehaviorAttachment>& list, int behaviorID) {
    for (const BehaviorAttachment& a : list)
        if (a.behaviorID == behaviorID) return &a;
    return nullptr;
}

int intOf(const DataValue& v) {
    if (v.kind == DataValue::Kind::Int) return v.i;
    if (v.kind == DataValue::Kind::Float) return static_cast<int>(v.f);
    return -1;
}

// One behaviour as it runs in a scene: its definition and its attachments
// from the most specific (a placed actor) to the least (the actor type).
struct Running {
    const BehaviorDef* def;
    const BehaviorAttachment* placed;
    const BehaviorAttachment* typeLevel;
    std::string where;
};

// What runs in a scene: the scene's behaviours and event sheet, the
// behaviours of its placed actors, and those of the actor types that the code
// of any of these creates (repeated until nothing new is created).
struct SceneContents {
    std::vector<Running> behaviors;
    std::set<int> actorTypes;
    std::set<std::string> classes;
};

SceneContents contentsOf(const SceneDef& s) {
    SceneContents out;
    auto addBehavior = [&](const BehaviorDef* def, const BehaviorAttachment* placed, const BehaviorAttachment* typeLevel,
                           const std::string& where) {
        if (!def) return;
        out.behaviors.push_back({def, placed, typeLevel, where});
        out.classes.insert(classOf(*def));
    };
    for (const BehaviorAttachment& a : s.behaviors) addBehavior(behavior(a.behaviorID), &a, nullptr, "the scene");
    if (s.eventSnippetID >= 0) addBehavior(behavior(s.eventSnippetID), nullptr, nullptr, "the scene");

    for (const tools::ActorInstanceDef& placed : s.actors) {
        const ActorTypeDef* t = actorType(placed.type);
        if (!t) continue;
        out.actorTypes.insert(t->id);
        const std::string where = "a placed actor of type " + std::to_string(t->id);
        std::set<int> seen;
        for (const BehaviorAttachment& a : placed.behaviors) {
            seen.insert(a.behaviorID);
            addBehavior(behavior(a.behaviorID), &a, attachmentOf(t->behaviors, a.behaviorID), where);
        }
        for (const BehaviorAttachment& a : t->behaviors)
            if (!seen.count(a.behaviorID)) addBehavior(behavior(a.behaviorID), nullptr, &a, where);
        if (t->eventSnippetID >= 0) addBehavior(behavior(t->eventSnippetID), nullptr, nullptr, where);
    }
    for (bool grew = true; grew;) {
        grew = false;
        const std::set<std::string> classes = out.classes;
        for (const std::string& c : classes) {
            const gamecontent::ClassCode* cc = code().find(c);
            if (!cc) continue;
            for (int id : cc->createdTypes) {
                const ActorTypeDef* t = actorType(id);
                if (!t || !out.actorTypes.insert(id).second) continue;
                grew = true;
                const std::string where = "an actor of type " + std::to_string(id) + " created by " + c;
                for (const BehaviorAttachment& a : t->behaviors) addBehavior(behavior(a.behaviorID), nullptr, &a, where);
                if (t->eventSnippetID >= 0) addBehavior(behavior(t->eventSnippetID), nullptr, nullptr, where);
            }
        }
    }
    return out;
}

// Scenes a scene leads to: the scene attributes of what runs in it and the
// scenes its code switches to.
std::set<int> exitsOf(const SceneDef& s) {
    std::set<int> out;
    const SceneContents contents = contentsOf(s);
    // A behaviour given its next scene by the data switches to a scene of its
    // code only when the data lacks one (the title, as a way out).
    std::set<std::string> dataDriven;
    for (const Running& r : contents.behaviors)
        for (const tools::AttributeDef& a : r.def->attributes)
            if (a.type == "scene") {
                dataDriven.insert(classOf(*r.def));
                if (const DataValue* v = attributeValue(*r.def, a.name, {r.placed, r.typeLevel}))
                    if (intOf(*v) >= 0) out.insert(intOf(*v));
            }
    for (const std::string& c : contents.classes)
        if (const gamecontent::ClassCode* cc = code().find(c); cc && !dataDriven.count(c))
            out.insert(cc->scenes.begin(), cc->scenes.end());
    return out;
}

int startupScene() {
    const auto config = nlohmann::json::parse(readFile(kSourceRoot / "src/engine/resources/config/game-config.json"));
    return config.at("initSceneID").get<int>();
}

// Compares what a check found with its known gaps: both the new faults and
// the gaps that no longer fail are reported.
void expectOnlyKnownGaps(const std::set<std::string>& found, const std::set<std::string>& knownGaps) {
    std::ostringstream unexpected, mended;
    for (const std::string& f : found)
        if (!knownGaps.count(f)) unexpected << "\n  " << f;
    for (const std::string& g : knownGaps)
        if (!found.count(g)) mended << "\n  " << g;
    EXPECT_TRUE(unexpected.str().empty()) << "faults:" << unexpected.str();
    EXPECT_TRUE(mended.str().empty()) << "no longer failing, remove from the known gaps:" << mended.str();
}

bool isBoard(const SceneDef& s) { return s.id >= 140 && s.id <= 176; }

}  // namespace

TEST(GameContent, TheCodeReadsAsExpected) {
    // The lexical reading of the code finds what it must, or the checks below check nothing.
    const gamecontent::ClassCode* panel = code().find("QuotePanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->createdTypes.count(537));
    EXPECT_TRUE(panel->layers.count("achievment"));
    EXPECT_TRUE(panel->typeMessages.count({537, "TextHelp_Code"}));
    EXPECT_TRUE(panel->behaviors.count("Achievment_Text")) << "a behaviour named by a string constant";
    const gamecontent::ClassCode* play = code().find("NewGameButton");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->scenes, (std::set<int>{7, 78}));
    const gamecontent::ClassCode* lists = code().find("HelpPageLists");
    ASSERT_NE(lists, nullptr);
    EXPECT_TRUE(lists->actorTypes.count(566) && lists->actorTypes.count(653));
    EXPECT_GT(code().allActorTypes().size(), 20u);
    EXPECT_TRUE(code().allScenes().count(124));
}

TEST(GameContent, EveryIdTheCodeNamesExistsWithTheBehavioursTheCodeTalksTo) {
    std::set<std::string> faults;
    for (const auto& [stem, c] : code().classes()) {
        for (int id : c.actorTypes)
            if (!actorType(id)) faults.insert(stem + " names actor type " + std::to_string(id) + ", which does not exist");
        for (int id : c.scenes)
            if (!scene(id)) faults.insert(stem + " switches to scene " + std::to_string(id) + ", which does not exist");
        for (const std::string& name : c.behaviors) {
            const BehaviorDef* b = behavior(name);
            if (!b) {
                faults.insert(stem + " talks to behaviour \"" + name + "\", which no content defines");
                continue;
            }
            // A scene behaviour is talked to on the running scene: some scene must carry it.
            if (c.sceneBehaviors.count(name)) {
                bool carried = false;
                for (const SceneDef& s : model().scenes)
                    for (const Running& r : contentsOf(s).behaviors) carried = carried || r.def == b;
                if (!carried) faults.insert(stem + " talks to scene behaviour \"" + name + "\", which no scene carries");
            }
        }
        for (const auto& [type, name] : c.typeMessages) {
            const ActorTypeDef* t = actorType(type);
            const BehaviorDef* b = behavior(name);
            if (!t || !b || b->type != "actor") continue;
            if (!behaviorsOf(*t).count(name))
                faults.insert(stem + " tells actor type " + std::to_string(type) + " \"" + name +
                              "\", which that type does not carry");
        }
    }
    const std::set<std::string> knownGaps = {};
    expectOnlyKnownGaps(faults, knownGaps);
}

TEST(GameContent, EverySceneIsReachedFromTheStartUpSceneAndLeadsOn) {
    const int start = startupScene();
    ASSERT_NE(scene(start), nullptr) << "the configuration's first scene " << start;
    std::map<int, std::set<int>> exits;
    for (const SceneDef& s : model().scenes) exits[s.id] = exitsOf(s);

    std::set<int> reached = {start};
    std::deque<int> todo = {start};
    while (!todo.empty()) {
        const int at = todo.front();
        todo.pop_front();
        for (int next : exits[at])
            if (scene(next) && reached.insert(next).second) todo.push_back(next);
    }
    std::set<std::string> faults;
    for (const SceneDef& s : model().scenes) {
        if (!reached.count(s.id)) faults.insert("scene " + sceneLabel(s) + " is never reached");
        bool leads = false;
        for (int next : exits[s.id]) leads = leads || (next != s.id && scene(next));
        if (!leads) faults.insert("scene " + sceneLabel(s) + " is a dead end");
    }
    const std::set<std::string> knownGaps = {};
    expectOnlyKnownGaps(faults, knownGaps);
}

TEST(GameContent, EveryNextSceneReferenceIsSetAndExists) {
    std::set<std::string> faults;
    for (const SceneDef& s : model().scenes) {
        for (const Running& r : contentsOf(s).behaviors) {
            if (!r.placed && r.where != "the scene") continue;  // type defaults only matter where they are used
            for (const tools::AttributeDef& a : r.def->attributes) {
                if (a.type != "scene") continue;
                const std::string what =
                    "scene " + sceneLabel(s) + ": " + r.where + ": " + r.def->name + " \"" + a.name + "\"";
                const DataValue* v = attributeValue(*r.def, a.name, {r.placed, r.typeLevel});
                if (!v || intOf(*v) < 0) {
                    // A cinematic that hands its end to the scene's own sheet needs no next scene.
                    const DataValue* special =
                        attributeValue(*r.def, "TriggerSpecialSceneEnding", {r.placed, r.typeLevel});
                    if (r.def->name == "Cine_Control" && special && special->b) continue;
                    faults.insert(what + " is not set");
                } else if (!scene(intOf(*v))) {
                    faults.insert(what + " names scene " + std::to_string(intOf(*v)) + ", which does not exist");
                } else if (intOf(*v) == s.id) {
                    faults.insert(what + " names the scene itself");
                }
            }
        }
    }
    expectOnlyKnownGaps(faults, {});
}

TEST(GameContent, EverySceneHasTheSoundManagerAndTheLayersItsCodeNames) {
    std::set<std::string> faults;
    for (const SceneDef& s : model().scenes) {
        std::set<std::string> layers;
        for (const tools::LayerDef& l : s.layers) layers.insert(l.name);
        const SceneContents contents = contentsOf(s);
        bool soundManager = false;
        for (const Running& r : contents.behaviors) {
            soundManager = soundManager || (r.def->name == "Sound_Manager" && r.where == "the scene");
            // The layer manager is given layer names by the data.
            if (r.def->name == "LayerManager")
                for (const char* attribute : {"sceneFade", "RandomFadingLayer"})
                    if (const DataValue* v = attributeValue(*r.def, attribute, {r.placed, r.typeLevel}))
                        if (!v->s.empty() && !layers.count(v->s))
                            faults.insert("scene " + sceneLabel(s) + " lacks the layer \"" + v->s + "\" of LayerManager \"" +
                                          attribute + "\"");
        }
        if (!soundManager) faults.insert("scene " + sceneLabel(s) + " has no Sound_Manager");
        for (const std::string& c : contents.classes) {
            const gamecontent::ClassCode* cc = code().find(c);
            if (!cc) continue;
            for (const std::string& layer : cc->layers)
                if (!layers.count(layer))
                    faults.insert("scene " + sceneLabel(s) + " lacks the layer \"" + layer + "\" named by " + c);
        }
    }
    // The intro character places the board's pieces on these layers only while a
    // board is played ("GamePlay"), which the doctor scene switches off, so the
    // doctor scene never looks them up.
    const std::set<std::string> knownGaps = {
        "scene 124 (Doctor) lacks the layer \"TILES\" named by BoardIntroCharacter",
        "scene 124 (Doctor) lacks the layer \"bulle\" named by BoardIntroCharacter",
        "scene 124 (Doctor) lacks the layer \"grille\" named by BoardIntroCharacter",
    };
    expectOnlyKnownGaps(faults, knownGaps);
}

TEST(GameContent, ClosingThemeScenesStartWithoutLevelMusic) {
    // The closing theme is a music of its own: under the level music the two
    // would play at once.
    int closing = 0;
    for (const SceneDef& s : model().scenes) {
        const SceneContents contents = contentsOf(s);
        if (!contents.classes.count("ClosingScene")) continue;
        ++closing;
        bool withoutMusic = false;
        for (const Running& r : contents.behaviors)
            if (r.def->name == "Sound_Manager" && r.where == "the scene")
                if (const DataValue* v = attributeValue(*r.def, "StartWithoutLevelMusic", {r.placed, r.typeLevel}))
                    withoutMusic = v->b;
        EXPECT_TRUE(withoutMusic) << "scene " << sceneLabel(s);
    }
    EXPECT_GT(closing, 0);
}

TEST(GameContent, BoardsStartSheetThenSoundManagerThenBoardBehaviours) {
    // The rules need "GamePlay" set by the board manager after the sheet cleared it,
    // and the sound manager's start to see the board's music choice.
    const std::vector<std::string> boardOrder = {"Sound_Manager", "Board_LevelManager", "Board_CardsShow",
                                                 "Board_CardsPlacement", "Board_CardSelection", "Board_Infection",
                                                 "Level_Number", "LunvekBoardVictory", "LayerManager"};
    int boards = 0;
    for (const SceneDef& s : model().scenes) {
        if (!isBoard(s)) continue;
        ++boards;
        SCOPED_TRACE("scene " + sceneLabel(s));
        std::vector<std::string> names;
        for (const BehaviorAttachment& a : s.behaviors)
            if (const BehaviorDef* b = behavior(a.behaviorID)) names.push_back(b->name);
        ASSERT_FALSE(names.empty());
        EXPECT_TRUE(names[0] == "SceneEvents_103" || names[0] == "SceneEvents_104" || names[0] == "SceneEvents_123")
            << "the board's sheet starts first, not " << names[0];
        EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()), boardOrder);
        // A sheet listed among the behaviours is not attached a second time as the event sheet.
        EXPECT_LT(s.eventSnippetID, 0);
    }
    EXPECT_EQ(boards, 37);
}

namespace {

// The language of an attribute name, and its name without the language:
// "Titre_EN" -> ("Titre", 0), "FR_Sketch_1_Text" -> ("Sketch_1_Text", 1).
std::pair<std::string, int> languageOf(const std::string& name) {
    static const std::vector<std::pair<std::string, int>> suffixes = {{"_EN", 0}, {"_En", 0}, {"_FR", 1}, {"_Fr", 1}};
    for (const auto& [suffix, lang] : suffixes)
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return {name.substr(0, name.size() - suffix.size()), lang};
    if (name.rfind("EN_", 0) == 0) return {name.substr(3), 0};
    if (name.rfind("FR_", 0) == 0) return {name.substr(3), 1};
    return {"", -1};
}

// The attribute pairs of a behaviour: English name -> French name.
std::vector<std::pair<std::string, std::string>> languagePairs(const BehaviorDef& def) {
    std::map<std::string, std::string> english, french;
    for (const tools::AttributeDef& a : def.attributes) {
        auto [stem, lang] = languageOf(a.name);
        if (lang == 0) english[stem] = a.name;
        if (lang == 1) french[stem] = a.name;
    }
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [stem, en] : english) {
        auto fr = french.find(stem);
        // "DateTexte" beside "DateText": one spelling slip in the attribute names.
        if (fr == french.end() && !stem.empty() && stem.back() == 'e') fr = french.find(stem.substr(0, stem.size() - 1));
        out.emplace_back(en, fr == french.end() ? "" : fr->second);
    }
    return out;
}

// Shown length budgets (an escape counts as one character) of the board texts.
const std::map<std::string, std::size_t> kBudgets = {
    {"Titre", 22}, {"IntroText", 82}, {"Bubble1", 52}, {"Bubble2", 52}};

}  // namespace

TEST(GameContent, EveryTextIsThereInEnglishAndFrenchWithinItsBudgetAndItsFont) {
    const std::set<char32_t> charset(model().charset.begin(), model().charset.end());
    std::set<std::string> faults;
    auto checkText = [&](const std::string& where, const std::string& stored) {
        const std::u32string chars = tools::ContentLoader::decodeText(stored);
        for (char32_t c : chars)
            if (!charset.count(c)) {
                std::ostringstream hex;
                hex << std::hex << unsigned(c);
                faults.insert(where + ": U+" + hex.str() + " is not in the fonts");
            }
        return chars.size();
    };
    auto checkPair = [&](const std::string& where, const std::string& stem, const std::string& en, const std::string& fr) {
        if (en.empty() != fr.empty()) faults.insert(where + ": " + (en.empty() ? "English" : "French") + " is missing");
        const std::size_t enLength = checkText(where + " (English)", en), frLength = checkText(where + " (French)", fr);
        if (auto budget = kBudgets.find(stem); budget != kBudgets.end())
            for (auto [lang, length] : {std::pair{"English", enLength}, std::pair{"French", frLength}})
                if (length > budget->second)
                    faults.insert(where + ": the " + lang + " text has " + std::to_string(length) + " characters, more than " +
                                  std::to_string(budget->second));
    };

    auto checkAttachment = [&](const std::string& where, const BehaviorDef& def, const BehaviorAttachment* placed,
                               const BehaviorAttachment* typeLevel) {
        for (const auto& [enName, frName] : languagePairs(def)) {
            const std::string what = where + ": " + def.name + " \"" + enName + "\"";
            if (frName.empty()) {
                faults.insert(what + " has no French attribute");
                continue;
            }
            const DataValue* en = attributeValue(def, enName, {placed, typeLevel});
            const DataValue* fr = attributeValue(def, frName, {placed, typeLevel});
            const std::string stem = languageOf(enName).first;
            const bool list = (en && en->kind == DataValue::Kind::List) || (fr && fr->kind == DataValue::Kind::List);
            if (!list) {
                const std::string e = en ? en->s : "", f = fr ? fr->s : "";
                if (e.empty() && f.empty()) continue;  // an unused pair (the behaviour's default)
                checkPair(what, stem, e, f);
                continue;
            }
            const std::size_t enCount = en ? en->items.size() : 0, frCount = fr ? fr->items.size() : 0;
            if (enCount != frCount)
                faults.insert(what + ": " + std::to_string(enCount) + " English entries, " + std::to_string(frCount) +
                              " French");
            for (std::size_t i = 0; i < std::min(enCount, frCount); ++i)
                checkPair(what + " entry " + std::to_string(i), stem, en->items[i].s, fr->items[i].s);
        }
    };

    for (const SceneDef& s : model().scenes)
        for (const Running& r : contentsOf(s).behaviors)
            if (r.placed || r.where == "the scene")
                checkAttachment("scene " + sceneLabel(s) + ": " + r.where, *r.def, r.placed, r.typeLevel);
    for (const ActorTypeDef& t : model().actorTypes)
        for (const BehaviorAttachment& a : t.behaviors)
            if (const BehaviorDef* def = behavior(a.behaviorID))
                checkAttachment("actor type " + std::to_string(t.id), *def, nullptr, &a);
    const std::set<std::string> knownGaps = {};
    expectOnlyKnownGaps(faults, knownGaps);
}

TEST(GameContent, TheLevelSelectionHasOneButtonPerBoardLeadingToItsBoard) {
    const SceneDef* levels = nullptr;
    for (int id : code().allScenes())
        if (const SceneDef* s = scene(id); s && s->name == "Levels") levels = s;
    ASSERT_NE(levels, nullptr) << "the code switches to the level selection";
    const BehaviorDef* button = behavior("SelectionLevel");
    ASSERT_NE(button, nullptr);
    std::map<int, int> seen;
    for (const tools::ActorInstanceDef& placed : levels->actors) {
        const ActorTypeDef* t = actorType(placed.type);
        const BehaviorAttachment* own = attachmentOf(placed.behaviors, button->id);
        const BehaviorAttachment* typeLevel = t ? attachmentOf(t->behaviors, button->id) : nullptr;
        if (!own && !typeLevel) continue;
        const DataValue* level = attributeValue(*button, "level", {own, typeLevel});
        const DataValue* target = attributeValue(*button, "SCENE", {own, typeLevel});
        ASSERT_TRUE(level && target) << "a level button at (" << placed.x << ", " << placed.y << ")";
        const int n = intOf(*level);
        ++seen[n];
        EXPECT_EQ(intOf(*target), 140 + n) << "level " << n;
        const SceneDef* board = scene(intOf(*target));
        ASSERT_NE(board, nullptr) << "level " << n;
        // The board knows its own level.
        for (const BehaviorAttachment& a : board->behaviors)
            if (const BehaviorDef* b = behavior(a.behaviorID); b && b->name == "Level_Number")
                if (const DataValue* v = attributeValue(*b, "Level to unlock", {&a})) {
                    EXPECT_EQ(intOf(*v), n) << "board " << sceneLabel(*board);
                }
    }
    for (int n = 0; n <= 36; ++n) EXPECT_EQ(seen[n], 1) << "buttons for level " << n;
    EXPECT_EQ(seen.size(), 37u);
}

namespace {

// A number the caption behaviour's code gives a name ("FONT = 439").
int captionConstant(const std::string& name) {
    const std::string header = readFile(kSourceRoot / "src/scripts/common/CaptionText.h");
    std::smatch m;
    if (!std::regex_search(header, m, std::regex("\\b" + name + "\\s*=\\s*(\\d+)"))) return -1;
    return std::stoi(m[1].str());
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

TEST(GameContent, EveryWordOfACaptionFitsTheCaptionWidth) {
    // A caption wraps at a fixed width, and a word wider than the width alone
    // is left out of the caption: every word must fit.
    const int fontID = captionConstant("FONT"), width = captionConstant("WRAP_WIDTH");
    ASSERT_GT(fontID, 0);
    ASSERT_GT(width, 0);
    const fs::path fnt = fs::path(CONTENT_BUILD_DIR) / ("assets/graphics/1x/font-" + std::to_string(fontID) + ".fnt");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(fnt.c_str())) << fnt;
    auto image = platform::display::BitmapData::loadPNG(
        (fs::path(CONTENT_BUILD_DIR) / ("assets/graphics/1x/font-" + std::to_string(fontID) + ".png")).string());
    ASSERT_TRUE(image) << fnt;
    velmora::BitmapFont font;
    font.loadAngelCode(image, doc);

    // The captions the game hands to the caption behaviour: the cinematics' and the boards' intros.
    const std::map<std::string, std::vector<std::string>> captions = {
        {"Cine_Control", {"TextSequence_En", "TextSequence_Fr"}},
        {"Board_LevelManager", {"IntroText_En", "IntroText_FR"}}};
    std::set<std::string> faults;
    int checked = 0;
    for (const SceneDef& s : model().scenes)
        for (const Running& r : contentsOf(s).behaviors) {
            auto names = captions.find(r.def->name);
            if (names == captions.end() || r.where != "the scene") continue;
            for (const std::string& attribute : names->second) {
                const DataValue* v = attributeValue(*r.def, attribute, {r.placed, r.typeLevel});
                if (!v) continue;
                std::vector<std::string> texts;
                if (v->kind == DataValue::Kind::List)
                    for (const DataValue& item : v->items) texts.push_back(item.s);
                else
                    texts.push_back(v->s);
                for (const std::string& text : texts)
                    for (const std::string& word : words(text)) {
                        ++checked;
                        if (font.getTextWidth(word + " ") > width)
                            faults.insert("scene " + sceneLabel(s) + ": " + r.def->name + " \"" + attribute + "\": \"" + word +
                                          "\" is wider than " + std::to_string(width) + " pixels");
                    }
            }
        }
    EXPECT_GT(checked, 100);
    const std::set<std::string> knownGaps = {};
    expectOnlyKnownGaps(faults, knownGaps);
}
