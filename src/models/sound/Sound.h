#pragma once
// The resource of one sound clip: a short effect decoded whole into memory
// with its atlas, or music streamed from its file while it plays.
#include "models/resource/Resource.h"
#include "platform/media/SoundTransform.h"

#include <memory>
#include <string>

namespace platform::media {
class Sound;
class SoundChannel;
}  // namespace platform::media

namespace velmora {

class Sound : public Resource {
public:
    static constexpr int LOOP_REPETITIONS = 100000000;

    // `type` is not used: every clip is Ogg Vorbis.
    Sound(int ID, std::string name, bool streaming, bool looping, double panning, double volume, int type,
          int atlasID);
    ~Sound() override;

    bool streaming;
    bool looping;    // the data's loop flag (kept)
    double panning;  // the data's pan (kept)
    double volume;   // the data's volume, then the effective volume of the last start
    std::string ext = "ogg";
    std::shared_ptr<platform::media::Sound> src;

    void loadGraphics() override;
    void unloadGraphics() override;

    // Starts the clip once (loop: with LOOP_REPETITIONS repetitions) from
    // `position` ms; null when it has no data or 32 sounds play already.
    // `transform` is applied from the first sample on (default: full, centred).
    std::shared_ptr<platform::media::SoundChannel> play(int channelNum, double position = 0,
                                                        const platform::media::SoundTransform* transform = nullptr);
    std::shared_ptr<platform::media::SoundChannel> loop(int channelNum, double position = 0,
                                                        const platform::media::SoundTransform* transform = nullptr);
    // Stops every engine channel that plays this clip.
    void stopInstances();
    // Opens the music file as a stream ("assets/music/sound-<ID>.ogg").
    std::shared_ptr<platform::media::Sound> getStreamingSource();

private:
    std::shared_ptr<platform::media::SoundChannel> start(double position, int loops,
                                                         const platform::media::SoundTransform* transform);
};

}  // namespace velmora
