#include "platform/gl/Renderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/RenderEvent.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/OverdrawCulling.h"
#include "platform/gl/Tessellator.h"

namespace platform::display {

namespace {

// ---- shaders ---------------------------------------------------------------

const char* kPrecision =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n";

// The batch programs are built from one source: each kind of batch gets a
// program with only the features it uses, so that no pixel pays for a branch
// it does not take (software GL runs both sides of a branch for every pixel).
enum Feature : unsigned {
    CLAMP = 1,   // keep sampling inside a tile's own texels (smoothed tiles of a sheet)
    REPEAT = 2,  // repeating bitmap fill
    MATRIX = 4,  // colour matrix (offsets, filters, multipliers outside 0..1)
    TINT = 8,    // vertex colours other than opaque white (always with MATRIX)
    SOLID = 16,  // shapes in a batch of an image: vertices marked by kSolidU take their colour alone
    // Quads: each pixel's texture coordinates come from the quad's own map
    // of the target at the pixel's centre, not from its corners, so that a
    // quad drawn in pieces draws each pixel as the whole quad does.
    FRAG_UV = 32,
};
constexpr unsigned kFeatureCombinations = 64;

// The U of a shape's vertices (they sample nothing). Far outside any image
// a batch that mixes shapes and an image draws (such batches take only
// images whose U stays below kFarU), and within mediump range.
constexpr float kSolidU = 8192.0f;
constexpr float kFarU = 4096.0f;

const char* kBatchVertex = R"(
attribute vec2 aPos;
attribute vec2 aUV;
uniform vec4 uProj;
varying vec2 vUV;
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
attribute vec3 aMapU;
attribute vec3 aMapV;
varying highp vec3 vMapU;
varying highp vec3 vMapV;
#endif
void main() {
    gl_Position = vec4(aPos * uProj.xy + uProj.zw, 0.0, 1.0);
    vUV = aUV;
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
    vMapU = aMapU;
    vMapV = aMapV;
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
varying vec2 vUV;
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
varying highp vec3 vMapU;
varying highp vec3 vMapV;
#endif
void main() {
#ifdef FRAG_UV
    highp vec3 centre = vec3(gl_FragCoord.xy, 1.0);
    highp vec2 src = vec2(dot(centre, vMapU), dot(centre, vMapV));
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
    std::string log;
    std::unique_ptr<GLShader> shader = GLProgram::compileShader(src, fragment, &log);
    if (!shader) throw std::runtime_error("renderer: shader does not compile: " + log);
    return shader;
}

GLuint link(const char* vs, const char* fs, const std::vector<std::pair<GLuint, const char*>>& attribs,
           const std::string& defines = {}) {
    std::unique_ptr<GLShader> v = compile(false, defines + vs);
    std::unique_ptr<GLShader> f = compile(true, defines + kPrecision + fs);
    GLuint p = glCreateProgram();
    glAttachShader(p, v->id());
    glAttachShader(p, f->id());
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
        glDeleteProgram(p);
        throw std::runtime_error(std::string("renderer: shader program does not link: ") + log);
    }
    return p;
}

// ---- helpers ---------------------------------------------------------------

// A batch's vertices are 32-bit words: x, y, u, v (floats), the colour
// (premultiplied RGBA bytes), then what the batch's program also reads: the
// alpha after the colour matrix (a byte in a word), the clamp rectangle
// (four floats) and the quad's map from window pixels to texture
// coordinates (u = a x + b y + c, then v the same: six floats).
constexpr int vertexWords(unsigned features) {
    return 5 + ((features & MATRIX) ? 1 : 0) + ((features & CLAMP) ? 4 : 0) + ((features & FRAG_UV) ? 6 : 0);
}

// A vertex colour: premultiplied r, g, b, a, then the alpha applied after
// the colour matrix (1 when there is none).
using VColor = std::array<float, 5>;

std::uint32_t toByte(float v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// R, G, B, A bytes in memory order (little-endian words).
std::uint32_t packColor(const VColor& c) {
    return toByte(c[0]) | (toByte(c[1]) << 8) | (toByte(c[2]) << 16) | (toByte(c[3]) << 24);
}

// A framebuffer being drawn into. Textures have their top row first; the
// window's own framebuffer is bottom-up (`flipped`).
struct Target {
    GLuint fbo = 0;
    GLuint tex = 0;
    int w = 0;
    int h = 0;
    bool flipped = false;
    // Several samples a pixel (a window made with antialiasing), off the
    // pixel centres that overdraw culling judges coverage at.
    bool multisampled = false;
};

struct IRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const IRect&) const = default;
    IRect intersect(const IRect& o) const {
        int l = std::max(x, o.x), t = std::max(y, o.y);
        int r = std::min(x + w, o.x + o.w), b = std::min(y + h, o.y + o.h);
        return {l, t, std::max(0, r - l), std::max(0, b - t)};
    }
};

IRect outerPixels(const Rectangle& r) {
    if (r.isEmpty()) return {};
    int l = static_cast<int>(std::floor(r.x)), t = static_cast<int>(std::floor(r.y));
    int rr = static_cast<int>(std::ceil(r.right())), b = static_cast<int>(std::ceil(r.bottom()));
    return {l, t, rr - l, b - t};
}

bool isDirectBlend(BlendMode m) {
    switch (m) {
        case BlendMode::DIFFERENCE:
        case BlendMode::LIGHTEN:
        case BlendMode::DARKEN:
        case BlendMode::OVERLAY:
        case BlendMode::HARDLIGHT:
        case BlendMode::INVERT:
            return false;
        default:
            return true;
    }
}

float compositeMode(BlendMode m) {
    switch (m) {
        case BlendMode::DIFFERENCE: return 1;
        case BlendMode::LIGHTEN: return 2;
        case BlendMode::DARKEN: return 3;
        case BlendMode::OVERLAY: return 4;
        case BlendMode::HARDLIGHT: return 5;
        case BlendMode::INVERT: return 6;
        default: return 0;
    }
}

bool axisAligned(const Matrix& m) { return std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9; }

// A colour matrix in 0..1 units: rows (r, g, b, a), offsets separate.
struct ColorMatrix {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // row-major
    std::array<float, 4> off{0, 0, 0, 0};
    bool operator==(const ColorMatrix&) const = default;

    static ColorMatrix fromTransform(const ColorTransform& ct) {
        ColorMatrix c;
        c.m = {static_cast<float>(ct.redMultiplier), 0, 0, 0, 0, static_cast<float>(ct.greenMultiplier), 0, 0,
               0, 0, static_cast<float>(ct.blueMultiplier), 0, 0, 0, 0, static_cast<float>(ct.alphaMultiplier)};
        c.off = {static_cast<float>(ct.redOffset / 255), static_cast<float>(ct.greenOffset / 255),
                 static_cast<float>(ct.blueOffset / 255), static_cast<float>(ct.alphaOffset / 255)};
        return c;
    }
    static ColorMatrix fromFilter(const ColorMatrixFilter& f) {
        ColorMatrix c;
        const auto& s = f.matrix();
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) c.m[r * 4 + k] = static_cast<float>(s[r * 5 + k]);
            c.off[r] = static_cast<float>(s[r * 5 + 4] / 255);
        }
        return c;
    }
    // this, then next (clamping between the two is not modelled)
    ColorMatrix then(const ColorMatrix& n) const {
        ColorMatrix r;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                float v = 0;
                for (int k = 0; k < 4; ++k) v += n.m[i * 4 + k] * m[k * 4 + j];
                r.m[i * 4 + j] = v;
            }
            float o = n.off[i];
            for (int k = 0; k < 4; ++k) o += n.m[i * 4 + k] * off[k];
            r.off[i] = o;
        }
        return r;
    }
    // Column-major for glUniformMatrix4fv.
    std::array<float, 16> columnMajor() const {
        std::array<float, 16> c{};
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) c[k * 4 + r] = m[r * 4 + k];
        return c;
    }
};

// How a leaf's colours are changed: plain multipliers go into the vertex
// colour; offsets and filters need the colour matrix in the shader.
struct Tint {
    float mr = 1, mg = 1, mb = 1, ma = 1;
    bool useMatrix = false;
    ColorMatrix matrix;
};

Tint tintFor(const ColorTransform& ct, const FilterList& filters) {
    Tint t;
    bool offsets = ct.redOffset != 0 || ct.greenOffset != 0 || ct.blueOffset != 0 || ct.alphaOffset != 0;
    std::vector<const ColorMatrixFilter*> cms;
    for (const auto& f : filters)
        if (auto* cm = dynamic_cast<const ColorMatrixFilter*>(f.get())) cms.push_back(cm);
    // Vertex colours are bytes: multipliers beyond 0..1 need the matrix.
    auto unit = [](double v) { return v >= 0 && v <= 1; };
    bool unitMultipliers = unit(ct.redMultiplier) && unit(ct.greenMultiplier) && unit(ct.blueMultiplier) &&
                           unit(ct.alphaMultiplier);
    if (!offsets && cms.empty() && unitMultipliers) {
        t.mr = static_cast<float>(ct.redMultiplier);
        t.mg = static_cast<float>(ct.greenMultiplier);
        t.mb = static_cast<float>(ct.blueMultiplier);
        t.ma = static_cast<float>(ct.alphaMultiplier);
        return t;
    }
    // The object's own filters apply to its picture first, then the colour transform.
    t.useMatrix = true;
    ColorMatrix m;
    bool first = true;
    for (auto* cm : cms) {
        m = first ? ColorMatrix::fromFilter(*cm) : m.then(ColorMatrix::fromFilter(*cm));
        first = false;
    }
    if (!ct.isIdentity()) m = first ? ColorMatrix::fromTransform(ct) : m.then(ColorMatrix::fromTransform(ct));
    t.matrix = m;
    return t;
}

