#include "graphics/shaders/ShaderList.h"

namespace velmora {

void ShaderList::captureFrame() {
    if (empty()) return;
}

}  // namespace velmora
