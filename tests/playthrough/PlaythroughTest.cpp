// The whole game played as a player meets it, on the headless backend with a
// fresh store: start-up, title, a new game, the intro cinematic, every board
// with its title cards and help pages, the doctor, the closing quote, the
// level selection with its quote panel and share button, About, and a new
// game over the saved progress. The player clicks through the window's
// pointer path only and plays each board from what it has seen face up.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "scripts/board/BoardPlayer.h"
#include "scripts/common/GameTools.h"
#include "scripts/infection/InfectionBoard.h"
#include "scripts/quotes/ShareText.h"
#include "support/GameDriver.h"
#include "support/OpenedAddresses.h"

#ifndef VELMORA_SOURCE_TREE
#error "VELMORA_SOURCE_TREE names the source tree that holds the level design"
#endif

namespace velmora::testing {
namespace {

using nlohmann::json;

constexpr int INTRO = 2, TITLE = 3, STARTUP = 4, QUOTE_SCENE = 5, LEVELS = 6, RESET = 7, NEW_GAME = 78;
constexpr int DOCTOR = 124, ABOUT = 126, FIRST_BOARD = 140, LEVEL_COUNT = 37;
constexpr int FIRST_TITLE_CARD = 301, LAST_TITLE_CARD = 306;

constexpr int NEW_GAME_BUTTON = 108, QUOTES_BUTTON = 114, LEVELS_BUTTON = 120, HOME_BUTTON = 123;
constexpr int BACK_BUTTON = 267, FRENCH_FLAG = 437, LEVEL_BUTTON = 470, END_BUTTON = 163, RETRY = 161;
constexpr int ABOUT_BUTTON = 617, RECOVERY_OFFER = 660, PANEL = 720, BANNER = 722, CLOSING = 771;
constexpr int CAPTION = 219, TEXT_ACTOR = 537;

bool isBoard(int scene) { return scene >= FIRST_BOARD && scene < FIRST_BOARD + LEVEL_COUNT; }
bool isTitleCard(int scene) { return scene >= FIRST_TITLE_CARD && scene <= LAST_TITLE_CARD; }

// Every scene of the game.
std::set<int> everyScene() {
    std::set<int> out = {INTRO, TITLE, STARTUP, QUOTE_SCENE, LEVELS, RESET, NEW_GAME, DOCTOR, ABOUT};
    for (int i = 0; i < LEVEL_COUNT; ++i) out.insert(FIRST_BOARD + i);
    for (int s = FIRST_TITLE_CARD; s <= LAST_TITLE_CARD; ++s) out.insert(s);
    return out;
}

// The level design: the texts each board and title card shows, in both languages.
const json& design() {
    static const json d = [] {
        std::ifstream in(std::string(VELMORA_SOURCE_TREE) + "/content/levels.json");
        return json::parse(in);
    }();
    return d;
}

// Trace lines that tell of a fault anywhere in the game.
bool faultLine(const std::string& text) {
    for (const char* part : {"Error", "Could not", "does not exist", "Assuming top layer", "Non-Existent Behavior",
                             "Cannot add listener", "refused"})
        if (text.find(part) != std::string::npos) return true;
    return false;
}

// A game value and a stored JSON value hold the same thing (numbers by value).
bool same(const Value& v, const json& j) {
    if (v.isNumber()) return j.is_number() && v.toFloat() == j.get<double>();
    if (v.isBool()) return j.is_boolean() && v.toBool() == j.get<bool>();
    if (v.isString()) return j.is_string() && v.asString() == j.get<std::string>();
    if (v.isNull()) return j.is_null();
    if (v.isList()) {
        const auto& list = *v.asList();
        if (!j.is_array() || j.size() != list.size()) return false;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!same(list[i], j[i])) return false;
        return true;
    }
    return false;
}

std::string labelOf(Actor* a) { return game::liveActor(a) && a->label ? a->label->get_text() : std::string(); }

// The texts the captions and text actors show now.
std::vector<std::string> shownTexts() {
    std::vector<std::string> out;
    for (int type : {CAPTION, TEXT_ACTOR})
        for (Actor* a : game::liveActorsOfType(type)) out.push_back(labelOf(a));
    return out;
}

std::vector<double> numbersIn(const Value& list) {
    std::vector<double> out;
    if (list.isList())
        for (const Value& v : *list.asList()) out.push_back(v.toFloat());
    return out;
}

// A player of the built game: it watches every frame for scene starts and
// trace lines, and acts through the pointer only.
class Player {
public:
    explicit Player(int language, GameDriver::Options options = {}) : language_(language), game(std::move(options)) {
        game.onFrame([this] { watch(); });
        watch();
    }
    ~Player() { game.onFrame({}); }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    const char* lang() const { return language_ == 1 ? "FR" : "EN"; }
    // The level design's text of a board in the player's language.
    std::string boardText(int level, const char* english, const char* french) const {
        const json& manager = design()["levels"][level]["Board_LevelManager"];
        return manager.value(language_ == 1 ? french : english, std::string());
    }