// The GPU copy of an image.
class GLTexture : public GpuTexture {
public:
    GLTexture(std::uint64_t owner, std::shared_ptr<bool> alive) : owner(owner), alive(std::move(alive)) {
        glGenTextures(1, &id);
    }
    ~GLTexture() override {
        if (*alive) {
            if (fbo) glDeleteFramebuffers(1, &fbo);
            glDeleteTextures(1, &id);
        }
    }
    std::uint64_t owner;
    std::shared_ptr<bool> alive;
    GLuint id = 0;
    GLuint fbo = 0;
    int w = 0;
    int h = 0;
    int filter = -1;  // the GL filter last set, -1 unknown
    bool opaque = false;  // every texel has full alpha
    // The texels with some alpha: columns [x0, x1), rows [y0, y1); the whole
    // image when unknown (its picture drawn on the GPU) or fully transparent.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Its texels of full alpha, for images with some transparency (null
    // when there are none, or its picture was drawn on the GPU).
    std::shared_ptr<const OpaqueSpans> spans;
    void wholeImage() {
        x0 = y0 = 0;
        x1 = w;
        y1 = h;
        spans.reset();
    }
};

// Whether drawing o samples the image img (as a bitmap, tile set or bitmap
// fill of o, its mask or anything below it).
bool samplesImage(const DisplayObject& o, const BitmapData* img) {
    auto fills = [img](const Graphics& g) {
        for (const auto& prim : g.primitives())
            if (auto* f = std::get_if<GraphicsFillPrimitive>(&prim))
                if (auto* bf = std::get_if<BitmapFill>(&f->fill); bf && bf->bitmap.get() == img) return true;
        return false;
    };
    switch (o.kind()) {
        case DisplayKind::BITMAP:
            if (static_cast<const Bitmap&>(o).bitmapData().get() == img) return true;
            break;
        case DisplayKind::TILEMAP: {
            const auto& map = static_cast<const Tilemap&>(o);
            if (map.tileset() && map.tileset()->bitmapData().get() == img) return true;
            for (const auto& t : map.tiles())
                if (t->tileset && t->tileset->bitmapData().get() == img) return true;
            break;
        }
        case DisplayKind::SHAPE:
            if (fills(static_cast<const Shape&>(o).graphics())) return true;
            break;
        case DisplayKind::SPRITE:
            if (fills(static_cast<const Sprite&>(o).graphics())) return true;
            break;
        default:
            break;
    }
    if (o.mask() && samplesImage(*o.mask(), img)) return true;
    if (o.isContainer())
        for (const auto& c : static_cast<const DisplayObjectContainer&>(o).children())
            if (samplesImage(*c, img)) return true;
    return false;
}

std::uint64_t nextRendererId() {
    static std::uint64_t id = 0;
    return ++id;
}

}  // namespace

// ---- the renderer ----------------------------------------------------------

struct Renderer::Impl {
    Renderer* self = nullptr;
    std::uint64_t id = nextRendererId();
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool installed = false;

    // One program per kind of batch (features), built when first needed.
    struct BatchProgram {
        GLuint id = 0;
        bool failed = false;
        GLint proj = -1, tex = -1, cm = -1, cmOff = -1;
    };
    std::array<BatchProgram, kFeatureCombinations> programs{};
    GLuint compositeProgram = 0;
    GLint cProj = -1, cSrc = -1, cMask = -1, cDst = -1, cSize = -1, cFlip = -1, cHasMask = -1, cMode = -1, cUseCM = -1,
          cCM = -1, cCMOff = -1, cColor = -1;
    // The streamed vertex buffer (grown geometrically, written in place) and
    // the fixed index buffer of quads (0 1 2 0 2 3, then +4 for each quad).
    GLuint vbo = 0, ibo = 0;
    std::size_t vboBytes = 0;
    static constexpr std::size_t kMaxBatchVertices = 65536;
    // Software GL (Mesa's llvmpipe) rasterises two triangles that make an
    // axis-aligned rectangle as one rectangle, far cheaper than as two
    // triangles, but only in runs of indices it gets whole: it cuts longer
    // draws of indices (without known bounds) into runs of 1023, which
    // splits a quad, and then draws every triangle of the run as a
    // triangle. Quads are drawn in pieces of 170 (1020 indices).
    static constexpr std::size_t kQuadsPerDraw = 170;
    static constexpr std::size_t kQuadsPerFlush = 1020;
    std::size_t quadsUnflushed = 0;
    unsigned enabledAttribs = 0;  // bit i: vertex attribute array i enabled (when stateValid)
    GLuint whiteTex = 0;
    bool blendMinMax = false;
    bool highpFragments = false;  // fragment shaders have full floats
    // Quads take FRAG_UV wherever fragment shaders have full floats, whether
    // or not they are drawn in pieces: one way of finding a pixel's texels
    // for every quad, so the picture is the same with pieces or without (on
    // a machine with any number of rasteriser threads, with culling on or
    // off). Interpolated from the corners instead, a pixel centre on a
    // texel edge may take the texel on the other side.
    bool fragmentUV = false;
    bool piecesOn = false;  // partly covered quads may be drawn in pieces (only with fragmentUV)

    Target frame;
    std::vector<Target> pool;  // free group targets
    std::vector<Target> allTargets;
    std::map<std::string, std::pair<GLuint, std::uint64_t>> ramps;  // gradient stops -> texture, last use

    struct Mesh {
        std::uint64_t version = 0;
        std::vector<std::vector<Point>> tris;  // per primitive
        std::uint64_t lastUse = 0;
    };
    std::unordered_map<const Graphics*, Mesh> meshes;
    std::uint64_t frameNo = 0;

    // While BitmapData.draw renders into an image's texture, that texture
    // cannot be sampled as well (GL leaves such a feedback loop undefined):
    // a copy of its picture from before the draw is sampled instead.
    GLuint drawTargetTex = 0;
    Target drawTargetCopy;

    // Current drawing state.
    Target target;
    IRect scissor;  // always set; the full target when nothing clips
    Matrix rootToTarget;

    // The open batch: quads (drawn with the fixed index buffer) or triangles.
    std::vector<std::uint32_t> vdata;  // vertex words; only the first vwords are used
    std::size_t vwords = 0;
    std::size_t vcount = 0;
    bool batchQuads = true;
    unsigned batchFeatures = 0;
    GLuint batchTex = 0;
    bool batchSmooth = false;
    BlendMode batchBlend = BlendMode::NORMAL;
    ColorMatrix batchCM;

    // Frames go straight into the window's framebuffer unless something reads
    // them: then into `frame`, copied to the window after.
    bool frameReadable = false;
    bool frameDirect = false;  // the last frame went straight to the window
    bool customSeen = false;   // the last frame had an object drawing with its own GL calls
    bool customThisFrame = false;
    std::weak_ptr<DisplayObject> lastStage;  // what the last frame drew, to draw it again for readPixels
    int viewW = 0, viewH = 0;

    // GL state cache; invalid after foreign GL calls.
    bool stateValid = false;
    GLuint boundProgram = 0;
    BlendMode appliedBlend = BlendMode::NORMAL;
    bool blendKnown = false;
    IRect appliedScissor{-1, -1, -1, -1};

    Stats stats;
    Stats building;
    // Images uploaded since the renderer was made.
    long uploadsEver = 0;

    // ------------------------------------------------------------------

