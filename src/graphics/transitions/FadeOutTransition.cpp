/*
 * Hands ScreenFade alpha 0 rising to 1; ScreenFade does the rest.
 */
#include "graphics/transitions/FadeOutTransition.h"

namespace velmora {

FadeOutTransition::FadeOutTransition(double seconds, std::uint32_t c) : ScreenFade(seconds, c, 0, 1) {}

}  // namespace velmora
