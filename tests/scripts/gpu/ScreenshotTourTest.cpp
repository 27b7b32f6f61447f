// A picture of every scene of the game, drawn on the offscreen backend into
// the build folder's screenshots/ (<id>-<name>.png), plus a board in play
// after a few turns, the level selection with a quote panel open (and again
// after a move from button to button), the intro caption by caption and the
// quote scene in each language, a won board in each language (and one with an
// infection) and a lost one, a help page in each language, a board with a speech bubble (and
// one over a card of the bottom row by the board's buttons) and a replayed
// board won above its best score in each language, two boards won with gold with
// their banner beside the infection label, the resistant virus on the card
// backs, and the campaign's ending
// moment by moment in each language: the art of the whole game
// reviewed at a glance. The test checks only that each
// picture shows something; the eye does the rest.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "behavior/Script.h"
#include "engine/ApplicationMain.h"
#include "engine/Engine.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "platform/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/Renderer.h"
#include "scripts/board/BoardPlayer.h"
#include "scripts/cards/CardBoard.h"
#include "scripts/infection/InfectionBoard.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"
#include "support/LevelLists.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

constexpr int STARTUP = 4, LEVEL_SELECTION = 6, LEVEL_BUTTON = 470, QUOTE_PANEL = 720;
// A board with an infection, red tokens and a pill once those are built.
constexpr int BOARD_IN_PLAY = 146;

fs::path shotsDir() { return fs::path(TOVAKI_RUN_DIR) / "screenshots"; }

std::string fileName(int id, const std::string& name, const std::string& extra = "") {
    std::string safe;
    for (char c : name) safe += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    return std::to_string(id) + "-" + safe + extra + ".png";
}

// How many distinct colours a sample of the picture holds (a blank or
// single-colour frame means nothing was drawn).
std::size_t colours(const platform::display::BitmapData& picture) {
    std::set<std::uint32_t> seen;
    for (int y = 0; y < picture.height(); y += 7)
        for (int x = 0; x < picture.width(); x += 7) seen.insert(picture.getPixel32(x, y));
    return seen.size();
}

void shoot(const fs::path& file) {
    auto picture = ApplicationMain::app->renderer()->readPixels();
    ASSERT_TRUE(picture) << file;
    EXPECT_EQ(picture->width(), 640);
    EXPECT_EQ(picture->height(), 480);
    EXPECT_GT(colours(*picture), 3u) << file.filename() << " shows almost nothing";
    EXPECT_TRUE(picture->savePNG(file.string())) << file;
}

GameDriver::Options wholeGameDone() {
    GameDriver::Options options;
    options.backend = "offscreen";
    options.frameMs = 20;
    Value medals = levelList([](int i) { return i % 4; });  // every kind of star on the level selection
    Value scores = levelList([](int i) { return 10 + i; });
    options.attributes = {{"LevelNumber", Value(LEVEL_COUNT)}, {"MedalsPerLevel", medals}, {"ScorePerLevel", scores},
                          {"MaxHelpV", Value(4)}, {"MaxHelpR", Value(6)}};
    return options;
}

// How long a scene runs before its picture: the start-up logo has faded in,
// captions and title texts are up, the boards are dealt with their intro.
int holdMs(int sceneID) { return sceneID == STARTUP ? 3000 : 1500; }

TEST(ScreenshotTour, EverySceneOfTheGame) {
    fs::create_directories(shotsDir());
    const GameDriver::Options options = wholeGameDone();
    GameDriver game(options);
    const std::map<int, std::string> scenes = GameModel::get().sceneNames;
    ASSERT_GT(scenes.size(), 40u);
    for (const auto& [id, name] : scenes) {
        SCOPED_TRACE("scene " + std::to_string(id) + " " + name);
        // The start-up scene loads the (empty) store: every scene starts from the same progress.
        for (const auto& [attribute, value] : options.attributes) game.setAttribute(attribute, value.deepCopy());
        ASSERT_TRUE(game.gotoScene(id));
        game.runFor(holdMs(id));
        if (game.sceneID() != id) {
            ADD_FAILURE() << "the scene left for " << game.sceneID() << " before its picture";
            continue;
        }
        shoot(shotsDir() / fileName(id, name));
    }
}

