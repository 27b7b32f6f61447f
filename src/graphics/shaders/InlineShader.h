#pragma once
// InlineShader: an effect from a fragment text given in full (the default
// vertex text; the frame's uniforms uImage0, uTime, uResolution, uResolutionUs).
#include <string>

#include "graphics/shaders/BasicShader.h"

namespace velmora {

class InlineShader : public BasicShader {
public:
    explicit InlineShader(const std::string& fragment);
};

}  // namespace velmora
