/*
 * Replaces each pixel by its weighted brightness; the weights add up to 1, so white stays white,
 * while pure green becomes a grey of 0.587.
 */
#include "graphics/shaders/GrayscaleShader.h"

namespace velmora {

const std::string GrayscaleShader::FRAGMENT =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "void main() {\n"
    "    vec4 c = texture2D(uImage0, vTexCoord);\n"
    "    float gray = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;\n"
    "    gl_FragColor = vec4(gray, gray, gray, 1.0);\n"
    "}\n";

GrayscaleShader::GrayscaleShader() { build(FRAGMENT, true); }

}  // namespace velmora