    void init() {
        // The plain program draws most frames; building it here also reports
        // a GL without working shaders at once. The others come when needed.
        if (!program(0)) throw std::runtime_error(programError);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        std::vector<GLushort> quadIndices(kQuadsPerDraw * 6);
        for (std::size_t q = 0; q < kQuadsPerDraw; ++q)
            for (int k = 0; k < 6; ++k)
                quadIndices[q * 6 + k] = static_cast<GLushort>(q * 4 + static_cast<std::size_t>("\0\1\2\0\2\3"[k]));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices.size() * sizeof(GLushort)),
                     quadIndices.data(), GL_STATIC_DRAW);
        glGenTextures(1, &whiteTex);
        glBindTexture(GL_TEXTURE_2D, whiteTex);
        const GLubyte white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        setParams(GL_NEAREST);
        const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        blendMinMax = ext && std::strstr(ext, "GL_EXT_blend_minmax");
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // The quads' maps need a pixel's place to the full float: where
        // fragment shaders have only half floats, the texture coordinates
        // stay interpolated from the corners (and no quad is drawn in pieces).
        GLint range[2] = {0, 0}, precision = 0;
        glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
        highpFragments = precision >= 23;
        fragmentUV = highpFragments;
        const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        setDrawingInPieces(piecesPayOn(name ? name : ""));
    }

    // Drawing partly covered quads in pieces saves a rasteriser's shading
    // and costs this thread the culling's work and a primitive a piece. It
    // pays where the pixels are shaded on the CPU by few threads: Mesa's
    // softpipe (on this thread) and llvmpipe with at most kPiecesMaxThreads
    // (LP_NUM_THREADS, by default one a core). With more, or on a GPU, the
    // pixels cost less than the pieces (measured with 2,000 sprites: 4
    // threads about even, 8 threads 1.7 times the frame).
    static constexpr int kPiecesMaxThreads = 3;
    static bool piecesPayOn(const std::string& renderer) {
        if (renderer.find("softpipe") != std::string::npos) return true;
        if (renderer.find("llvmpipe") == std::string::npos) return false;
        long threads = static_cast<long>(std::thread::hardware_concurrency());
        if (const char* lp = std::getenv("LP_NUM_THREADS")) {
            char* end = nullptr;
            const long n = std::strtol(lp, &end, 10);
            if (end != lp && *end == '\0' && n >= 0) threads = n;  // 0: rasterised on the calling thread
        }
        return threads <= kPiecesMaxThreads;
    }

    void setDrawingInPieces(bool on) {
        flush();  // the open batch is culled the way it was gathered
        piecesOn = on;
    }

    void shutdown() {
        *alive = false;
        for (auto& p : programs)
            if (p.id) glDeleteProgram(p.id);
        if (compositeProgram) glDeleteProgram(compositeProgram);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteTextures(1, &whiteTex);
        for (auto& t : allTargets) deleteTarget(t);
        deleteTarget(frame);
        for (auto& [k, v] : ramps) glDeleteTextures(1, &v.first);
    }

    static void setParams(GLint filter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    std::string programError;

    // The batch program for these features; null when it cannot be built
    // (said once in the trace).
    const BatchProgram* program(unsigned features) {
        BatchProgram& p = programs[features];
        if (p.id) return &p;
        if (p.failed) return nullptr;
        std::string defines;
        if (features & CLAMP) defines += "#define CLAMP 1\n";
        if (features & REPEAT) defines += "#define REPEAT 1\n";
        if (features & MATRIX) defines += "#define MATRIX 1\n";
        if (features & TINT) defines += "#define TINT 1\n";
        if (features & SOLID) defines += "#define SOLID 1\n";
        if (features & FRAG_UV) defines += "#define FRAG_UV 1\n";
        try {
            p.id = link(kBatchVertex, kBatchFragment,
                        {{0, "aPos"}, {1, "aUV"}, {2, "aColor"}, {3, "aClamp"}, {4, "aAlpha"}, {5, "aMapU"}, {6, "aMapV"}},
                        defines);
        } catch (const std::exception& e) {
            p.failed = true;
            programError = e.what();
            trace(programError);
            return nullptr;
        }
        p.proj = glGetUniformLocation(p.id, "uProj");
        p.tex = glGetUniformLocation(p.id, "uTex");
        p.cm = glGetUniformLocation(p.id, "uCM");
        p.cmOff = glGetUniformLocation(p.id, "uCMOff");
        glUseProgram(p.id);
        glUniform1i(p.tex, 0);
        stateValid = false;
        return &p;
    }

    bool useCompositeProgram() {
        if (!compositeProgram) {
            if (compositeFailed) return false;
            try {
                compositeProgram = link(kCompositeVertex, kCompositeFragment, {{0, "aPos"}});
            } catch (const std::exception& e) {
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
        boundProgram = compositeProgram;
        return true;
    }
    bool compositeFailed = false;

    // The projection of stage pixels onto the current target.
    void setProjection(GLint loc) const {
        if (target.flipped)
            glUniform4f(loc, 2.0f / target.w, -2.0f / target.h, -1.0f, 1.0f);
        else
            glUniform4f(loc, 2.0f / target.w, 2.0f / target.h, -1.0f, -1.0f);
    }

    // Writes `bytes` of vertices to the start of the vertex buffer, growing it
    // geometrically (never re-specified at the same size: no reallocation).
    void streamVertices(const void* data, std::size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        if (bytes > vboBytes) {
            vboBytes = std::max({bytes, vboBytes * 2, std::size_t{64 * 1024}});
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }

    void enableAttribs(unsigned mask) {
        for (GLuint i = 0; i < 7; ++i) {
            const unsigned bit = 1u << i;
            const bool want = (mask & bit) != 0;
            if (attribsKnown && want == ((enabledAttribs & bit) != 0)) continue;
            if (want)
                glEnableVertexAttribArray(i);
            else
                glDisableVertexAttribArray(i);
        }
        enabledAttribs = mask;
        attribsKnown = true;
    }
    bool attribsKnown = false;

    // ---- targets ---------------------------------------------------------

    Target makeTarget(int w, int h) {
        flush();  // the pending batch belongs to the framebuffer bound now
        Target t;
        t.w = w;
        t.h = h;
        glGenTextures(1, &t.tex);
        glBindTexture(GL_TEXTURE_2D, t.tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        setParams(GL_NEAREST);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            trace("renderer: an offscreen target of " + std::to_string(w) + " x " + std::to_string(h) +
                  " is incomplete; its drawing is lost");
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        stateValid = false;
        return t;
    }

    static void deleteTarget(Target& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.tex) glDeleteTextures(1, &t.tex);
        t = Target{};
    }

    Target acquire(int w, int h) {
        for (std::size_t i = 0; i < pool.size(); ++i) {
            if (pool[i].w == w && pool[i].h == h) {
                Target t = pool[i];
                pool.erase(pool.begin() + static_cast<long>(i));
                return t;
            }
        }
        Target t = makeTarget(w, h);
        allTargets.push_back(t);
        return t;
    }

    void release(const Target& t) { pool.push_back(t); }

    // Drops pooled targets of sizes that the current frame does not use.
    void trimPool() {
        std::vector<Target> keep;
        for (auto& t : pool) {
            if (t.w == viewW && t.h == viewH) {
                keep.push_back(t);
            } else {
                auto it = std::find_if(allTargets.begin(), allTargets.end(), [&](const Target& a) { return a.fbo == t.fbo; });
                if (it != allTargets.end()) allTargets.erase(it);
                Target copy = t;
                deleteTarget(copy);
            }
        }
        pool = std::move(keep);
    }

    void bindTarget(const Target& t) {
        flush();
        target = t;
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glViewport(0, 0, t.w, t.h);
        appliedScissor = IRect{-1, -1, -1, -1};
    }

    // ---- textures --------------------------------------------------------

    GLTexture* textureFor(const BitmapData& bdConst) {
        auto& bd = const_cast<BitmapData&>(bdConst);  // the GPU copy is a cache of the image
        if (bd.disposed() || bd.width() <= 0) return nullptr;
        auto* tex = dynamic_cast<GLTexture*>(bd.gpuTexture());
        if (tex && tex->owner != id) tex = nullptr;
        if (!tex) {
            if (!bd.readable()) return nullptr;
            bd.setGpuTexture(std::make_unique<GLTexture>(id, alive));
            tex = static_cast<GLTexture*>(bd.gpuTexture());
            bd.setGpuVersion(0);
        }
        if (bd.readable() && bd.gpuVersion() != bd.version()) upload(bd, *tex);
        return tex;
    }

    void upload(BitmapData& bd, GLTexture& tex) {
        flushIfUsing(tex.id);
        const int w = bd.width(), h = bd.height();
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
        const std::uint32_t* src = bd.data();
        const bool opaque = !bd.transparent();
        for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
            std::uint32_t p = src[i];
            std::uint32_t a = opaque ? 255 : p >> 24;
            std::uint8_t* q = &rgba[i * 4];
            if (a == 255) {
                q[0] = static_cast<std::uint8_t>(p >> 16);
                q[1] = static_cast<std::uint8_t>(p >> 8);
                q[2] = static_cast<std::uint8_t>(p);
                q[3] = 255;
            } else {
                q[0] = static_cast<std::uint8_t>((((p >> 16) & 0xFF) * a + 127) / 255);
                q[1] = static_cast<std::uint8_t>((((p >> 8) & 0xFF) * a + 127) / 255);
                q[2] = static_cast<std::uint8_t>(((p & 0xFF) * a + 127) / 255);
                q[3] = static_cast<std::uint8_t>(a);
            }
        }
        glBindTexture(GL_TEXTURE_2D, tex.id);
        // Kept RGBA on purpose: BGRA textures with the highp sampler send the
        // batch program down llvmpipe's 8-bit linear path, which (Mesa 22.3)
        // puts the colour channels in the wrong place.
        if (tex.w == w && tex.h == h) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            // GLES 2 samples an image of any size only without mipmaps and
            // with clamped edges (else the texture is incomplete and reads
            // black); repeating is done in the shader.
            setParams(GL_NEAREST);
            tex.w = w;
            tex.h = h;
            tex.filter = -1;
            if (tex.fbo) {
                glDeleteFramebuffers(1, &tex.fbo);
                tex.fbo = 0;
            }
        }
        tex.opaque = opaque || std::all_of(src, src + static_cast<std::size_t>(w) * h,
                                           [](std::uint32_t p) { return (p >> 24) == 0xFF; });
        tex.wholeImage();
        if (!tex.opaque) {
            int x0 = w, y0 = h, x1 = 0, y1 = 0;
            for (int y = 0; y < h; ++y) {
                const std::uint32_t* row = src + static_cast<std::size_t>(y) * w;
                int l = 0, r = w;
                while (l < w && (row[l] >> 24) == 0) ++l;
                if (l == w) continue;
                while ((row[r - 1] >> 24) == 0) --r;
                x0 = std::min(x0, l);
                x1 = std::max(x1, r);
                y0 = std::min(y0, y);
                y1 = y + 1;
            }
            if (x0 < x1) {
                tex.x0 = x0;
                tex.y0 = y0;
                tex.x1 = x1;
                tex.y1 = y1;
            }
            tex.spans = OpaqueSpans::of(src, w, h);
        }
        bd.setGpuVersion(bd.version());
        ++building.uploads;
        ++uploadsEver;
    }

    GLuint rampFor(const GradientFill& g) {
        std::string key;
        for (std::size_t i = 0; i < g.colors.size(); ++i)
            key += std::to_string(g.colors[i]) + "/" + std::to_string(g.alphas[i]) + "/" + std::to_string(g.ratios[i]) + ";";
        auto it = ramps.find(key);
        if (it != ramps.end()) {
            it->second.second = frameNo;
            return it->second.first;
        }
        if (ramps.size() >= 64) {
            flush();
            for (auto& [k, v] : ramps) glDeleteTextures(1, &v.first);
            ramps.clear();
        }
        std::vector<std::uint8_t> px(256 * 4);
        for (int i = 0; i < 256; ++i) {
            double r = i;
            std::size_t hi = 0;
            while (hi < g.ratios.size() && g.ratios[hi] < r) ++hi;
            std::size_t lo = hi == 0 ? 0 : hi - 1;
            if (hi >= g.ratios.size()) hi = lo = g.ratios.size() - 1;
            double t = (hi == lo || g.ratios[hi] == g.ratios[lo]) ? 0 : (r - g.ratios[lo]) / (g.ratios[hi] - g.ratios[lo]);
            if (hi == 0) t = 0;
            auto ch = [&](int shift) {
                double a = ((g.colors[lo] >> shift) & 0xFF), b = ((g.colors[hi] >> shift) & 0xFF);
                return a + (b - a) * t;
            };
            double alpha = g.alphas[lo] + (g.alphas[hi] - g.alphas[lo]) * t;
            px[i * 4 + 0] = static_cast<std::uint8_t>(std::lround(ch(16) * alpha));
            px[i * 4 + 1] = static_cast<std::uint8_t>(std::lround(ch(8) * alpha));
            px[i * 4 + 2] = static_cast<std::uint8_t>(std::lround(ch(0) * alpha));
            px[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        setParams(GL_LINEAR);
        ramps[key] = {tex, frameNo};
        return tex;
    }

    // ---- GL state ---------------------------------------------------------

    void applyBlend(BlendMode m) {
        if (blendKnown && appliedBlend == m) return;
        blendKnown = true;
        appliedBlend = m;
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        switch (m) {
            case BlendMode::ADD: glBlendFunc(GL_ONE, GL_ONE); break;
            case BlendMode::MULTIPLY: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
            case BlendMode::SCREEN: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR); break;
            case BlendMode::ERASE: glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA); break;
            case BlendMode::ALPHA: glBlendFunc(GL_ZERO, GL_SRC_ALPHA); break;
            case BlendMode::SUBTRACT:
                glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
                glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
                break;
            default: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        }
    }

    void applyScissor() {
        if (appliedScissor == scissor) return;
        appliedScissor = scissor;
        if (scissor.x <= 0 && scissor.y <= 0 && scissor.x + scissor.w >= target.w && scissor.y + scissor.h >= target.h) {
            glDisable(GL_SCISSOR_TEST);
        } else {
            glEnable(GL_SCISSOR_TEST);
            const int y = target.flipped ? target.h - scissor.y - scissor.h : scissor.y;
            glScissor(scissor.x, y, std::max(0, scissor.w), std::max(0, scissor.h));
        }
    }

    void setScissor(const IRect& r) {
        if (r == scissor) return;
        flush();
        scissor = r;
    }

    // ---- batching ----------------------------------------------------------

    GLuint sampled(const GLTexture& t) const {
        return t.id == drawTargetTex && drawTargetCopy.tex ? drawTargetCopy.tex : t.id;
    }

    void flushIfUsing(GLuint tex) {
        if (batchTex == tex && vcount > 0) flush();
    }

    // Opens a batch for what follows unless the open one can take it. A
    // batch without the clamp takes nothing clamped; a clamped batch takes
    // unclamped quads (with a clamp that changes nothing).
    // `opaque`: what is drawn covers what is under it whole (full alpha
    // everywhere, normal blending), so blending can be off: the same pixels
    // without reading the target.
    // Shapes (triangles of the white texture, sampling nothing) and images
    // drawn as triangles share one batch (SOLID): a shape joins the open
    // batch of an image, and an image (`farU`: its U reaches kFarU) takes
    // over an open batch of shapes only. So a drawing that interleaves
    // shapes and one cached text is one draw call, not two per item.
    void begin(GLuint tex, bool smooth, unsigned features, bool quads, BlendMode blend, const Tint& tint,
               std::size_t vertsNeeded, bool opaque = false, bool farU = false) {
        if (tint.useMatrix) features |= MATRIX | TINT;
        if (quads && fragmentUV && !copying) features |= FRAG_UV;
        // The open batch turns TINT on when it gets a coloured vertex.
        const unsigned ignored = TINT | SOLID;
        const unsigned open = batchFeatures & ~ignored, want = features & ~ignored;
        const bool fits = want == open || (want | CLAMP) == open;
        bool same = vcount > 0 && fits && batchQuads == quads && batchBlend == blend && batchOpaque == opaque &&
                    (!(features & MATRIX) || batchCM == tint.matrix) && vcount + vertsNeeded <= kMaxBatchVertices;
        if (same && !(batchTex == tex && batchSmooth == smooth)) {
            const bool mixable = !quads && !(open & (REPEAT | CLAMP));
            if (tex == whiteTex) {
                same = mixable && !batchFarU;
                if (same) batchFeatures |= SOLID;
            } else if (batchTex == whiteTex) {
                same = mixable && !farU;
                if (same) {
                    batchTex = tex;
                    batchSmooth = smooth;
                    batchFeatures |= SOLID;
                }
            } else {
                same = false;
            }
        } else if (same && farU && (batchFeatures & SOLID)) {
            same = false;
        }
        if (same) {
            batchFarU = batchFarU || farU;
        } else {
            flush();
            batchFarU = farU;
            batchTex = tex;
            batchSmooth = smooth;
            batchFeatures = features;
            batchQuads = quads;
            batchBlend = blend;
            batchOpaque = opaque;
            batchCM = tint.matrix;
            batchSpans.reset();
        }
        reserveVertices(vertsNeeded);
    }

    void reserveVertices(std::size_t n) {
        const std::size_t need = vwords + n * static_cast<std::size_t>(vertexWords(batchFeatures));
        if (vdata.size() < need) vdata.resize(std::max(need, vdata.size() * 2));
    }

    void vertex(float x, float y, float u, float v, std::uint32_t color, std::uint32_t k,
                const std::array<float, 4>& clamp) {
        std::uint32_t* w = vdata.data() + vwords;
        w[0] = std::bit_cast<std::uint32_t>(x);
        w[1] = std::bit_cast<std::uint32_t>(y);
        w[2] = std::bit_cast<std::uint32_t>(u);
        w[3] = std::bit_cast<std::uint32_t>(v);
        w[4] = color;
        if (color != 0xFFFFFFFFu) batchFeatures |= TINT;
        int i = 5;
        if (batchFeatures & MATRIX) w[i++] = k;
        if (batchFeatures & CLAMP)
            for (float c : clamp) w[i++] = std::bit_cast<std::uint32_t>(c);
        if (batchFeatures & FRAG_UV)
            for (float c : quadMap) w[i++] = std::bit_cast<std::uint32_t>(c);
        vwords += static_cast<std::size_t>(i);
        ++vcount;
    }

    void flush() {
        if (vcount == 0) return;
        const std::size_t vertices = vcount;
        vcount = 0;
        vwords = 0;
        const BatchProgram* p = program(batchFeatures);
        if (!p) return;
        std::size_t count = vertices;
        const std::uint32_t* drawn = vdata.data();
        if (cullingOn && batchQuads && !copying && !target.multisampled && !batchOpaque &&
            batchBlend == BlendMode::NORMAL && batchSpans &&
            !(batchFeatures & (MATRIX | CLAMP | REPEAT)) && count >= 8) {
            const IRect clip = scissor.intersect(IRect{0, 0, target.w, target.h});
            const auto kept = culling.cull({vdata.data(), vertexWords(batchFeatures), count, *batchSpans, batchSmooth,
                                            clip.x, clip.y, clip.w, clip.h, piecesOn && (batchFeatures & FRAG_UV) != 0},
                                           building.hidden, building.cut);
            drawn = kept.vertices;
            count = kept.count;
        }
        if (count == 0) return;
        if (!stateValid || boundProgram != p->id) {
            glUseProgram(p->id);
            boundProgram = p->id;
            stateValid = true;
        }
        setProjection(p->proj);
        if (batchFeatures & MATRIX) {
            auto cm = batchCM.columnMajor();
            glUniformMatrix4fv(p->cm, 1, GL_FALSE, cm.data());
            glUniform4fv(p->cmOff, 1, batchCM.off.data());
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, batchTex);
        GLint filter = batchSmooth ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        if (copying || batchOpaque) {
            glDisable(GL_BLEND);
            blendKnown = false;
        } else {
            applyBlend(batchBlend);
        }
        applyScissor();
        const int words = vertexWords(batchFeatures);
        streamVertices(drawn, count * static_cast<std::size_t>(words) * 4);
        const auto stride = static_cast<GLsizei>(words * 4);
        auto pointers = [&](std::size_t base) {
            auto at = [base](std::size_t o) { return reinterpret_cast<void*>(base + o); };
            unsigned attribs = 0x7;
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(0));
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(8));
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(16));
            std::size_t offset = 20;
            if (batchFeatures & MATRIX) {
                glVertexAttribPointer(4, 1, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offset));
                attribs |= 1u << 4;
                offset += 4;
            }
            if (batchFeatures & CLAMP) {
                glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offset));
                attribs |= 1u << 3;
                offset += 16;
            }
            if (batchFeatures & FRAG_UV) {
                glVertexAttribPointer(5, 3, GL_FLOAT, GL_FALSE, stride, at(offset));
                glVertexAttribPointer(6, 3, GL_FLOAT, GL_FALSE, stride, at(offset + 12));
                attribs |= 3u << 5;
            }
            enableAttribs(attribs);
        };
        if (!batchQuads) {
            pointers(0);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
            ++building.drawCalls;
            return;
        }
        // Quads go in pieces of at most kQuadsPerDraw, each indexed from
        // its own first vertex (the attribute offsets move instead).
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        const std::size_t quads = count / 4;
        for (std::size_t first = 0; first < quads; first += kQuadsPerDraw) {
            const std::size_t n = std::min(kQuadsPerDraw, quads - first);
            pointers(first * 4 * static_cast<std::size_t>(stride));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
            ++building.drawCalls;
            // A software GL rasterises only what was flushed: flushing a
            // long frame in parts lets its rasteriser threads work on the
            // first part while this thread prepares the rest.
            quadsUnflushed += n;
            if (quadsUnflushed >= kQuadsPerFlush) {
                glFlush();
                quadsUnflushed = 0;
            }
        }
    }
    bool batchOpaque = false;
    bool batchFarU = false;  // the open batch has image vertices whose U reaches kFarU
    // The opaque texels of the open batch's image (a batch of quads has one).
    std::shared_ptr<const OpaqueSpans> batchSpans;

    // ---- overdraw --------------------------------------------------------------

    bool cullingOn = true;
    OverdrawCulling culling;

    bool copying = false;  // the open batch replaces what is under it (the frame copied to the window)

    // One textured quad: corners p0..p3 (clockwise from the top-left), uv rectangle, clamp rectangle.
    void quad(const Point p[4], float u0, float v0, float u1, float v1, const std::array<float, 4>& clamp,
              const VColor& color) {
        const std::uint32_t c = packColor(color), k = toByte(color[4]);
        if (batchFeatures & FRAG_UV) mapQuad(p, u0, v0, u1, v1);
        vertex(static_cast<float>(p[0].x), static_cast<float>(p[0].y), u0, v0, c, k, clamp);
        vertex(static_cast<float>(p[1].x), static_cast<float>(p[1].y), u1, v0, c, k, clamp);
        vertex(static_cast<float>(p[2].x), static_cast<float>(p[2].y), u1, v1, c, k, clamp);
        vertex(static_cast<float>(p[3].x), static_cast<float>(p[3].y), u0, v1, c, k, clamp);
        ++building.quads;
    }

    // The map of the quad with corners p (as the vertices carry them) and
    // texels u0..u1, v0..v1 from window pixels (gl_FragCoord: the target's
    // pixels, bottom-up in a flipped one) to texture coordinates: the
    // affine map that takes the corners to their texture coordinates, as
    // interpolation from the corners would.
    std::array<float, 6> quadMap{};
    void mapQuad(const Point p[4], float u0, float v0, float u1, float v1) {
        auto fl = [](double v) { return static_cast<double>(static_cast<float>(v)); };
        const double x0 = fl(p[0].x), y0 = fl(p[0].y);
        const double ax = fl(p[1].x) - x0, ay = fl(p[1].y) - y0;  // along the top edge: u0 to u1
        const double bx = fl(p[3].x) - x0, by = fl(p[3].y) - y0;  // down the left edge: v0 to v1
        const double det = ax * by - ay * bx;
        if (det == 0 || !std::isfinite(det)) {  // draws no pixel
            quadMap = {0, 0, u0, 0, 0, v0};
            return;
        }
        // The corner's place along each edge: s = (by dx - bx dy) / det and
        // t = (ax dy - ay dx) / det for dx = x - x0, dy = y - y0; u = u0 +
        // (u1 - u0) s, v = v0 + (v1 - v0) t; and y = fy (or h - fy flipped).
        const double sy = target.flipped ? -1.0 : 1.0, ty = target.flipped ? target.h : 0.0;
        const double du = static_cast<double>(u1) - u0, dv = static_cast<double>(v1) - v0;
        const double sX = by / det, sY = -bx / det, tX = -ay / det, tY = ax / det;
        const double ua = du * sX, ub = du * sY * sy, uc = u0 + du * (-sX * x0 + sY * (ty - y0));
        const double va = dv * tX, vb = dv * tY * sy, vc = v0 + dv * (-tX * x0 + tY * (ty - y0));
        quadMap = {static_cast<float>(ua), static_cast<float>(ub), static_cast<float>(uc),
                   static_cast<float>(va), static_cast<float>(vb), static_cast<float>(vc)};
    }

    // The open batch of quads samples t (when not a copy of it).
    void noteSpans(const GLTexture& t) {
        if (batchSpans.get() != t.spans.get() && batchTex == t.id) batchSpans = t.spans;
    }

    // ---- drawing the tree ----------------------------------------------------

    // The colour of a leaf's vertices: the material (premultiplied: a fill's
    // colour and alpha, white for images) under the object's alpha and tint.
    static VColor vertexColor(double alpha, const Tint& tint, const std::array<float, 4>& material = {1, 1, 1, 1}) {
        if (tint.useMatrix) return {material[0], material[1], material[2], material[3], static_cast<float>(alpha)};
        float a = static_cast<float>(alpha) * tint.ma;
        return {tint.mr * a * material[0], tint.mg * a * material[1], tint.mb * a * material[2], a * material[3], 1.0f};
    }

    void drawBitmap(const Bitmap& bmp, const Matrix& m, double alpha, BlendMode blend, const Tint& tint) {
        const auto& bd = bmp.bitmapData();
        if (!bd) return;
        GLTexture* tex = textureFor(*bd);
        if (!tex) return;
        Matrix mm = m;
        bool snap = bmp.pixelSnapping() == PixelSnapping::ALWAYS ||
                    (bmp.pixelSnapping() == PixelSnapping::AUTO && axisAligned(mm) && std::abs(mm.a - 1) < 1e-3 &&
                     std::abs(mm.d - 1) < 1e-3);
        if (snap) {
            mm.tx = std::round(mm.tx);
            mm.ty = std::round(mm.ty);
        }
        const double w = bd->width(), h = bd->height();
        // The part of the image drawn (in texels): texels without alpha add
        // nothing under normal or additive blending, so the rectangle shrinks
        // to the texels with some alpha (plus the half texel that smoothing
        // reaches): fewer pixels to fill, the same picture.
        double l = 0, t = 0, r = w, b = h;
        if (!tint.useMatrix && (blend == BlendMode::NORMAL || blend == BlendMode::ADD) && tex->x0 < tex->x1 &&
            tex->y0 < tex->y1 && tex->w == bd->width() && tex->h == bd->height()) {
            const double reach = bmp.smoothing() ? 0.5 : 0.0;
            l = std::max(0.0, tex->x0 - reach);
            t = std::max(0.0, tex->y0 - reach);
            r = std::min(w, tex->x1 + reach);
            b = std::min(h, tex->y1 + reach);
        }
        Point p[4] = {mm.transformPoint({l, t}), mm.transformPoint({r, t}), mm.transformPoint({r, b}),
                      mm.transformPoint({l, b})};
        const VColor color = vertexColor(alpha, tint);
        const bool opaque = tex->opaque && !tint.useMatrix && blend == BlendMode::NORMAL && toByte(color[3]) == 255;
        begin(sampled(*tex), bmp.smoothing(), 0, true, blend, tint, 4, opaque);
        noteSpans(*tex);
        quad(p, static_cast<float>(l / w), static_cast<float>(t / h), static_cast<float>(r / w),
             static_cast<float>(b / h), {0, 0, 1, 1}, color);
    }

    void drawTilemap(const Tilemap& map, const Matrix& m, double alpha, BlendMode blend, const Tint& tint) {
        if (map.numTiles() == 0) return;
        // Tiles outside the map's own rectangle are clipped: by the scissor
        // when the map is axis-aligned.
        IRect saved = scissor;
        bool clipped = false;
        if (axisAligned(m)) {
            Rectangle tr = m.transformRect(Rectangle(0, 0, map.mapWidth(), map.mapHeight()));
            IRect exact{static_cast<int>(std::lround(tr.x)), static_cast<int>(std::lround(tr.y)),
                        static_cast<int>(std::lround(tr.right())) - static_cast<int>(std::lround(tr.x)),
                        static_cast<int>(std::lround(tr.bottom())) - static_cast<int>(std::lround(tr.y))};
            IRect want = scissor.intersect(exact);
            // Only clip when some tile reaches outside (keeps batches across maps).
            for (const auto& t : map.tiles()) {
                const Tileset* ts = t->tileset ? t->tileset.get() : map.tileset().get();
                const Rectangle* r = ts ? ts->getRect(t->id) : nullptr;
                if (!r) continue;
                Rectangle tb = t->matrix().transformRect(Rectangle(0, 0, r->width, r->height));
                if (tb.x < 0 || tb.y < 0 || tb.right() > map.mapWidth() || tb.bottom() > map.mapHeight()) {
                    clipped = true;
                    break;
                }
            }
            if (clipped) setScissor(want);
        }
        const double mapAlpha = alpha;
        for (const auto& t : map.tiles()) {
            if (!t->visible) continue;
            double a = map.tileAlphaEnabled() ? mapAlpha * t->alpha : mapAlpha;
            if (a <= 0) continue;
            const Tileset* ts = t->tileset ? t->tileset.get() : map.tileset().get();
            if (!ts || !ts->bitmapData()) continue;
            const Rectangle* r = ts->getRect(t->id);
            if (!r) continue;
            GLTexture* tex = textureFor(*ts->bitmapData());
            if (!tex) continue;
            Matrix tm = t->matrix();
            tm.concat(m);
            const double W = ts->bitmapData()->width(), H = ts->bitmapData()->height();
            Point p[4] = {tm.transformPoint({0, 0}), tm.transformPoint({r->width, 0}),
                          tm.transformPoint({r->width, r->height}), tm.transformPoint({0, r->height})};
            // Smoothing must not reach into a neighbour's texels; a whole image has clamped edges.
            const bool part = r->x > 0 || r->y > 0 || r->right() < W || r->bottom() < H;
            const VColor color = vertexColor(a, tint);
            const bool opaque = tex->opaque && !tint.useMatrix && blend == BlendMode::NORMAL && toByte(color[3]) == 255;
            begin(sampled(*tex), map.smoothing(), map.smoothing() && part ? unsigned{CLAMP} : 0u, true, blend, tint, 4,
                  opaque);
            noteSpans(*tex);
            std::array<float, 4> clamp{static_cast<float>((r->x + 0.5) / W), static_cast<float>((r->y + 0.5) / H),
                                       static_cast<float>((r->right() - 0.5) / W),
                                       static_cast<float>((r->bottom() - 0.5) / H)};
            quad(p, static_cast<float>(r->x / W), static_cast<float>(r->y / H), static_cast<float>(r->right() / W),
                 static_cast<float>(r->bottom() / H), clamp, color);
        }
        if (clipped) setScissor(saved);
    }

    const Mesh& meshFor(const Graphics& g) {
        Mesh& mesh = meshes[&g];
        mesh.lastUse = frameNo;
        if (mesh.version == g.version()) return mesh;
        mesh.version = g.version();
        // The triangle lists keep their storage: a drawing redone every frame
        // is tessellated again without allocating.
        const auto& prims = g.primitives();
        if (mesh.tris.size() > prims.size()) mesh.tris.resize(prims.size());
        while (mesh.tris.size() < prims.size()) mesh.tris.emplace_back();
        for (std::size_t i = 0; i < prims.size(); ++i) {
            std::vector<Point>& tris = mesh.tris[i];
            tris.clear();
            if (auto* f = std::get_if<GraphicsFillPrimitive>(&prims[i]))
                tessellator::fill(f->contours, tris);
            else if (auto* st = std::get_if<GraphicsStrokePrimitive>(&prims[i]))
                tessellator::stroke(*st, tris);
        }
        return mesh;
    }

    void triangles(const std::vector<Point>& local, const Matrix& m, GLuint tex, bool smooth, bool repeat,
                   BlendMode blend, const Tint& tint, const VColor& color, const std::array<float, 4>& clamp,
                   const Matrix* uvMatrix, bool gradient) {
        // Whether the image's U reaches kFarU, where the SOLID mark is read
        // (asked only where the open batch holds shapes).
        auto uAt = [&](const Point& lp) {
            const Point q = uvMatrix->transformPoint(lp);
            return static_cast<float>(gradient ? (q.x + 819.2) / 1638.4 : q.x);
        };
        bool farU = false;
        if (uvMatrix && vcount > 0 && (batchTex == whiteTex || (batchFeatures & SOLID)) && tex != whiteTex)
            farU = std::any_of(local.begin(), local.end(), [&](const Point& lp) { return !(uAt(lp) < kFarU); });
        std::size_t i = 0;
        while (i < local.size()) {
            std::size_t n = std::min<std::size_t>(local.size() - i, 65535 / 3 * 3);
            begin(tex, smooth, repeat ? unsigned{REPEAT} : 0u, false, blend, tint, n, false, farU);
            const std::uint32_t c = packColor(color), ka = toByte(color[4]);
            for (std::size_t k = 0; k < n; ++k) {
                const Point& lp = local[i + k];
                Point p = m.transformPoint(lp);
                float u = kSolidU, v = kSolidU;
                if (uvMatrix) {
                    Point q = uvMatrix->transformPoint(lp);
                    if (gradient) {
                        u = static_cast<float>((q.x + 819.2) / 1638.4);
                    } else {
                        u = static_cast<float>(q.x);
                        v = static_cast<float>(q.y);
                    }
                    if (!(u < kFarU)) batchFarU = true;
                }
                vertex(static_cast<float>(p.x), static_cast<float>(p.y), u, v, c, ka, clamp);
            }
            building.triangles += static_cast<int>(n / 3);
            i += n;
        }
    }

    void drawGraphics(const Graphics& g, const Matrix& m, double alpha, BlendMode blend, const Tint& tint) {
        if (g.empty()) return;
        const Mesh& mesh = meshFor(g);
        const auto& prims = g.primitives();
        const std::array<float, 4> whiteClamp{0.5f, 0.5f, 0.5f, 0.5f};
        for (std::size_t i = 0; i < prims.size() && i < mesh.tris.size(); ++i) {
            const auto& tris = mesh.tris[i];
            if (tris.empty()) continue;
            auto solid = [&](std::uint32_t rgb, double a) {
                const auto fa = static_cast<float>(a);
                const std::array<float, 4> material{((rgb >> 16) & 0xFF) / 255.0f * fa, ((rgb >> 8) & 0xFF) / 255.0f * fa,
                                                    (rgb & 0xFF) / 255.0f * fa, fa};
                triangles(tris, m, whiteTex, false, false, blend, tint, vertexColor(alpha, tint, material), whiteClamp,
                          nullptr, false);
            };
            if (auto* s = std::get_if<GraphicsStrokePrimitive>(&prims[i])) {
                solid(s->line.color, s->line.alpha);
                continue;
            }
            const auto& f = std::get<GraphicsFillPrimitive>(prims[i]);
            if (auto* sf = std::get_if<SolidFill>(&f.fill)) {
                solid(sf->color, sf->alpha);
            } else if (auto* bf = std::get_if<BitmapFill>(&f.fill)) {
                if (!bf->bitmap) continue;
                GLTexture* tex = textureFor(*bf->bitmap);
                if (!tex) continue;
                const double w = bf->bitmap->width(), h = bf->bitmap->height();
                Matrix uvm = bf->matrix.inverted();
                uvm.concat(Matrix(1 / w, 0, 0, 1 / h, 0, 0));
                std::array<float, 4> clamp{static_cast<float>(0.5 / w), static_cast<float>(0.5 / h),
                                           static_cast<float>(1 - 0.5 / w), static_cast<float>(1 - 0.5 / h)};
                triangles(tris, m, sampled(*tex), bf->smooth, bf->repeat, blend, tint, vertexColor(alpha * bf->alpha, tint), clamp, &uvm,
                          false);
            } else if (auto* gf = std::get_if<GradientFill>(&f.fill)) {
                GLuint ramp = rampFor(*gf);
                Matrix uvm = gf->matrix.inverted();
                std::array<float, 4> clamp{0.5f / 256, 0.5f, 1 - 0.5f / 256, 0.5f};
                triangles(tris, m, ramp, true, false, blend, tint, vertexColor(alpha, tint), clamp, &uvm, true);
            }
        }
    }

    void drawCustom(const DisplayObject& o, const Matrix& m, double alpha) {
        flush();
        customThisFrame = true;
        if (target.flipped) {
            // Listeners draw into a framebuffer whose top row comes first:
            // the window's is not, so this once the object draws into a
            // picture put onto the window (later frames keep their own copy).
            Target outer = target;
            IRect outerScissor = scissor;
            Target picture = acquire(outer.w, outer.h);
            bindTarget(picture);
            scissor = IRect{0, 0, outer.w, outer.h};
            applyScissor();
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            drawCustom(o, m, alpha);
            bindTarget(outer);
            scissor = outerScissor;
            composite(picture, nullptr, IRect{0, 0, outer.w, outer.h}, 1.0, Tint{}, BlendMode::NORMAL);
            release(picture);
            return;
        }
        RenderEvent e(self, m, alpha, target.fbo, target.w, target.h);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glViewport(0, 0, target.w, target.h);
        const_cast<DisplayObject&>(o).dispatchEvent(e);
        restoreAfterForeignCalls();
    }

    void restoreAfterForeignCalls() {
        stateValid = false;
        attribsKnown = false;
        blendKnown = false;
        appliedScissor = IRect{-1, -1, -1, -1};
        for (GLuint i = 5; i < 8; ++i) glDisableVertexAttribArray(i);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glViewport(0, 0, target.w, target.h);
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
    }

    bool needsGroup(const DisplayObject& o) const {
        if (o.mask()) return true;
        if (o.scrollRect() && !axisAligned(o.contentToParent())) return true;
        if (o.isContainer())
            return o.blendMode() == BlendMode::LAYER || (o.blendMode() != BlendMode::NORMAL && o.blendMode() != BlendMode::SHADER) ||
                   !o.filters().empty();
        return !isDirectBlend(o.blendMode());
    }

    // Draws o's content and children (not o's own clip, mask or group).
    void drawInside(const DisplayObject& o, const Matrix& m, double alpha, const ColorTransform& ct, BlendMode leafBlend,
                    const FilterList& leafFilters) {
        switch (o.kind()) {
            case DisplayKind::BITMAP:
                drawBitmap(static_cast<const Bitmap&>(o), m, alpha, leafBlend, tintFor(ct, leafFilters));
                break;
            case DisplayKind::TILEMAP:
                drawTilemap(static_cast<const Tilemap&>(o), m, alpha, leafBlend, tintFor(ct, leafFilters));
                break;
            case DisplayKind::SHAPE:
                drawGraphics(static_cast<const Shape&>(o).graphics(), m, alpha, leafBlend, tintFor(ct, leafFilters));
                break;
            case DisplayKind::SPRITE:
                drawGraphics(static_cast<const Sprite&>(o).graphics(), m, alpha, BlendMode::NORMAL, tintFor(ct, {}));
                break;
            case DisplayKind::OBJECT:
                if (o.hasEventListener(Event::RENDER_OPENGL)) drawCustom(o, m, alpha);
                break;
            default:
                break;
        }
        if (o.isContainer()) {
            for (const auto& c : static_cast<const DisplayObjectContainer&>(o).children()) {
                Matrix cm = c->contentToParent();
                cm.concat(m);
                drawNode(*c, cm, alpha, ct);
            }
        }
    }

    // m: o's content -> target; parentAlpha and parentCT: what the ancestors multiply in.
    void drawNode(const DisplayObject& o, const Matrix& m, double parentAlpha, const ColorTransform& parentCT) {
        if (!o.visible() || o.isMask()) return;
        double alpha = parentAlpha * o.alpha();
        if (alpha <= 0 && o.blendMode() != BlendMode::ERASE) return;
        ColorTransform ct = o.colorTransform();
        ct.concat(parentCT);
        if (needsGroup(o)) {
            drawGroup(o, m, alpha, ct);
            return;
        }
        IRect saved = scissor;
        bool clip = false;
        if (o.scrollRect()) {
            clip = true;
            Rectangle tr = m.transformRect(*o.scrollRect());
            IRect r{static_cast<int>(std::lround(tr.x)), static_cast<int>(std::lround(tr.y)),
                      static_cast<int>(std::lround(tr.right())) - static_cast<int>(std::lround(tr.x)),
                      static_cast<int>(std::lround(tr.bottom())) - static_cast<int>(std::lround(tr.y))};
            setScissor(scissor.intersect(r));
            if (scissor.empty()) {
                setScissor(saved);
                return;
            }
        }
        drawInside(o, m, alpha, ct, o.blendMode(), o.filters());
        if (clip) setScissor(saved);
    }

    // Renders o into an offscreen picture, then puts it onto the target with
    // its blend mode, filters, alpha and mask.
    void drawGroup(const DisplayObject& o, const Matrix& m, double alpha, const ColorTransform& ct) {
        Rectangle bounds = o.boundsThrough(m);
        IRect region = outerPixels(bounds);
        region.x -= 1;
        region.y -= 1;
        region.w += 2;
        region.h += 2;
        region = region.intersect(scissor);
        if (region.empty()) return;
        flush();
        ++building.groups;
        Target outer = target;
        IRect outerScissor = scissor;
        Target picture = acquire(outer.w, outer.h);
        bindTarget(picture);
        scissor = region;
        applyScissor();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // Inside the group the object draws plainly; its own effects come at the composite.
        bool clipRect = o.scrollRect().has_value();
        if (clipRect && axisAligned(o.contentToParent())) {
            Rectangle tr = m.transformRect(*o.scrollRect());
            setScissor(scissor.intersect(IRect{static_cast<int>(std::lround(tr.x)), static_cast<int>(std::lround(tr.y)),
                                               static_cast<int>(std::lround(tr.right())) - static_cast<int>(std::lround(tr.x)),
                                               static_cast<int>(std::lround(tr.bottom())) - static_cast<int>(std::lround(tr.y))}));
        }
        ColorTransform identity;
        drawInside(o, m, 1.0, identity, BlendMode::NORMAL, FilterList{});
        flush();

        Target maskPicture;
        bool hasMask = false;
        if (o.mask() || (clipRect && !axisAligned(o.contentToParent()))) {
            maskPicture = acquire(outer.w, outer.h);
            bindTarget(maskPicture);
            scissor = region;
            applyScissor();
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            if (o.mask()) {
                const DisplayObject& mk = *o.mask();
                Matrix mm = mk.contentToRoot();
                mm.concat(rootToTarget);
                drawInside(mk, mm, 1.0, identity, BlendMode::NORMAL, FilterList{});
            } else {
                Shape rect;
                const Rectangle& sr = *o.scrollRect();
                rect.graphics().beginFill(0xFFFFFF);
                rect.graphics().drawRect(sr.x, sr.y, sr.width, sr.height);
                drawInside(rect, m, 1.0, identity, BlendMode::NORMAL, FilterList{});
                meshes.erase(&rect.graphics());
            }
            flush();
            hasMask = true;
        }

        bindTarget(outer);
        scissor = outerScissor;
        Tint tint = tintFor(ct, o.filters());
        composite(picture, hasMask ? &maskPicture : nullptr, region, alpha, tint, o.blendMode());
        release(picture);
        if (hasMask) release(maskPicture);
    }

    void composite(const Target& src, const Target* mask, const IRect& region, double alpha, const Tint& tint,
                   BlendMode blend) {
        flush();
        Target dstCopy;
        bool complex = !isDirectBlend(blend);
        if (complex) {
            dstCopy = acquire(target.w, target.h);
            glBindTexture(GL_TEXTURE_2D, dstCopy.tex);
            glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
            const int y = target.flipped ? target.h - region.y - region.h : region.y;
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, region.x, y, region.x, y, region.w, region.h);
        }
        if (!useCompositeProgram()) {
            if (complex) release(dstCopy);
            return;
        }
        setProjection(cProj);
        glUniform2f(cSize, static_cast<float>(target.w), static_cast<float>(target.h));
        glUniform2f(cFlip, target.flipped ? -1.0f : 1.0f, target.flipped ? 1.0f : 0.0f);
        glUniform1i(cSrc, 0);
        glUniform1i(cMask, 1);
        glUniform1i(cDst, 2);
        glUniform1f(cHasMask, mask ? 1.0f : 0.0f);
        glUniform1f(cMode, compositeMode(blend));
        glUniform1f(cUseCM, tint.useMatrix ? 1.0f : 0.0f);
        auto cm = tint.matrix.columnMajor();
        glUniformMatrix4fv(cCM, 1, GL_FALSE, cm.data());
        glUniform4fv(cCMOff, 1, tint.matrix.off.data());
        const VColor color = vertexColor(alpha, tint);
        glUniform4f(cColor, color[0] * color[4], color[1] * color[4], color[2] * color[4], color[3] * color[4]);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, complex ? dstCopy.tex : whiteTex);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, mask ? mask->tex : whiteTex);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, src.tex);
        if (complex) {
            glDisable(GL_BLEND);
            blendKnown = false;
        } else {
            applyBlend(blend);
        }
        IRect savedScissor = scissor;
        scissor = scissor.intersect(region);
        applyScissor();
        const float x0 = static_cast<float>(region.x), y0 = static_cast<float>(region.y);
        const float x1 = static_cast<float>(region.x + region.w), y1 = static_cast<float>(region.y + region.h);
        const float quadPos[12] = {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1};
        streamVertices(quadPos, sizeof quadPos);
        enableAttribs(1);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++building.drawCalls;
        ++building.quads;
        scissor = savedScissor;
        stateValid = false;  // the main program must be bound again
        if (complex) release(dstCopy);
    }

    // ---- frame ---------------------------------------------------------------

    void beginPass(const Target& t, const IRect& clip, const Matrix& rootToTargetMatrix) {
        bindTarget(t);
        scissor = clip.intersect(IRect{0, 0, t.w, t.h});
        rootToTarget = rootToTargetMatrix;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        blendKnown = false;
    }

    // Draws the stage into `direct` (the window) or, when that is empty, into
    // the frame's own texture.
    void drawFrame(Stage& stage, int w, int h, const Target& direct);

    void sweepCaches() {
        if (frameNo % 120 != 0) return;
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (frameNo - it->second.lastUse > 120)
                it = meshes.erase(it);
            else
                ++it;
        }
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    impl_->self = this;
    impl_->init();
}

