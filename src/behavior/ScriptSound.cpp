// The script API's sound calls: which of the engine's 32 channels a sound
// plays on, in which order the channel operations run, and the checks of the
// script's channel numbers, volumes, pans, durations and positions.
#include <cmath>
#include <string>

#include "behavior/Script.h"
#include "behavior/ScriptNumbers.h"
#include "engine/Engine.h"
#include "io/Data.h"
#include "models/sound/Sound.h"
#include "models/sound/SoundChannel.h"
#include "platform/Trace.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"

namespace velmora {

namespace num = scriptnumbers;

namespace {

// Callers below test the result for null before using it, so a value that yields no sound does
// nothing on the play calls and has length 0.
Sound* clipOf(const Value& clip) { return clip.objectAs<Sound>(); }

// The channel of a script's channel number; null (traced) outside 0..31 or without an engine.
SoundChannel* channelOf(double number, const char* operation) {
    Engine* e = Script::engine;
    if (!e) {
        platform::trace(std::string(operation) + " refused: no engine is running");
        return nullptr;
    }
    // The range is tested on the double, because converting NaN, an infinity or a negative number
    // to an index is undefined. The second bound guards against a channel list shorter than the
    // constant says.
    if (!std::isfinite(number) || number < 0 || number >= Script::CHANNELS ||
        number >= static_cast<double>(e->channels.size())) {
        platform::trace(std::string(operation) + " ignored: there is no sound channel " + Value::formatFloat(number));
        return nullptr;
    }
    // The conversion drops a fraction, so 3.7 means channel 3. The engine keeps ownership, and an
    // empty slot gives null without a trace; callers must test for it.
    return e->channels[static_cast<std::size_t>(number)].get();
}

// Every channel, 0 to 31 in order (none without an engine).
template <class F>
void eachChannel(const char* operation, F f) {
    Engine* e = Script::engine;
    if (!e) {
        platform::trace(std::string(operation) + " refused: no engine is running");
        return;
    }
    // The function runs at once for each channel, so callers may let it capture their locals by
    // reference.
    for (auto& channel : e->channels)
        if (channel) f(*channel);
}

// Plays or loops on the first free channel.
void startOnFreeChannel(Sound* clip, bool loop) {
    // Without a sound nothing is started and nothing is traced.
    if (!clip) return;
    Engine* e = Script::engine;
    if (!e) {
        platform::trace(std::string(loop ? "loopSound" : "playSound") + " refused: no engine is running");
        return;
    }
    for (auto& channel : e->channels) {
        // A channel is free while it has no current sound; the lowest free one is taken, and a
        // busy one is never interrupted.
        if (!channel || channel->currentSound) continue;
        if (loop)
            channel->loopSound(clip, 0);
        else
            channel->playSound(clip, 0);
        // Full volume and centred pan are set anew, so that what a script set for the channel's
        // earlier sound does not carry over.
        channel->setVolume(1);
        channel->setPanning(0);
        return;
    }
    // Reached only when every channel was busy or empty: the sound is dropped, not queued.
    platform::trace(loop ? "No channels available to loop sound" : "No channels available to play sound");
}

void startOnChannel(Sound* clip, double number, bool loop, const char* operation) {
    // Anything but a sound leaves the channel as it is: starting nothing
    // would stop its sound and leave it busy with a dead one.
    // The channel is read first: a channel number that is none is told
    // whether or not a sound came with it.
    SoundChannel* channel = channelOf(number, operation);
    // The channel need not be free: its current sound gives way to the new one, unlike in
    // startOnFreeChannel.
    if (!channel || !clip) return;
    if (loop)
        channel->loopSound(clip);
    else
        channel->playSound(clip);
    channel->setVolume(1);
    channel->setPanning(0);
}

// A fade's target fraction from a percentage (refused when not finite).
std::optional<double> fraction(double percent, const char* operation) {
    auto p = num::finite(percent, operation, "the volume");
    if (!p) return std::nullopt;
    // Turns 50 into 0.5. Nothing is clamped here, so 250 passes on as 2.5.
    return *p / 100;
}

// Rounds down to whole milliseconds, 1234.9 to 1234; a length that is NaN or infinite counts as 0.
double wholeMs(double ms) { return std::isfinite(ms) ? std::floor(ms) : 0; }

}  // namespace

// Does nothing, like unmute; the volume of all sounds is changed through setVolumeForAllSounds.
void Script::mute() {}

void Script::unmute() {}

Value Script::getSound(double id) {
    auto n = num::toInt(id, "getSound", "the ID");
    // A refused ID gives an empty Value and no lookup; the kind asked for is "sound", as getFont
    // asks for "font".
    return n ? resourceOfKind(*n, "sound") : Value();
}

Value Script::getSoundByName(const std::string& name) {
    Data* data = Data::current();
    if (!data) return Value();
    // The cast leaves out resources of another kind that bear the name, so they count as not
    // found.
    Sound* sound = dynamic_cast<Sound*>(data->resourceMap.get(name).get());
    return sound ? Value::object(sound) : Value();
}

Value Script::getFont(double id) {
    auto n = num::toInt(id, "getFont", "the ID");
    return n ? resourceOfKind(*n, "font") : Value();
}

// The Value overloads unwrap the sound and then share the path of the Sound overloads, so both
// behave the same.
void Script::playSound(const Value& clip) { startOnFreeChannel(clipOf(clip), false); }

void Script::playSound(Sound* clip) { startOnFreeChannel(clip, false); }

void Script::loopSound(const Value& clip) { startOnFreeChannel(clipOf(clip), true); }

void Script::loopSound(Sound* clip) { startOnFreeChannel(clip, true); }

void Script::playSoundOnChannel(const Value& clip, double channel) {
    startOnChannel(clipOf(clip), channel, false, "playSoundOnChannel");
}

void Script::playSoundOnChannel(Sound* clip, double channel) {
    startOnChannel(clip, channel, false, "playSoundOnChannel");
}

void Script::loopSoundOnChannel(const Value& clip, double channel) {
    startOnChannel(clipOf(clip), channel, true, "loopSoundOnChannel");
}

void Script::loopSoundOnChannel(Sound* clip, double channel) { startOnChannel(clip, channel, true, "loopSoundOnChannel"); }

void Script::stopSoundOnChannel(double channel) {
    // channelOf has already traced a bad number, so a null channel needs no further word here or
    // in the calls below.
    if (SoundChannel* c = channelOf(channel, "stopSoundOnChannel")) c->stopSound();
}

void Script::pauseSoundOnChannel(double channel) {
    if (SoundChannel* c = channelOf(channel, "pauseSoundOnChannel")) c->setPause(true);
}

void Script::resumeSoundOnChannel(double channel) {
    if (SoundChannel* c = channelOf(channel, "resumeSoundOnChannel")) c->setPause(false);
}

void Script::setVolumeForChannel(double volume, double channel) {
    SoundChannel* c = channelOf(channel, "setVolumeForChannel");
    // Both arguments are checked before either result is used, so a script with two wrong numbers
    // hears of both. The volume is a fraction, 1 being full, not a percentage as in the fades.
    auto v = num::finite(volume, "setVolumeForChannel", "the volume");
    if (c && v) c->setVolume(*v);
}

void Script::setPanningForChannel(double pan, double channel) {
    SoundChannel* c = channelOf(channel, "setPanningForChannel");
    auto p = num::finite(pan, "setPanningForChannel", "the pan");
    if (c && p) c->setPanning(*p);
}

void Script::stopAllSounds() {
    eachChannel("stopAllSounds", [](SoundChannel& c) { c.stopSound(); });
}

void Script::setVolumeForAllSounds(double volume) {
    auto v = num::finite(volume, "setVolumeForAllSounds", "the volume");
    if (!v) return;
    // The master volume has to be stored before the loop: each channel is then given its own
    // unchanged volume again, so that it is applied under the new master.
    SoundChannel::masterVolume = *v;
    eachChannel("setVolumeForAllSounds", [](SoundChannel& c) { c.setVolume(c.volume); });
}

void Script::fadeInSoundOnChannel(double channel, double seconds) {
    SoundChannel* c = channelOf(channel, "fadeInSoundOnChannel");
    auto s = num::seconds(seconds, "fadeInSoundOnChannel");
    if (c && s) c->fadeInSound(*s);
}

void Script::fadeOutSoundOnChannel(double channel, double seconds) {
    SoundChannel* c = channelOf(channel, "fadeOutSoundOnChannel");
    auto s = num::seconds(seconds, "fadeOutSoundOnChannel");
    if (c && s) c->fadeOutSound(*s);
}

void Script::fadeSoundOnChannel(double channel, double seconds, double percent) {
    SoundChannel* c = channelOf(channel, "fadeSoundOnChannel");
    auto s = num::seconds(seconds, "fadeSoundOnChannel");
    // The percentage becomes a fraction here; the fade starts only when channel, time and volume
    // all passed.
    auto v = fraction(percent, "fadeSoundOnChannel");
    if (c && s && v) c->fadeSound(*s, *v);
}

void Script::fadeInForAllSounds(double seconds) {
    // The time is checked once before the loop, so a bad one is traced a single time and not for
    // every channel.
    if (auto s = num::seconds(seconds, "fadeInForAllSounds"))
        eachChannel("fadeInForAllSounds", [&](SoundChannel& c) { c.fadeInSound(*s); });
}

void Script::fadeOutForAllSounds(double seconds) {
    if (auto s = num::seconds(seconds, "fadeOutForAllSounds"))
        eachChannel("fadeOutForAllSounds", [&](SoundChannel& c) { c.fadeOutSound(*s); });
}

void Script::fadeForAllSounds(double seconds, double percent) {
    auto s = num::seconds(seconds, "fadeForAllSounds");
    auto v = fraction(percent, "fadeForAllSounds");
    if (s && v) eachChannel("fadeForAllSounds", [&](SoundChannel& c) { c.fadeSound(*s, *v); });
}

double Script::getPositionForChannel(double channel) {
    SoundChannel* c = channelOf(channel, "getPositionForChannel");
    if (!c || !c->currentSound) return 0;
    // A paused channel answers with the place it has stored, a playing one asks the running sound.
    return c->paused ? c->position : c->currentSound->position();
}

// A negative position counts as 0, and a channel without a current sound is left alone. A paused
// channel only gets a new stored place and stays paused; a playing one is started again from
// there, looping if it was looping.
void Script::setPositionForChannel(double channel, double positionMs) {
    SoundChannel* c = channelOf(channel, "setPositionForChannel");
    auto at = num::toInt(positionMs, "setPositionForChannel", "the position");
    if (!c || !at || !c->currentSound) return;
    const double position = *at < 0 ? 0 : *at;
    if (c->paused) {
        c->position = position;
        return;
    }
    // Starting again resets nothing but the place: volume and pan stay.
    if (c->looping)
        c->loopSound(c->currentClip, position);
    else
        c->playSound(c->currentClip, position);
}

double Script::getSoundLengthForChannel(double channel) {
    SoundChannel* c = channelOf(channel, "getSoundLengthForChannel");
    if (!c) return 0;
    // The channel keeps its clip after the clip ended by itself (or was
    // stopped): its length is still the channel's sound length.
    if (c->currentSource) return wholeMs(c->currentSource->length());
    // Falls back to the clip when there is no current source; a channel without a clip either
    // gives 0.
    return c->currentClip ? getSoundLength(c->currentClip) : 0;
}

double Script::getSoundLength(const Value& clip) { return getSoundLength(clipOf(clip)); }

double Script::getSoundLength(Sound* clip) {
    // A sound without its source has no length to ask for and counts as 0.
    if (!clip || !clip->src) return 0;
    return wholeMs(clip->src->length());
}

}  // namespace velmora
