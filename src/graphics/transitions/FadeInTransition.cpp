/*
 * Hands ScreenFade alpha 1 falling to 0; ScreenFade does the rest.
 */
#include "graphics/transitions/FadeInTransition.h"

namespace velmora {

FadeInTransition::FadeInTransition(double seconds, std::uint32_t c) : ScreenFade(seconds, c, 1, 0) {}

}  // namespace velmora