Renderer::~Renderer() {
    if (impl_->installed && BitmapData::drawBackend() == this) BitmapData::setDrawBackend(nullptr);
    impl_->shutdown();
}

void Renderer::installAsDrawBackend() {
    BitmapData::setDrawBackend(this);
    impl_->installed = true;
}

void Renderer::invalidateState() {
    impl_->stateValid = false;
    impl_->attribsKnown = false;
    impl_->blendKnown = false;
    impl_->appliedScissor = IRect{-1, -1, -1, -1};
}

const Renderer::Stats& Renderer::lastFrameStats() const { return impl_->stats; }
long Renderer::texturesUploaded() const { return impl_->uploadsEver; }
unsigned Renderer::frameTexture() const { return impl_->frame.tex; }
unsigned Renderer::frameFramebuffer() const { return impl_->frame.fbo; }

void Renderer::setFrameReadable(bool on) { impl_->frameReadable = on; }

void Renderer::expectCustomDrawing() { impl_->customSeen = true; }

void Renderer::setOverdrawCulling(bool on) { impl_->cullingOn = on; }

void Renderer::setDrawingInPieces(bool on) { impl_->setDrawingInPieces(on); }

std::uint64_t Renderer::settingsSignature() const {
    // Every setter above that decides how a frame is drawn (frame
    // readability and custom drawing only decide where it goes first).
    return (impl_->cullingOn ? 1u : 0u) | (impl_->piecesOn ? 2u : 0u);
}