    int scene() const { return game.sceneID(); }
    bool settled() const { return !Script::isTransitioning(); }

    // Waits until another scene than `from` runs and no transition is under way.
    int nextScene(int from, int maxMs = 15000) {
        game.waitUntil([&] { return scene() != from && settled(); }, maxMs);
        return scene();
    }

    // Clicks the last live actor of a type once it is there; false when it never comes.
    bool clickType(int type, int maxMs = 3000) {
        if (!game.waitUntil([&] { return game.actorOfType(type) != nullptr; }, maxMs)) return false;
        return game.click(game.actorOfType(type));
    }

    bool shows(const std::string& text, int maxMs = 3000) {
        return game.waitUntil(
            [&] {
                auto all = shownTexts();
                return std::find(all.begin(), all.end(), text) != all.end();
            },
            maxMs);
    }
    bool showsPart(const std::string& part, int maxMs = 3000) {
        return game.waitUntil(
            [&] {
                for (const std::string& t : shownTexts())
                    if (t.find(part) != std::string::npos) return true;
                return false;
            },
            maxMs);
    }

    // A cinematic: each caption in the player's language, one OK per caption,
    // until the scene `next` runs.
    void throughCinematic(int next, int maxMs = 90000) {
        const int cinematic = scene();
        Script script;
        Value sequence = script.getValueForScene("Cine_Control", language_ == 1 ? "_TextSequenceFr" : "_TextSequence_En");
        std::vector<std::string> expected;
        if (sequence.isList())
            for (const Value& v : *sequence.asList()) expected.push_back(game::text(v));
        std::vector<std::string> seen;
        const std::int64_t start = game.nowMs();
        while (scene() == cinematic && game.nowMs() - start < maxMs) {
            Actor* ok = game.actorOfType(OK_BUTTON);
            if (!ok || !settled()) {
                game.runFor(100);
                continue;
            }
            // The caption shows its text a little after the OK appears.
            game.waitUntil(
                [&] {
                    const std::string t = labelOf(game.actorOfType(CAPTION));
                    return std::find(expected.begin(), expected.end(), t) != expected.end();
                },
                2000);
            const std::string t = labelOf(game.actorOfType(CAPTION));
            if (seen.empty() || seen.back() != t) seen.push_back(t);
            game.click(ok);
            game.runFor(700);
        }
        EXPECT_EQ(seen, expected) << "the captions of scene " << cinematic;
        EXPECT_TRUE(game.waitForScene(next, maxMs)) << "scene " << cinematic << " should lead to " << next;
    }

    // A title card: its texts in the player's language, then the board it names.
    void throughTitleCard() {
        const int card = scene();
        for (const json& c : design()["title_cards"]) {
            if (c["scene"] != card) continue;
            const std::string title = c[language_ == 1 ? "TitleText_FR" : "TitleText_EN"];
            const std::string chapter = c[language_ == 1 ? "DateText_FR" : "DateTexte_EN"];
            EXPECT_TRUE(shows(title, 2000)) << "title card " << card << " should show \"" << title << "\"";
            EXPECT_TRUE(shows(chapter, 2000)) << "title card " << card << " should show \"" << chapter << "\"";
            EXPECT_TRUE(game.waitForScene(c["NextScene"].get<int>(), 8000)) << "title card " << card;
            return;
        }
        ADD_FAILURE() << "no title card " << card << " in the level design";
    }

