#pragma once
// A board of the built game as the card tests see it: the driver on a board
// scene, the cards, their characters and face states, and the board's turn
// state, read through the behaviours' own answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/board/BoardPlayer.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {

class CardBoard {
public:
    explicit CardBoard(std::uint32_t seed = 1, int scene = 140) : game(options(seed, scene)) {}

    static GameDriver::Options options(std::uint32_t seed, int scene) {
        GameDriver::Options o;
        o.seed = seed;
        o.startScene = scene;
        // Board 0's help page counts as seen: no page opens after the OK.
        o.attributes.emplace_back("MaxHelpR", Value(0.0));
        return o;
    }

    // The deal is done and the board takes turns.
    bool dealt() {
        return game.waitUntil([] { return turnState() == 0; }, 3000);
    }

    static Value selection(const std::string& attribute) {
        Script script;
        return script.getValueForScene("Board_CardSelection", attribute);
    }
    static double turnState() { return game::num(selection("_MemoryCardsStatus")); }
    static double cardsOnBoard() {
        return game::num(game::sayToScene("Board_CardSelection", "_customBlock_CountCardsOnBoard"));
    }

    // Every gate of a card click is open.
    static bool canClick() {
        return turnState() == 0 && game::flag(game::sayToScene("Board_CardsShow", "_customBlock_CanPlay_Show")) &&
               game::flag(game::sayToScene("Board_LevelManager", "_customBlock_CanPlayLevelManager"));
    }

    static std::vector<Actor*> cards() { return game::liveActorsOfGroup(5); }
    // The cards outside the speech-bubble pair: their turns are reported at once.
    static std::vector<Actor*> quietCards() {
        auto bubbles = selection("_BubbleCardList").asList();
        std::vector<Actor*> out;
        for (Actor* c : cards())
            if (!bubbles || std::find(bubbles->begin(), bubbles->end(), Value::object(c)) == bubbles->end())
                out.push_back(c);
        return out;
    }
    static std::vector<Actor*> cardsOfType(int type) { return game::liveActorsOfType(type); }

    static Actor* character(Actor* card) {
        return game::liveActor(game::say(card, "Card_TurnEffect", "_customBlock_GetCharacter"));
    }
    static int characterType(Actor* card) {
        Actor* person = character(card);
        return person ? person->typeID : -1;
    }
    static double faceState(Actor* card) { return game::num(game::getValue(card, "Card_TurnEffect", "_CardStatus")); }
    static bool onBoard(Actor* card) { return game::flag(game::say(card, "Card_TurnEffect", "_customBlock_IsOnBoard")); }
    static Actor* twinCard(Actor* card) {
        return game::liveActor(game::say(card, "Card_TurnEffect", "_customBlock_GetTwin"));
    }

    // Confirms the intro with the OK button as a player does (board 0's help
    // page counts as seen), waits until the button has gone, then skips the
    // memorisation with a click on the empty table and waits until cards may
    // be clicked.
    bool launchAndSkipShow() {
        if (!clickOk() || !skipTheShow(game)) return false;
        return game.waitUntil([] { return game::flag(game::sayToScene("Board_CardsShow", "_customBlock_CanPlay_Show")); },
                              10000);
    }
    // A click on the intro's OK button; true once the button has gone.
    bool clickOk() {
        Actor* ok = game.actorOfType(101);
        if (!ok || !game.click(ok)) return false;
        return game.waitUntil([&] { return game.actorOfType(101) == nullptr; }, 1000);
    }
    // A click on the table where no card lies.
    void clickTable() { game.clickAt(600, 460); }

    // Two cards holding the same person / different persons, among the given ones.
    static std::pair<Actor*, Actor*> pairAmong(const std::vector<Actor*>& among) {
        for (Actor* a : among)
            for (Actor* b : among)
                if (a != b && characterType(a) == characterType(b)) return {a, b};
        return {nullptr, nullptr};
    }
    static std::pair<Actor*, Actor*> missAmong(const std::vector<Actor*>& among) {
        for (Actor* a : among)
            for (Actor* b : among)
                if (a != b && characterType(a) != characterType(b)) return {a, b};
        return {nullptr, nullptr};
    }

    GameDriver game;
};

}  // namespace velmora::testing
