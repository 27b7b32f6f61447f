// A board from its start to its end, as far as the board's hub and its
// memorisation phase decide it: the scene's make-up, the intro, the help
// offer, the memorisation timeline and its early hide, the score and the
// end of the board. Played over the built game through the test driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "engine/Labels.h"
#include "graphics/fonts/Label.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/scene/LayerStack.h"
#include "models/scene/RegularLayer.h"
#include "scripts/board/BoardLevelManager.h"
#include "scripts/board/BoardPlayer.h"
#include "scripts/board/MemorisationPhase.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

using Manager = game::BoardLevelManager;
using Show = game::MemorisationPhase;

constexpr int BOARD0 = 140;
constexpr int TIME_BAR = 379;

template <class T>
T* sceneBehavior(const std::string& name) {
    if (!Script::engine) return nullptr;
    for (const auto& b : Script::engine->behaviors.behaviors())
        if (b->name == name) return dynamic_cast<T*>(b->script.get());
    return nullptr;
}
Manager* manager() { return sceneBehavior<Manager>("Board_LevelManager"); }
Show* show() { return sceneBehavior<Show>("Board_CardsShow"); }

GameDriver::Options onBoard(int scene, std::uint32_t seed = 1) {
    GameDriver::Options options;
    options.startScene = scene;
    options.seed = seed;
    return options;
}

// The player's confirmation of the intro, as the OK button gives it on a board.
// As the OK button does, which then leaves (or the next release anywhere would confirm again).
void confirm() {
    game::shoutToScene("_customEvent_ButtonOk");
    for (Actor* button : game::liveActorsOfType(101)) Script::recycleActor(button);
}

std::filesystem::path sourceTree() { return VELMORA_SOURCE_TREE; }

TEST(BoardLevelManagerTest, TheCommittedBoardScenesAreTheOnesTheLevelsGive) {
    std::filesystem::path tool = sourceTree() / "tools" / "boards" / "make_boards.py";
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
    std::string command = "python3 '" + tool.string() + "' --check";
    EXPECT_EQ(std::system(command.c_str()), 0) << "run tools/boards/make_boards.py after changing content/levels.json";
}

TEST(BoardLevelManagerTest, EveryBoardRunsSheetSoundsBoardAndPlaysFromStart) {
    GameDriver game;
    for (int level = 0; level <= 36; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(game.gotoScene(BOARD0 + level));
        const auto& list = Script::engine->behaviors.behaviors();
        ASSERT_GE(list.size(), 3u);
        std::string sheet = list[0]->name;
        EXPECT_TRUE(sheet == "SceneEvents_103" || sheet == "SceneEvents_104" || sheet == "SceneEvents_123") << sheet;
        EXPECT_EQ(list[1]->name, "Sound_Manager");
        EXPECT_EQ(list[2]->name, "Board_LevelManager");
        EXPECT_NE(show(), nullptr);

        EXPECT_EQ(game.actorsOfType(219).size(), 1u) << "one intro text";
        EXPECT_EQ(game.actorsOfType(99).size(), 1u) << "one doctor";
        // "black", which darkens the board at a victory, covers the cards and their
        // characters but not the board's buttons (on "bulle") nor the top layer.
        const LayerStack& layers = Script::engine->layers;
        RegularLayer* black = layers.getLayerByName("black", false);
        RegularLayer* cards = layers.getLayerByName("TILES", false);
        RegularLayer* characters = layers.getLayerByName("text", false);
        RegularLayer* buttons = layers.getLayerByName("bulle", false);
        RegularLayer* top = layers.getLayerByName("achievment", false);
        ASSERT_TRUE(black && cards && characters && buttons && top);
        EXPECT_GT(black->order, cards->order);
        EXPECT_GT(black->order, characters->order);
        EXPECT_LT(black->order, buttons->order) << "black dims the board's buttons";
        EXPECT_LT(black->order, top->order) << "black is not the top layer";

        // A time bar only when the cards stay up longer than 3 s (exactly 3: none).
        EXPECT_EQ(game.actorOfType(TIME_BAR) != nullptr, manager()->_CardsDuration > 3);

        game.runFor(140);
        EXPECT_TRUE(game.attribute("GamePlay").toBool()) << "150 ms into the board";
    }
    EXPECT_FALSE(game.traced("Error"));
}