TEST(ScreenshotTour, TheLevelSelectionWithAQuotePanelOpen) {
    fs::create_directories(shotsDir());
    GameDriver::Options options = wholeGameDone();
    options.startScene = LEVEL_SELECTION;
    GameDriver game(options);
    game.runFor(500);
    Actor* panel = game.actorOfType(QUOTE_PANEL);
    ASSERT_NE(panel, nullptr);
    for (Actor* button : game.actorsOfType(LEVEL_BUTTON))
        if (game::num(game::getValue(button, "SelectionLevel", "_level")) == 3) {
            game.moveTo(button->getXCenter(), button->getYCenter());
            break;
        }
    ASSERT_TRUE(game.waitUntil([&] { return game::flag(game::getValue(panel, "ActorEvents_720", "_KeepShowing")); }, 5000));
    game.runFor(300);
    shoot(shotsDir() / fileName(LEVEL_SELECTION, "Levels", "-quote-panel"));
}

TEST(ScreenshotTour, ABoardInPlayAfterSomeTurns) {
    fs::create_directories(shotsDir());
    GameDriver::Options options = wholeGameDone();
    options.startScene = BOARD_IN_PLAY;
    GameDriver game(options);
    Memory memory;
    ASSERT_TRUE(watchTheShow(game, memory));
    // Two pairs found, then a miss.
    for (int pair = 0; pair < 2 && !ended(game); ++pair) {
        std::vector<Actor*> cards = cardsOnBoard();
        ASSERT_FALSE(cards.empty());
        Actor* first = cards.front();
        Actor* second = nullptr;
        for (Actor* c : cards)
            if (c != first && memory.of(c) == memory.of(first) && memory.of(c) != -1) second = c;
        ASSERT_NE(second, nullptr);
        turn(game, first, &memory);
        turn(game, second, &memory);
    }
    std::vector<Actor*> cards = cardsOnBoard();
    ASSERT_GE(cards.size(), 3u);
    Actor* miss = nullptr;
    for (Actor* c : cards)
        if (c != cards.front() && memory.of(c) != memory.of(cards.front())) miss = c;
    ASSERT_NE(miss, nullptr);
    turn(game, cards.front(), &memory);
    game.click(miss);
    game.runFor(300);  // both cards face up, before they turn back
    shoot(shotsDir() / fileName(BOARD_IN_PLAY, GameModel::get().sceneNames[BOARD_IN_PLAY], "-in-play"));
}

// Plays a board from memory to its end: pairs of remembered cards while it
// wins (`miss` false), or two cards of different people while it loses.
bool playToTheEnd(GameDriver& game, bool miss) {
    Memory memory;
    if (!watchTheShow(game, memory)) return false;
    for (int turns = 0; turns < 200 && !ended(game); ++turns) {
        std::vector<Actor*> cards;
        for (Actor* c : cardsOnBoard())
            if (cardStatus(c) == FACE_DOWN && !game::flag(game::getValue(c, "Card_Infection", "_Infected"))) cards.push_back(c);
        Actor* first = nullptr;
        Actor* second = nullptr;
        for (Actor* a : cards)
            for (Actor* b : cards)
                if (!first && a != b && memory.of(a) != -1 && memory.of(b) != -1 && (memory.of(a) == memory.of(b)) != miss)
                    first = a, second = b;
        if (!first) return ended(game);
        turn(game, first, &memory);
        turn(game, second, &memory);
    }
    return ended(game);
}

TEST(ScreenshotTour, TheVictoryScreens) {
    fs::create_directories(shotsDir());
    // The last one with an infection and a red token counter beside the board.
    for (const auto& [board, language] : {std::pair{142, 1}, std::pair{141, 0}, std::pair{BOARD_IN_PLAY, 0}}) {
        GameDriver::Options options = wholeGameDone();
        options.startScene = board;
        options.attributes.push_back({"Langage", Value(language)});
        options.attributes.push_back({"DisplayedLastAchievment", Value(true)});
        GameDriver game(options);
        ASSERT_TRUE(playToTheEnd(game, false));
        ASSERT_EQ(game.shoutCount("_customEvent_Victory"), 1);
        game.runFor(3200);  // the end texts, the stars and the gold banner are in
        shoot(shotsDir() / fileName(board, GameModel::get().sceneNames[board], language ? "-victory-fr" : "-victory-en"));
    }
}

