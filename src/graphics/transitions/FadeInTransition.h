#pragma once
// FadeInTransition: uncovers the scene from a colour (the rectangle's alpha
// runs from 1 to 0 over the duration).
#include "graphics/transitions/ScreenFade.h"

namespace velmora {

class FadeInTransition : public ScreenFade {
public:
    explicit FadeInTransition(double duration, std::uint32_t color = 0xFF000000);
};

}  // namespace velmora
