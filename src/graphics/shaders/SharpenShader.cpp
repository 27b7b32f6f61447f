/*
 * Supplies the sharpening text and sets its starting strength once the pass is built. The shader
 * adds to each pixel its differences from four neighbours, each scaled by amount, so flat areas
 * stay unchanged.
 */
#include "graphics/shaders/SharpenShader.h"

namespace velmora {

// With amount 2, a 0.5 pixel among four neighbours of 0.4 becomes 0.5 + 4 * 0.1 * 2 = 1.3.
const std::string SharpenShader::FRAGMENT =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "uniform vec2 uResolution;\n"
    "uniform float amount;\n"
    "void main() {\n"
    "    float reach = 1.0 / uResolution.x;\n"
    "    vec4 c = texture2D(uImage0, vTexCoord);\n"
    "    vec4 sum = c;\n"
    "    sum += (c - texture2D(uImage0, vTexCoord + vec2(reach, 0.0))) * amount;\n"
    "    sum += (c - texture2D(uImage0, vTexCoord - vec2(reach, 0.0))) * amount;\n"
    "    sum += (c - texture2D(uImage0, vTexCoord + vec2(0.0, reach))) * amount;\n"
    "    sum += (c - texture2D(uImage0, vTexCoord - vec2(0.0, reach))) * amount;\n"
    "    gl_FragColor = vec4(sum.rgb, 1.0);\n"
    "}\n";

SharpenShader::SharpenShader(double amount) {
    build(FRAGMENT, true);
    setProperty("amount", amount);
}

}  // namespace velmora
