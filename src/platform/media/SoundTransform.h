#pragma once

namespace platform::media {

// Volume (0 silent .. 1 full) and pan (-1 left .. 1 right) of a playing sound.
struct SoundTransform {
    double volume = 1.0;
    double pan = 0.0;
};

}  // namespace platform::media
