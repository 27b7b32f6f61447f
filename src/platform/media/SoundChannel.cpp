#include "platform/media/SoundChannel.h"

#include "platform/media/AudioSystem.h"
#include "platform/media/MediaInternal.h"

#include <algorithm>

namespace platform::media {

SoundChannel::SoundChannel(std::shared_ptr<Sound::Data> data, std::unique_ptr<Voice> voice,
                           const SoundTransform& transform)
    : data_(std::move(data)), voice_(std::move(voice)), transform_(transform) {}

SoundChannel::~SoundChannel() = default;

double SoundChannel::position() const { return playing_ && voice_ ? voice_->position() : endPosition_; }

std::string SoundChannel::name() const { return data_ ? data_->name : std::string(); }

void SoundChannel::stop() {
    if (!playing_) return;
    auto keep = shared_from_this();  // the playing list may hold the last reference
    endPosition_ = voice_ ? voice_->position() : 0;
    AudioSystem::retire(std::move(voice_), data_);
    playing_ = false;
    AudioSystem::release(this);
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    // A volume or pan that is no number keeps the one playing (traced):
    // std::clamp hands NaN on, and OpenAL refuses it as a gain, leaving the
    // source at its old or full level.
    transform_ = detail::playable(transform, transform_, name());
    if (playing_ && voice_) voice_->apply(transform_);
}

bool SoundChannel::updateVoice() { return voice_ && voice_->update(); }

void SoundChannel::complete() {
    auto keep = shared_from_this();  // a listener may drop the last reference
    display::Event event(SOUND_COMPLETE);
    dispatchEvent(event);
}

}  // namespace platform::media