// The intro caption by caption and the quote scene, in each language.
TEST(ScreenshotTour, TheIntrosCaptionsAndTheQuoteSceneInEachLanguage) {
    constexpr int INTRO = 2, QUOTES = 5;
    fs::create_directories(shotsDir());
    for (int language : {0, 1}) {
        const std::string suffix = language ? "-fr" : "-en";
        GameDriver::Options options = wholeGameDone();
        options.attributes.push_back({"Langage", Value(language)});
        options.startScene = INTRO;
        GameDriver game(options);
        game.moveTo(320, 460);
        for (int caption = 1; caption <= 3; ++caption) {
            game.runFor(1500);  // the caption and its slide are in
            ASSERT_EQ(game.sceneID(), INTRO);
            shoot(shotsDir() / fileName(INTRO, "Intro", "-caption-" + std::to_string(caption) + suffix));
            game.press();
            game.release();
        }
        ASSERT_TRUE(game.gotoScene(QUOTES));
        game.runFor(1500);
        shoot(shotsDir() / fileName(QUOTES, "Quotes", suffix));
    }
}

TEST(ScreenshotTour, TheDefeatScreen) {
    fs::create_directories(shotsDir());
    GameDriver::Options options = wholeGameDone();
    options.startScene = BOARD_IN_PLAY;
    GameDriver game(options);
    ASSERT_TRUE(playToTheEnd(game, true));
    ASSERT_EQ(game.shoutCount("_customEvent_Looser"), 1);
    game.runFor(1500);
    shoot(shotsDir() / fileName(BOARD_IN_PLAY, GameModel::get().sceneNames[BOARD_IN_PLAY], "-defeat"));
}

TEST(ScreenshotTour, AHelpPageInEachLanguage) {
    constexpr int HELP_PAGE_WORRYING_VIRUS = 566;
    fs::create_directories(shotsDir());
    for (int language : {0, 1}) {
        GameDriver::Options options = wholeGameDone();
        options.startScene = LEVEL_SELECTION;
        options.attributes.push_back({"Langage", Value(language)});
        GameDriver game(options);
        game.runFor(100);
        Actor* page = Script::createRecycledActor(Script::getActorType(HELP_PAGE_WORRYING_VIRUS), 50, 530, 0);
        game::say(page, "HelpDisplay_Code", "_customBlock_InitializeNewHelpDisplay", {Value(0.0)});
        game.runFor(2000);  // slid in
        shoot(shotsDir() / fileName(LEVEL_SELECTION, "Levels", language ? "-help-page-fr" : "-help-page-en"));
    }
}

TEST(ScreenshotTour, TheQuotePanelAfterAButtonToButtonMove) {
    fs::create_directories(shotsDir());
    GameDriver::Options options = wholeGameDone();
    options.startScene = LEVEL_SELECTION;
    GameDriver game(options);
    game.runFor(500);
    Actor* panel = game.actorOfType(QUOTE_PANEL);
    ASSERT_NE(panel, nullptr);
    // From level 2's button straight onto its neighbour, level 3's (gold).
    Actor* from = nullptr;
    Actor* to = nullptr;
    for (Actor* button : game.actorsOfType(LEVEL_BUTTON)) {
        const double level = game::num(game::getValue(button, "SelectionLevel", "_level"));
        if (level == 2) from = button;
        if (level == 3) to = button;
    }
    ASSERT_TRUE(from && to);
    game.moveTo(from->getXCenter(), from->getYCenter());
    game.runFor(300);
    game.moveTo(to->getXCenter(), to->getYCenter());
    ASSERT_TRUE(game.waitUntil([&] { return game::flag(game::getValue(panel, "ActorEvents_720", "_KeepShowing")); }, 5000));
    game.runFor(600);
    shoot(shotsDir() / fileName(LEVEL_SELECTION, "Levels", "-quote-panel-button-to-button"));
}

TEST(ScreenshotTour, ABoardWithASpeechBubble) {
    constexpr int BOARD_WITHOUT_VIRUS = 141;
    fs::create_directories(shotsDir());
    GameDriver::Options options = wholeGameDone();
    options.startScene = BOARD_WITHOUT_VIRUS;
    GameDriver game(options);
    Memory memory;
    ASSERT_TRUE(watchTheShow(game, memory));
    // A card of the person who speaks.
    const Value speakers = Script::engine->behaviors.getAttribute("Board_CardSelection", "_BubbleCardList");
    ASSERT_TRUE(speakers.isList() && !speakers.asList()->empty());
    game.click((*speakers.asList())[0].objectAs<Actor>());
    game.runFor(600);  // the bubble has grown and shows its line
    shoot(shotsDir() / fileName(BOARD_WITHOUT_VIRUS, GameModel::get().sceneNames[BOARD_WITHOUT_VIRUS], "-speech-bubble"));
}