    // Plays the running board to a victory with at least a bronze medal
    // (pressing retry after a loss) and presses the end-of-level button.
    void playBoard() {
        const int board = scene();
        const int level = board - FIRST_BOARD;
        SCOPED_TRACE("level " + std::to_string(level));
        for (int attempt = 1; attempt <= 5; ++attempt) {
            // The board players count the ends heard since the last clear: this board's only.
            forget();
            const std::string intro = boardText(level, "IntroText_En", "IntroText_FR");
            // The level's intro, followed on a board that shows no card (or the
            // home cards alone) by the note that says so.
            EXPECT_TRUE(showsPart(intro)) << "the intro of level " << level << " should read \"" << intro << "\"";
            Memory memory;
            if (!watchTheShow(game, memory)) {
                ADD_FAILURE() << "the intro of level " << level << " could not be confirmed";
                return;
            }
            playFromMemory(memory);
            if (!game.waitUntil([&] { return ended(game); }, 60000)) {
                ADD_FAILURE() << "level " << level << " never ended";
                return;
            }
            const bool won = game.shoutCount("_customEvent_Victory") == 1 && game.shoutCount("_customEvent_Looser") == 0;
            EXPECT_EQ(game.shoutCount("_customEvent_Victory") + game.shoutCount("_customEvent_Looser"), 1)
                << "one end of level " << level;
            game.runFor(1500);  // the end sequence, the medal and the save
            const auto medals = numbersIn(game.attribute("MedalsPerLevel"));
            const bool medal = std::size_t(level) < medals.size() && medals[std::size_t(level)] >= 1;
            if (won && medal) {
                const std::string title = boardText(level, "Titre_EN", "Titre_FR");
                EXPECT_TRUE(showsPart(title)) << "the end of level " << level << " should name \"" << title << "\"";
                // A gold medal's banner passes over the button first.
                game.waitUntil([&] { return game.actorOfType(BANNER) == nullptr; }, 8000);
                game.waitUntil([&] {
                    Actor* end = game.actorOfType(END_BUTTON);
                    return end && end->getAnimation() == "vert";
                }, 3000);
                EXPECT_TRUE(clickType(END_BUTTON)) << "level " << level;
                nextScene(board);
                return;
            }
            ++retries;
            // Another try from the board's intro.
            game.waitUntil([&] { return !game::gameFlag("HelpShown"); }, 5000);
            EXPECT_TRUE(clickType(RETRY)) << "level " << level;
            if (!game.waitUntil([&] { return settled() && scene() == board && game.actorOfType(OK_BUTTON); }, 8000)) {
                ADD_FAILURE() << "the retry of level " << level << " did not restart it";
                return;
            }
        }
        ADD_FAILURE() << "level " << level << " was not won in five tries";
    }

    // Start-up to the doctor: the title, a new game, the cinematics, every board.
    void campaign() {
        ASSERT_TRUE(game.waitForScene(TITLE, 10000));
        game.runFor(300);
        if (language_ == 1) {
            ASSERT_TRUE(clickType(FRENCH_FLAG));
        }
        EXPECT_EQ(game::gameNum("Langage"), language_);
        ASSERT_TRUE(clickType(NEW_GAME_BUTTON));
        ASSERT_TRUE(game.waitForScene(NEW_GAME, 5000));
        throughCinematic(INTRO);
        throughCinematic(FIRST_BOARD);
        std::vector<int> boards;
        while (isBoard(scene()) || isTitleCard(scene())) {
            if (isTitleCard(scene())) {
                throughTitleCard();
                continue;
            }
            boards.push_back(scene() - FIRST_BOARD);
            const int before = scene();
            playBoard();
            if (::testing::Test::HasFatalFailure() || scene() == before) break;
        }
        std::vector<int> all(LEVEL_COUNT);
        for (int i = 0; i < LEVEL_COUNT; ++i) all[std::size_t(i)] = i;
        EXPECT_EQ(boards, all) << "every board once, in order";
        ASSERT_EQ(scene(), DOCTOR);
    }

