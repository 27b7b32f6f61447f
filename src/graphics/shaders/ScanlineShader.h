#pragma once
// ScanlineShader: every other band of `scale` stage-pixel rows black, counted from the top.
#include "graphics/shaders/BasicShader.h"

namespace velmora {

class ScanlineShader : public BasicShader {
public:
    static const std::string FRAGMENT;

    explicit ScanlineShader(double scale = 1);
    // Refuses 0 (and a value that is no number): rows would be infinitely tall.
    void setScale(double scale);
};

}  // namespace velmora