void Renderer::render(Stage& stage, int viewportW, int viewportH) {
    Impl& d = *impl_;
    if (viewportW <= 0 || viewportH <= 0) return;
    GLint callerFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &callerFbo);
    const bool callerComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Straight into the window's framebuffer, unless the frame must stay
    // readable or an object of the last frame drew with its own GL calls
    // (those draw into a framebuffer whose top row comes first).
    const bool direct = callerFbo == 0 && callerComplete && !d.frameReadable && !d.customSeen;
    d.lastStage = stage.weak_from_this();
    Target window{0, 0, viewportW, viewportH, true};
    if (direct) {
        GLint samples = 0;
        glGetIntegerv(GL_SAMPLES, &samples);
        window.multisampled = samples > 0;
    }
    d.drawFrame(stage, viewportW, viewportH, direct ? window : Target{});
    if (direct || !callerComplete) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(callerFbo));
        return;
    }
    // Show the frame in the caller's framebuffer (the window's is bottom-up).
    Tint none;
    d.bindTarget(Target{static_cast<GLuint>(callerFbo), 0, viewportW, viewportH, callerFbo == 0});
    d.scissor = IRect{0, 0, viewportW, viewportH};
    d.copying = true;
    d.begin(d.frame.tex, false, 0, true, BlendMode::NORMAL, none, 4);
    const Point p[4] = {{0, 0},
                        {static_cast<double>(viewportW), 0},
                        {static_cast<double>(viewportW), static_cast<double>(viewportH)},
                        {0, static_cast<double>(viewportH)}};
    d.quad(p, 0, 0, 1, 1, {0, 0, 1, 1}, {1, 1, 1, 1, 1});
    d.flush();
    d.copying = false;
    d.stats = d.building;
    d.target = d.frame;
    d.stateValid = false;
}