    // The doctor's cinematic, then the quote scene as first reached, with the closing banner.
    void ending() {
        throughCinematic(QUOTE_SCENE);
        ASSERT_EQ(scene(), QUOTE_SCENE);
        EXPECT_EQ(game::gameNum("LevelNumber"), 37);
        EXPECT_TRUE(game::gameFlag("DisplayedLastAchievment"));
        const auto medals = numbersIn(game.attribute("MedalsPerLevel"));
        ASSERT_EQ(medals.size(), std::size_t(LEVEL_COUNT));
        for (int i = 0; i < LEVEL_COUNT; ++i) EXPECT_GE(medals[std::size_t(i)], 1) << "medal of level " << i;
        const json store = json::parse(game.storeText());
        for (const char* name : {"Langage", "LevelNumber", "MedalsPerLevel", "ScorePerLevel", "MaxHelpV", "MaxHelpR",
                                 "DisplayedLastAchievment"}) {
            ASSERT_TRUE(store.contains(name)) << name;
            EXPECT_TRUE(same(game.attribute(name), store[name])) << name << ": the store holds " << store[name];
        }
        for (const auto& [name, value] : store.items())
            EXPECT_TRUE(same(game.attribute(name), value)) << name << ": the store holds " << value;

        ASSERT_TRUE(game.waitUntil([&] { return game.actorOfType(BANNER) != nullptr; }, 2000));
        Actor* banner = game.actorOfType(BANNER);
        const std::string closing = game::text(game::say(banner, "Achievment_Text", "_customBlock_GetTitle", {Value(37.0)}));
        EXPECT_TRUE(shows(closing, 1000)) << "the banner should announce \"" << closing << "\"";
        game.runFor(500);
        ASSERT_TRUE(game.click(banner));
        ASSERT_TRUE(game.waitForScene(LEVELS, 5000));
    }

