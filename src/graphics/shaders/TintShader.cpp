/*
 * Mixes the picture toward one colour. The constructor builds the pass, then uses the public
 * setters for the starting values, so later changes take the same path.
 */
#include "graphics/shaders/TintShader.h"

namespace velmora {

const std::string TintShader::FRAGMENT =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "uniform float red;\n"
    "uniform float green;\n"
    "uniform float blue;\n"
    "uniform float amount;\n"
    "void main() {\n"
    "    vec4 c = texture2D(uImage0, vTexCoord);\n"
    "    gl_FragColor = vec4(mix(c.rgb, vec3(red, green, blue), amount), 1.0);\n"
    "}\n";

TintShader::TintShader(int color, double amount) {
    build(FRAGMENT, true);
    setColor(color);
    setAmount(amount);
}

void TintShader::setColor(int color) {
    // Unsigned makes the shifts plain bit moves, and the masks drop anything above 24 bits:
    // 0xFF8000 gives red 1, green 128 / 255 (about 0.502) and blue 0.
    const auto rgb = static_cast<unsigned>(color);
    setProperty("red", ((rgb >> 16) & 0xFF) / 255.0);
    setProperty("green", ((rgb >> 8) & 0xFF) / 255.0);
    setProperty("blue", (rgb & 0xFF) / 255.0);
}

void TintShader::setAmount(double amount) { setProperty("amount", amount); }

}  // namespace velmora
