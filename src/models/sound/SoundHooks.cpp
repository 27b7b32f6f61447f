/*
 * Defines the callbacks that connect the sound classes to the engine and the assets; each starts
 * empty, and calling an empty std::function throws std::bad_function_call.
 */
#include "models/sound/SoundHooks.h"

#include "platform/media/Sound.h"

namespace velmora {

std::function<void(int)> SoundHooks::soundFinished;
std::function<SoundChannel*(int)> SoundHooks::channel;
std::function<std::shared_ptr<platform::media::Sound>(const std::string&)> SoundHooks::getSound;
std::function<std::string(const std::string&)> SoundHooks::getPath;

void SoundHooks::resetStatics() {
    soundFinished = nullptr;
    channel = nullptr;
    getSound = nullptr;
    getPath = nullptr;
}

}  // namespace velmora