    // The level selection: a gold level's quote on hover, its share button,
    // the closing-scene button's quote on hover; then home.
    void levelSelection() {
        game.runFor(500);
        Actor* panel = game.actorOfType(PANEL);
        ASSERT_TRUE(panel);
        const auto medals = numbersIn(game.attribute("MedalsPerLevel"));
        Actor* gold = nullptr;
        double goldLevel = -1;
        for (Actor* b : game.actorsOfType(LEVEL_BUTTON)) {
            const double level = game::num(game::getValue(b, "SelectionLevel", "_level"));
            if (level >= 1 && level < medals.size() && medals[std::size_t(level)] == 3 && (!gold || level < goldLevel))
                gold = b, goldLevel = level;
        }
        ASSERT_TRUE(gold) << "no level was won with gold";
        Actor* title = game::liveActor(game::getValue(panel, "ActorEvents_720", "_ActorTitle"));
        Actor* share = game::liveActor(game::getValue(panel, "ActorEvents_720", "_ShareFacebook"));
        ASSERT_TRUE(title && share);
        const Value titles = game::getValue(share, "Achievment_Text", std::string("Title_") + lang());
        auto inTable = [&](const std::string& t) {
            return titles.isList() && std::any_of(titles.asList()->begin(), titles.asList()->end(),
                                                  [&](const Value& v) { return game::text(v) == t; });
        };

        game.moveTo(gold->getXCenter(), gold->getYCenter());
        ASSERT_TRUE(game.waitUntil([&] { return panel->alpha() == 1.0 && !labelOf(title).empty(); }, 2000))
            << "hovering gold level " << goldLevel << " should show its quote";
        const std::string quote = labelOf(title);
        EXPECT_EQ(quote, game::text(game::say(share, "Achievment_Text", "_customBlock_GetTitle", {Value(goldLevel)})));
        EXPECT_TRUE(inTable(quote)) << "\"" << quote << "\" is not a title in " << lang();

        // Onto the panel (it holds while the pointer is on it), then its share button.
        game.moveTo(panel->getXCenter(), panel->getYCenter());
        game.runFor(100);
        {
            ASSERT_TRUE(opened.urls.empty()) << "an address was opened before the share button: " << opened.urls[0];
            ASSERT_TRUE(game.click(share));
            ASSERT_EQ(opened.urls.size(), 1u);
            // The game has no address of its own: the share carries no empty one.
            const std::string prefix = "https://www.facebook.com/sharer/sharer.php?quote=";
            ASSERT_EQ(opened.urls[0].compare(0, prefix.size(), prefix), 0) << opened.urls[0];
            const std::string text = percentDecode(opened.urls[0].substr(prefix.size()));
            const int score = static_cast<int>(numbersIn(game.attribute("ScorePerLevel"))[std::size_t(goldLevel)]);
            EXPECT_EQ(text.rfind("lvl " + std::to_string(int(goldLevel)) + " - " + std::to_string(score) + "pt - ", 0), 0u)
                << text;
            // The shared text spells the title in the screen's capitals (accented
            // letters too, as an upper-case label shows them).
            const std::string shouted = Label::upperCase(game::decodeEscapes(quote));
            EXPECT_NE(text.find("\"" + shouted + "\""), std::string::npos) << text;
        }
        game.moveTo(20, 470);
        game.runFor(300);

        // The closing-scene button shows the closing quote.
        Actor* closing = game.actorOfType(CLOSING);
        ASSERT_TRUE(closing && closing->drawsImage());
        game.moveTo(closing->getXCenter(), closing->getYCenter());
        ASSERT_TRUE(game.waitUntil([&] { return panel->alpha() == 1.0 && !labelOf(title).empty(); }, 2000));
        EXPECT_EQ(labelOf(title), game::text(game::say(share, "Achievment_Text", "_customBlock_GetTitle", {Value(37.0)})));
        EXPECT_TRUE(inTable(labelOf(title)));
        game.moveTo(20, 470);
        game.runFor(300);

        ASSERT_TRUE(clickType(HOME_BUTTON));
        ASSERT_TRUE(game.waitForScene(TITLE, 5000));
    }

    // Title -> quote scene -> About -> title; then a new game over the
    // progress: Back first, then OK, which clears the progress.
    void aboutAndReset() {
        game.runFor(300);
        ASSERT_TRUE(clickType(QUOTES_BUTTON));
        ASSERT_TRUE(game.waitForScene(QUOTE_SCENE, 5000));
        game.runFor(300);
        EXPECT_EQ(game.actorOfType(BANNER), nullptr) << "the closing quote is announced once";
        ASSERT_TRUE(clickType(ABOUT_BUTTON));
        ASSERT_TRUE(game.waitForScene(ABOUT, 5000));
        throughCinematic(TITLE);
        game.runFor(300);

        ASSERT_TRUE(clickType(NEW_GAME_BUTTON));
        ASSERT_TRUE(game.waitForScene(RESET, 5000));
        game.runFor(300);
        ASSERT_TRUE(clickType(BACK_BUTTON));
        ASSERT_TRUE(game.waitForScene(TITLE, 5000));
        EXPECT_EQ(game::gameNum("LevelNumber"), 37) << "Back keeps the progress";
        game.runFor(300);
        ASSERT_TRUE(clickType(NEW_GAME_BUTTON));
        ASSERT_TRUE(game.waitForScene(RESET, 5000));
        game.runFor(300);
        ASSERT_TRUE(clickType(OK_BUTTON));
        ASSERT_TRUE(game.waitForScene(NEW_GAME, 5000));

        const json store = json::parse(game.storeText());
        EXPECT_EQ(store["LevelNumber"], 0);
        EXPECT_EQ(store["Langage"], language_);
        EXPECT_EQ(store["MaxHelpV"], -1);
        EXPECT_EQ(store["MaxHelpR"], -1);
        EXPECT_EQ(store["DisplayedLastAchievment"], false);
        for (const char* list : {"MedalsPerLevel", "ScorePerLevel"}) {
            ASSERT_TRUE(store[list].is_array()) << list;
            EXPECT_EQ(store[list].size(), std::size_t(LEVEL_COUNT)) << list;
            for (const json& v : store[list]) EXPECT_EQ(v, 0) << list;
        }
    }

