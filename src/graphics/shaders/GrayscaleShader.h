#pragma once
// GrayscaleShader: luma grey (0.299, 0.587, 0.114), opaque.
#include "graphics/shaders/BasicShader.h"

namespace velmora {

class GrayscaleShader : public BasicShader {
public:
    static const std::string FRAGMENT;

    GrayscaleShader();
};

}  // namespace velmora
