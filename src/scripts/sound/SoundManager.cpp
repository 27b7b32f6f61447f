#include "scripts/sound/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/sound/SoundChannel.h"
#include "platform/Trace.h"
#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

using velmora::Script;
using velmora::Value;

namespace {

constexpr int BASE_CHANNEL = 9;
constexpr int LAYER_CHANNELS[] = {10, 11, 12};
constexpr int FIRST_SPECIAL_CHANNEL = 20;
constexpr int LAST_SPECIAL_CHANNEL = 30;
constexpr double SPECIAL_STOP_MS = 2000;
constexpr int REFUSED_CLICK_CHANNEL = 5;
// The share of the base layer's level that plays on through a change of scene.
constexpr double EXIT_DIP = 0.25;

// The level (percent) the base layer plays at, or heads to while a fade runs.
double baseLevel() {
    velmora::Engine* engine = Script::engine;
    if (!engine || engine->channels.size() <= std::size_t(BASE_CHANNEL)) return 0;
    const velmora::SoundChannel& base = *engine->channels[BASE_CHANNEL];
    return 100 * (base.tweenVolume.active ? base.tweenVolume.endValue : base.volume);
}

}  // namespace

SoundManager::SoundManager() : _SpecialChannels(Value::list().asList()) {}

bool SoundManager::enabled() const { return behaviorEnabled(*this); }

void SoundManager::init() {
    setGame("HelpShown", Value(false));
    setGame("InfectionRatio", Value(0.0));
    // A pair sting cut short by the scene change must not leave every later
    // sound ducked.
    Script::setVolumeForAllSounds(1);
    _play = false;
    _MusicLevel = 50;
    _SpecialChannels = Value::list().asList();
    Script::fadeSoundOnChannel(BASE_CHANNEL, 0.5, _StartWithoutLevelMusic ? 0 : _MusicLevel);
    for (int channel : LAYER_CHANNELS) Script::fadeSoundOnChannel(channel, 0.5, 0);
    // Special loops an earlier scene left playing stop unless this scene
    // started them again in its first two seconds.
    Script::runLater(SPECIAL_STOP_MS, [this](velmora::TimedTask&) {
        for (int n = 1; n <= 9; ++n)
            if (!_customBlock_IsSpecialChannelOn(Value(static_cast<double>(n))))
                Script::stopSoundOnChannel(FIRST_SPECIAL_CHANNEL + n);
    });
    addWhenUpdatedListener(nullptr, [this](double, velmora::ListenerList<double>&) {
        if (enabled() && _play) mixMusic();
    });
}

// Each layer glides toward its target; the fades are issued again every step,
// so a layer turns back at once when the ratio crosses its threshold.
void SoundManager::mixMusic() {
    struct Layer {
        int channel;
        double threshold;
        double level;
    };
    const Layer layers[] = {{10, 0.2, _MusicLevel}, {11, 0.4, _MusicLevel}, {12, 0.75, 100}};
    for (const Layer& layer : layers) {
        Value ratio = Script::getGameAttribute("InfectionRatio");
        if (ratio.isNumber() && ratio.toFloat() > layer.threshold)
            Script::fadeSoundOnChannel(layer.channel, 1, layer.level);
        else
            Script::fadeSoundOnChannel(layer.channel, 2, 0);
    }
}

std::optional<double> SoundManager::channelOf(const Value& special, const char* block) const {
    const double s = num(special);
    // Every number of 10 or more shares the last special channel. A negative
    // number (or not a number) would reach below channel 20, onto the music
    // and effect channels, or outside the channels altogether.
    if (std::isnan(s) || s < 0) {
        platform::trace(std::string("Sound_Manager ") + block + ": special sound number " + special.toString() +
                        " refused (special numbers are 0 or more)");
        return std::nullopt;
    }
    return s < 10 ? FIRST_SPECIAL_CHANNEL + s : LAST_SPECIAL_CHANNEL;
}

void SoundManager::_customBlock__PlayLoop(const Value& sound, const Value& special, const Value& volume) {
    auto channel = channelOf(special, "_PlayLoop");
    if (!channel) return;
    _TempNumber = *channel;
    if (!_SpecialChannels) _SpecialChannels = Value::list().asList();
    _SpecialChannels->emplace_back(num(special));
    Script::loopSoundOnChannel(sound, *channel);
    Script::setVolumeForChannel(0, *channel);
    Script::fadeSoundOnChannel(*channel, 1, num(volume));
}