    // The browser: the addresses the run opened.
    OpenedAddresses opened;
    // What went wrong on the way (trace lines, HelpShown at a scene start).
    std::vector<std::string> faults;
    std::set<int> visited;
    int retries = 0;

private:
    void watch() {
        const int now = game.sceneID();
        if (now != lastScene_) {
            lastScene_ = now;
            visited.insert(now);
            if (game::gameFlag("HelpShown")) faults.push_back("HelpShown at the start of scene " + std::to_string(now));
        }
        const auto& lines = game.traces().lines;
        if (traceSeen_ > lines.size()) traceSeen_ = 0;
        for (; traceSeen_ < lines.size(); ++traceSeen_)
            if (faultLine(lines[traceSeen_].text))
                faults.push_back("scene " + std::to_string(now) + ": " + lines[traceSeen_].text);
    }

    // Reads the trace lines so far, then forgets them and the shouts.
    void forget() {
        watch();
        game.clear();
        traceSeen_ = 0;
    }

    static bool clickable(Actor* c) {
        return cardStatus(c) == FACE_DOWN && game::flag(game::say(c, "Card_Infection", "_customBlock_IsUninfected"));
    }

    // A pair known from what was seen face up: both cards clickable, with as
    // many infected neighbours as may be (their healing).
    static std::pair<Actor*, Actor*> knownPair(const Memory& memory, const std::vector<Actor*>& cards) {
        std::pair<Actor*, Actor*> best{nullptr, nullptr};
        int bestScore = -1;
        auto infectedAround = [](Actor* c) {
            int n = 0;
            for (Actor* x : InfectionBoard::neighboursOf(c))
                if (x && cardStatus(x) != MATCHED && InfectionBoard::infected(x)) ++n;
            return n;
        };
        for (std::size_t i = 0; i < cards.size(); ++i)
            for (std::size_t j = i + 1; j < cards.size(); ++j) {
                const int a = memory.of(cards[i]);
                if (a == -1 || a != memory.of(cards[j])) continue;
                const int score = infectedAround(cards[i]) + infectedAround(cards[j]);
                if (score > bestScore) best = {cards[i], cards[j]}, bestScore = score;
            }
        return best;
    }

    // Plays pairs from memory; an unknown card is turned to learn it, then its
    // twin when known, else another unknown card.
    void playFromMemory(Memory& memory) {
        int idle = 0;
        for (int guard = 0; guard < 600 && !ended(game); ++guard) {
            if (!game.waitUntil([&] { return ended(game) || cardsOpen(); }, 15000)) {
                ADD_FAILURE() << "the board stopped taking clicks";
                return;
            }
            if (ended(game)) return;
            memory.look();
            std::vector<Actor*> cards;
            for (Actor* c : cardsOnBoard())
                if (clickable(c)) cards.push_back(c);
            auto [a, b] = knownPair(memory, cards);
            if (!a) {
                auto unknown = std::find_if(cards.begin(), cards.end(), [&](Actor* c) { return memory.of(c) == -1; });
                if (unknown == cards.end() && idle < 30) {
                    // Every clickable card is known without its twin: the infection moves on meanwhile.
                    ++idle;
                    game.runFor(100);
                    continue;
                }
                a = unknown != cards.end() ? *unknown : (cards.empty() ? nullptr : cards.front());
                if (!a) {
                    game.runFor(100);
                    continue;
                }
                turn(game, a, &memory);
                if (ended(game)) return;
                std::vector<Actor*> rest;
                for (Actor* c : cardsOnBoard())
                    if (c != a && clickable(c)) rest.push_back(c);
                for (Actor* c : rest)
                    if (memory.of(c) != -1 && memory.of(c) == memory.of(a)) b = c;
                if (!b)
                    for (Actor* c : rest)
                        if (memory.of(c) == -1) b = c;
                if (!b && !rest.empty()) b = rest.front();
                if (b) turn(game, b, &memory);
            } else {
                turn(game, a, &memory);
                turn(game, b, &memory);
            }
            idle = 0;
            dismissBubbles(game);
        }
    }

