#pragma once
// One playing instance of a Sound. It ends by itself (firing "soundComplete"
// on the next AudioSystem::update) or by stop() (no event).
#include "platform/media/Sound.h"
#include "platform/media/SoundTransform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::media {

class SoundChannel : public std::enable_shared_from_this<SoundChannel> {
public:
    static constexpr std::string_view SOUND_COMPLETE = "soundComplete";
    using Listener = std::function<void(SoundChannel&)>;
    using ListenerId = std::uint64_t;

    ~SoundChannel();
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    // Milliseconds into the current pass of the sound.
    double position() const;
    void stop();
    bool isPlaying() const { return playing_; }

    const SoundTransform& soundTransform() const { return transform_; }
    void setSoundTransform(const SoundTransform& transform);

    // Listeners may add or remove listeners (themselves included) while the
    // event is dispatched; one removed during the dispatch is not called.
    ListenerId addEventListener(std::string_view type, Listener listener);
    bool removeEventListener(ListenerId id);
    bool hasEventListener(std::string_view type) const;

    struct Voice;  // the backend's playback of one instance

private:
    friend class Sound;
    friend class AudioSystem;
    SoundChannel(std::shared_ptr<Sound::Data> data, std::unique_ptr<Voice> voice, const SoundTransform& transform);
    bool updateVoice();  // true when the sound has just ended
    void dispatch(std::string_view type);

    struct Entry {
        ListenerId id;
        std::string type;
        Listener listener;
    };
    std::shared_ptr<Sound::Data> data_;
    std::unique_ptr<Voice> voice_;
    SoundTransform transform_;
    std::vector<Entry> listeners_;
    bool playing_ = true;
    double endPosition_ = 0;
    static inline ListenerId nextId_ = 1;
};

}  // namespace platform::media
