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

void SoundChannel::stop() {
    if (!playing_) return;
    auto keep = shared_from_this();  // the playing list may hold the last reference
    endPosition_ = voice_ ? voice_->position() : 0;
    if (voice_) voice_->stop();
    voice_.reset();
    playing_ = false;
    AudioSystem::release(this);
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    transform_.volume = std::clamp(transform.volume, 0.0, 1.0);
    transform_.pan = std::clamp(transform.pan, -1.0, 1.0);
    if (playing_ && voice_) voice_->apply(transform_);
}

SoundChannel::ListenerId SoundChannel::addEventListener(std::string_view type, Listener listener) {
    ListenerId id = nextId_++;
    listeners_.push_back({id, std::string(type), std::move(listener)});
    return id;
}

bool SoundChannel::removeEventListener(ListenerId id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

bool SoundChannel::hasEventListener(std::string_view type) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [type](const Entry& e) { return e.type == type; });
}

bool SoundChannel::updateVoice() { return voice_ && voice_->update(); }

void SoundChannel::dispatch(std::string_view type) {
    auto keep = shared_from_this();
    std::vector<ListenerId> ids;
    for (const auto& e : listeners_)
        if (e.type == type) ids.push_back(e.id);
    for (ListenerId id : ids) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == listeners_.end()) continue;  // removed by an earlier listener
        Listener call = it->listener;          // the entry may go while it runs
        call(*this);
    }
}

}  // namespace platform::media