    int language_;
    int lastScene_ = -2;
    std::size_t traceSeen_ = 0;

public:
    GameDriver game;
};

std::string listed(const std::vector<std::string>& lines) {
    std::ostringstream out;
    for (std::size_t i = 0; i < lines.size() && i < 40; ++i) out << "\n  " << lines[i];
    if (lines.size() > 40) out << "\n  ... and " << lines.size() - 40 << " more";
    return out.str();
}

class PlaythroughTest : public ::testing::TestWithParam<int> {};

TEST_P(PlaythroughTest, FromAFreshStoreToTheEndAndANewGame) {
    Player player(GetParam());
    player.campaign();
    if (!HasFatalFailure()) player.ending();
    if (!HasFatalFailure()) player.levelSelection();
    if (!HasFatalFailure()) player.aboutAndReset();
    EXPECT_EQ(player.visited, everyScene());
    EXPECT_EQ(player.opened.urls.size(), 1u) << "the share button opens the one address of the run";
    EXPECT_TRUE(player.faults.empty()) << listed(player.faults);
    RecordProperty("retries", player.retries);
    RecordProperty("game_seconds", static_cast<int>(player.game.nowMs() / 1000));
}

INSTANTIATE_TEST_SUITE_P(Languages, PlaythroughTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 1 ? "French" : "English"; });

// A fresh store: the recovery offer, then level 10 opens with levels 0 to 9 gold.
TEST(PlaythroughRecoveryTest, TheRecoveryOfferOpensLevel10WithGoldBeforeIt) {
    Player player(0);
    ASSERT_TRUE(player.game.waitForScene(TITLE, 10000));
    player.game.runFor(300);
    ASSERT_TRUE(player.clickType(LEVELS_BUTTON));
    ASSERT_TRUE(player.game.waitForScene(LEVELS, 5000));
    player.game.runFor(300);
    ASSERT_TRUE(player.clickType(RECOVERY_OFFER));
    // The offer explains itself on a help page; the player closes it.
    ASSERT_TRUE(player.game.waitUntil([&] { return player.game.actorOfType(HELP_CLOSE) != nullptr; }, 3000));
    player.game.runFor(1000);  // the page slides in
    ASSERT_TRUE(player.clickType(HELP_CLOSE));
    ASSERT_TRUE(player.game.waitUntil([&] { return !game::gameFlag("HelpShown"); }, 3000));
    player.game.runFor(300);
    Actor* ten = nullptr;
    for (Actor* b : player.game.actorsOfType(LEVEL_BUTTON))
        if (game::num(game::getValue(b, "SelectionLevel", "_level")) == 10) ten = b;
    ASSERT_TRUE(ten);
    ASSERT_TRUE(player.game.click(ten));
    ASSERT_TRUE(player.game.waitForScene(FIRST_BOARD + 10, 5000));
    const auto medals = numbersIn(player.game.attribute("MedalsPerLevel"));
    ASSERT_GE(medals.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(medals[i], 3) << "level " << i;
    for (std::size_t i = 10; i < medals.size(); ++i) EXPECT_EQ(medals[i], 0) << "level " << i;
    EXPECT_EQ(player.game.attribute("MaxHelpV").toFloat(), 4);
    EXPECT_EQ(player.game.attribute("MaxHelpR").toFloat(), 6);
    player.game.runFor(1000);
    EXPECT_EQ(player.visited, (std::set<int>{STARTUP, TITLE, LEVELS, FIRST_BOARD + 10}));
    EXPECT_TRUE(player.faults.empty()) << listed(player.faults);
}

}  // namespace
}  // namespace velmora::testing
