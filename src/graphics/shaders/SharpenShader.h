#pragma once
// SharpenShader: each colour pushed away from its four neighbours by amount; opaque.
#include "graphics/shaders/BasicShader.h"

namespace velmora {

class SharpenShader : public BasicShader {
public:
    static const std::string FRAGMENT;

    explicit SharpenShader(double amount = 2);
};

}  // namespace velmora
