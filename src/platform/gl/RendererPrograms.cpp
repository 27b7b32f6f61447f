// The batch programs (one per set of features, built when first needed) and
// the composite program, from their shader sources; the streamed vertex
// buffer and the vertex attributes.
#include "platform/gl/RendererImpl.h"

namespace platform::display {

namespace {

// ---- shaders ---------------------------------------------------------------

const char* kPrecision =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n";

// The same defines go in front of this source and the fragment source, so both stages declare
// matching varyings. The map arrives packed and is unpacked here so that vMapU holds (ua, ub, uc)
// and vMapV (va, vb, vc); the fragment stage then gets u as ua * x + ub * y + uc. With ua = 0.01,
// ub = 0 and uc = 0.5, the pixel centred at x = 10.5 reads u = 0.605. SOLID keeps vUV even with
// FRAG_UV, because the fragment stage tests vUV.x against 4096 to replace the texel with white.
const char* kBatchVertex = R"(
attribute vec2 aPos;
uniform vec4 uProj;
#if !defined(FRAG_UV) || defined(SOLID)
attribute vec2 aUV;
varying vec2 vUV;
#endif
#ifdef TINT
attribute vec4 aColor;
varying vec4 vColor;
#endif
#ifdef CLAMP
attribute vec4 aClamp;
varying vec4 vClamp;
#endif
#ifdef MATRIX
attribute float aAlpha;
varying float vAlpha;
#endif
#ifdef FRAG_UV
attribute vec4 aMapA;  // ua, uc, vb, vc
#ifdef AXIS
varying highp vec4 vMap;
#else
attribute vec2 aMapB;  // ub, va
varying highp vec3 vMapU;
varying highp vec3 vMapV;
#endif
#endif
void main() {
    gl_Position = vec4(aPos * uProj.xy + uProj.zw, 0.0, 1.0);
#if !defined(FRAG_UV) || defined(SOLID)
    vUV = aUV;
#endif
#ifdef TINT
    vColor = aColor;
#endif
#ifdef CLAMP
    vClamp = aClamp;
#endif
#ifdef MATRIX
    vAlpha = aAlpha;
#endif
#ifdef FRAG_UV
#ifdef AXIS
    vMap = aMapA;
#else
    vMapU = vec3(aMapA.x, aMapB.x, aMapA.y);
    vMapV = vec3(aMapB.y, aMapA.z, aMapA.w);
#endif
#endif
}
)";

// Texels are premultiplied. Whole images are sampled with clamped edges, so
// only tiles of a sheet need the clamp rectangle. The vertex colour is the
// material (a fill's colour; all of the colouring when there is no colour
// matrix); the matrix acts on it, the object's alpha after.
const char* kBatchFragment = R"(
// A highp sampler where the stage has highp: with the default (lowp),
// llvmpipe turns every texel into half floats and back, on every pixel.
#ifdef GL_FRAGMENT_PRECISION_HIGH
uniform highp sampler2D uTex;
#else
uniform sampler2D uTex;
#endif
#if !defined(FRAG_UV) || defined(SOLID)
varying vec2 vUV;
#endif
#ifdef TINT
varying vec4 vColor;
#endif
#ifdef CLAMP
varying vec4 vClamp;
#endif
#ifdef MATRIX
uniform mat4 uCM;
uniform vec4 uCMOff;
varying float vAlpha;
#endif
#ifdef FRAG_UV
// The same at every corner of a quad, so the same at every pixel.
#ifdef AXIS
// ua, uc, vb, vc: the map without its turned terms, which are 0. The
// same coordinates, to the bit, as the general map gives the same quad
// (tested beside it).
varying highp vec4 vMap;
#else
varying highp vec3 vMapU;
varying highp vec3 vMapV;
#endif
#endif
void main() {
#ifdef FRAG_UV
    highp vec3 centre = vec3(gl_FragCoord.xy, 1.0);
#ifdef AXIS
    highp vec3 mapU = vec3(vMap.x, 0.0, vMap.y), mapV = vec3(0.0, vMap.z, vMap.w);
#else
    highp vec3 mapU = vMapU, mapV = vMapV;
#endif
    highp vec2 src = vec2(dot(centre, mapU), dot(centre, mapV));
#else
    vec2 src = vUV;
#endif
#ifdef REPEAT
    vec2 uv = fract(src);
#elif defined(CLAMP)
    vec2 uv = clamp(src, vClamp.xy, vClamp.zw);
#else
    vec2 uv = src;
#endif
    vec4 c = texture2D(uTex, uv);
#ifdef SOLID
    if (vUV.x > 4096.0) c = vec4(1.0);
#endif
#ifdef TINT
    c *= vColor;
#endif
#ifdef MATRIX
    vec4 s = c.a > 0.0 ? vec4(c.rgb / c.a, c.a) : vec4(0.0);
    s = clamp(uCM * s + uCMOff, 0.0, 1.0);
    c = vec4(s.rgb * s.a, s.a) * vAlpha;
#endif
    gl_FragColor = c;
}
)";

