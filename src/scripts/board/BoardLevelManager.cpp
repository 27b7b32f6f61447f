/*
 * Runs a board from its intro to its result. init deals the cards after a short delay; the
 * confirmed intro leads, through a help page if one is due, to _customBlock_LaunchGame, which
 * shows the cards and opens play. _customBlock_AddTovaki adds points at once to _ScoreReal and,
 * token by token, later to _ScoreVisual. _customEvent_CheckEndGame closes the board when no
 * healthy card is left and shouts victory or defeat. The flags _Dealt, _IntroConfirmed,
 * _PlacementDone and _EndDecided keep early or repeated events from running a step too soon or
 * twice.
 */
#include "scripts/board/BoardLevelManager.h"

#include <cmath>
#include <vector>

#include "behavior/ActorBase.h"
#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/scene/Layer.h"
#include "platform/Trace.h"
#include "scripts/board/MemorisationPhase.h"
#include "utils/ClassInfo.h"
#include "utils/ClassRegistry.h"
#include "utils/TimedTask.h"

namespace game {

using velmora::Actor;
using velmora::Script;
using velmora::TimedTask;

namespace {

constexpr int kCardGroup = 5;
constexpr int kIntroText = 219;
constexpr int kTimeBar = 379;
constexpr int kToken = 201;

// A whole number without its fractional part, others in their shortest form.
std::string numberText(double v) { return Value(v).toString(); }

// Whether the level's help page was shown before. The help page behaviour
// answers this at class level; a level without a help page type, or a game
// without the help page behaviour, has nothing to wait for.
bool helpPageShown(const Value& helpType) {
    // The early returns of true mean that no page is opened. A missing answer from the block at
    // the end counts as false instead, so the page is then shown.
    if (!helpType.isObject()) return true;
    const velmora::ClassRecord* help = velmora::ClassRegistry::find("HelpDisplay");
    if (!help || !help->canCreate() || !help->method("_customBlock_GlobalHasHelpBeenShown")) return true;
    // The block reads only class-level state: an instance without an actor answers it.
    Value noActor;
    std::unique_ptr<velmora::Object> probe = help->create(velmora::Args(&noActor, 1));
    if (!probe) return true;
    Value arg = helpType;
    std::optional<Value> answer = help->invoke(*probe, "_customBlock_GlobalHasHelpBeenShown", velmora::Args(&arg, 1));
    return answer && answer->toBool();
}

double listAt(const velmora::ListPtr& list, double index) {
    // The index is checked as a double before the cast, since casting a negative or too large
    // double to size_t is undefined. Outside the list the answer is 0: with 19 entries, index 18
    // is the last that finds a step.
    if (!list || index < 0 || index >= double(list->size())) return 0;
    return num((*list)[std::size_t(index)]);
}

// What the show at the start of the board turns face up, said under the
// intro when it is not every card: the help's "How to play" promises that
// the cards are shown for a few seconds, and a player meeting a board that
// shows none (or the home cards alone) would otherwise wait for a show that
// never comes, or learn it only by losing.
std::string showNote(double style) {
    const std::vector<int> shown = MemorisationPhase::shownCardTypes(style);
    if (shown.empty())
        return inLanguage("This time no card is shown!", "Cette fois, aucune carte n'est montr~x00e9e~x00a0!");
    const std::vector<int> every = MemorisationPhase::shownCardTypes(2);
    if (shown.size() < every.size())
        return inLanguage("This time only the home cards are shown!", "On ne voit que les cartes maison.");
    return std::string();
}

velmora::ListPtr defaultSteps(std::initializer_list<double> values) {
    auto list = std::make_shared<velmora::ValueList>();
    list->reserve(values.size());
    for (double v : values) list->emplace_back(v);  // built in place: no temporary to move from
    return list;
}

}  // namespace

// The step lists are indexed by the number of pairs: 6 pairs ask for 12 points for silver and 21
// for gold. They are default values of recorded fields. _LaunchedTovaki is replaced by a fresh
// list at each match.
BoardLevelManager::BoardLevelManager()
    : _ScoreStepsGold(defaultSteps({0, 1, 3, 6, 10, 15, 21, 22, 29, 37, 46, 47, 57, 68, 69, 81, 94, 95, 109})),
      _ScoreStepsSilver(defaultSteps({0, 1, 3, 6, 7, 11, 12, 17, 18, 24, 25, 32, 33, 41, 42, 51, 52, 62, 74})),
      _LaunchedTovaki(std::make_shared<velmora::ValueList>()) {}

bool BoardLevelManager::enabled() const { return behaviorEnabled(*this); }

// The work is split in two: flags and the time bar at once, the intro text and the deal after 100
// ms. A confirmation that arrives before that task has run is kept in _ConfirmPending. If the
// behaviour is disabled by then, nothing is dealt.
void BoardLevelManager::init() {
    setGame("GamePlay", true);
    setGame("Cinematic", false);
    _PlacementDone = false;
    _JustLaunchedHelp = false;
    _customBlock_ResetToavki();
    // A show that waits for the click (a negative duration, or one no timer
    // can count) has no time bar.
    if (_CardsDuration > 3 && isWaitableSeconds(_CardsDuration)) {
        Actor* bar = Script::createRecycledActor(Script::getActorType(kTimeBar), 65, 40, 0);
        _TimeBar = ActorHandle(bar).value();
    }
    Script::runLater(100, [this](TimedTask&) {
        if (!enabled()) return;
        Actor* text = lastLiveActorOfType(kIntroText);
        _TextActor = ActorHandle(text).value();
        double language = gameNum("Langage");
        if (language == 0 || language == 1)
            say(_TextActor, "Text_Code", "_customBlock_SetText", {Value(introText())});
        // Infection type and character set are handed over before _customBlock_SetCards asks for
        // the cards, so both have been given when the cards are placed.
        game::sayToScene("Board_Infection", "_customBlock_PrepareInfection", {Value(_InfectionType)});
        game::sayToScene("Board_CardsPlacement", "_customBlock_intializesCharactersSet", {Value(_CardsSet)});
        game::sayToScene("Board_CardsPlacement", "_customBlock_SetCards");
        _Dealt = true;
        // A confirmation that came before the deal takes effect now.
        if (_ConfirmPending) {
            _ConfirmPending = false;
            confirmIntro();
        }
    });
}

std::string BoardLevelManager::introText() const {
    const std::string intro = inLanguage(_IntroTextEn, _IntroText_FR);
    const std::string note = showNote(_ShowStyle);
    if (note.empty()) return intro;
    // On the intro's last row: the caption is narrow, and a row of its own
    // would push the longest intros onto the OK button.
    return intro.empty() ? note : intro + " " + note;
}

void BoardLevelManager::_customEvent_ButtonOk() {
    // The intro is confirmed once, and only once the cards are dealt.
    if (_IntroConfirmed || _ConfirmPending) return;
    if (!_Dealt) {
        _ConfirmPending = true;
        return;
    }
    confirmIntro();
}

// _IntroConfirmed is set first so that a second press during the 500 ms before the help page opens
// is refused. The page is due when the level asks for help, none is marked in HelpShown and this
// page was not shown before; otherwise play starts now.
void BoardLevelManager::confirmIntro() {
    _IntroConfirmed = true;
    say(_TextActor, "Text_Code", "_customBlock_Die");
    if (_ShowHelp && !gameFlag("HelpShown") && !helpPageShown(_HelpDisplay)) {
        Script::runLater(500, [this](TimedTask&) { _customBlock_LaunchHelp(); });
        return;
    }
    _customBlock_LaunchGame();
}

void BoardLevelManager::_customEvent_RemoveHelp() {
    // The flag is set only for the page this class opened at the start. A page opened by the help
    // button leaves it false, so closing that one does not show the cards again.
    if (!_JustLaunchedHelp) return;
    _JustLaunchedHelp = false;
    _customBlock_LaunchGame();
}

void BoardLevelManager::_customBlock_LaunchHelp() {
    Actor* help = Script::createRecycledActor(_HelpDisplay, 50, 530, 0);
    if (!help) {
        // No page could be made: nothing would ever close it, so play at once.
        platform::trace("Board_LevelManager: the level's help page type " + _HelpDisplay.toString() +
                        " makes no actor; the board is played without it");
        _customBlock_LaunchGame();
        return;
    }
    // Set only once the page exists, because from here the game starts when
    // _customEvent_RemoveHelp arrives.
    _JustLaunchedHelp = true;
    say(help, "HelpDisplay_Code", "_customBlock_InitializeNewHelpDisplay", {Value(_customBlock_GetInfectionType())});
}

// The start of play, reached from confirmIntro when no help is due, from _customBlock_LaunchHelp
// when the page cannot be made, or from _customEvent_RemoveHelp when the page closes. The score
// display is refreshed so that the gauge gets the starting totals.
void BoardLevelManager::_customBlock_LaunchGame() {
    game::sayToScene("Board_CardsShow", "_customBlock_ShowCards",
               {Value(_CardsSuccession), Value(_CardsDuration), Value(_ShowStyle)});
    _CanPlayLevelManager = true;
    _customBlock_UpdateScoreDisplay();
}

void BoardLevelManager::_customEvent_BoardPlacementDone() {
    if (_PlacementDone) return;
    _PlacementDone = true;
    // The first infections come before the ratio, which counts them; in the other order
    // InfectionRatio would miss them until the next calculation.
    game::sayToScene("Board_Infection", "_customBlock_InfectRandomCardsAtStart", {Value(_InitialInfectionNumber)});
    game::sayToScene("Board_CardSelection", "_customBlock_DsiplayHints");
    _customBlock_CalculateInfectionRatio();
}

void BoardLevelManager::_customBlock_StartTimeBar(double seconds) {
    say(_TimeBar, "ActorEvents_379", "_customBlock_StartTimeCounter", {Value(seconds)});
}

// Infected or sick cards divided by the cards on the board: 6 of 16 give 0.375, at which
// BoardBackdrop fades its layer to 0.5. An empty board gives 0, which avoids a division by zero
// and reads as no infection.
void BoardLevelManager::_customBlock_CalculateInfectionRatio() {
    double n = num(game::sayToScene("Board_CardSelection", "_customBlock_CountCardsOnBoard"));
    if (n <= 0) {
        setGame("InfectionRatio", 0.0);
        return;
    }
    double infected = num(game::sayToScene("Board_Infection", "_customBlock_CountInfectedOrSickCards"));
    double cards = num(game::sayToScene("Board_CardSelection", "_customBlock_CountCardsOnBoard"));
    setGame("InfectionRatio", cards > 0 ? infected / cards : 0.0);
}

void BoardLevelManager::_customEvent_CheckEndGame() {
    // Once an end check has found no healthy card the end is under way:
    // later checks change nothing, so the result is shouted once.
    if (_EndDecided) return;
    _IsActiveCardLeft = false;
    // One healthy card is enough to play on, so the search stops at the first. With no cards left
    // the loop finds none, and a cleared board therefore also ends here.
    for (Actor* card : liveActorsOfGroup(kCardGroup)) {
        if (flag(say(card, "Card_Infection", "_customBlock_IsHealthy"))) {
            _IsActiveCardLeft = true;
            break;
        }
    }
    if (_IsActiveCardLeft) return;
    _EndDecided = true;
    // The cards are closed from now on.
    _CanPlayLevelManager = false;
    // The sick cards are revealed first, at 320 ms, and the result follows at 600 ms, which leaves
    // 280 ms between them. The task captures nothing and looks the cards up when it runs, so cards
    // removed meanwhile are left out.
    Script::runLater(320, [](TimedTask&) {
        for (Actor* card : liveActorsOfGroup(kCardGroup)) say(card, "Card_TurnEffect", "_customBlock_ShowTheSick");
    });
    Script::runLater(600, [this](TimedTask&) {
        // Victory needs both conditions: with a target of 20, a score of 25 and one card left is a
        // defeat. _ScoreReal is used because _ScoreVisual may still be behind while tokens are
        // under way.
        bool won = _ScoreReal >= _TargetScore && num(game::sayToScene("Board_CardSelection", "_customBlock_CountCardsOnBoard")) == 0;
        game::shoutToScene(won ? "_customEvent_Victory" : "_customEvent_Looser");
    });
}

double BoardLevelManager::_customBlock_GetInfectionType() {
    // The answer is -1 when three things hold together: the type is not 2, no infection is set for
    // the start and no card on the board was infected at the start. The help button uses the
    // answer to choose its page.
    if (_InfectionType == 2 || _InitialInfectionNumber != 0) return _InfectionType;
    for (Actor* card : liveActorsOfGroup(kCardGroup))
        if (flag(say(card, "Card_Infection", "_customBlock_IsCardInfectedAtStart"))) return _InfectionType;
    return -1;
}

std::string BoardLevelManager::_customBlock_GetBubbleTextNumber(double n) {
    if (n == 1) return inLanguage(_Bubble1EN, _Bubble1FR);
    if (n == 2) return inLanguage(_Bubble2EN, _Bubble2FR);
    return "";
}

std::string BoardLevelManager::_customBlock_GetEndLevelText() {
    double level = num(game::sayToScene("Level_Number", "_customBlock_GetLevelNumber"));
    std::string title = inLanguage(_TitreEN, _TitreFR);
    double language = gameNum("Langage");
    // Tested before the level number, so another language gives an empty text for the introduction
    // too. Level 3 in language 0 gives "Level 3 - " and the English title.
    if (language != 0 && language != 1) return "";
    if (level == 0) return "Introduction - " + title;
    if (language == 0) return "Level " + numberText(level) + " - " + _TitreEN;
    return "Niveau " + numberText(level) + " - " + _TitreFR;
}

// ---- score and cheering tokens ----

double BoardLevelManager::_customBlock_AddTovaki(const Value& cardValue) {
    // Kept as a handle because the last token leaves (n - 1) * 50 ms later, when the card may be
    // gone; launchToken then gets no actor and starts from 0, 0.
    ActorHandle card = ActorHandle::of(cardValue);
    // Raised before the loop, so without bonuses each match is worth one point more than the one
    // before until a reset: three in a row give 1 + 2 + 3 = 6.
    _TovakiNumber += 1;
    _CanPlayLevelManager = false;
    _LaunchedTovaki = std::make_shared<velmora::ValueList>();
    _TempNumber = 0;
    // 700 ms is also when the first token's point reaches the display, so sound and point fall
    // together.
    Script::runLater(700, [](TimedTask&) { game::shoutToScene("_customEvent_SoundMatchPair"); });
    int n = int(std::trunc(_TovakiNumber));
    for (int i = 0; i < n; ++i) {
        // Added at once, so an end check straight after the match judges the full score.
        _ScoreReal += 1;
        Script::runLater(i * 50, [this, card, i](TimedTask&) { launchToken(card, i); });
        _TempNumber += 1;
    }
    // Each token adds 0.05 s to a base of 0.5 s: 3 tokens give 0.65 s, so the cards reopen after
    // 650 ms. The caller gets the same time in seconds.
    double unblock = _TempNumber * 0.05 + 0.5;
    Script::runLater(std::round(unblock * 1000), [this](TimedTask&) {
        // A board whose end is under way keeps its cards closed.
        if (!_EndDecided) _CanPlayLevelManager = true;
    });
    return unblock;
}

void BoardLevelManager::launchToken(const ActorHandle& card, int i) {
    // The first _YellowTovakiNumber tokens are yellow and count as not ordinary: with 2 yellow of
    // 5, tokens 0 and 1 are yellow and 2 to 4 ordinary.
    _TempBoolean = _YellowTovakiNumber <= i;
    // The point is booked before the returns below, so a match scores in full even where no token
    // is drawn. From the twelfth token on (i > 10) there is only the point.
    _customBlock___AddOneToScore(_TempBoolean, 0.7);
    if (i > 10) return;
    // Without the token's own behaviour a token would stand still over the board.
    if (!velmora::ClassRegistry::find("CheeringToken")) return;
    Actor* from = card.get();
    double x = from ? from->getXCenter() : 0, y = from ? from->getYCenter() : 0;
    velmora::Layer* layer = nullptr;
    if (Script::engine) layer = dynamic_cast<velmora::Layer*>(Script::engine->layers.getLayerByName("tovaki"));
    Actor* token = Script::createRecycledActorOnLayer(Script::getActorType(kToken), x, y, layer);
    if (!token) return;
    token->setZIndex(token->getZIndex() - int(_LaunchedTovaki->size()));
    say(token, "ActorEvents_201", i < _YellowTovakiNumber ? "_customBlock_SendToJaugeYellow" : "_customBlock_SendTovakiToJauge");
    _LaunchedTovaki->push_back(ActorHandle(token).value());
}

// Raises the score the player sees, delay seconds from now (0.7 becomes 700 ms). Medals are
// checked against _ScoreVisual, so a medal is judged by the points already on display and not by
// those still to come.
void BoardLevelManager::_customBlock___AddOneToScore(bool ordinary, double delay) {
    Script::runLater(std::round(delay * 1000), [this, ordinary](TimedTask&) {
        if (!ordinary) _ScoreRedTovaki += 1;
        _ScoreVisual += 1;
        _customBlock_UpdateScoreDisplay();
        game::sayToScene("Level_Number", "_customBlock_CheckMedalFromScore", {Value(_ScoreVisual)});
    });
}

void BoardLevelManager::_customBlock_AddOneToScoreReal() { _ScoreReal += 1; }

// Raising both counts gives the next match one more token and makes one more of them yellow: from
// 2 and 0 to 3 and 1, and the next match then launches 4 tokens, the first of them yellow.
void BoardLevelManager::_customBlock_AddRedTovaki() {
    _TovakiNumber += 1;
    _YellowTovakiNumber += 1;
}

// Lets the collected tokens leave one by one from the gauge's centre, 100 ms apart, then clears
// the counts. 4 tokens leave at 0, 100, 200 and 300 ms.
void BoardLevelManager::_customBlock_ResetToavki() {
    _TempNumber = 0;
    int n = int(std::trunc(_TovakiNumber));
    for (int i = 0; i < n; ++i) {
        _TempNumber += 1;
        Script::runLater(i * 100, [this, i](TimedTask&) {
            if (!velmora::ClassRegistry::find("CheeringToken")) return;
            double x = num(say(_Syringe, "Syringe_Code", "_customBlock_GetJaugeCenterX"));
            double y = num(say(_Syringe, "Syringe_Code", "_customBlock_GetJaugeCenterY"));
            Actor* token = Script::createRecycledActor(Script::getActorType(kToken), x, y, 0);
            if (!token) return;
            if (i < _YellowTovakiNumber) say(token, "ActorEvents_201", "_customBlock_MakeYellow");
            say(token, "ActorEvents_201", "_customBlock_EvaporateTovaki", {Value(135.0), Value(225.0)});
        });
    }
    // Later than the last token, at 500 ms for 4 tokens, because each token task still reads
    // _YellowTovakiNumber; clearing it at once would lose the yellow ones.
    Script::runLater(std::round((_TempNumber * 0.1 + 0.1) * 1000), [this](TimedTask&) {
        _TovakiNumber = 0;
        _YellowTovakiNumber = 0;
    });
}

void BoardLevelManager::_customBlock_UpdateScoreDisplay() {
    say(_Syringe, "Syringe_Code", "_customBlock_SetJaugeHeight", {Value(_ScoreVisual), Value(_ScoreRedTovaki)});
}

std::string BoardLevelManager::_customBlock_GetScoreText() {
    std::string s = numberText(std::trunc(_ScoreVisual));
    // The two lines of the victory screen are the same sentence, a label and
    // the points: a first win read "score: 36" where a beaten best read "New
    // high score: 78 pt", two wordings for one thing on the same screen.
    if (flag(game::sayToScene("Level_Number", "_customBlock_GetNewHighScore")))
        return inLanguage("New high score: " + s + " pt", "Nouveau record~x00a0: " + s + " pt");
    return inLanguage("Score: " + s + " pt", "Score~x00a0: " + s + " pt");
}

double BoardLevelManager::pairs() const {
    return std::trunc(num(game::sayToScene("Board_CardsPlacement", "_customBlock_GetPairsCount")));
}

// With the default lists 8 pairs give bronze 9, silver 18 and gold 29. For silver and gold, a
// number of pairs beyond the end of the list gives 0.
double BoardLevelManager::_customBlock_GetBronzeTargetScore() { return pairs() + 1; }
double BoardLevelManager::_customBlock_GetSilverTargetScore() { return listAt(_ScoreStepsSilver, pairs()); }
double BoardLevelManager::_customBlock_GetGoldTargetScore() { return listAt(_ScoreStepsGold, pairs()); }

const velmora::ClassRecord& BoardLevelManager::record() {
    using T = BoardLevelManager;
    // A setter keeps its argument only when it names a live actor.
    auto setter = [](Value T::*field) {
        return [field](T& self, velmora::Args a) {
            self.*field = a.empty() ? Value() : ActorHandle::of(a[0]).value();
            return Value();
        };
    };
    // The actor is checked again when read, as it may have died since it was set.
    auto getter = [](Value T::*field) {
        return [field](T& self, velmora::Args) { return ActorHandle::of(self.*field).value(); };
    };
    // The static runs the registration on the first call only. A field's third argument is a
    // second name for it, such as IntroText_En for _IntroTextEn; _ScoreReal and other running
    // values have none.
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("BoardLevelManager")
            .base(velmora::SceneScript::record())
            .field("_CardsSuccession", &T::_CardsSuccession, "CardsSuccession")
            .field("_CardsDuration", &T::_CardsDuration, "CardsDuration")
            .field("_ShowStyle", &T::_ShowStyle, "ShowStyle")
            .field("_CardsSet", &T::_CardsSet, "CardsSet")
            .field("_InfectionType", &T::_InfectionType, "InfectionType")
            .field("_InitialInfectionNumber", &T::_InitialInfectionNumber, "InitialInfectionNumber")
            .field("_TargetScore", &T::_TargetScore, "TargetScore")
            .field("_IntroTextEn", &T::_IntroTextEn, "IntroText_En")
            .field("_IntroText_FR", &T::_IntroText_FR, "IntroText_FR")
            .field("_TitreEN", &T::_TitreEN, "Titre_EN")
            .field("_TitreFR", &T::_TitreFR, "Titre_FR")
            .field("_Bubble1EN", &T::_Bubble1EN, "Bubble1_EN")
            .field("_Bubble2EN", &T::_Bubble2EN, "Bubble2_EN")
            .field("_Bubble1FR", &T::_Bubble1FR, "Bubble1_FR")
            .field("_Bubble2FR", &T::_Bubble2FR, "Bubble2_FR")
            .field("_ShowHelp", &T::_ShowHelp, "ShowHelp")
            .field("_HelpDisplay", &T::_HelpDisplay, "HelpDisplay")
            .field("_NoPillBonus", &T::_NoPillBonus, "NoPillBonus")
            .field("_NoRedTovakiBonus", &T::_NoRedTovakiBonus, "NoRedTovakiBonus")
            .field("_ScoreStepsGold", &T::_ScoreStepsGold, "ScoreStepsGold")
            .field("_ScoreStepsSilver", &T::_ScoreStepsSilver, "ScoreStepsSilver")
            .field("_TextActor", &T::_TextActor)
            .field("_TimeBar", &T::_TimeBar)
            .field("_Syringe", &T::_Syringe)
            .field("_RedTovakiCount", &T::_RedTovakiCount)
            .field("_NextLevelButton", &T::_NextLevelButton)
            .field("_CanPlayLevelManager", &T::_CanPlayLevelManager, "CanPlay_LevelManager")
            .field("_PlacementDone", &T::_PlacementDone)
            .field("_JustLaunchedHelp", &T::_JustLaunchedHelp)
            .field("_IsActiveCardLeft", &T::_IsActiveCardLeft)
            .field("_IntroConfirmed", &T::_IntroConfirmed)
            .field("_EndDecided", &T::_EndDecided)
            .field("_ScoreReal", &T::_ScoreReal)
            .field("_ScoreVisual", &T::_ScoreVisual)
            .field("_ScoreRedTovaki", &T::_ScoreRedTovaki)
            .field("_TovakiNumber", &T::_TovakiNumber)
            .field("_YellowTovakiNumber", &T::_YellowTovakiNumber)
            .field("_LaunchedTovaki", &T::_LaunchedTovaki)
            .field("_TempNumber", &T::_TempNumber)
            .field("_TempBoolean", &T::_TempBoolean)
            .method("_customEvent_ButtonOk", &T::_customEvent_ButtonOk)
            .method("_customEvent_RemoveHelp", &T::_customEvent_RemoveHelp)
            .method("_customBlock_LaunchGame", &T::_customBlock_LaunchGame)
            .method("_customBlock_LaunchHelp", &T::_customBlock_LaunchHelp)
            .method("_customEvent_BoardPlacementDone", &T::_customEvent_BoardPlacementDone)
            .method("_customBlock_StartTimeBar", &T::_customBlock_StartTimeBar)
            .method("_customBlock_CalculateInfectionRatio", &T::_customBlock_CalculateInfectionRatio)
            .method("_customEvent_CheckEndGame", &T::_customEvent_CheckEndGame)
            .method("_customBlock_GetInfectionType", &T::_customBlock_GetInfectionType)
            .rawMethod("_customBlock_CanPlayLevelManager", [](T& s, velmora::Args) { return Value(s._CanPlayLevelManager); })
            .method("_customBlock_GetBubbleTextNumber", &T::_customBlock_GetBubbleTextNumber)
            .method("_customBlock_GetEndLevelText", &T::_customBlock_GetEndLevelText)
            .rawMethod("_customBlock_GetPillBonus", [](T& s, velmora::Args) { return Value(!s._NoPillBonus); })
            .rawMethod("_customBlock_GetRedTovakiBonus", [](T& s, velmora::Args) { return Value(!s._NoRedTovakiBonus); })
            .rawMethod("_customBlock_SetSyringe", setter(&T::_Syringe), 1)
            .rawMethod("_customBlock_GetSyringe", getter(&T::_Syringe))
            .rawMethod("_customBlock_SetRedTovaki", setter(&T::_RedTovakiCount), 1)
            .rawMethod("_customBlock_GetRedTovakiCount", getter(&T::_RedTovakiCount))
            .rawMethod("_customBlock_SetNextLevelButton", setter(&T::_NextLevelButton), 1)
            .rawMethod("_customBlock_GetNextLevelButton", getter(&T::_NextLevelButton))
            .method("_customBlock_AddTovaki", &T::_customBlock_AddTovaki)
            .method("_customBlock___AddOneToScore", &T::_customBlock___AddOneToScore)
            .method("_customBlock_AddOneToScoreReal", &T::_customBlock_AddOneToScoreReal)
            .method("_customBlock_AddRedTovaki", &T::_customBlock_AddRedTovaki)
            .method("_customBlock_ResetToavki", &T::_customBlock_ResetToavki)
            .method("_customBlock_UpdateScoreDisplay", &T::_customBlock_UpdateScoreDisplay)
            .rawMethod("_customBlock_GetScore", [](T& s, velmora::Args) { return Value(s._ScoreReal); })
            .method("_customBlock_GetScoreText", &T::_customBlock_GetScoreText)
            .method("_customBlock_GetBronzeTargetScore", &T::_customBlock_GetBronzeTargetScore)
            .method("_customBlock_GetSilverTargetScore", &T::_customBlock_GetSilverTargetScore)
            .method("_customBlock_GetGoldTargetScore", &T::_customBlock_GetGoldTargetScore)
            .registerClass();
    return r;
}

}  // namespace game