// The right-hand card of board 4's bottom row speaks its second line: its
// bubble stands next to the board's buttons, the gauge and the infection label.
TEST(ScreenshotTour, ABubbleOnABottomRowCardByTheButtons) {
    constexpr int BOARD = 144;
    fs::create_directories(shotsDir());
    for (int language : {0, 1}) {
        GameDriver::Options options = wholeGameDone();
        options.startScene = BOARD;
        options.attributes.push_back({"Langage", Value(language)});
        GameDriver game(options);
        Memory memory;
        ASSERT_TRUE(watchTheShow(game, memory));
        Actor* speaker = nullptr;
        for (Actor* c : cardsOnBoard())
            if (!speaker || c->getY() > speaker->getY() || (c->getY() == speaker->getY() && c->getX() > speaker->getX()))
                speaker = c;
        ASSERT_NE(speaker, nullptr);
        // It alone is left of the speaking pair: it says the second line.
        Value pair = Value::list();
        pair.asList()->push_back(Value::object(speaker));
        Script::engine->behaviors.setAttribute("Board_CardSelection", "_BubbleCardList", pair);
        Script::engine->behaviors.setAttribute("Board_CardSelection", "_BubbleCharacter",
                                               game::say(speaker, "Card_TurnEffect", "_customBlock_GetCharacterType"));
        ASSERT_TRUE(game.click(speaker));
        game.runFor(700);  // the bubble has grown and shows its line
        shoot(shotsDir() / fileName(BOARD, GameModel::get().sceneNames[BOARD],
                                    language ? "-bottom-row-bubble-fr" : "-bottom-row-bubble-en"));
    }
}

// Boards 26 and 31 won by a player who knows every card (the pair with the
// most infected neighbours first), then the banner of the level's first gold
// brought in (a perfect game may still fall short of gold on these boards):
// it slides in beside the board's infection label, which it must leave in
// sight. Then a resistant virus spreading over the card backs.
TEST(ScreenshotTour, AGoldBannerBesideTheInfectionLabelAndAResistantVirus) {
    fs::create_directories(shotsDir());
    auto clickable = [](Actor* c) {
        return cardStatus(c) == FACE_DOWN && game::flag(game::say(c, "Card_Infection", "_customBlock_IsUninfected"));
    };
    auto infectedAround = [](Actor* c) {
        int n = 0;
        for (Actor* x : InfectionBoard::neighboursOf(c))
            if (x && InfectionBoard::infected(x)) ++n;
        return n;
    };
    for (const auto& [board, language] : {std::pair{166, 0}, std::pair{171, 1}}) {
        GameDriver::Options options = wholeGameDone();
        options.startScene = board;
        options.attributes.push_back({"Langage", Value(language)});
        options.attributes.push_back({"DisplayedLastAchievment", Value(true)});
        GameDriver game(options);
        Memory memory;
        ASSERT_TRUE(watchTheShow(game, memory));
        for (int turns = 0; turns < 200 && !ended(game); ++turns) {
            Actor* first = nullptr;
            Actor* second = nullptr;
            int best = -1;
            std::vector<Actor*> cards = cardsOnBoard();
            for (Actor* a : cards)
                for (Actor* b : cards)
                    if (a != b && clickable(a) && clickable(b) && CardBoard::characterType(a) == CardBoard::characterType(b) &&
                        infectedAround(a) + infectedAround(b) > best)
                        first = a, second = b, best = infectedAround(a) + infectedAround(b);
            if (!first) {
                game.runFor(100);
                continue;
            }
            turn(game, first);
            turn(game, second);
        }
        ASSERT_TRUE(game.waitUntil([&] { return ended(game); }, 3000));
        ASSERT_EQ(game.shoutCount("_customEvent_Victory"), 1);
        game.runFor(1600);
        Script::engine->behaviors.setAttribute("LunvekBoardVictory", "_BannerDue", Value(true));
        game::sayToScene("LunvekBoardVictory", "_customEvent_GoldMedalUnlocked");
        game.runFor(1200);  // slid in
        shoot(shotsDir() / fileName(board, GameModel::get().sceneNames[board], language ? "-gold-banner-fr" : "-gold-banner-en"));
    }
    for (int board : {168, 171}) {
        GameDriver::Options options = wholeGameDone();
        options.startScene = board;
        GameDriver game(options);
        Memory memory;
        ASSERT_TRUE(watchTheShow(game, memory));
        // Misses, each a card of one person then one of another, until the virus has spread.
        for (int miss = 0; miss < 4 && !ended(game); ++miss) {
            std::vector<Actor*> cards;
            for (Actor* c : cardsOnBoard())
                if (cardStatus(c) == FACE_DOWN && !game::flag(game::getValue(c, "Card_Infection", "_Infected")))
                    cards.push_back(c);
            ASSERT_GE(cards.size(), 2u);
            Actor* other = nullptr;
            for (Actor* c : cards)
                if (c != cards.front() && memory.of(c) != memory.of(cards.front())) other = c;
            ASSERT_NE(other, nullptr);
            turn(game, cards.front(), &memory);
            turn(game, other, &memory);
        }
        game.runFor(1500);
        shoot(shotsDir() / fileName(board, GameModel::get().sceneNames[board], "-resistant-virus"));
    }
}

