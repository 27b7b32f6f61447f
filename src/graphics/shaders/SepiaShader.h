#pragma once
// SepiaShader: sepia tones; alpha kept.
#include "graphics/shaders/BasicShader.h"

namespace velmora {

class SepiaShader : public BasicShader {
public:
    static const std::string FRAGMENT;

    SepiaShader();
};

}  // namespace velmora
