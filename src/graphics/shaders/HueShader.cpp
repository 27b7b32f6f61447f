/*
 * Turns colours around the grey axis: the fragment program converts to YIQ, adds the hue uniform
 * to the chroma angle and converts back. Brightness (Y) and chroma length are left alone, so only
 * the tint moves.
 */
#include "graphics/shaders/HueShader.h"

#include <numbers>

namespace velmora {

const std::string HueShader::FRAGMENT =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "uniform float hue;\n"
    "// Written row by row: a colour times the matrix (row vector) is the usual\n"
    "// RGB <-> YIQ conversion, under which greys have no chroma.\n"
    "const mat3 rgb2yiq = mat3(0.299, 0.587, 0.114, 0.595716, -0.274453, -0.321263, 0.211456, -0.522591, 0.311135);\n"
    "const mat3 yiq2rgb = mat3(1.0, 0.9563, 0.6210, 1.0, -0.2721, -0.6474, 1.0, -1.1070, 1.7046);\n"
    "void main() {\n"
    "    vec4 c = texture2D(uImage0, vTexCoord);\n"
    "    vec3 yiq = c.rgb * rgb2yiq;\n"
    "    float chroma = sqrt(yiq.y * yiq.y + yiq.z * yiq.z);\n"
    "    // atan(0, 0) has no value: a grey has no angle to turn.\n"
    "    float angle = (chroma > 0.00001 ? atan(yiq.z, yiq.y) : 0.0) + hue;\n"
    "    vec3 rgb = vec3(yiq.x, chroma * cos(angle), chroma * sin(angle)) * yiq2rgb;\n"
    "    gl_FragColor = vec4(rgb, 1.0);\n"
    "}\n";

HueShader::HueShader(double hue, bool inDegrees) {
    build(FRAGMENT, true);
    setHue(hue, inDegrees);
}

// The shader's cos and sin take radians, so 90 degrees is sent as about 1.5708; with inDegrees
// false the value goes through as given.
void HueShader::setHue(double hue, bool inDegrees) { setProperty("hue", inDegrees ? hue * std::numbers::pi / 180 : hue); }

}  // namespace velmora