// No texture coordinates are passed on: the fragment stage works them out from gl_FragCoord and
// uSize, so the geometry only selects which pixels are touched.
const char* kCompositeVertex = R"(
attribute vec2 aPos;
uniform vec4 uProj;
void main() { gl_Position = vec4(aPos * uProj.xy + uProj.zw, 0.0, 1.0); }
)";

// Puts a group picture onto the target: colour matrix, alpha and colour
// multipliers, an optional mask (its alpha) and the blend modes that GL
// blending cannot do (on premultiplied colours, with a copy of the target).
const char* kCompositeFragment = R"(
uniform sampler2D uSrc;
uniform sampler2D uMask;
uniform sampler2D uDst;
uniform vec2 uSize;
uniform vec2 uFlip;
uniform float uHasMask;
uniform float uMode;
uniform float uUseCM;
uniform mat4 uCM;
uniform vec4 uCMOff;
uniform vec4 uColor;
float hard(float a, float b) { return a <= 0.5 ? 2.0 * a * b : 1.0 - 2.0 * (1.0 - a) * (1.0 - b); }
void main() {
    vec2 uv = gl_FragCoord.xy / uSize;
    // Pictures have their top row first; the window's framebuffer is bottom-up.
    vec2 puv = vec2(uv.x, uv.y * uFlip.x + uFlip.y);
    vec4 s = texture2D(uSrc, puv);
    if (uUseCM > 0.5) {
        vec4 u = s.a > 0.0 ? vec4(s.rgb / s.a, s.a) : vec4(0.0);
        u = clamp(uCM * u + uCMOff, 0.0, 1.0);
        s = vec4(u.rgb * u.a, u.a);
    }
    s *= uColor;
    if (uHasMask > 0.5) s *= texture2D(uMask, puv).a;
    if (uMode > 0.5) {
        vec4 d = texture2D(uDst, uv);
        vec3 cs = s.a > 0.0 ? s.rgb / s.a : vec3(0.0);
        vec3 cd = d.a > 0.0 ? d.rgb / d.a : vec3(0.0);
        vec3 b;
        if (uMode < 1.5) b = abs(cs - cd);
        else if (uMode < 2.5) b = max(cs, cd);
        else if (uMode < 3.5) b = min(cs, cd);
        else if (uMode < 4.5) b = vec3(hard(cd.r, cs.r), hard(cd.g, cs.g), hard(cd.b, cs.b));
        else if (uMode < 5.5) b = vec3(hard(cs.r, cd.r), hard(cs.g, cd.g), hard(cs.b, cd.b));
        else b = vec3(1.0) - cd;
        vec3 rgb = (1.0 - d.a) * s.rgb + (1.0 - s.a) * d.rgb + s.a * d.a * b;
        gl_FragColor = vec4(rgb, s.a + d.a - s.a * d.a);
    } else {
        gl_FragColor = s;
    }
}
)";