TEST(BoardLevelManagerTest, TheIntroIsConfirmedOnceAndOnlyAfterTheDeal) {
    GameDriver game(withHelpSeen(onBoard(BOARD0)));
    // Two quick confirmations before the cards are dealt.
    confirm();
    game.step();
    confirm();
    EXPECT_FALSE(show()->_InAnimation) << "nothing is shown before the deal";
    EXPECT_FALSE(manager()->_IntroConfirmed);
    ASSERT_TRUE(game.waitUntil([] { return manager()->_IntroConfirmed; }, 500));
    EXPECT_GE(game.nowMs(), 100) << "the confirmation waits for the deal";
    EXPECT_TRUE(show()->_InAnimation) << "board 0's help page was seen: the memorisation starts at once";

    // Skip the memorisation, let it end, then confirm again: nothing starts again.
    ASSERT_TRUE(skipTheShow(game));
    ASSERT_TRUE(game.waitUntil([] { return !show()->_InAnimation; }, 5000));
    confirm();
    game.step();
    EXPECT_FALSE(show()->_InAnimation) << "a second confirmation launched the memorisation again";
}

// The OK button shrinks away for 200 ms after its click: a release meanwhile
// confirms nothing more, and skips nothing of the show that has just begun.
TEST(BoardLevelManagerTest, TheOkButtonConfirmsOnceWhileItGoes) {
    GameDriver game(withHelpSeen(onBoard(BOARD0)));
    game.runFor(150);
    ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
    ASSERT_NE(game.actorOfType(OK_BUTTON), nullptr) << "the button is still going";
    game.clickAt(600, 20);
    EXPECT_EQ(game.shoutCount("_customEvent_ButtonOk"), 1);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 1) << "the OK's alone";
    EXPECT_FALSE(show()->_HidingEarlier);
    game.runFor(300);
    EXPECT_EQ(game.actorOfType(OK_BUTTON), nullptr);
}

TEST(BoardLevelManagerTest, HelpWithoutAPageLaunchesTheMemorisationAtOnce) {
    GameDriver game(onBoard(BOARD0));
    game.runFor(150);
    ASSERT_TRUE(manager()->_ShowHelp) << "board 0 offers its help";
    manager()->_HelpDisplay = Value();  // a level offering help without a page
    confirm();
    EXPECT_TRUE(show()->_InAnimation) << "no help page to wait for";
    EXPECT_FALSE(manager()->_JustLaunchedHelp);
    EXPECT_FALSE(game.attribute("HelpShown").toBool());
}

// A first game: board 0's help page is still locked, so the OK opens it and
// the memorisation waits until the player closes it.
TEST(BoardLevelManagerTest, ALockedHelpPageCloseStartsTheMemorisation) {
    GameDriver game(onBoard(BOARD0));
    ASSERT_TRUE(clickOk(game));
    ASSERT_TRUE(game.waitUntil([&] { return game.attribute("HelpShown").toBool(); }, 1000)) << "no help page opened";
    EXPECT_TRUE(manager()->_JustLaunchedHelp);
    ASSERT_TRUE(game.waitUntil([&] { return game.actorOfType(HELP_CLOSE) != nullptr; }, 2000));
    // Clicks on the page do not start the memorisation behind it.
    game.clickAt(600, 20);
    game.runFor(3000);
    EXPECT_FALSE(show()->_InAnimation) << "the memorisation started under the help page";
    EXPECT_FALSE(manager()->_CanPlayLevelManager);

    ASSERT_TRUE(game.click(game.actorOfType(HELP_CLOSE)));
    ASSERT_TRUE(game.waitUntil([] { return show()->_InAnimation; }, 2000)) << "closing the page left the board waiting";
    EXPECT_FALSE(game.attribute("HelpShown").toBool());
    EXPECT_FALSE(manager()->_JustLaunchedHelp);
    EXPECT_GE(game::num(game.attribute("MaxHelpR")), 0) << "the page counts as seen";
    EXPECT_FALSE(game.traced("Error"));
}