void SoundManager::_customBlock_FadeSpecialToLevel(const Value& special, const Value& level,
                                                                const Value& seconds) {
    if (auto channel = channelOf(special, "FadeSpecialToLevel"))
        Script::fadeSoundOnChannel(*channel, num(seconds), num(level));
}

void SoundManager::_customBlock_StopLoop(const Value& special) {
    auto channel = channelOf(special, "StopLoop");
    if (!channel) return;
    _TempNumber = *channel;
    Script::fadeOutSoundOnChannel(*channel, 2);
    const double stopped = *channel;
    Script::runLater(SPECIAL_STOP_MS, [stopped](velmora::TimedTask&) { Script::stopSoundOnChannel(stopped); });
}

bool SoundManager::_customBlock_IsSpecialChannelOn(const Value& special) const {
    const double s = num(special);
    if (!_SpecialChannels) return false;
    for (const Value& entry : *_SpecialChannels)
        if (entry.isNumber() && entry.toFloat() == s) return true;
    return false;
}

Value SoundManager::_customBlock_GetChannelNumberFromSpecial(const Value& special) const {
    auto channel = channelOf(special, "GetChannelNumberFromSpecial");
    return channel ? Value(*channel) : Value();
}

void SoundManager::playOnce(int soundID, int channel, double volume) {
    Script::playSoundOnChannel(Script::getSound(soundID), channel);
    Script::setVolumeForChannel(volume, channel);
}

void SoundManager::_customEvent_SoundClick() { playOnce(203, 1, 1.0); }
// A refused click has a channel of its own: on channel 2, with the pair
// sting and the defeat sound, the sting that follows a found pair 700 ms
// later cut it short, and a click on a card refused while a pair was being
// resolved could go unheard.
void SoundManager::_customEvent_SoundClickFalse() { playOnce(204, REFUSED_CLICK_CHANNEL, 0.4); }
void SoundManager::_customEvent_SoundDiapositive() { playOnce(205, 3, 0.4); }
void SoundManager::_customEvent_SoundDiapositive2() { playOnce(206, 4, 0.4); }
void SoundManager::_customEvent_SoundVirusAppa() { playOnce(209, 6, 0.7); }
void SoundManager::_customEvent_SoundVirusDeath() { playOnce(212, 7, 0.7); }
void SoundManager::_customEvent_SoundCardFlip() { playOnce(213, 8, 0.8); }

// Everything else is ducked while the sting plays, and comes back when it
// ends; a later sting takes the duck over.
void SoundManager::_customEvent_SoundMatchPair() {
    Script::setVolumeForAllSounds(PAIR_DUCK);
    Value sting = Script::getSound(452);
    Script::playSoundOnChannel(sting, 2);
    const int serial = ++duckSerial_;
    Script::runLater(Script::getSoundLength(sting), [this, serial](velmora::TimedTask&) {
        if (serial == duckSerial_) Script::setVolumeForAllSounds(1);
    });
}

void SoundManager::_customEvent_WuhanTovaki() {
    Script::loopSoundOnChannel(Script::getSound(348), 13);
    Script::setVolumeForChannel(0, 13);
    Script::fadeInSoundOnChannel(13, 1);
}

void SoundManager::_customEvent_ButtonOk() { _play = true; }

void SoundManager::_customEvent_Victory() {
    _play = false;
    // The victory comes while the winning pair's sting ducks every sound:
    // the duck ends now, or it would end inside the victory's fanfare, which
    // would jump up in its final chord.
    ++duckSerial_;
    Script::setVolumeForAllSounds(1);
    for (int channel : LAYER_CHANNELS) Script::fadeSoundOnChannel(channel, 2, 0);
}

void SoundManager::_customEvent_Looser() {
    _play = false;
    for (int channel : LAYER_CHANNELS) Script::fadeSoundOnChannel(channel, 2, 0);
    playOnce(434, 16, 0.25);
    playOnce(204, 2, 0.4);
}