// The renderer's own shaders always compile where GL ES 2 does: a failure is
// a broken driver, which the renderer cannot work around.
std::unique_ptr<GLShader> compile(bool fragment, const std::string& src) {
    // The driver's log travels in the exception, which program() and useCompositeProgram() catch
    // and trace.
    std::string log;
    std::unique_ptr<GLShader> shader = GLProgram::compileShader(src, fragment, &log);
    if (!shader) throw std::runtime_error("renderer: shader does not compile: " + log);
    return shader;
}

// Builds a program from two sources and returns its id, which the caller then owns. Throws if
// either stage fails to compile or the link fails, leaving no GL program behind.
GLuint link(const char* vs, const char* fs, const std::vector<std::pair<GLuint, const char*>>& attribs,
           const std::string& defines = {}) {
    std::unique_ptr<GLShader> v = compile(false, defines + vs);
    // Only the fragment stage gets the precision block, since GLSL ES gives it no default
    // precision for floats. It has to stand before the first float declaration, hence its place
    // ahead of the source.
    std::unique_ptr<GLShader> f = compile(true, defines + kPrecision + fs);
    GLuint p = glCreateProgram();
    glAttachShader(p, v->id());
    glAttachShader(p, f->id());
    // Locations take effect at the next link, so they must be bound before glLinkProgram. GL
    // accepts names that the chosen defines have left out of the shader, so one list serves every
    // feature set.
    for (auto& [loc, name] : attribs) glBindAttribLocation(p, loc, name);
    glLinkProgram(p);
    // Attached shaders live on in the program: the shader objects can go.
    v.reset();
    f.reset();
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        // The id has not reached a caller yet, so it is deleted here, after the log has been read
        // from it.
        glDeleteProgram(p);
        throw std::runtime_error(std::string("renderer: shader program does not link: ") + log);
    }
    return p;
}

}  // namespace

// Returns the batch program for a feature mask, building it on the first request and keeping it in
// programs. A null result means the build failed, now or on an earlier call. A call that builds
// also changes the current GL program.
const Renderer::Impl::BatchProgram* Renderer::Impl::program(unsigned features) {
    BatchProgram& p = programs[features];
    if (p.id) return &p;
    // A failed build is remembered, so the same feature set is not compiled again, and traced
    // again, at each request.
    if (p.failed) return nullptr;
    std::string defines;
    if (features & CLAMP) defines += "#define CLAMP 1\n";
    // If both REPEAT and CLAMP are set, the fragment shader tests REPEAT first and the clamp
    // rectangle has no effect on the coordinates.
    if (features & REPEAT) defines += "#define REPEAT 1\n";
    if (features & MATRIX) defines += "#define MATRIX 1\n";
    if (features & TINT) defines += "#define TINT 1\n";
    if (features & SOLID) defines += "#define SOLID 1\n";
    if (features & FRAG_UV) defines += "#define FRAG_UV 1\n";
    // AXIS changes the shaders only together with FRAG_UV, as its tests are nested inside that
    // one.
    if (features & AXIS) defines += "#define AXIS 1\n";
    try {
        // The attribute locations are the same for every feature set, and they are also the bit
        // numbers in the mask given to enableAttribs(): aColor at location 2 is bit 4.
        p.id = link(kBatchVertex, kBatchFragment,
                    {{0, "aPos"}, {1, "aUV"}, {2, "aColor"}, {3, "aClamp"}, {4, "aAlpha"}, {5, "aMapA"}, {6, "aMapB"}},
                    defines);
    } catch (const std::exception& e) {
        p.failed = true;
        programError = e.what();
        trace(programError);
        return nullptr;
    }
    p.proj = glGetUniformLocation(p.id, "uProj");
    p.tex = glGetUniformLocation(p.id, "uTex");
    // Without MATRIX the shader has no uCM or uCMOff and both locations are -1, which glUniform
    // calls silently ignore.
    p.cm = glGetUniformLocation(p.id, "uCM");
    p.cmOff = glGetUniformLocation(p.id, "uCMOff");
    glUseProgram(p.id);
    // A sampler's unit is stored in the program, so setting it once here is enough. It needs the
    // program to be current, hence the glUseProgram before it.
    glUniform1i(p.tex, 0);
    // The current program has just changed without boundProgram being updated, so the remembered
    // state no longer matches GL.
    stateValid = false;
    return &p;
}