// Board 0: 8 cards, 0.2 s apart, 5 s face up: the phase lasts 8 x 0.2 + 5.3 s.
TEST(BoardLevelManagerTest, TheMemorisationLastsItsTimeWithAShrinkingBar) {
    GameDriver game(withHelpSeen(onBoard(BOARD0)));
    game.runFor(150);
    Actor* bar = game.actorOfType(TIME_BAR);
    ASSERT_NE(bar, nullptr) << "a duration above 3 s has a time bar";
    EXPECT_EQ(bar->getX(), 65);
    EXPECT_EQ(bar->getY(), 40);
    confirm();
    int start = game.nowMs();
    EXPECT_FALSE(show()->_customBlock_CanPlay_Show());
    game.runFor(2500);
    EXPECT_NEAR(bar->realScaleX, 0.5, 0.02) << "half the display time";
    EXPECT_DOUBLE_EQ(bar->realScaleY, 1);
    game.runFor(2520);
    EXPECT_EQ(game.actorOfType(TIME_BAR), nullptr) << "the bar goes when its time is up";
    ASSERT_TRUE(game.waitUntil([] { return !show()->_InAnimation; }, 5000));
    EXPECT_NEAR(game.nowMs() - start, 8 * 200 + 5300, 20);
    EXPECT_TRUE(manager()->_PlacementDone);
    EXPECT_TRUE(show()->_customBlock_CanPlay_Show());
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 0);
}

TEST(BoardLevelManagerTest, AClickDuringTheMemorisationHidesTheCardsEarlyOnce) {
    GameDriver game(withHelpSeen(onBoard(BOARD0)));
    game.runFor(150);
    ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
    int start = game.nowMs();
    ASSERT_TRUE(show()->_InAnimation);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 1) << "the OK's click alone";
    game.runFor(500);
    ASSERT_EQ(game.actorOfType(OK_BUTTON), nullptr) << "the OK button is gone";
    // A click before every card has been up skips nothing.
    game.clickAt(600, 20);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 1);
    EXPECT_FALSE(show()->_HidingEarlier);
    ASSERT_TRUE(waitForTheShownCards(game));
    game.clickAt(600, 20);
    int hide = game.nowMs();
    game.clickAt(600, 20);  // a second click during the hide does nothing
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 2);
    ASSERT_TRUE(game.waitUntil([] { return !show()->_InAnimation; }, 5000));
    EXPECT_NEAR(game.nowMs() - hide, 8 * 200, 30);
    EXPECT_TRUE(manager()->_PlacementDone);
    // The show's own end, due later, is gone: nothing restarts the phase.
    game.runFor(8 * 200 + 5300 - (game.nowMs() - start) + 200);
    EXPECT_FALSE(show()->_InAnimation);
}

