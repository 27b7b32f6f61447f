/*
 * Turns a clip's ID into a platform sound and starts it, either from data loaded ahead of time or
 * from a stream opened at the first start. Both kinds end up in src, and the streaming flag
 * decides who fills it: loadGraphics for effects, start for music. play and loop differ only in
 * the repetition count they hand to start.
 */
#include "models/sound/Sound.h"

#include "engine/Engine.h"
#include "io/Data.h"
#include "models/resource/AssetSource.h"
#include "models/sound/SoundChannel.h"
#include "platform/Trace.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"

namespace velmora {

Sound::Sound(int ID_, std::string name_, bool streaming_, bool looping_, double panning_, double volume_, int,
             int atlasID_)
    : Resource(ID_, std::move(name_), -1),
      streaming(streaming_),
      looping(looping_),
      panning(panning_),
      volume(volume_) {
    atlasID = atlasID_;
    if (isAtlasActive()) loadGraphics();
}

Sound::~Sound() = default;

void Sound::loadGraphics() {
    // Loaded once: a sound built while its atlas is active has decoded its
    // data already when the atlas load reaches it.
    if (streaming || src) return;
    std::string path = "assets/sfx/sound-" + std::to_string(ID) + "." + ext;
    src = Data::assets().sound(path);
}

void Sound::unloadGraphics() {
    if (streaming || !src) return;  // an opened stream stays open
    // Has to run while src is still set: channels are matched by that pointer, and with src null
    // stopInstances returns at once.
    stopInstances();
    src->close();
    src = nullptr;
}

std::shared_ptr<platform::media::Sound> Sound::getStreamingSource() {
    std::string asset = "assets/music/sound-" + std::to_string(ID) + "." + ext;
    std::string path = Data::assets().path(asset);
    return platform::media::Sound::fromStreamFile(path);
}

std::shared_ptr<platform::media::SoundChannel> Sound::start(double position, int loops,
                                                            const platform::media::SoundTransform* transform) {
    // The stream is opened on the first play and kept, even when it failed.
    if (streaming && !src) src = getStreamingSource();
    if (!src) {
        platform::trace("Trying to play uninitialized sound: " + name + " - " + std::to_string(ID));
        return nullptr;
    }
    // A null transform becomes a default one here, so play and loop can hand their pointer on
    // unchecked.
    return src->play(position, loops, transform ? *transform : platform::media::SoundTransform{});
}

std::shared_ptr<platform::media::SoundChannel> Sound::play(int, double position,
                                                           const platform::media::SoundTransform* transform) {
    return start(position, 0, transform);
}

std::shared_ptr<platform::media::SoundChannel> Sound::loop(int, double position,
                                                           const platform::media::SoundTransform* transform) {
    return start(position, LOOP_REPETITIONS, transform);
}

void Sound::stopInstances() {
    Engine* engine = Engine::current();
    if (!engine || !src) return;
    // The match is by shared source object, not by clip ID, so a clip sounding on several channels
    // is stopped on each of them.
    for (auto& ch : engine->channels)
        if (ch && ch->currentSource == src) ch->stopSound();
}

}  // namespace velmora
