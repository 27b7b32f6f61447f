#pragma once
// FadeOutTransition: covers the scene with a colour (the rectangle's alpha
// runs from 0 to 1 over the duration).
#include "graphics/transitions/ScreenFade.h"

namespace velmora {

class FadeOutTransition : public ScreenFade {
public:
    explicit FadeOutTransition(double duration, std::uint32_t color = 0xFF000000);
};

}  // namespace velmora
