#pragma once
// InvertShader: inverted colours; alpha kept.
#include "graphics/shaders/BasicShader.h"

namespace velmora {

class InvertShader : public BasicShader {
public:
    static const std::string FRAGMENT;

    InvertShader();
};

}  // namespace velmora