void Renderer::Impl::drawFrame(Stage& stage, int w, int h, const Target& direct) {
    ++frameNo;
    building = Stats{};
    stateValid = false;
    blendKnown = false;
    customThisFrame = false;
    frameDirect = direct.w > 0;
    if (viewW != w || viewH != h) {
        viewW = w;
        viewH = h;
        trimPool();
    }
    if (!frameDirect && (frame.w != w || frame.h != h)) {
        deleteTarget(frame);
        frame = makeTarget(w, h);
    }
    beginPass(frameDirect ? direct : frame, IRect{0, 0, w, h}, Matrix());
    applyScissor();
    std::uint32_t c = stage.color();
    glClearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ColorTransform identity;
    for (const auto& child : stage.children()) drawNode(*child, child->contentToParent(), 1.0, identity);
    flush();
    stats = building;
    customSeen = customThisFrame;
    sweepCaches();
}

std::shared_ptr<BitmapData> Renderer::readPixels() const {
    Impl& d = *impl_;
    if (d.frameDirect) {
        // The last frame went to the window, which cannot be read back after
        // it was shown: draw the same stage again into the frame's texture.
        auto stage = std::static_pointer_cast<Stage>(d.lastStage.lock());
        if (!stage) return nullptr;
        GLint prev = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
        const Stats shown = d.stats;
        d.drawFrame(*stage, d.viewW, d.viewH, Target{});
        d.stats = shown;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prev));
        d.stateValid = false;
    }
    if (!d.frame.fbo) return nullptr;
    auto img = std::make_shared<BitmapData>(d.frame.w, d.frame.h, true, 0);
    GLint prev = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_FRAMEBUFFER, d.frame.fbo);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(d.frame.w) * d.frame.h * 4);
    glReadPixels(0, 0, d.frame.w, d.frame.h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prev));
    std::uint32_t* px = img->mutableData();
    for (std::size_t i = 0, n = rgba.size() / 4; i < n; ++i) {
        const std::uint8_t* q = &rgba[i * 4];
        std::uint32_t a = q[3];
        auto un = [a](std::uint32_t v) { return a == 0 ? 0u : std::min(255u, (v * 255 + a / 2) / a); };
        px[i] = (a << 24) | (un(q[0]) << 16) | (un(q[1]) << 8) | un(q[2]);
    }
    return img;
}

