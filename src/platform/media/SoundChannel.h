#pragma once
// One playing instance of a Sound. It ends by itself (firing "soundComplete"
// on the next AudioSystem::update) or by stop() (no event).
#include "platform/display/EventDispatcher.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundTransform.h"

#include <memory>
#include <string>

namespace platform::media {

class SoundChannel : public display::EventDispatcher, public std::enable_shared_from_this<SoundChannel> {
public:
    // Dispatched with this channel as the event's target.
    static inline const std::string SOUND_COMPLETE = "soundComplete";

    ~SoundChannel();
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    // Milliseconds into the current pass of the sound.
    double position() const;
    void stop();
    bool isPlaying() const { return playing_; }
    // The sound's name (its file), for messages.
    std::string name() const;

    const SoundTransform& soundTransform() const { return transform_; }
    void setSoundTransform(const SoundTransform& transform);

    struct Voice;  // the backend's playback of one instance

private:
    friend class Sound;
    friend class AudioSystem;
    SoundChannel(std::shared_ptr<Sound::Data> data, std::unique_ptr<Voice> voice, const SoundTransform& transform);
    bool updateVoice();  // true when the sound has just ended
    void complete();

    std::shared_ptr<Sound::Data> data_;
    std::unique_ptr<Voice> voice_;
    SoundTransform transform_;
    bool playing_ = true;
    double endPosition_ = 0;
};

}  // namespace platform::media
