/*
 * Blurs the picture along one direction with nine weighted samples, four on each side of the
 * pixel. The constructor builds the pass and then goes through the setters, which can also change
 * radius and direction later without rebuilding the program.
 */
#include "graphics/shaders/BlurShader.h"

namespace velmora {

// The nine weights add up to 1, so an even area keeps its brightness. With radius 2, dirx 1 and a
// width of 800, a step is 0.0025 and the farthest sample lies 0.01, or 8 pixels, away.
const std::string BlurShader::FRAGMENT =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "uniform vec2 uResolution;\n"
    "uniform float radius;\n"
    "uniform float dirx;\n"
    "uniform float diry;\n"
    "void main() {\n"
    "    vec2 step = vec2(dirx, diry) * (radius / uResolution.x);\n"
    "    vec4 sum = texture2D(uImage0, vTexCoord - 4.0 * step) * 0.0162162162;\n"
    "    sum += texture2D(uImage0, vTexCoord - 3.0 * step) * 0.0540540541;\n"
    "    sum += texture2D(uImage0, vTexCoord - 2.0 * step) * 0.1216216216;\n"
    "    sum += texture2D(uImage0, vTexCoord - step) * 0.1945945946;\n"
    "    sum += texture2D(uImage0, vTexCoord) * 0.2270270270;\n"
    "    sum += texture2D(uImage0, vTexCoord + step) * 0.1945945946;\n"
    "    sum += texture2D(uImage0, vTexCoord + 2.0 * step) * 0.1216216216;\n"
    "    sum += texture2D(uImage0, vTexCoord + 3.0 * step) * 0.0540540541;\n"
    "    sum += texture2D(uImage0, vTexCoord + 4.0 * step) * 0.0162162162;\n"
    "    gl_FragColor = vec4(sum.rgb, 1.0);\n"
    "}\n";

BlurShader::BlurShader(double radius, double dirx, double diry) {
    build(FRAGMENT, true);
    setRadius(radius);
    setDirectionX(dirx);
    setDirectionY(diry);
}

void BlurShader::setRadius(double value) { setProperty("radius", value); }
void BlurShader::setDirectionX(double value) { setProperty("dirx", value); }
void BlurShader::setDirectionY(double value) { setProperty("diry", value); }

}  // namespace velmora
