/*
 * Adjusts brightness, then saturation, then contrast in one pass, with each setting sent as a
 * uniform that can change while the effect is in use.
 */
#include "graphics/shaders/CSBShader.h"

namespace velmora {

// The grey weights add up to 1, so greys are untouched by saturation. Saturation 0 gives pure
// grey, and values above 1 push colours away from it. Contrast works around 0.5: at contrast 2, a
// channel of 0.75 becomes 1.
const std::string CSBShader::FRAGMENT =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "uniform float contrast;\n"
    "uniform float brightness;\n"
    "uniform float saturation;\n"
    "void main() {\n"
    "    vec4 c = texture2D(uImage0, vTexCoord);\n"
    "    vec3 b = c.rgb * brightness;\n"
    "    float i = dot(b, vec3(0.2125, 0.7154, 0.0721));\n"
    "    vec3 s = mix(vec3(i, i, i), b, saturation);\n"
    "    gl_FragColor = vec4(mix(vec3(0.5, 0.5, 0.5), s, contrast), 1.0);\n"
    "}\n";

CSBShader::CSBShader(double contrast, double brightness, double saturation) {
    build(FRAGMENT, true);
    setContrast(contrast);
    setBrightness(brightness);
    setSaturation(saturation);
}

std::unique_ptr<CSBShader> CSBShader::create(const std::string& property, double value) {
    if (property == "contrast") return std::make_unique<CSBShader>(value, 1, 1);
    if (property == "saturation") return std::make_unique<CSBShader>(1, 1, value);
    // An unknown name is not refused but falls through to brightness.
    return std::make_unique<CSBShader>(1, value, 1);
}

void CSBShader::setContrast(double value) { setProperty("contrast", value); }
void CSBShader::setBrightness(double value) { setProperty("brightness", value); }
void CSBShader::setSaturation(double value) { setProperty("saturation", value); }

}  // namespace velmora
