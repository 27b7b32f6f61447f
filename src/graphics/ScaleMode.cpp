/*
 * Turns the names of scaling modes into their numbers and back through two separate lists that
 * must agree.
 */
#include "graphics/ScaleMode.h"

namespace velmora {

int ScaleMode::fromString(std::string_view text) {
    if (text == "FULLSCREEN") return FULLSCREEN;
    if (text == "NO_SCALING") return NO_SCALING;
    if (text == "SCALE_TO_FIT_FILL") return SCALE_TO_FIT_FILL;
    if (text == "SCALE_TO_FIT_FULLSCREEN") return SCALE_TO_FIT_FULLSCREEN;
    if (text == "SCALE_TO_FIT_LETTERBOX") return SCALE_TO_FIT_LETTERBOX;
    if (text == "STRETCH_TO_FIT") return STRETCH_TO_FIT;
    return NO_SCALING;
}

std::string ScaleMode::toString(int mode) {
    switch (mode) {
        case FULLSCREEN: return "FULLSCREEN";
        case STRETCH_TO_FIT: return "STRETCH_TO_FIT";
        case SCALE_TO_FIT_LETTERBOX: return "SCALE_TO_FIT_LETTERBOX";
        case SCALE_TO_FIT_FILL: return "SCALE_TO_FIT_FILL";
        case SCALE_TO_FIT_FULLSCREEN: return "SCALE_TO_FIT_FULLSCREEN";
        // NO_SCALING has no case of its own and ends here too, so a mode added to fromString but
        // not to this switch would be written as NO_SCALING.
        default: return "NO_SCALING";
    }
}

}  // namespace velmora
