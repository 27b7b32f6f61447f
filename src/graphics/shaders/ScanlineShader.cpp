/*
 * Blackens alternate horizontal bands, each scale rows high, counted from the bottom. At scale 2,
 * rows 0 and 1 are black and rows 2 and 3 show the picture.
 */
#include "graphics/shaders/ScanlineShader.h"

#include <cmath>

#include "platform/Trace.h"
#include "utils/Value.h"

namespace velmora {

const std::string ScanlineShader::FRAGMENT =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "uniform vec2 uResolution;\n"
    "uniform float scale;\n"
    "void main() {\n"
    "    vec4 c = texture2D(uImage0, vTexCoord);\n"
    "    float row = floor(vTexCoord.y * uResolution.y / scale);\n"
    "    if (mod(row, 2.0) == 0.0)\n"
    "        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);\n"
    "    else\n"
    "        gl_FragColor = c;\n"
    "}\n";

ScanlineShader::ScanlineShader(double scale) {
    build(FRAGMENT, true);
    // Gives setScale a valid value to fall back on when it refuses the constructor's argument.
    setProperty("scale", 1.0);
    setScale(scale);
}

void ScanlineShader::setScale(double scale) {
    // The shader divides by scale, so zero and non-finite values are refused and the former one
    // stays.
    if (!std::isfinite(scale) || scale == 0) {
        platform::trace("ScanlineShader: a scale of " + Value::formatFloat(scale) + " is refused, it stays " +
                        Value::formatFloat(getProperty("scale")));
        return;
    }
    setProperty("scale", scale);
}

}  // namespace velmora
