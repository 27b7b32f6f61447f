/*
 * Gives the sepia effect its fragment text, which rebuilds each colour channel as a weighted sum
 * of all three, and builds the pass from it.
 */
#include "graphics/shaders/SepiaShader.h"

namespace velmora {

// The red weights add up to 1.351, so white yields a red above 1.
const std::string SepiaShader::FRAGMENT =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "void main() {\n"
    "    vec4 c = texture2D(uImage0, vTexCoord);\n"
    "    float r = 0.393 * c.r + 0.769 * c.g + 0.189 * c.b;\n"
    "    float g = 0.349 * c.r + 0.686 * c.g + 0.168 * c.b;\n"
    "    float b = 0.272 * c.r + 0.534 * c.g + 0.131 * c.b;\n"
    "    gl_FragColor = vec4(r, g, b, c.a);\n"
    "}\n";

SepiaShader::SepiaShader() { build(FRAGMENT, true); }

}  // namespace velmora