// In every mode of the memorisation (cards up until a click, a long show
// with its time bar, a short one) a click made once every card has been up
// hides the cards early and the board is played; quick and slow clicks.
TEST(BoardLevelManagerTest, EveryModeOfTheMemorisationEndsWithAClick) {
    struct Case {
        const char* name;
        double duration;
        int holdMs;  // how long the button stays down
    } cases[] = {
        {"until a click, quick click", -1, 0},  {"until a click, slow click", -1, 400},
        {"a long show, quick click", 5, 0},     {"a long show, slow click", 5, 400},
        {"a short show, quick click", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameDriver game(withHelpSeen(onBoard(BOARD0)));
        game.runFor(150);
        ASSERT_TRUE(manager());
        manager()->_CardsDuration = c.duration;
        ASSERT_TRUE(clickOk(game));
        ASSERT_TRUE(show()->_InAnimation);
        ASSERT_TRUE(waitForTheShownCards(game));
        game.runFor(400);  // the last card shown has turned
        const int clicks = game.shoutCount("_customEvent_SoundClick");
        game.pressAt(600, 20);
        if (c.holdMs) game.runFor(c.holdMs);
        game.release();
        game.step();
        EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), clicks + 1) << "the click hides the cards";
        EXPECT_TRUE(show()->_HidingEarlier);
        if (!game.waitUntil([] { return !show()->_InAnimation; }, 5000)) {
            ADD_FAILURE() << "the memorisation never ends";
            continue;
        }
        EXPECT_TRUE(manager()->_PlacementDone);
        EXPECT_TRUE(show()->_customBlock_CanPlay_Show());
    }
}

// A card duration no timer can wait for (not a number, infinite, or beyond
// the longest delay a task holds) is a show that waits for the click, as a
// negative one: the board never opens by itself with the cards left up, the
// click turns every card face down, and the board is played.
TEST(BoardLevelManagerTest, ADurationNoTimerCanWaitForShowsTheCardsUntilTheClick) {
    const double inf = std::numeric_limits<double>::infinity();
    const double durations[] = {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e9, 3e6, -1};
    for (double duration : durations) {
        SCOPED_TRACE("duration " + std::to_string(duration));
        GameDriver game(withHelpSeen(onBoard(BOARD0)));
        game.runFor(150);
        ASSERT_TRUE(manager());
        manager()->_CardsDuration = duration;
        ASSERT_TRUE(clickOk(game));
        if (!show()->_InAnimation || !waitForTheShownCards(game)) {
            ADD_FAILURE() << "the board opened before the cards were shown";
            continue;
        }
        game.runFor(3000);
        EXPECT_TRUE(show()->_InAnimation) << "the board waits for the click";
        EXPECT_FALSE(manager()->_PlacementDone);
        for (Actor* card : cardsOnBoard()) EXPECT_EQ(cardStatus(card), FACE_UP) << "every shown card stays up";
        game.clickAt(600, 20);
        if (!game.waitUntil([] { return !show()->_InAnimation; }, 5000)) {
            ADD_FAILURE() << "the memorisation never ends";
            continue;
        }
        EXPECT_TRUE(manager()->_PlacementDone);
        game.runFor(1000);
        for (Actor* card : cardsOnBoard()) EXPECT_EQ(cardStatus(card), FACE_DOWN) << "every card is hidden for the play";
        EXPECT_TRUE(show()->_customBlock_CanPlay_Show());
    }
}

// The time bar counts down what it is given; a time it cannot count (not a
// number, infinite, negative, past a task's longest delay) leaves nothing to
// show, and the bar goes at once.
TEST(BoardLevelManagerTest, ATimeBarGivenATimeItCannotCountGoesAtOnce) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double seconds;
        int goneAfterMs;  // -1: at once
    } rows[] = {{2, 2000}, {0, 0}, {std::numeric_limits<double>::quiet_NaN(), -1}, {inf, -1}, {-inf, -1}, {-1, -1},
                {1e9, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE("seconds " + std::to_string(row.seconds));
        GameDriver game(withHelpSeen(onBoard(BOARD0)));
        game.runFor(150);
        ASSERT_NE(game.actorOfType(TIME_BAR), nullptr);
        game::sayToScene("Board_LevelManager", "_customBlock_StartTimeBar", {Value(row.seconds)});
        game.step();
        if (row.goneAfterMs < 0) {
            EXPECT_EQ(game.actorOfType(TIME_BAR), nullptr);
            continue;
        }
        if (row.goneAfterMs > 20) {
            EXPECT_NE(game.actorOfType(TIME_BAR), nullptr);
            game.runFor(row.goneAfterMs - 20);
            EXPECT_NE(game.actorOfType(TIME_BAR), nullptr);
        }
        game.runFor(40);
        EXPECT_EQ(game.actorOfType(TIME_BAR), nullptr);
    }
}

