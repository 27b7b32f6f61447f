/*
 * Adds film grain to the picture in a fragment program and sets that program's knobs from C++. The
 * noise comes from a sine hash shifted by uTime, so it needs no noise texture and the pattern
 * changes as time advances. The setters write named uniforms through setProperty, and those names
 * must match the fragment text letter for letter.
 */
#include "graphics/shaders/GrainShader.h"

namespace velmora {

const std::string GrainShader::FRAGMENT =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "uniform vec2 uResolution;\n"
    "uniform float uTime;\n"
    "uniform float grainamount;\n"
    "uniform float colored;\n"
    "uniform float coloramount;\n"
    "uniform float grainsize;\n"
    "uniform float lumamount;\n"
    "const float permTexUnit = 1.0 / 256.0;\n"
    "const float permTexUnitHalf = 0.5 / 256.0;\n"
    "vec4 rnm(vec2 tc) {\n"
    "    float noise = sin(dot(tc + vec2(uTime, uTime), vec2(12.9898, 78.233))) * 43758.5453;\n"
    "    return vec4(fract(noise), fract(noise * 1.2154), fract(noise * 1.3453), fract(noise * 1.3647)) * 2.0 - 1.0;\n"
    "}\n"
    "float fade(float t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }\n"
    "float corner(float perm, float z, vec3 offset, vec3 pf) {\n"
    "    vec3 grad = rnm(vec2(perm, z)).rgb * 4.0 - 1.0;\n"
    "    return dot(grad, pf - offset);\n"
    "}\n"
    "float pnoise3D(vec3 p) {\n"
    "    vec3 pi = permTexUnit * floor(p) + permTexUnitHalf;\n"
    "    vec3 pf = fract(p);\n"
    "    float perm00 = rnm(pi.xy).a;\n"
    "    float perm01 = rnm(pi.xy + vec2(0.0, permTexUnit)).a;\n"
    "    float perm10 = rnm(pi.xy + vec2(permTexUnit, 0.0)).a;\n"
    "    float perm11 = rnm(pi.xy + vec2(permTexUnit, permTexUnit)).a;\n"
    "    float n000 = corner(perm00, pi.z, vec3(0.0, 0.0, 0.0), pf);\n"
    "    float n001 = corner(perm00, pi.z + permTexUnit, vec3(0.0, 0.0, 1.0), pf);\n"
    "    float n010 = corner(perm01, pi.z, vec3(0.0, 1.0, 0.0), pf);\n"
    "    float n011 = corner(perm01, pi.z + permTexUnit, vec3(0.0, 1.0, 1.0), pf);\n"
    "    float n100 = corner(perm10, pi.z, vec3(1.0, 0.0, 0.0), pf);\n"
    "    float n101 = corner(perm10, pi.z + permTexUnit, vec3(1.0, 0.0, 1.0), pf);\n"
    "    float n110 = corner(perm11, pi.z, vec3(1.0, 1.0, 0.0), pf);\n"
    "    float n111 = corner(perm11, pi.z + permTexUnit, vec3(1.0, 1.0, 1.0), pf);\n"
    "    vec4 nx = mix(vec4(n000, n001, n010, n011), vec4(n100, n101, n110, n111), fade(pf.x));\n"
    "    vec2 nxy = mix(nx.xy, nx.zw, fade(pf.y));\n"
    "    return mix(nxy.x, nxy.y, fade(pf.z));\n"
    "}\n"
    "vec2 coordRot(vec2 tc, float angle) {\n"
    "    float aspect = uResolution.x / uResolution.y;\n"
    "    float rotX = ((tc.x * 2.0 - 1.0) * aspect * cos(angle)) - ((tc.y * 2.0 - 1.0) * sin(angle));\n"
    "    float rotY = ((tc.y * 2.0 - 1.0) * cos(angle)) + ((tc.x * 2.0 - 1.0) * aspect * sin(angle));\n"
    "    return vec2((rotX / aspect) * 0.5 + 0.5, rotY * 0.5 + 0.5);\n"
    "}\n"
    "void main() {\n"
    "    vec2 cells = vec2(uResolution.x / grainsize, uResolution.y / grainsize);\n"
    "    vec3 noise = vec3(pnoise3D(vec3(coordRot(vTexCoord, uTime + 1.425) * cells, 0.0)));\n"
    "    if (colored > 0.5) {\n"
    "        float g = pnoise3D(vec3(coordRot(vTexCoord, uTime + 3.892) * cells, 1.0));\n"
    "        float b = pnoise3D(vec3(coordRot(vTexCoord, uTime + 5.835) * cells, 2.0));\n"
    "        noise.g = mix(noise.r, g, coloramount);\n"
    "        noise.b = mix(noise.r, b, coloramount);\n"
    "    }\n"
    "    vec3 col = texture2D(uImage0, vTexCoord).rgb;\n"
    "    float luminance = mix(0.0, dot(col, vec3(0.299, 0.587, 0.114)), lumamount);\n"
    "    // 1 - smoothstep(0, 0.2, x): smoothstep's edges must rise.\n"
    "    float lum = 1.0 - smoothstep(0.0, 0.2, luminance) + luminance;\n"
    "    noise = mix(noise, vec3(0.0), pow(lum, 4.0));\n"
    "    gl_FragColor = vec4(col + noise * grainamount, 1.0);\n"
    "}\n";

// GL starts uniforms at 0, and a grainsize of 0 would divide by zero in the shader, so all the
// knobs get a value here.
GrainShader::GrainShader(double grainamount, bool colored, double coloramount, double grainsize, double lumamount) {
    build(FRAGMENT, true);
    setGrainAmount(grainamount);
    setColorAmount(coloramount);
    setGrainSize(grainsize);
    setLuminance(lumamount);
    if (colored)
        enableColor();
    else
        disableColor();
}

void GrainShader::setGrainAmount(double value) { setProperty("grainamount", value); }
// At 0 green and blue repeat the red noise (grey grain), at 1 they use their own; without effect
// while colour is disabled.
void GrainShader::setColorAmount(double value) { setProperty("coloramount", value); }
void GrainShader::setGrainSize(double value) { setProperty("grainsize", value); }
void GrainShader::setLuminance(double value) { setProperty("lumamount", value); }
// The shader tests colored > 0.5, so the switch travels as a float.
void GrainShader::enableColor() { setProperty("colored", 1.0); }
void GrainShader::disableColor() { setProperty("colored", 0.0); }

}  // namespace velmora