void SoundManager::_customEvent_ExitScene() {
    // The base layer dips under the change of scene rather than falling
    // silent: a cinematic's change takes 2 s and more (its last caption's
    // 0.5 s, the 1.5 s fade-out, the load), and a fade to 0 over 0.5 s left
    // the player in total silence for over a second before the next scene
    // faded the music in again. The next scene's manager sets its own level
    // (0 in a scene without level music). The dip never raises the layer: a
    // scene whose base is silent (started so, or faded out by the scene for
    // its own music, as the quote scene does) stays silent as it is left.
    const double dip = _StartWithoutLevelMusic ? 0 : _MusicLevel * EXIT_DIP;
    Script::fadeSoundOnChannel(BASE_CHANNEL, 0.5, std::min(dip, baseLevel()));
    // A copy: the list may not change under the walk, but stays as it is.
    const velmora::ValueList specials = _SpecialChannels ? *_SpecialChannels : velmora::ValueList();
    for (const Value& special : specials) _customBlock_StopLoop(special);
}

const velmora::ClassRecord& SoundManager::record() {
    using T = SoundManager;
    using velmora::Args;
    auto arg = [](Args a, std::size_t i) { return i < a.size() ? a[i] : Value(); };
    auto event = [](void (T::*fn)()) {
        return [fn](T& self, Args) {
            (self.*fn)();
            return Value();
        };
    };
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("SoundManager")
            .base(velmora::SceneScript::record())
            .field("_play", &T::_play, "play")
            .field("_StartWithoutLevelMusic", &T::_StartWithoutLevelMusic, "StartWithoutLevelMusic")
            .field("_MusicLevel", &T::_MusicLevel, "MusicLevel")
            .field("_TempNumber", &T::_TempNumber, "TempNumber")
            .field("_SpecialChannels", &T::_SpecialChannels, "SpecialChannels")
            .rawMethod("_customBlock__PlayLoop",
                       [arg](T& self, Args a) {
                           self._customBlock__PlayLoop(arg(a, 0), arg(a, 1), arg(a, 2));
                           return Value();
                       }, 3)
            .rawMethod("_customBlock_FadeSpecialToLevel",
                       [arg](T& self, Args a) {
                           self._customBlock_FadeSpecialToLevel(arg(a, 0), arg(a, 1), arg(a, 2));
                           return Value();
                       }, 3)
            .rawMethod("_customBlock_StopLoop",
                       [arg](T& self, Args a) {
                           self._customBlock_StopLoop(arg(a, 0));
                           return Value();
                       }, 1)
            .rawMethod("_customBlock_IsSpecialChannelOn",
                       [arg](T& self, Args a) { return Value(self._customBlock_IsSpecialChannelOn(arg(a, 0))); }, 1)
            .rawMethod("_customBlock_GetChannelNumberFromSpecial",
                       [arg](T& self, Args a) { return self._customBlock_GetChannelNumberFromSpecial(arg(a, 0)); }, 1)
            .rawMethod("_customEvent_SoundClick", event(&T::_customEvent_SoundClick))
            .rawMethod("_customEvent_SoundClickFalse", event(&T::_customEvent_SoundClickFalse))
            .rawMethod("_customEvent_SoundDiapositive", event(&T::_customEvent_SoundDiapositive))
            .rawMethod("_customEvent_SoundDiapositive2", event(&T::_customEvent_SoundDiapositive2))
            .rawMethod("_customEvent_SoundVirusAppa", event(&T::_customEvent_SoundVirusAppa))
            .rawMethod("_customEvent_SoundVirusDeath", event(&T::_customEvent_SoundVirusDeath))
            .rawMethod("_customEvent_SoundCardFlip", event(&T::_customEvent_SoundCardFlip))
            .rawMethod("_customEvent_SoundMatchPair", event(&T::_customEvent_SoundMatchPair))
            .rawMethod("_customEvent_WuhanTovaki", event(&T::_customEvent_WuhanTovaki))
            .rawMethod("_customEvent_ButtonOk", event(&T::_customEvent_ButtonOk))
            .rawMethod("_customEvent_Victory", event(&T::_customEvent_Victory))
            .rawMethod("_customEvent_Looser", event(&T::_customEvent_Looser))
            .rawMethod("_customEvent_ExitScene", event(&T::_customEvent_ExitScene))
            .registerClass();
    return r;
}

}  // namespace game
