#pragma once
// Players of a board for the game's tests: they see the cards as the screen
// shows them (a card's character while it is face up) and click through the
// window's pointer path.
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/resource/ActorType.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {

constexpr int CARD_GROUP = 5;
constexpr int FACE_DOWN = 0, FACE_UP = 1, MATCHED = 2;

inline double cardStatus(Actor* card) { return game::num(game::getValue(card, "Card_TurnEffect", "_CardStatus")); }

// The character a face-up card shows (its actor type's ID), or -1.
inline int characterOf(Actor* card) {
    Value type = game::getValue(card, "Card_TurnEffect", "_CharacType");
    auto* t = type.objectAs<ActorType>();
    return t ? t->ID : -1;
}

inline std::vector<Actor*> liveCards() { return game::liveActorsOfGroup(CARD_GROUP); }
inline std::vector<Actor*> cardsOnBoard() {
    std::vector<Actor*> out;
    for (Actor* c : liveCards())
        if (cardStatus(c) != MATCHED) out.push_back(c);
    return out;
}

inline bool ended(const GameDriver& game) {
    return game.shoutCount("_customEvent_Victory") + game.shoutCount("_customEvent_Looser") > 0;
}

// The selection waits for a first or a second card (not closed, not resolving a pair).
inline bool selectionReady() {
    if (!Script::engine) return false;
    double status = game::num(Script::engine->behaviors.getAttribute("Board_CardSelection", "_MemoryCardsStatus"));
    return status == 0 || status == 1;
}

inline bool cardsOpen() {
    return game::flag(game::sayToScene("Board_CardsShow", "_customBlock_CanPlay_Show")) &&
           game::flag(game::sayToScene("Board_LevelManager", "_customBlock_CanPlayLevelManager")) && selectionReady();
}

// Remembers every character seen face up, card by card.
class Memory {
public:
    void look() {
        for (Actor* c : liveCards())
            if (cardStatus(c) == FACE_UP) seen_[c] = characterOf(c);
    }
    int of(Actor* card) const {
        auto it = seen_.find(card);
        return it == seen_.end() ? -1 : it->second;
    }
    std::size_t size() const { return seen_.size(); }
    // Keeps `count` of the remembered cards, drawn with `pick`: a player who
    // recalls only part of the show.
    void keepOnly(std::size_t count, std::mt19937& pick) {
        // In the board's card order, not the map's address order, so that a
        // seed draws the same cards whatever ran before in the process.
        std::vector<const Actor*> cards;
        for (Actor* card : liveCards())
            if (seen_.count(card)) cards.push_back(card);
        std::shuffle(cards.begin(), cards.end(), pick);
        for (std::size_t i = count; i < cards.size(); ++i) seen_.erase(cards[i]);
    }

private:
    // Cards of the running board only: they live as long as it.
    std::map<const Actor*, int> seen_;
};

// Waits until every card the memorisation shows has been face up: only then
// does a click skip the rest of the show. (A board's show style may leave
// some card types out, or show none at all.)
inline bool waitForTheShownCards(GameDriver& game) {
    std::set<const Actor*> seenUp;
    return game.waitUntil(
        [&] {
            for (Actor* c : liveCards())
                if (cardStatus(c) == FACE_UP) seenUp.insert(c);
            const double shown = game::num(Script::engine->behaviors.getAttribute("Board_CardsShow", "_IterationNumber"));
            // A board whose memorisation turns no card up has nothing to wait for.
            if (shown == 0 && !Script::engine->behaviors.getAttribute("Board_CardsShow", "_InAnimation").toBool())
                return true;
            return !seenUp.empty() && double(seenUp.size()) >= shown;
        },
        20000);
}

// Skips the rest of the memorisation with a click on the empty table beside
// the board, once the player has seen every card.
inline bool skipTheShow(GameDriver& game) {
    const bool seen = waitForTheShownCards(game);
    game.clickAt(600, 460);
    return seen;
}

constexpr int OK_BUTTON = 101;
constexpr int HELP_CLOSE = 547;

// Board 0's help page counts as seen: a game state for tests about something else.
inline GameDriver::Options withHelpSeen(GameDriver::Options options) {
    options.attributes.emplace_back("MaxHelpR", Value(0.0));
    return options;
}

// Clicks the OK button of the board's intro as a player does, once the cards are
// dealt, and waits until the button has gone. False when there is no button.
inline bool clickOk(GameDriver& game) {
    game.waitUntil([] { return game::flag(game::sayToScene("Board_CardsPlacement", "_customBlock_GetPairsCount")); }, 500);
    Actor* ok = game.actorOfType(OK_BUTTON);
    if (!ok || !game.click(ok)) return false;
    return game.waitUntil([&] { return game.actorOfType(OK_BUTTON) == nullptr; }, 1000);
}

// When the level's help page opens after the OK, closes it with its close
// button through the pointer. True when the memorisation may start.
inline bool closeHelpIfShown(GameDriver& game) {
    game.runFor(600);  // the page opens half a second after the OK
    if (!game.attribute("HelpShown").toBool()) return true;
    if (!game.waitUntil([&] { return game.actorOfType(HELP_CLOSE) != nullptr; }, 3000)) return false;
    game.runFor(1000);  // the page slides in
    if (!game.click(game.actorOfType(HELP_CLOSE))) return false;
    return game.waitUntil([&] { return !game.attribute("HelpShown").toBool(); }, 3000);
}

// The player's confirmation of the intro: the OK button, then the help page if one opens.
inline bool confirmIntro(GameDriver& game) { return clickOk(game) && closeHelpIfShown(game); }

// Confirms the intro and watches the whole memorisation into `memory`.
inline bool watchTheShow(GameDriver& game, Memory& memory) {
    if (!confirmIntro(game)) return false;
    return game.waitUntil(
        [&] {
            memory.look();
            return game::flag(game::sayToScene("Board_LevelManager", "_customBlock_CanPlayLevelManager")) &&
                   game::flag(game::sayToScene("Board_CardsShow", "_customBlock_CanPlay_Show"));
        },
        20000);
}

// Clicks a card and waits until the board takes clicks again (or ends). A
// card that speaks holds the board until its bubble closes: the player
// clicks the empty table once the bubble says it waits for a click.
inline void turn(GameDriver& game, Actor* card, Memory* memory = nullptr) {
    constexpr int speechBubble = 662;
    game.click(card);
    game.runFor(100);
    if (game.actorOfType(speechBubble)) {
        game.runFor(600);
        game.clickAt(600, 460);  // the empty table beside the board
        // The next click comes after the double-click time: a click of its own.
        game.runFor(500);
    }
    game.waitUntil(
        [&] {
            if (memory) memory->look();
            return ended(game) || (cardsOpen() && game::liveActor(card) && cardStatus(card) != 3);
        },
        5000);
    game.runFor(50);
    if (memory) memory->look();
}

// Wins a board from memory one pair after the other (a chain that never
// breaks), dismissing the speech bubbles on the way as a player does.
inline bool winInOneChain(GameDriver& game) {
    constexpr int speechBubble = 662;
    Memory memory;
    if (!watchTheShow(game, memory)) return false;
    for (int turns = 0; turns < 100 && !ended(game); ++turns) {
        Actor* first = nullptr;
        Actor* second = nullptr;
        for (Actor* a : cardsOnBoard())
            for (Actor* b : cardsOnBoard())
                if (!first && a != b && cardStatus(a) == FACE_DOWN && memory.of(a) != -1 && memory.of(a) == memory.of(b))
                    first = a, second = b;
        if (!first) break;
        for (Actor* card : {first, second}) {
            game.click(card);
            game.runFor(100);
            if (game.actorOfType(speechBubble)) {
                game.runFor(600);
                game.clickAt(600, 460);  // the empty table beside the board
                game.runFor(500);  // the next click is one of its own
            }
            game.waitUntil([&] { return ended(game) || cardsOpen(); }, 5000);
            game.runFor(50);
        }
    }
    // The end check of the last pair comes a moment after it.
    return game.waitUntil([&] { return ended(game); }, 3000);
}

}  // namespace velmora::testing
