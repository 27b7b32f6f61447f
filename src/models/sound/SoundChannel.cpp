#include "models/sound/SoundChannel.h"

#include "behavior/ScriptNumbers.h"
#include "models/sound/Sound.h"
#include "platform/media/Sound.h"
#include "utils/Numbers.h"
#include "utils/motion/Easing.h"

#include <algorithm>
#include <string>
#include <utility>

namespace velmora {

double SoundChannel::masterVolume = 1.0;

SoundChannel::SoundChannel(int channelNum_, FinishedListener onFinished)
    : channelNum(channelNum_), onFinished_(std::move(onFinished)) {
    tweenVolume.onUpdate = [this] { tweenUpdated(); };
}

SoundChannel::~SoundChannel() {
    if (currentSound) {
        unlisten(stoppedId_);
        unlisten(loopedId_);
        currentSound->stop();
    }
}

void SoundChannel::resetStatics() { masterVolume = 1.0; }

// The channel's numbers (volume, pan, fade, place) on the engine's rule: a
// value that is no number is refused with a trace and changes nothing. (A
// NaN volume was stored, OpenAL refused it as a gain, and the channel's next
// clip played at full volume.)
bool SoundChannel::refused(const char* operation, std::initializer_list<double> values, const char* what) const {
    return numbers::refused(operation, "sound channel " + std::to_string(channelNum), values, numbers::ANY, what);
}

void SoundChannel::applyTransform() {
    if (currentSound) currentSound->setSoundTransform(transform);
}

void SoundChannel::unlisten(platform::display::ListenerId& id) {
    if (id && currentSound) currentSound->removeEventListener(id);
    id = 0;
}

// A channel listens only to the instance it plays now: an earlier instance's
// end (a stopped or replaced one) is no news.
void SoundChannel::listen(bool loop) {
    auto* instance = currentSound.get();
    auto& id = loop ? loopedId_ : stoppedId_;
    id = currentSound->addEventListener(platform::media::SoundChannel::SOUND_COMPLETE,
                                        [this, instance, loop](platform::display::Event&) {
                                            if (currentSound.get() != instance) return;
                                            if (loop) looped();
                                            else stopped();
                                        });
}

SoundChannel::Instance SoundChannel::start(Sound* clip, double pos, bool loop) {
    if (currentSound) {
        currentSound->stop();
        if (!loop) paused = false;
    }
    if (clip) {
        clip->volume = volume * masterVolume;
        currentClip = clip;
        transform.volume = volume * masterVolume;
        transform.pan = panning;
        currentSound = loop ? clip->loop(channelNum, pos, &transform) : clip->play(channelNum, pos, &transform);
        if (!currentSound) {  // no data, or 32 sounds play already
            currentClip = nullptr;
            return nullptr;
        }
        applyTransform();
        listen(loop);
        currentSource = clip->src;
    }
    looping = loop;
    return currentSound;
}

SoundChannel::Instance SoundChannel::playSound(Sound* clip, double pos) {
    if (refused("playSound", {pos}, "the position")) return nullptr;
    return start(clip, pos, false);
}

// One instance plays every pass: the output queues the next pass before the
// current one runs out, so a loop wraps on the sample. (Starting a new
// instance when the last one reports its end, pass by pass, left a gap of up
// to a frame plus the decoding of the new start at every wrap, and let the
// layers of one piece of music drift apart by a different gap each.) The
// end handler stays for a run that does reach its end.
SoundChannel::Instance SoundChannel::loopSound(Sound* clip, double pos) {
    if (refused("loopSound", {pos}, "the position")) return nullptr;
    return start(clip, pos, true);
}

void SoundChannel::looped() {
    unlisten(loopedId_);
    loopSound(currentClip);
}

void SoundChannel::stopped() {
    unlisten(stoppedId_);
    if (onFinished_) onFinished_(channelNum);
}

void SoundChannel::stopSound() {
    if (!currentSound) return;
    currentSound->stop();
    position = 0;
    currentSource = nullptr;
    currentSound = nullptr;
    paused = false;
}

void SoundChannel::setPause(bool pause) {
    if (!currentSound) return;
    if (pause) {
        unlisten(loopedId_);
        position = currentSound->position();
        currentSound->stop();
        paused = true;
        return;
    }
    if (!currentSource || !paused) return;
    // A clip started while paused (loopSound keeps the pause) gives way.
    currentSound->stop();
    // A looping channel resumes into one instance that repeats, as loopSound
    // starts one: played once, its pass would end, be reported and start
    // again a frame later, a gap at the first loop point after every resume.
    if (!currentClip) currentSound = nullptr;
    else if (looping) currentSound = currentClip->loop(channelNum, position, &transform);
    else currentSound = currentClip->play(channelNum, position, &transform);
    paused = false;
    if (!currentSound) {  // the clip lost its data, or 32 sounds play
        currentSource = nullptr;
        position = 0;
        return;
    }
    applyTransform();
    // Only the handler of the channel's mode: a looping channel loops on
    // without reporting an end.
    listen(looping);
}

void SoundChannel::setVolume(double v) {
    if (refused("setVolume", {v}, "the volume")) return;
    volume = v;
    if (currentSound) {
        transform.volume = volume * masterVolume;
        applyTransform();
    }
}

void SoundChannel::setPanning(double pan) {
    if (refused("setPanning", {pan}, "the pan")) return;
    panning = pan;
    if (currentSound) {
        transform.pan = pan;
        applyTransform();
    }
}

// A fade tweens the channel's own volume; the master volume is applied on
// top at each step, as for every other volume change.
void SoundChannel::fadeSound(double seconds, double target) {
    // Any behaviour may fade, not only through the script API: a duration or
    // volume that is not a number is refused with a trace, on an idle
    // channel too, and a huge duration stays the longest fade an Int of
    // milliseconds holds. Under 1 ms (or below 0) the tween runs to its end at once.
    if (refused("fadeSound", {seconds}, "the duration") || refused("fadeSound", {target}, "the volume")) return;
    if (!currentSound) return;
    const auto duration = scriptnumbers::seconds(seconds, "fadeSound");
    if (!duration) return;
    tweenVolume.tween(volume, target, Easing::linear, static_cast<int>(*duration * 1000));
}

void SoundChannel::fadeInSound(double seconds) { fadeSound(seconds, 1.0); }

void SoundChannel::fadeOutSound(double seconds) { fadeSound(seconds, 0.0); }

void SoundChannel::tweenUpdated() {
    volume = tweenVolume.value;
    if (currentSound) {
        transform.volume = masterVolume * volume;
        applyTransform();
    }
}

}  // namespace velmora
