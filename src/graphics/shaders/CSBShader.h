#pragma once
// CSBShader: contrast, brightness and saturation (1 each leaves colours as they are), opaque.
#include <memory>
#include <string>

#include "graphics/shaders/BasicShader.h"

namespace velmora {

class CSBShader : public BasicShader {
public:
    static const std::string FRAGMENT;

    explicit CSBShader(double contrast = 1, double brightness = 1, double saturation = 1);
    // "contrast" or "saturation" at value, any other name brightness at value; the rest 1.
    static std::unique_ptr<CSBShader> create(const std::string& property = "contrast", double value = 1);
    void setContrast(double value);
    void setBrightness(double value);
    void setSaturation(double value);
};

}  // namespace velmora