// Board 0 replayed with a best score of 6 and won with 10: the gauge writes
// the new score above the old best.
TEST(ScreenshotTour, AVictoryAboveTheBestScore) {
    constexpr int BOARD = 140;
    fs::create_directories(shotsDir());
    for (int language : {0, 1}) {
        GameDriver::Options options = wholeGameDone();
        options.startScene = BOARD;
        options.attributes.push_back({"ScorePerLevel", levelList([](int i) { return i == 0 ? 6 : 10 + i; })});
        options.attributes.push_back({"Langage", Value(language)});
        options.attributes.push_back({"DisplayedLastAchievment", Value(true)});
        GameDriver game(options);
        ASSERT_TRUE(playToTheEnd(game, false));
        ASSERT_EQ(game.shoutCount("_customEvent_Victory"), 1);
        ASSERT_EQ(game::num(game::sayToScene("Board_LevelManager", "_customBlock_GetScore")), 10);
        game.runFor(1300);  // the gauge's texts are up, before they fade
        shoot(shotsDir() / fileName(BOARD, GameModel::get().sceneNames[BOARD],
                                    language ? "-best-score-beaten-fr" : "-best-score-beaten-en"));
    }
}

// The campaign's ending in each language: the doctor's last caption, then the
// stretch after it, picture by picture (the doctor's death, the city coming
// back, its particles, the fade to the quotes), and the quote scene it leads to.
TEST(ScreenshotTour, TheEndingInEachLanguage) {
    constexpr int DOCTOR_SCENE = 124, QUOTES = 5, OK = 101;
    fs::create_directories(shotsDir());
    for (int language : {0, 1}) {
        const std::string suffix = language ? "-fr" : "-en";
        GameDriver::Options options = wholeGameDone();
        options.attributes.push_back({"Langage", Value(language)});
        options.attributes.push_back({"DisplayedLastAchievment", Value(false)});
        options.startScene = DOCTOR_SCENE;
        GameDriver game(options);
        game.runFor(1500);
        for (int caption = 1; caption <= 2; ++caption) {
            ASSERT_TRUE(game.click(game.actorOfType(OK)));
            game.runFor(1500);
        }
        shoot(shotsDir() / fileName(DOCTOR_SCENE, "Doctor", "-last-caption" + suffix));
        ASSERT_TRUE(game.click(game.actorOfType(OK)));
        const int end = game.nowMs();
        for (int second : {2, 6, 9, 13, 17, 21, 24, 26, 27}) {
            game.runFor(end + second * 1000 - game.nowMs());
            ASSERT_EQ(game.sceneID(), DOCTOR_SCENE) << second << " s after the last caption";
            shoot(shotsDir() / fileName(DOCTOR_SCENE, "Doctor", "-ending-" + std::to_string(second) + "s" + suffix));
        }
        ASSERT_TRUE(game.waitForScene(QUOTES, 20000));
        game.runFor(1500);
        shoot(shotsDir() / fileName(QUOTES, "Quotes", "-after-the-ending" + suffix));
    }
}

}  // namespace
}  // namespace velmora::testing