TEST(BoardLevelManagerTest, ClicksWhileNoBoardIsPlayedDoNotHideTheCards) {
    GameDriver game(withHelpSeen(onBoard(BOARD0)));
    ASSERT_TRUE(clickOk(game));
    ASSERT_TRUE(show()->_InAnimation);
    ASSERT_TRUE(waitForTheShownCards(game));
    const int clicks = game.shoutCount("_customEvent_SoundClick");
    game.setAttribute("GamePlay", Value(false));
    game.clickAt(600, 20);
    EXPECT_TRUE(show()->_InAnimation);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), clicks);
}

TEST(BoardLevelManagerTest, SuccessivePairsScoreMoreUntilTheSequenceEvaporates) {
    GameDriver game(onBoard(BOARD0));
    game.runFor(150);
    Manager* m = manager();
    Actor* card = game.actorsOfType(2).front();
    Value cardValue = game::ActorHandle(card).value();
    for (int pair = 1; pair <= 3; ++pair) game::sayToScene("Board_LevelManager", "_customBlock_AddTovaki", {cardValue});
    EXPECT_EQ(m->_ScoreReal, 1 + 2 + 3) << "real points count at once";
    EXPECT_FALSE(m->_CanPlayLevelManager);
    game.runFor(1000);
    EXPECT_EQ(m->_ScoreVisual, 6) << "visual points land with their tokens";
    EXPECT_TRUE(m->_CanPlayLevelManager);

    game::sayToScene("Board_LevelManager", "_customBlock_ResetToavki");
    game.runFor(500);
    EXPECT_EQ(m->_TovakiNumber, 0);
    Value back = game::sayToScene("Board_LevelManager", "_customBlock_AddTovaki", {cardValue});
    EXPECT_EQ(m->_ScoreReal, 7) << "after a reset the next pair is worth 1 again";
    EXPECT_DOUBLE_EQ(back.toFloat(), 0.55);
    game.runFor(100);

    // Two yellow tokens join: they are the first two of the next launch.
    game::sayToScene("Board_LevelManager", "_customBlock_AddRedTovaki");
    game::sayToScene("Board_LevelManager", "_customBlock_AddRedTovaki");
    back = game::sayToScene("Board_LevelManager", "_customBlock_AddTovaki", {cardValue});
    EXPECT_DOUBLE_EQ(back.toFloat(), 0.7) << "a sequence of 4 tokens unblocks after 0.7 s";
    game.runFor(1200);
    EXPECT_EQ(m->_ScoreRedTovaki, 2);
    EXPECT_EQ(m->_ScoreVisual, 6 + 1 + 4);
    EXPECT_EQ(game::text(game::sayToScene("Board_LevelManager", "_customBlock_GetScoreText")), "Score: 11 pt");

    // Twelve tokens: all scored.
    m->_TovakiNumber = 11;
    double before = m->_ScoreReal;
    game::sayToScene("Board_LevelManager", "_customBlock_AddTovaki", {cardValue});
    EXPECT_EQ(m->_ScoreReal, before + 12);
}