// Makes the composite program current, building it on first use, and returns false if it could not
// be built. It sets no uniforms, not even the sampler units; those are left to the caller.
bool Renderer::Impl::useCompositeProgram() {
    if (!compositeProgram) {
        if (compositeFailed) return false;
        try {
            compositeProgram = link(kCompositeVertex, kCompositeFragment, {{0, "aPos"}});
        } catch (const std::exception& e) {
            // Set so that later calls return false at once instead of compiling again.
            compositeFailed = true;
            trace(e.what());
            return false;
        }
        cProj = glGetUniformLocation(compositeProgram, "uProj");
        cSrc = glGetUniformLocation(compositeProgram, "uSrc");
        cMask = glGetUniformLocation(compositeProgram, "uMask");
        cDst = glGetUniformLocation(compositeProgram, "uDst");
        cSize = glGetUniformLocation(compositeProgram, "uSize");
        cFlip = glGetUniformLocation(compositeProgram, "uFlip");
        cHasMask = glGetUniformLocation(compositeProgram, "uHasMask");
        cMode = glGetUniformLocation(compositeProgram, "uMode");
        cUseCM = glGetUniformLocation(compositeProgram, "uUseCM");
        cCM = glGetUniformLocation(compositeProgram, "uCM");
        cCMOff = glGetUniformLocation(compositeProgram, "uCMOff");
        cColor = glGetUniformLocation(compositeProgram, "uColor");
    }
    glUseProgram(compositeProgram);
    // Recorded on each call, so that the renderer's note of the current program stays in step with
    // GL.
    boundProgram = compositeProgram;
    return true;
}

// Sets the scale (xy) and offset (zw) that take pixel positions to clip space. For a target 800
// wide, x = 0 gives -1 and x = 800 gives 1. A flipped target sends y = 0 to 1, the top of clip
// space; otherwise y = 0 goes to -1. The program that owns loc must be current, and the result
// holds only until the target changes.
void Renderer::Impl::setProjection(GLint loc) const {
    if (target.flipped)
        glUniform4f(loc, 2.0f / target.w, -2.0f / target.h, -1.0f, 1.0f);
    else
        glUniform4f(loc, 2.0f / target.w, 2.0f / target.h, -1.0f, -1.0f);
}

// Leaves vbo bound to GL_ARRAY_BUFFER with the data at offset 0. Each call overwrites the start of
// the buffer, so draws that need the earlier vertices must be issued before it.
void Renderer::Impl::streamVertices(const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (bytes > vboBytes) {
        // Doubling keeps reallocations rare, with a floor of 64 KiB. From 65536 bytes, a request
        // for 70000 grows the buffer to 131072.
        vboBytes = std::max({bytes, vboBytes * 2, std::size_t{64 * 1024}});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Bit i of mask stands for attribute location i, for the seven locations bound in program(). Only
// differences from the last mask reach GL: going from 0b011 to 0b101 disables location 1, enables
// location 2 and leaves location 0 alone.
void Renderer::Impl::enableAttribs(unsigned mask) {
    for (GLuint i = 0; i < 7; ++i) {
        const unsigned bit = 1u << i;
        const bool want = (mask & bit) != 0;
        // While attribsKnown is false the remembered mask cannot be relied on, so all seven
        // locations are set explicitly.
        if (attribsKnown && want == ((enabledAttribs & bit) != 0)) continue;
        if (want)
            glEnableVertexAttribArray(i);
        else
            glDisableVertexAttribArray(i);
    }
    enabledAttribs = mask;
    attribsKnown = true;
}

}  // namespace platform::display
