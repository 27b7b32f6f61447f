/*
 * Draws a column whose height stands for the score and manages up to three stars beside it. init
 * fetches the target scores, places their marks, announces the gauge to the level manager and
 * prepares two folded texts. After that, a new score comes in through _customBlock_SetJaugeHeight,
 * which sets the fill, the texts and the stars' level; a drawing listener paints the fill. Stars
 * are addressed by their index in _Stars, often through timers. At the end of the board they are
 * either sent off in a row, with the texts fading, or turned into viruses while the column drains.
 */
#include "scripts/gauge/SyringeGauge.h"

#include <charconv>
#include <cmath>

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/G.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "models/scene/Layer.h"
#include "scripts/common/GameSave.h"
#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"
#include "utils/motion/Easing.h"

namespace game {

using velmora::Actor;
using velmora::Value;

namespace {

constexpr const char* kStar = "ActorEvents_486";
constexpr const char* kText = "TextHelp_Code";
constexpr int kScoreTextType = 18, kBestTextType = 19;
// Between the score texts, and between them and the syringe.
constexpr double TEXTS_GAP = 2;

// Gives null without an engine, or when what the name finds is not a Layer.
velmora::Layer* layerNamed(const std::string& name) {
    if (!velmora::Script::engine) return nullptr;
    return dynamic_cast<velmora::Layer*>(velmora::Script::engine->layers.getLayerByName(name));
}

Actor* textActorAt(double x, double y) {
    return velmora::Script::createRecycledActorOnLayer(velmora::Script::getActorType(TEXT_ACTOR_TYPE), x, y,
                                                       layerNamed("grille"));
}

double target(const char* message) { return num(sayToScene("Board_LevelManager", message)); }

// At the score font's size "score: 10" is wider than the gauge texts' field,
// so the number stood on a row of its own under "score:". The text is drawn
// smaller, down to half its size, until it lies on one row in its field.
void keepOnOneRow(Actor* text) {
    if (!liveActor(text) || !text->label) return;
    velmora::Label& label = *text->label;
    double scale = 1;
    // Each call starts again from full size, so a text that was shrunk earlier can grow back if
    // its new wording fits.
    label.set_fontScale(scale);
    label.updateBitmapData();
    // Goes down in steps of 0.05 and gives up at about half size, even if the text still takes
    // more than one row.
    while (label.rows().size() > 1 && scale > 0.5) {
        scale -= 0.05;
        label.set_fontScale(scale);
    }
}

}  // namespace

// The list exists from construction, so the methods that ask for its size work before init has
// run.
SyringeGauge::SyringeGauge(velmora::ActorBase* actor)
    : ActorScript(actor), _Stars(Value::list().asList()) {}

Actor* SyringeGauge::self() const { return liveActor(dynamic_cast<Actor*>(actor)); }

bool SyringeGauge::enabled() const { return behaviorEnabled(*this); }

// Writes the shortest text that reads back as the same number, so 120 gives "120" and 12.5 gives
// "12.5"; a failed conversion gives an empty string.
std::string SyringeGauge::numberText(double value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

// Proportional up to the gold score and full from there on: with gold at 200, a score of 50 fills
// a quarter and 300 no more than 200 does. With gold at 0, a score of 0 or more takes the full
// height, so nothing is divided by zero.
double SyringeGauge::_customBlock_ScoreToHeight(double score) const {
    return score < _ScoreGold ? _JaugeMaxHeight * score / _ScoreGold : _JaugeMaxHeight;
}

void SyringeGauge::init() {
    Actor* gauge = self();
    if (!gauge) return;
    _Stars = Value::list().asList();
    textsUp_ = textsLeaving_ = false;
    gauge->setAlpha(0);
    gauge->fadeTo(1, 0.5, velmora::Easing::linear);
    // The levels are set before the gauge is handed to the level manager, so a score that comes
    // through that handle is already measured against them.
    _customBlock_SetJaugeLevels(target("_customBlock_GetBronzeTargetScore"), target("_customBlock_GetSilverTargetScore"),
                                target("_customBlock_GetGoldTargetScore"));
    sayToScene("Board_LevelManager", "_customBlock_SetSyringe", {ActorHandle(gauge).value()});
    // Both edge columns belong to the fill, hence the 1: a left edge of 5 and a right edge of 14
    // give a width of 10.
    _CalcJaugeWidth = _JaugeXBottomRight - _Jauge_X_BottomLeft + 1;

    const double level = std::trunc(num(sayToScene("Level_Number", "_customBlock_GetLevelNumber")));
    velmora::ListPtr best = gameList("ScorePerLevel");
    // The level number is used directly as the index; a level outside the list counts as having no
    // earlier score.
    _PreviousHighscore = (level >= 0 && level < double(best->size())) ? num((*best)[std::size_t(level)]) : 0.0;

    // The texts stand right of the syringe and below the stars of a full
    // column, where the stars are once gold is reached: a star's width below
    // their centres, clear of a star that pops up larger as it changes. The
    // score's two lines at its font's size would cover the plunger and run
    // into the best score at the gauge's top.
    const double textsX = gauge->getX() + gauge->getWidth() + TEXTS_GAP;
    const double textsY = gauge->getY() + _JaugeYBottom - _JaugeMaxHeight + 1 + _StarWidth;
    if (Actor* score = textActorAt(textsX, textsY)) {
        _ScoreDisplay = ActorHandle(score).value();
        say(score, kText, "_customBlock_SetTypeAndText", {Value(kScoreTextType), Value("")});
        // Folded to zero height at full width; _customBlock_UpdateWrittenScore unfolds it when
        // gold is reached.
        score->growTo(1, 0, 0, velmora::Easing::linear);
    }
    // The later steps for the best score test _PreviousHighscore in the same way, so the text is
    // neither filled nor faded when it was not created here.
    if (_PreviousHighscore > 0) {
        if (Actor* best = textActorAt(textsX, textsY)) {
            _HighScoreDipslay = ActorHandle(best).value();
            say(best, kText, "_customBlock_SetTypeAndText", {Value(kBestTextType), Value("")});
            best->growTo(1, 0, 0, velmora::Easing::linear);
        }
    }

    addWhenDrawingListener(nullptr, [this](velmora::G* g, double, double, velmora::ListenerList<velmora::G*, double, double>&) {
        if (g && enabled()) draw(*g);
    });
    // One pixel per 20 ms makes a drain of 50 pixels per second, so a column 100 high empties in
    // about two seconds.
    velmora::Script::runPeriodically(20, [this](velmora::TimedTask&) { drain(); }, gauge);
}

// The gold score must be stored before the first mark is placed, because each mark's height is
// scaled by it. With 50, 100 and 200 the marks stand at a quarter, half and the full height.
void SyringeGauge::_customBlock_SetJaugeLevels(double bronze, double silver, double gold) {
    _ScoreBronze = bronze;
    _ScoreSilver = silver;
    _ScoreGold = gold;
    _customBlock_PlaceGraduation(_ScoreBronze);
    _customBlock_PlaceGraduation(_ScoreSilver);
    _customBlock_PlaceGraduation(_ScoreGold);
}

void SyringeGauge::_customBlock_PlaceGraduation(double score) {
    Actor* gauge = self();
    if (!gauge) return;
    _tempX = gauge->getX() + _JaugeXBottomRight - 7;
    // This is the top row of a column filled to that score, the same formula as in draw, so the
    // fill reaches the mark exactly when the score does.
    _tempY = gauge->getY() + _JaugeYBottom - _customBlock_ScoreToHeight(score) + 1;
    velmora::Script::createRecycledActorOnLayer(velmora::Script::getActorType(GRADUATION_TYPE), _tempX, _tempY,
                                               layerNamed("Layer 0"));
}

void SyringeGauge::draw(velmora::G& g) {
    // On the layer "grille", above the black veil that dims the board at the
    // level's end (the gauge's own layer lies under it), in the gauge's own
    // drawing coordinates; the red-token part over the rest.
    if (velmora::Layer* grille = layerNamed("grille")) velmora::Script::setDrawingLayer(grille);
    g.fillColor = ORANGE;
    // The rectangle stands on the bottom row and includes it: a bottom of 150 and a height of 20
    // cover rows 131 to 150.
    if (_JaugeHeight > 0)
        g.fillRect(_Jauge_X_BottomLeft, _JaugeYBottom - _JaugeHeight + 1, _CalcJaugeWidth, _JaugeHeight);
    g.fillColor = YELLOW;
    if (_YellowJaugeHeight > 0)
        g.fillRect(_Jauge_X_BottomLeft, _JaugeYBottom - _YellowJaugeHeight + 1, _CalcJaugeWidth, _YellowJaugeHeight);
}

// Does nothing until _DropJauge is set, then lowers both fills together and stops when the orange
// one is used up. A fractional height may end just below 0, as in 2.5, 1.5, 0.5, -0.5, which draw
// treats as empty.
void SyringeGauge::drain() {
    if (!enabled() || !_DropJauge) return;
    if (_JaugeHeight > 0) _JaugeHeight -= 1;
    if (_YellowJaugeHeight > 0) _YellowJaugeHeight -= 1;
    if (_JaugeHeight <= 0) _DropJauge = false;
}

void SyringeGauge::_customBlock_SetJaugeHeight(double score, double yellowScore) {
    _previousJauge = _JaugeHeight;
    // The height is stored before the stars are told, since their target is worked out from it;
    // stars created later also start from it.
    _JaugeHeight = _customBlock_ScoreToHeight(score);
    _YellowJaugeHeight = _customBlock_ScoreToHeight(yellowScore);
    _customBlock_UpdateWrittenScore(score);
    Actor* gauge = self();
    if (!gauge) return;
    const double top = gauge->getY() + _JaugeYBottom - _JaugeHeight;
    // All stars get the same level. A falling score does not bring them down, because MedalStar
    // ignores a target that is not above its centre.
    for (std::size_t i = 0; i < _Stars->size(); ++i) tellStar(i, "_customBlock_SetNewYTarget", {Value(top)});
}

// Below the gold score nothing is written. The first score at or above it schedules the unfolding
// of the texts, and each such score, the first included, rewrites the number at once, so the text
// is up to date when it appears.
void SyringeGauge::_customBlock_UpdateWrittenScore(double score) {
    if (score < _ScoreGold) return;
    if (!_ScoreDisplayed) {
        // Set at once and not in the timer, so that scores arriving during the second of waiting
        // do not schedule the unfolding again.
        _ScoreDisplayed = true;
        velmora::Script::runLater(
            1000,
            [this](velmora::TimedTask&) {
                if (Actor* text = liveActor(_ScoreDisplay)) text->growTo(1, 1, 0.2, velmora::Easing::backOut);
                if (_PreviousHighscore > 0) {
                    say(_HighScoreDipslay, kText, "_customBlock_SetText",
                        {Value(inLanguage("(best: ", "(record~x00a0: ") + numberText(_PreviousHighscore) + ")")});
                    if (Actor* best = liveActor(_HighScoreDipslay)) best->growTo(1, 1, 0.2, velmora::Easing::backOut);
                }
                textsUp_ = true;
                // The victory asked the texts to go before they were up: they
                // go once the player has had the time to read them.
                if (textsLeaving_) fadeTextsLater(READING_MS);
            },
            self());
    }
    say(_ScoreDisplay, kText, "_customBlock_SetText", {Value("score: " + numberText(score))});
    keepOnOneRow(liveActor(_ScoreDisplay));
    // Comes after the fitting, because the score's font scale decides how much height it takes.
    placeBestBelowScore();
}

void SyringeGauge::placeBestBelowScore() {
    // The best score sits below the score's lines, however many the score takes.
    Actor* score = liveActor(_ScoreDisplay);
    Actor* best = liveActor(_HighScoreDipslay);
    // The label's height is divided by SCALE to get game pixels: at a scale of 2, a layout 48 high
    // puts the best score 24 + 2 = 26 below the score's top.
    if (score && best && score->label)
        best->setY(score->getY(false) + score->label->layoutHeight() / velmora::Engine::SCALE + TEXTS_GAP);
}

double SyringeGauge::_customBlock_GetJaugeCenterX() {
    Actor* gauge = self();
    return (gauge ? gauge->getX() : 0) + _Jauge_X_BottomLeft + _CalcJaugeWidth * 0.5;
}

// Gives the top edge of the orange fill, not its middle, so the point rises with the score; the
// yellow version below does the same for its own fill. Without a live gauge the result is relative
// to 0.
double SyringeGauge::_customBlock_GetJaugeCenterY() {
    Actor* gauge = self();
    return (gauge ? gauge->getY() : 0) + _JaugeYBottom - _JaugeHeight;
}

double SyringeGauge::_customBlock_GetYellowJaugeCenterY() {
    Actor* gauge = self();
    return (gauge ? gauge->getY() : 0) + _JaugeYBottom - _YellowJaugeHeight;
}

// Places a star to the right of the gauge, at the current top of the fill, and returns its handle,
// or an empty value if there is no gauge or no star could be made. The caller has to add it to
// _Stars and send it a create message, as the star is at zero size until then.
Value SyringeGauge::_customBlock_CreateStarAtDistance(double distance) {
    Actor* gauge = self();
    if (!gauge) return Value();
    const double x = gauge->getX() + gauge->getWidth() + distance;
    const double y = gauge->getY() + _JaugeYBottom - _JaugeHeight + 1;
    Actor* star = velmora::Script::createRecycledActor(velmora::Script::getActorType(STAR_TYPE), x, y, 0);
    if (!star) return Value();
    _NewStar = ActorHandle(star).value();
    // The actor was created with its corner at the point; moving it back by half its size puts its
    // centre there.
    star->moveBy(-star->getWidth() / 2, -star->getHeight() / 2, 0, velmora::Easing::linear);
    return _NewStar;
}

// An index past the end of the list is ignored.
void SyringeGauge::tellStar(std::size_t index, const std::string& message, const velmora::ValueList& args) {
    if (index < _Stars->size()) say((*_Stars)[index], kStar, message, args);
}

// The index is kept and not the star itself, so the star is looked up, and the index checked, when
// the delay is over.
void SyringeGauge::tellStarLater(double ms, std::size_t index, const std::string& message) {
    velmora::Script::runLater(ms, [this, index, message](velmora::TimedTask&) { tellStar(index, message); }, self());
}

// The number of stars already there decides the medal: the first is bronze, the second makes them
// silver, the third gold, and a fourth call does nothing. With two stars, the first turns gold at
// 300 ms, the second at 600 ms, and the new one appears in gold at 900 ms.
void SyringeGauge::_customBlock_AddOneStar() {
    const std::size_t k = _Stars->size();
    if (k >= 3) return;
    if (k == 0) {
        Value star = _customBlock_CreateStarAtDistance(10);
        say(star, kStar, "_customBlock_CreateAsBronze");
        _Stars->push_back(star);
        return;
    }
    // The older stars take the new medal's colour one after the other, then the new star appears.
    const std::string turn = k == 1 ? "_customBlock_TurnToSilver" : "_customBlock_TurnToGold";
    _TempNumber = 0;
    for (std::size_t i = 0; i < k; ++i) {
        _TempNumber += 1;
        tellStarLater(_TempNumber * 300, i, turn);
    }
    // The star joins the list now, so its index is valid when the delayed create message looks it
    // up; until then it waits unseen at its place in the row.
    _Stars->push_back(_customBlock_CreateStarAtDistance(double(k) * _StarWidth + 10));
    tellStarLater(double(k + 1) * 300, k, k == 1 ? "_customBlock_CreateAsSilver" : "_customBlock_CreateAsGold");
}

void SyringeGauge::_customBlock_CreateBronzeStar() {
    _customBlock_AddOneStar();
    shoutToScene("_customEvent_StarDo");
}

// Adds as many stars as are lacking, so a score that jumps past bronze still ends with two. If two
// are there already, just the sound is played.
void SyringeGauge::_customBlock_CreateSilverStar() {
    for (std::size_t k = _Stars->size(); k < 2; ++k) _customBlock_AddOneStar();
    shoutToScene("_customEvent_StarRe");
}

// Starting from an empty list, this runs all three steps at once; their timers overlap and the
// third star appears at 900 ms.
void SyringeGauge::_customBlock_CreateGoldStar() {
    for (std::size_t k = _Stars->size(); k < 3; ++k) _customBlock_AddOneStar();
    shoutToScene("_customEvent_StarMi");
}

void SyringeGauge::_customBlock_PlayStarSoundNumber(double n) {
    if (n == 0) shoutToScene("_customEvent_StarDo");
    else if (n == 1) shoutToScene("_customEvent_StarRe");
    else if (n == 2) shoutToScene("_customEvent_StarMi");
}

// Sends the stars off 300 ms apart to a row centred on x and y. _TempNumber counts while the
// timers are being set up and _TempNumber2 while they fire, so each star takes its sound and its
// place from the order in which the timers run. The callbacks index _Stars directly, so the list
// must not get shorter while they are pending.
void SyringeGauge::_customBlock_SendStarsToVictory(double x, double y) {
    _TempNumber = 0;
    _TempNumber2 = 0;
    for (std::size_t i = 0; i < _Stars->size(); ++i) {
        velmora::Script::runLater(
            _TempNumber * 300,
            [this, i, x, y](velmora::TimedTask&) {
                _customBlock_PlayStarSoundNumber(_TempNumber2);
                // Has to come before the move: the star's own update would otherwise go on
                // climbing and set it to its gauge level in mid-flight.
                tellStar(i, "_customBlock_StopClimbing");
                // Offset from the middle of the row: with stars 30 wide, three of them get -30, 0
                // and 30, and two get -15 and 15.
                _tempX = _TempNumber2 * _StarWidth - double(_Stars->size() - 1) * _StarWidth * 0.5;
                if (Actor* star = liveActor((*_Stars)[i]))
                    star->moveTo(x + _tempX - star->getWidth() / 2, y - star->getHeight() / 2, 0.5,
                                 velmora::Easing::backInOut);
                _TempNumber2 += 1;
                // The move takes 500 ms, so at 550 ms the star has landed and gets the same slow
                // turn as MedalStar::TURN.
                velmora::Script::runLater(
                    550,
                    [this, i](velmora::TimedTask&) {
                        if (Actor* star = liveActor((*_Stars)[i]))
                            star->setAngularVelocity(0.03490658503988556);
                    },
                    self());
            },
            self());
        _TempNumber += 1;
    }
    // The score texts leave with the stars. Gold may be reached by tokens
    // still flying at the victory, after this: the texts then come up late,
    // and fading them now would leave a gold victory without its score,
    // unlike every other one. They go once they have been up for a while.
    textsLeaving_ = true;
    // Texts already up start to fade 1.5 s from now. Otherwise the timer in
    // _customBlock_UpdateWrittenScore finds textsLeaving_ set and begins the wait once it has
    // unfolded them.
    if (textsUp_) fadeTextsLater(1500);
}

// The delay is in milliseconds, while the fade that follows it lasts one second. The actors are
// looked up when the delay ends, and the best score is skipped on a level that had none.
void SyringeGauge::fadeTextsLater(int delayMs) {
    velmora::Script::runLater(
        delayMs,
        [this](velmora::TimedTask&) {
            if (_ScoreDisplayed)
                if (Actor* text = liveActor(_ScoreDisplay)) text->fadeTo(0, 1, velmora::Easing::linear);
            if (_PreviousHighscore > 0)
                if (Actor* best = liveActor(_HighScoreDipslay)) best->fadeTo(0, 1, velmora::Easing::linear);
        },
        self());
}

// Sets the flag that lets the 20 ms timer empty the column; the stars change while it falls.
void SyringeGauge::_customBlock_BreakSyringeOnFailure() {
    _DropJauge = true;
    _TempNumber = 0;
    _customBlock_TurnAllStarsIntoVirus();
}

// The stars change 100 ms apart, so the third one follows at 200 ms. Called on its own, this also
// starts the drain.
void SyringeGauge::_customBlock_TurnAllStarsIntoVirus() {
    _TempNumber = 0;
    _DropJauge = true;
    for (std::size_t i = 0; i < _Stars->size(); ++i) {
        tellStarLater(_TempNumber * 100, i, "_customBlock_TurnToVirus");
        _TempNumber += 1;
    }
}

const velmora::ClassRecord& SyringeGauge::record() {
    using T = SyringeGauge;
    // BoardEnding asks for several of these methods by name in strings, so a name changed here
    // must be changed there too.
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("SyringeGauge")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .field("_Jauge_X_BottomLeft", &T::_Jauge_X_BottomLeft, "Jauge_X_BottomLeft")
            .field("_JaugeXBottomRight", &T::_JaugeXBottomRight, "Jauge_X_BottomRight")
            .field("_JaugeYBottom", &T::_JaugeYBottom, "Jauge_Y_Bottom")
            .field("_JaugeMaxHeight", &T::_JaugeMaxHeight, "Jauge_MaxHeight")
            .field("_StarWidth", &T::_StarWidth, "StarWidth")
            .field("_ScoreBronze", &T::_ScoreBronze, "ScoreBronze")
            .field("_ScoreSilver", &T::_ScoreSilver, "ScoreSilver")
            .field("_ScoreGold", &T::_ScoreGold, "ScoreGold")
            .field("_CalcJaugeWidth", &T::_CalcJaugeWidth, "CalcJaugeWidth")
            .field("_JaugeHeight", &T::_JaugeHeight, "JaugeHeight")
            .field("_YellowJaugeHeight", &T::_YellowJaugeHeight, "YellowJaugeHeight")
            .field("_previousJauge", &T::_previousJauge, "previousJauge")
            .field("_Stars", &T::_Stars, "Stars")
            .field("_NewStar", &T::_NewStar, "NewStar")
            .field("_ScoreDisplay", &T::_ScoreDisplay, "ScoreDisplay")
            .field("_ScoreDisplayed", &T::_ScoreDisplayed, "ScoreDisplayed")
            .field("_HighScoreDipslay", &T::_HighScoreDipslay, "HighScoreDipslay")
            .field("_PreviousHighscore", &T::_PreviousHighscore, "PreviousHighscore")
            .field("_DropJauge", &T::_DropJauge, "DropJauge")
            .field("_tempX", &T::_tempX, "tempX")
            .field("_tempY", &T::_tempY, "tempY")
            .field("_TempNumber", &T::_TempNumber, "TempNumber")
            .field("_TempNumber2", &T::_TempNumber2, "TempNumber2")
            .method("_customBlock_SetJaugeHeight", &T::_customBlock_SetJaugeHeight)
            .method("_customBlock_CreateBronzeStar", &T::_customBlock_CreateBronzeStar)
            .method("_customBlock_CreateSilverStar", &T::_customBlock_CreateSilverStar)
            .method("_customBlock_CreateGoldStar", &T::_customBlock_CreateGoldStar)
            .method("_customBlock_SendStarsToVictory", &T::_customBlock_SendStarsToVictory)
            .method("_customBlock_BreakSyringeOnFailure", &T::_customBlock_BreakSyringeOnFailure)
            .method("_customBlock_GetJaugeCenterX", &T::_customBlock_GetJaugeCenterX)
            .method("_customBlock_GetJaugeCenterY", &T::_customBlock_GetJaugeCenterY)
            .method("_customBlock_GetYellowJaugeCenterY", &T::_customBlock_GetYellowJaugeCenterY)
            .method("_customBlock_AddOneStar", &T::_customBlock_AddOneStar)
            .method("_customBlock_CreateStarAtDistance", &T::_customBlock_CreateStarAtDistance)
            .method("_customBlock_PlaceGraduation", &T::_customBlock_PlaceGraduation)
            .method("_customBlock_PlayStarSoundNumber", &T::_customBlock_PlayStarSoundNumber)
            .method("_customBlock_UpdateWrittenScore", &T::_customBlock_UpdateWrittenScore)
            .method("_customBlock_TurnAllStarsIntoVirus", &T::_customBlock_TurnAllStarsIntoVirus)
            .method("_customBlock_ScoreToHeight", &T::_customBlock_ScoreToHeight)
            .method("_customBlock_SetJaugeLevels", &T::_customBlock_SetJaugeLevels)
            .registerClass();
    return r;
}

}  // namespace game