TEST(BoardLevelManagerTest, TheEndOfABoardIsDecidedOnceAndClosesTheCards) {
    GameDriver game(onBoard(BOARD0));
    game.runFor(150);
    Manager* m = manager();
    // No card is left to answer that it is healthy: the board is over.
    std::vector<Actor*> cards = game.actorsOfType(2);
    for (Actor* c : cards) c->die();
    for (Actor* c : game.actorsOfType(6)) c->die();
    game.step();
    m->_CanPlayLevelManager = true;
    m->_ScoreReal = 1;
    game::sayToScene("Board_LevelManager", "_customEvent_CheckEndGame");
    EXPECT_FALSE(m->_CanPlayLevelManager) << "clicks are closed once the end is under way";
    game.runFor(300);
    game::sayToScene("Board_LevelManager", "_customEvent_CheckEndGame");
    Value card;
    game::sayToScene("Board_LevelManager", "_customBlock_AddTovaki", {card});
    game.runFor(1500);
    EXPECT_EQ(game.shoutCount("_customEvent_Victory"), 1) << "every pair found with the target score of 1";
    EXPECT_EQ(game.shoutCount("_customEvent_Looser"), 0);
    EXPECT_FALSE(m->_CanPlayLevelManager) << "a token launch does not reopen a finished board";
}

// Board 3 asks for 7 points: with no card left, 7 wins and 6 loses; with
// cards left (all infected), no score wins.
TEST(BoardLevelManagerTest, TheTargetWinsOnAnEmptyBoardAndOneLessLoses) {
    struct Case {
        double score;
        bool cardsLeft;
        const char* result;
    };
    for (const Case& c : {Case{7, false, "_customEvent_Victory"}, Case{6, false, "_customEvent_Looser"},
                          Case{100, true, "_customEvent_Looser"}}) {
        SCOPED_TRACE("score " + std::to_string(c.score) + (c.cardsLeft ? ", cards left" : ", no card left"));
        GameDriver game(onBoard(BOARD0 + 3));
        game.runFor(150);
        Manager* m = manager();
        ASSERT_EQ(m->_TargetScore, 7);
        std::vector<Actor*> cards = liveCards();
        ASSERT_FALSE(cards.empty());
        if (c.cardsLeft) {
            // No healthy card: every card infected.
            for (Actor* card : cards) game::setValue(card, "Card_Infection", "_Infected", Value(true));
        } else {
            for (Actor* card : cards) card->die();
            game.step();
        }
        m->_ScoreReal = c.score;
        game::sayToScene("Board_LevelManager", "_customEvent_CheckEndGame");
        game.runFor(700);
        EXPECT_EQ(game.shoutCount(c.result), 1);
        EXPECT_EQ(game.shoutCount("_customEvent_Victory") + game.shoutCount("_customEvent_Looser"), 1);
    }
}

// Level 19 spreads by type 2 (Widespread) from no start infection: it still has
// an infection to explain; the same board told type 3 has none.
TEST(BoardLevelManagerTest, AType2BoardAnswersItsTypeWithoutAnyStartInfection) {
    GameDriver game(onBoard(BOARD0 + 19));
    game.runFor(150);
    Manager* m = manager();
    ASSERT_EQ(m->_InfectionType, 2);
    ASSERT_EQ(m->_InitialInfectionNumber, 0);
    for (Actor* card : liveCards())
        ASSERT_FALSE(game::flag(game::say(card, "Card_Infection", "_customBlock_IsCardInfectedAtStart")));
    EXPECT_EQ(game::num(game::sayToScene("Board_LevelManager", "_customBlock_GetInfectionType")), 2);
    m->_InfectionType = 3;
    EXPECT_EQ(game::num(game::sayToScene("Board_LevelManager", "_customBlock_GetInfectionType")), -1);
}