bool Renderer::saveScreenshot(const std::string& path) const {
    auto img = readPixels();
    return img && img->savePNG(path);
}

bool Renderer::draw(BitmapData& target, const DisplayObject* sourceObject, const BitmapData* sourceImage,
                    const Matrix& matrix, const ColorTransform* colorTransform, BlendMode blendMode,
                    const Rectangle* clipRect, bool smoothing) {
    Impl& d = *impl_;
    if (target.disposed()) return true;
    GLTexture* tex = d.textureFor(target);
    if (!tex) return false;
    tex->opaque = false;  // its picture changes on the GPU
    tex->wholeImage();
    d.flush();
    // Draws may come while a frame is being drawn (from a custom GL object).
    Target savedTarget = d.target;
    IRect savedScissor = d.scissor;
    Matrix savedRoot = d.rootToTarget;
    GLint callerFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &callerFbo);

    if (!tex->fbo) {
        glGenFramebuffers(1, &tex->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, tex->fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex->id, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            trace("BitmapData.draw: the image cannot be a render target; nothing drawn");
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(callerFbo));
            return true;
        }
    }
    Target t{tex->fbo, tex->id, tex->w, tex->h};
    const GLuint savedDrawTargetTex = d.drawTargetTex;
    const Target savedDrawTargetCopy = d.drawTargetCopy;
    d.drawTargetTex = 0;
    d.drawTargetCopy = Target{};
    if (sourceImage == &target || (sourceObject && samplesImage(*sourceObject, &target))) {
        d.drawTargetCopy = d.acquire(t.w, t.h);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glBindTexture(GL_TEXTURE_2D, d.drawTargetCopy.tex);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, t.w, t.h);
        d.drawTargetTex = t.tex;
    }
    IRect clip{0, 0, t.w, t.h};
    if (clipRect) clip = outerPixels(*clipRect).intersect(clip);
    ColorTransform ct = colorTransform ? *colorTransform : ColorTransform();
    if (!clip.empty()) {
        if (sourceImage) {
            // An image drawn as a bitmap that does not own it.
            std::shared_ptr<BitmapData> view(std::shared_ptr<BitmapData>(), const_cast<BitmapData*>(sourceImage));
            auto bmp = std::make_shared<Bitmap>(view, PixelSnapping::NEVER, smoothing);
            bmp->setBlendMode(blendMode);
            d.beginPass(t, clip, Matrix());
            d.drawNode(*bmp, matrix, 1.0, ct);
        } else if (sourceObject) {
            // The source's own transform, alpha, blend mode and clip are left out;
            // the call's blend mode applies to the whole drawing.
            Matrix rootToTarget = sourceObject->contentToRoot().inverted();
            rootToTarget.concat(matrix);
            d.beginPass(t, clip, rootToTarget);
            if (blendMode == BlendMode::NORMAL || blendMode == BlendMode::SHADER) {
                d.drawInside(*sourceObject, matrix, 1.0, ct, BlendMode::NORMAL, FilterList{});
            } else {
                // The whole drawing is one group put on with the blend mode.
                Rectangle bounds = sourceObject->boundsThrough(matrix);
                IRect region = outerPixels(bounds).intersect(d.scissor);
                if (!region.empty()) {
                    Target picture = d.acquire(t.w, t.h);
                    d.bindTarget(picture);
                    d.scissor = region;
                    d.applyScissor();
                    glClearColor(0, 0, 0, 0);
                    glClear(GL_COLOR_BUFFER_BIT);
                    d.drawInside(*sourceObject, matrix, 1.0, ColorTransform(), BlendMode::NORMAL, FilterList{});
                    d.flush();
                    d.bindTarget(t);
                    d.scissor = clip;
                    d.composite(picture, nullptr, region, 1.0, tintFor(ct, {}), blendMode);
                    d.release(picture);
                }
            }
        }
        d.flush();
        // Read back into the CPU copy (straight alpha).
        if (target.readable()) {
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            std::vector<std::uint8_t> rgba(static_cast<std::size_t>(t.w) * t.h * 4);
            glReadPixels(0, 0, t.w, t.h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            std::uint32_t* px = target.mutableData();
            const bool opaque = !target.transparent();
            for (std::size_t i = 0, n = rgba.size() / 4; i < n; ++i) {
                const std::uint8_t* q = &rgba[i * 4];
                std::uint32_t a = q[3];
                if (opaque) {
                    px[i] = 0xFF000000u | (std::uint32_t(q[0]) << 16) | (std::uint32_t(q[1]) << 8) | q[2];
                    continue;
                }
                auto un = [a](std::uint32_t v) { return a == 0 ? 0u : std::min(255u, (v * 255 + a / 2) / a); };
                px[i] = (a << 24) | (un(q[0]) << 16) | (un(q[1]) << 8) | un(q[2]);
            }
            // The GPU copy already holds this picture.
            target.setGpuVersion(target.version());
        }
    }
    d.flush();
    if (d.drawTargetCopy.tex) d.release(d.drawTargetCopy);
    d.drawTargetTex = savedDrawTargetTex;
    d.drawTargetCopy = savedDrawTargetCopy;
    d.target = savedTarget;
    d.scissor = savedScissor;
    d.rootToTarget = savedRoot;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(callerFbo));
    if (savedTarget.w > 0) glViewport(0, 0, savedTarget.w, savedTarget.h);
    d.appliedScissor = IRect{-1, -1, -1, -1};
    d.stateValid = false;
    return true;
}

}  // namespace platform::display
