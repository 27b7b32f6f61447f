#pragma once
// One of the engine's 32 numbered playback channels: one clip at a time,
// once or looping clip by clip, with its own volume and pan under the
// master volume; pause, resume and fades. The end of a clip on a channel
// that does not loop is reported to the channel's owner (the engine), given
// at construction.
#include "platform/media/SoundChannel.h"
#include "platform/media/SoundTransform.h"
#include "utils/motion/TweenFloat.h"

#include <functional>
#include <initializer_list>
#include <memory>

namespace platform::media {
class Sound;
}

namespace velmora {

class Sound;

class SoundChannel {
public:
    static constexpr int CHANNEL_COUNT = 32;
    using Instance = std::shared_ptr<platform::media::SoundChannel>;

    // Told the channel's number when a clip that does not loop ended by itself.
    using FinishedListener = std::function<void(int channelNum)>;

    explicit SoundChannel(int channelNum, FinishedListener onFinished = {});
    ~SoundChannel();
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    std::shared_ptr<platform::media::Sound> currentSource;  // src of the clip playing
    Instance currentSound;           // the platform's instance; null when idle
    Sound* currentClip = nullptr;    // the clip last started (kept after stopSound)
    double volume = 1.0;
    double panning = 0.0;
    int channelNum;
    bool looping = false;
    bool paused = false;
    double position = 0;  // ms to resume from
    platform::media::SoundTransform transform;
    TweenFloat tweenVolume;  // the fades; stepped by the TweenManager

    // Effective volume of every channel = its volume x masterVolume. A field
    // (the script API checks what it writes here): a value written that is
    // no number reaches the platform, which plays nothing louder for it.
    static double masterVolume;

    Instance playSound(Sound* clip, double position = 0);
    Instance loopSound(Sound* clip, double position = 0);
    void stopSound();
    void setPause(bool pause);
    void setVolume(double volume);
    void setPanning(double pan);
    void fadeInSound(double seconds);
    void fadeOutSound(double seconds);
    void fadeSound(double seconds, double volume);

    // "soundComplete" of the instance: of a channel that plays once, of a looping one.
    void stopped();
    void looped();
    void tweenUpdated();

    static void resetStatics();

private:
    bool refused(const char* operation, std::initializer_list<double> values, const char* what) const;
    Instance start(Sound* clip, double position, bool loop);
    void listen(bool loop);
    void unlisten(platform::display::ListenerId& id);
    void applyTransform();
    platform::display::ListenerId stoppedId_ = 0;
    platform::display::ListenerId loopedId_ = 0;
    FinishedListener onFinished_;
};

}  // namespace velmora
