/*
 * Subtracts each colour channel from 1, so 0.2 becomes 0.8; applying it twice gives the first
 * colour back, up to rounding.
 */
#include "graphics/shaders/InvertShader.h"

namespace velmora {

const std::string InvertShader::FRAGMENT =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "void main() {\n"
    "    vec4 c = texture2D(uImage0, vTexCoord);\n"
    "    gl_FragColor = vec4(1.0 - c.r, 1.0 - c.g, 1.0 - c.b, c.a);\n"
    "}\n";

InvertShader::InvertShader() { build(FRAGMENT, true); }

}  // namespace velmora