TEST(BoardLevelManagerTest, TextsFollowTheLanguage) {
    GameDriver game(onBoard(BOARD0 + 1));
    game.runFor(150);
    auto ask = [](const std::string& message, ValueList args = {}) {
        return game::text(game::sayToScene("Board_LevelManager", message, args));
    };
    struct Case {
        double language;
        std::string bubble1, bubble3;
    };
    Manager* m = manager();
    for (const Case& c : {Case{0, m->_Bubble1EN, ""}, Case{1, m->_Bubble1FR, ""}, Case{2, "", ""}}) {
        game.setAttribute("Langage", Value(c.language));
        EXPECT_EQ(ask("_customBlock_GetBubbleTextNumber", {Value(1)}), c.bubble1);
        EXPECT_EQ(ask("_customBlock_GetBubbleTextNumber", {Value(3)}), c.bubble3);
    }
    EXPECT_FALSE(m->_Bubble1EN.empty());
    EXPECT_FALSE(m->_Bubble1FR.empty());
    EXPECT_EQ(ask("_customBlock_GetEndLevelText"), "") << "language 2";
    game.setAttribute("Langage", Value(0.0));
    // Board 1 knows its level; the introduction board is level 0.
    EXPECT_EQ(ask("_customBlock_GetEndLevelText"), "Level 1 - " + m->_TitreEN);
    game.setAttribute("Langage", Value(1.0));
    EXPECT_EQ(ask("_customBlock_GetEndLevelText"), "Niveau 1 - " + m->_TitreFR);
    game.setAttribute("Langage", Value(0.0));
    Script::engine->behaviors.setAttribute("Level_Number", "_LevelNumero", Value(0.0));
    EXPECT_EQ(ask("_customBlock_GetEndLevelText"), "Introduction - " + m->_TitreEN);
    EXPECT_EQ(game::num(game::sayToScene("Board_LevelManager", "_customBlock_GetInfectionType")), -1);
}

// A board whose show turns no card face up, or only the home cards, says so
// under its intro in the player's language; a board that shows every card
// says nothing more. What it says is what its show then does: the cards
// turned face up before the first click are none, the home cards alone, or
// all of them.
TEST(BoardLevelManagerTest, TheIntroSaysWhatTheShowTurnsFaceUp) {
    struct Row {
        int level;
        const char* english;  // the note, or "" for none
        const char* french;
        int shownTypes;  // 0 none, 1 home, 2 all
    };
    const Row rows[] = {
        {22, "This time no card is shown!", "Cette fois, aucune carte n'est montr~x00e9e~x00a0!", 0},
        {34, "This time only the home cards are shown!", "On ne voit que les cartes maison.", 1},
        {0, "", "", 2},
    };
    for (const Row& row : rows)
        for (double language : {0.0, 1.0}) {
            SCOPED_TRACE("level " + std::to_string(row.level) + (language ? ", French" : ", English"));
            GameDriver::Options options = withHelpSeen(onBoard(BOARD0 + row.level));
            options.attributes.push_back({"Langage", Value(language)});
            GameDriver game(options);
            game.runFor(150);
            Actor* intro = game.actorOfType(219);
            ASSERT_NE(intro, nullptr);
            auto* label = intro->getActorValue(Labels::LABEL).objectAs<Label>();
            ASSERT_NE(label, nullptr);
            const std::string text = label->get_text();
            Manager* m = manager();
            const std::string introText = language ? m->_IntroText_FR : m->_IntroTextEn;
            const std::string note = language ? row.french : row.english;
            // The label shows the stored text with its escapes resolved.
            Label expected;
            expected.set_text(note.empty() ? introText : introText + " " + note);
            EXPECT_EQ(text, expected.get_text());

            // The show: the card flips before the cards are hidden again.
            int cards = 0, home = 0;
            for (int type : {2, 6, 214, 216}) {
                cards += int(game.actorsOfType(type).size());
                if (type == 2 || type == 214) home += int(game.actorsOfType(type).size());
            }
            game.clear();
            confirm();
            game.runFor(300);
            ASSERT_TRUE(show()->_InAnimation || row.shownTypes == 0);
            game.runFor(10000);
            const int expectedFlips = row.shownTypes == 0 ? 0 : row.shownTypes == 1 ? home : cards;
            EXPECT_EQ(game.shoutCount("_customEvent_SoundCardFlip"), expectedFlips);
        }
}

}  // namespace
}  // namespace velmora::testing
