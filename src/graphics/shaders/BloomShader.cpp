/*
 * Adds a glow to each pixel by summing weighted neighbours, squaring the sum and scaling it by a
 * multiplier picked from the pixel's red level. The constructor first generates a program whose
 * loop bounds come from the sample counts, then sends the nine settings as uniforms. The counts
 * therefore act twice: as constants in the text and as uniforms read on each run.
 */
#include "graphics/shaders/BloomShader.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velmora {

namespace {

// The clamp comes before the cast because converting an out-of-range double to int is undefined in
// C++; NaN and infinity give 0. So 4.9 becomes 4, 20 becomes 16 and -3 becomes 0, which leaves
// that loop with no passes.
int loopBound(double count) {
    return std::isfinite(count) ? static_cast<int>(std::clamp(count, 0.0, double(BloomShader::MAX_SAMPLES))) : 0;
}

}  // namespace

// With counts 4 and 3 the loops take 8 x 6 = 48 samples, at offsets -4 to 3 and -3 to 2. At weight
// 0.25 a white area sums to 12, squares to 144, and the high multiplier 0.0075 adds 1.08 to the
// pixel.
const std::string BloomShader::FRAGMENT =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "uniform float currPixelWeight;\n"
    "uniform float neighborPixelWeight;\n"
    "uniform float sampleX;\n"
    "uniform float sampleY;\n"
    "uniform float lowThreshold;\n"
    "uniform float mediumThreshold;\n"
    "uniform float lowMultiplier;\n"
    "uniform float mediumMultiplier;\n"
    "uniform float highMultiplier;\n"
    "// GLSL ES loops need constant bounds: the constructor's counts (SAMPLES_X\n"
    "// and SAMPLES_Y, defined before this text) bound them; smaller counts set\n"
    "// later end them early.\n"
    "void main() {\n"
    "    vec4 sum = vec4(0.0);\n"
    "    int countX = int(sampleX);\n"
    "    int countY = int(sampleY);\n"
    "    for (int a = 0; a < 2 * SAMPLES_X; a++) {\n"
    "        if (a >= 2 * countX) break;\n"
    "        float i = float(a - countX);\n"
    "        for (int b = 0; b < 2 * SAMPLES_Y; b++) {\n"
    "            if (b >= 2 * countY) break;\n"
    "            float j = float(b - countY);\n"
    "            sum += texture2D(uImage0, vTexCoord + vec2(j, i) * neighborPixelWeight) * currPixelWeight;\n"
    "        }\n"
    "    }\n"
    "    vec4 o = texture2D(uImage0, vTexCoord);\n"
    "    if (o.r < lowThreshold)\n"
    "        gl_FragColor = sum * sum * lowMultiplier + o;\n"
    "    else if (o.r < mediumThreshold)\n"
    "        gl_FragColor = sum * sum * mediumMultiplier + o;\n"
    "    else\n"
    "        gl_FragColor = sum * sum * highMultiplier + o;\n"
    "}\n";

BloomShader::BloomShader(double currPixelWeight, double neighborPixelWeight, double sampleX, double sampleY,
                         double lowThreshold, double mediumThreshold, double lowMultiplier, double mediumMultiplier,
                         double highMultiplier) {
    // The pass must exist before the uniforms below are set, since setProperty ignores values
    // without one.
    build(fragmentFor(sampleX, sampleY), true);
    setProperty("currPixelWeight", currPixelWeight);
    setProperty("neighborPixelWeight", neighborPixelWeight);
    setProperty("sampleX", sampleX);
    setProperty("sampleY", sampleY);
    setProperty("lowThreshold", lowThreshold);
    setProperty("mediumThreshold", mediumThreshold);
    setProperty("lowMultiplier", lowMultiplier);
    setProperty("mediumMultiplier", mediumMultiplier);
    setProperty("highMultiplier", highMultiplier);
}

// The defines must stand before FRAGMENT, which uses both names as loop bounds. Counts 4 and 3
// give SAMPLES_X 4 and SAMPLES_Y 3.
std::string BloomShader::fragmentFor(double sampleX, double sampleY) {
    return "#define SAMPLES_X " + std::to_string(loopBound(sampleX)) + "\n#define SAMPLES_Y " +
           std::to_string(loopBound(sampleY)) + "\n" + FRAGMENT;
}

}  // namespace velmora
