/*
 * Keeps a running count of tokens and mirrors it on two actors, the counter itself and a text
 * beside it. init creates that text and hands the counter to the scene's Board_LevelManager, so it
 * has to come before the operations that scale or rewrite the text. Gaining a token raises the
 * count at once, while a miss only schedules single losses that lower it later from timers. Tokens
 * seen flying or evaporating are fresh actors made by redToken and then steered by messages; the
 * count itself lives only in _RedTovakiCount.
 */
#include "scripts/tokens/RedCounter.h"

#include <cmath>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/cards/CardTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"
#include "utils/motion/Easing.h"

namespace game {

using velmora::Actor;
using velmora::Easing;
using velmora::Script;
using velmora::TimedTask;
using Self = RedCounter;

namespace {

constexpr int TOKEN = 201;
constexpr int TEXT_ACTOR = 537;
constexpr double COUNT_TEXT_TYPE = 9;

void grow(Actor* a, double scale, double seconds, const velmora::EasingFunction* easing = Easing::linear) {
    if (a) a->growTo(scale, scale, seconds, easing);
}

}  // namespace

// Cuts the fraction off instead of rounding, so 2.7 gives "x 2".
std::string Self::countText(double count) {
    return "x " + std::to_string(static_cast<long long>(std::trunc(count)));
}

Actor* Self::counter() const { return actorOf(actor); }

void Self::init() {
    _RedTovakiCount = 0;
    Actor* self = counter();
    if (!self) return;
    // Both coordinates are read before either centre is set, so moving the actor cannot disturb
    // the second reading. The old left and top become the new centre.
    const double left = self->getX(false), top = self->getY(false);
    self->setXCenter(left);
    self->setYCenter(top);
    // Without the bonus the counter starts at scale 0, so the first token makes it pop up from
    // nothing. With it the scale is left alone, and only the disabled drawing below hides the
    // counter.
    if (!flag(game::sayToScene("Board_LevelManager", "_customBlock_GetRedTovakiBonus"))) grow(self, 0, 0);
    // Shown only once it holds a token.
    self->disableActorDrawing();
    Actor* text = Script::createRecycledActorOnLayer(actorTypeValue(TEXT_ACTOR), self->getXCenter() + 40,
                                                     self->getYCenter() - 10, layerNamed(UNDER_THE_VEIL));
    _TextCount = ActorHandle(text);
    say(_TextCount, "TextHelp_Code", "_customBlock_SetTypeAndText",
        {Value(COUNT_TEXT_TYPE), Value(countText(_RedTovakiCount))});
    // The text's drawing stays enabled; scale 0 is what hides it until the first token grows it to
    // 1.
    grow(text, 0, 0);
    game::sayToScene("Board_LevelManager", "_customBlock_SetRedTovaki", {Value::object(self)});
}

void Self::_customBlock_AddOneRedTovaki() {
    Actor* self = counter();
    Actor* text = _TextCount.get();
    // The count is tested before it is raised: going from 0 to 1 reveals counter and text, while
    // later tokens only make them pulse.
    if (_RedTovakiCount < 1) {
        grow(self, 0.95, 0.2, Easing::backOut);
        grow(text, 1, 0.2, Easing::backOut);
        if (self) self->enableActorDrawing();
    } else {
        grow(self, 1, 0.2);
        grow(text, 1.1, 0.2);
        if (self)
            Script::runLater(200, [this](TimedTask&) {
                grow(counter(), 0.95, 0.2);
                grow(_TextCount.get(), 1, 0.2);
            }, self);
    }
    _RedTovakiCount += 1;
    _customBlock_UpdateCountText();
}

void Self::_customBlock_DecreaseRedTovaki() {
    if (_RedTovakiCount <= 0) {
        // No protection left: the miss costs the player's token sequence.
        game::sayToScene("Board_LevelManager", "_customBlock_ResetToavki");
        return;
    }
    _TempNumber = 0;
    // The number of losses is fixed here, before any of them lowers the count: 3 held tokens lose
    // 1, 4 lose 2 and 10 lose 3.
    const int n = int(std::floor(std::sqrt(_RedTovakiCount)));
    for (int k = 0; k < n; ++k) {
        // The delay is worked out now, so raising _TempNumber afterwards does not shift timers
        // already set. With three losses they fire after 0, 200 and 400 ms.
        Script::runLater(_TempNumber * 0.2 * 1000, [this](TimedTask&) { _customBlock_LooseOneTovaki(); }, counter());
        _TempNumber += 1;
    }
}

Actor* Self::redToken() const {
    Actor* self = counter();
    if (!self) return nullptr;
    Actor* token = Script::createRecycledActorOnLayer(actorTypeValue(TOKEN), self->getXCenter(), self->getYCenter(),
                                                      layerNamed("tovaki"));
    say(token, "ActorEvents_201", "_customBlock_MakeRed");
    return token;
}

void Self::_customBlock_LooseOneTovaki() {
    _RedTovakiCount -= 1;
    say(redToken(), "ActorEvents_201", "_customBlock_EvaporateTovaki", {Value(135.0), Value(225.0)});
    _customBlock_UpdateCountText();
}

// Leaves the count unchanged. All score messages go out at once, while the flights follow 50 ms
// apart: with 3 tokens, at 0, 50 and 100 ms.
void Self::_customBlock_SendRedTovakisToJauge() {
    const int n = int(std::trunc(_RedTovakiCount));
    for (int i = 0; i < n; ++i) {
        game::sayToScene("Board_LevelManager", "_customBlock_AddOneToScoreReal");
        Script::runLater(i * 50, [this](TimedTask&) {
            say(redToken(), "ActorEvents_201", "_customBlock_SendTovakiToJauge");
            game::sayToScene("Board_LevelManager", "_customBlock___AddOneToScore", {Value(false), Value(0.7)});
        }, counter());
    }
}

void Self::_customBlock_UpdateCountText() {
    say(_TextCount, "TextHelp_Code", "_customBlock_SetText", {Value(countText(_RedTovakiCount))});
}

const velmora::ClassRecord& Self::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<Self>("RedCounter")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .property("_TextCount", [](Self& s) { return s._TextCount.value(); },
                      [](Self& s, const Value& v) { s._TextCount = ActorHandle::of(v); }, "TextCount")
            .field("_RedTovakiCount", &Self::_RedTovakiCount, "RedTovakiCount")
            .field("_TempNumber", &Self::_TempNumber, "TempNumber")
            .field("_FirstFailure", &Self::_FirstFailure, "FirstFailure")
            .method("_customBlock_AddOneRedTovaki", &Self::_customBlock_AddOneRedTovaki)
            .method("_customBlock_DecreaseRedTovaki", &Self::_customBlock_DecreaseRedTovaki)
            .method("_customBlock_LooseOneTovaki", &Self::_customBlock_LooseOneTovaki)
            .method("_customBlock_SendRedTovakisToJauge", &Self::_customBlock_SendRedTovakisToJauge)
            .method("_customBlock_UpdateCountText", &Self::_customBlock_UpdateCountText)
            .rawMethod("_customBlock_GetRedProtectionTovakiCount",
                       [](Self& s, velmora::Args) { return Value(s._RedTovakiCount); })
            .registerClass();
    return r;
}

}  // namespace game
