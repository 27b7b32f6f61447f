#pragma once
// The renderer's own state and work (private to src/platform/gl), declared
// here once; its parts are defined in files named for what they do:
//   Renderer.cpp          set-up and settings, frames, read-back, BitmapData.draw
//   RendererPrograms.cpp  the shaders, the batch program of each feature set and
//                         the composite program, the vertex buffer and attributes
//   RendererTextures.cpp  the texture cache: an image's texture and its uploads,
//                         gradient ramps
//   RendererTargets.cpp   offscreen targets (the frame, group pictures) and their
//                         pool, binding a target, the scissor
//   RendererBatches.cpp   the open batch: gathering quads and triangles, blending,
//                         flushing to GL, and the overdraw culling's glue
//   RendererLeaves.cpp    drawing leaves: bitmaps, tile maps, vector graphics
//                         (meshes), objects drawing with their own GL calls
//   RendererGroups.cpp    the tree walk, and groups: filters, masks, clips and
//                         blend modes through offscreen pictures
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
#include <unordered_map>
#include <vector>

#include "platform/gl/Renderer.h"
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

// What the parts share: vertex layouts, GL objects and colour maths.
namespace platform::display::renderer {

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
    // With FRAG_UV, every quad of the batch unturned (u from x alone, v from
    // y alone): its map goes to the pixels as one vec4, not two vec3s, and
    // the map's zero terms fold away from each pixel's arithmetic (software
    // GL does that arithmetic, and sets up each varying, on the CPU). Chosen
    // when the batch is flushed.
    AXIS = 64,
};
constexpr unsigned kFeatureCombinations = 128;

// The U of a shape's vertices (they sample nothing). Far outside any image
// a batch that mixes shapes and an image draws (such batches take only
// images whose U stays below kFarU), and within mediump range.
constexpr float kSolidU = 8192.0f;
constexpr float kFarU = 4096.0f;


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

inline std::uint32_t toByte(float v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// R, G, B, A bytes in memory order (little-endian words).
inline std::uint32_t packColor(const VColor& c) {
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

inline IRect outerPixels(const Rectangle& r) {
    if (r.isEmpty()) return {};
    int l = static_cast<int>(std::floor(r.x)), t = static_cast<int>(std::floor(r.y));
    int rr = static_cast<int>(std::ceil(r.right())), b = static_cast<int>(std::ceil(r.bottom()));
    return {l, t, rr - l, b - t};
}

inline bool isDirectBlend(BlendMode m) {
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

inline float compositeMode(BlendMode m) {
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

inline bool axisAligned(const Matrix& m) { return std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9; }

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

inline Tint tintFor(const ColorTransform& ct, const FilterList& filters) {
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
inline bool samplesImage(const DisplayObject& o, const BitmapData* img) {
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

inline std::uint64_t nextRendererId() {
    static std::uint64_t id = 0;
    return ++id;
}

}  // namespace platform::display::renderer

namespace platform::display {

using namespace renderer;

struct Renderer::Impl {
    Renderer* self = nullptr;
    std::uint64_t id = nextRendererId();
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool installed = false;

    // ---- set-up and settings (Renderer.cpp) --------------------------------

    void init();
    void shutdown();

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
    bool cullingOn = true;
    bool cullingAlways = false;  // every batch, not only where culling is expected to pay

    // Drawing partly covered quads in pieces saves a rasteriser's shading
    // and costs this thread the culling's work and a primitive a piece. It
    // pays where the pixels are shaded on the CPU by few threads: Mesa's
    // softpipe (on this thread) and llvmpipe with at most kPiecesMaxThreads
    // (LP_NUM_THREADS, by default one a core). With more, or on a GPU, the
    // pixels cost less than the pieces (measured with 2,000 sprites: 4
    // threads about even, 8 threads 1.7 times the frame).
    static constexpr int kPiecesMaxThreads = 3;
    static bool piecesPayOn(const std::string& renderer);
    void setDrawingInPieces(bool on);

    // ---- programs and attributes (RendererPrograms.cpp) ---------------------

    // One program per kind of batch (features), built when first needed.
    struct BatchProgram {
        GLuint id = 0;
        bool failed = false;
        GLint proj = -1, tex = -1, cm = -1, cmOff = -1;
    };
    std::array<BatchProgram, kFeatureCombinations> programs{};
    std::string programError;
    GLuint compositeProgram = 0;
    bool compositeFailed = false;
    GLint cProj = -1, cSrc = -1, cMask = -1, cDst = -1, cSize = -1, cFlip = -1, cHasMask = -1, cMode = -1, cUseCM = -1,
          cCM = -1, cCMOff = -1, cColor = -1;
    // The streamed vertex buffer (grown geometrically, written in place) and
    // the fixed index buffer of quads (0 1 2 0 2 3, then +4 for each quad).
    GLuint vbo = 0, ibo = 0;
    std::size_t vboBytes = 0;
    unsigned enabledAttribs = 0;  // bit i: vertex attribute array i enabled (when stateValid)
    bool attribsKnown = false;

    // The batch program for these features; null when it cannot be built
    // (said once in the trace).
    const BatchProgram* program(unsigned features);
    bool useCompositeProgram();
    // The projection of stage pixels onto the current target.
    void setProjection(GLint loc) const;
    // Writes `bytes` of vertices to the start of the vertex buffer, growing it
    // geometrically (never re-specified at the same size: no reallocation).
    void streamVertices(const void* data, std::size_t bytes);
    void enableAttribs(unsigned mask);

    // ---- textures and uploads (RendererTextures.cpp) ------------------------

    GLuint whiteTex = 0;
    std::map<std::string, std::pair<GLuint, std::uint64_t>> ramps;  // gradient stops -> texture, last use
    // Images uploaded since the renderer was made.
    long uploadsEver = 0;

    static void setParams(GLint filter);
    // The image's texture, its pixels uploaded when they changed.
    GLTexture* textureFor(const BitmapData& bdConst);
    void upload(BitmapData& bd, GLTexture& tex);
    GLuint rampFor(const GradientFill& g);

    // ---- targets, the pool and the scissor (RendererTargets.cpp) ------------

    Target frame;
    std::vector<Target> pool;  // free group targets
    std::vector<Target> allTargets;
    // While BitmapData.draw renders into an image's texture, that texture
    // cannot be sampled as well (GL leaves such a feedback loop undefined):
    // a copy of its picture from before the draw is sampled instead.
    GLuint drawTargetTex = 0;
    Target drawTargetCopy;
    // Current drawing state.
    Target target;
    IRect scissor;  // always set; the full target when nothing clips
    Matrix rootToTarget;

    Target makeTarget(int w, int h);
    static void deleteTarget(Target& t);
    Target acquire(int w, int h);
    void release(const Target& t) { pool.push_back(t); }
    // Drops pooled targets of sizes that the current frame does not use.
    void trimPool();
    void bindTarget(const Target& t);
    // Clears the bound target within the scissor to (r, g, b, a), leaving
    // the target ready for a first draw that reads gl_FragCoord (below).
    void clearTarget(float r, float g, float b, float a);
    // A framebuffer with nothing attached, only ever bound for a moment by
    // clearTarget (never drawn into).
    GLuint spareFbo = 0;
    void applyScissor();
    void setScissor(const IRect& r);

    // ---- batching, flushing and the culling's glue (RendererBatches.cpp) ----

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
    bool batchOpaque = false;
    bool batchTurned = false;  // the open batch has a quad whose map is not unturned (see AXIS)
    bool batchFarU = false;  // the open batch has image vertices whose U reaches kFarU
    // The opaque texels of the open batch's image (a batch of quads has one).
    std::shared_ptr<const OpaqueSpans> batchSpans;
    bool copying = false;  // the open batch replaces what is under it (the frame copied to the window)
    OverdrawCulling culling;

    // GL state cache; invalid after foreign GL calls.
    bool stateValid = false;
    GLuint boundProgram = 0;
    BlendMode appliedBlend = BlendMode::NORMAL;
    bool blendKnown = false;
    IRect appliedScissor{-1, -1, -1, -1};

    void applyBlend(BlendMode m);
    GLuint sampled(const GLTexture& t) const;
    void flushIfUsing(GLuint tex);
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
               std::size_t vertsNeeded, bool opaque = false, bool farU = false);
    void reserveVertices(std::size_t n);
    void vertex(float x, float y, float u, float v, std::uint32_t color, std::uint32_t k,
                const std::array<float, 4>& clamp);
    // Draws the open batch (what the culling leaves of it) and empties it.
    void flush();
    // The open batch's vertices, or those of a part of it, to be culled within clip.
    OverdrawCulling::Batch cullingBatch(std::uint32_t* data, std::size_t count, const IRect& clip, bool always) const;
    // A large batch that culling pays for is culled and drawn in stripes of
    // rows, each flushed when drawn: the rasteriser works on one while this
    // thread culls the next, where culling the whole batch first would keep
    // it waiting. Each stripe draws within its rows (the scissor) all that
    // the whole batch draws there, so the frame is the same. Stripes are
    // whole rows of the rasteriser's tiles (llvmpipe's are 64 pixels).
    static constexpr int kStripeRows = 128;
    static constexpr std::size_t kStripeMinQuads = 256;
    std::vector<float> stripeRows;            // per quad: the rows it may reach, first and last
    std::vector<std::uint8_t> stripeFate;     // per quad: drawn, cut in some stripe
    std::vector<std::uint32_t> stripeData;    // the quads of one stripe
    std::vector<std::uint32_t> stripeQuads;   // their places in the batch
    void drawInStripes(const BatchProgram& p, std::size_t vertices, const IRect& clip);
    // Draws count vertices of the open batch's kind (what flush() leaves of it).
    void drawBatch(const BatchProgram& p, const std::uint32_t* data, std::size_t count);
    // One textured quad: corners p0..p3 (clockwise from the top-left), uv
    // rectangle, clamp rectangle. `mapFrom`: the corners of a larger quad of
    // the same map whose texels are 0..1 (a part drawn of a whole image),
    // the map then taken from those, as the whole quad's own is.
    void quad(const Point p[4], float u0, float v0, float u1, float v1, const std::array<float, 4>& clamp,
              const VColor& color, const Point* mapFrom = nullptr);
    // The map of the quad with corners p (as the vertices carry them) and
    // texels u0..u1, v0..v1 from window pixels (gl_FragCoord: the target's
    // pixels, bottom-up in a flipped one) to texture coordinates: the
    // affine map that takes the corners to their texture coordinates, as
    // interpolation from the corners would.
    // Stored as the vertices carry it: ua, uc, vb, vc, ub, va for u = ua x +
    // ub y + uc and v = va x + vb y + vc (ub and va are 0 for an unturned
    // quad, which the AXIS program does not read).
    std::array<float, 6> quadMap{};
    void mapQuad(const Point p[4], float u0, float v0, float u1, float v1);
    // The open batch of quads samples t (when not a copy of it).
    void noteSpans(const GLTexture& t);

    // ---- drawing leaves: bitmaps, tile maps, vector graphics, custom drawing (RendererLeaves.cpp)

    struct Mesh {
        std::uint64_t version = 0;
        std::vector<std::vector<Point>> tris;  // per primitive
        std::uint64_t lastUse = 0;
    };
    std::unordered_map<const Graphics*, Mesh> meshes;

    // The colour of a leaf's vertices: the material (premultiplied: a fill's
    // colour and alpha, white for images) under the object's alpha and tint.
    static VColor vertexColor(double alpha, const Tint& tint, const std::array<float, 4>& material = {1, 1, 1, 1});
    void drawBitmap(const Bitmap& bmp, const Matrix& m, double alpha, BlendMode blend, const Tint& tint);
    void drawTilemap(const Tilemap& map, const Matrix& m, double alpha, BlendMode blend, const Tint& tint);
    const Mesh& meshFor(const Graphics& g);
    void triangles(const std::vector<Point>& local, const Matrix& m, GLuint tex, bool smooth, bool repeat,
                   BlendMode blend, const Tint& tint, const VColor& color, const std::array<float, 4>& clamp,
                   const Matrix* uvMatrix, bool gradient);
    void drawGraphics(const Graphics& g, const Matrix& m, double alpha, BlendMode blend, const Tint& tint);
    void drawCustom(const DisplayObject& o, const Matrix& m, double alpha);
    void restoreAfterForeignCalls();
    // An image is drawn as only its part with alpha within this many pixels
    // of the target's origin, where the floats of its map stay within the
    // margins that part keeps (drawBitmap).
    static constexpr double kPartReach = 4096;
    // What code drawing beside the renderer is given (Renderer.h and
    // RenderEvent.h promise it): a framebuffer, viewport and scissor, and
    // otherwise blending of premultiplied colour, no program, texture unit 0
    // active, no texture on the units the renderer uses, no buffer bound and
    // no vertex attribute array enabled.
    struct ForeignGl {
        GLint fbo = 0;
        std::array<GLint, 4> viewport{};
        bool scissorOn = false;
        std::array<GLint, 4> scissorBox{};
        static ForeignGl read();  // the caller's, as GL has it now
    };
    ForeignGl targetGl() const;  // the current target, within the current clip
    // Flushes, then puts GL in that state; the caches learn it is not theirs.
    void handOver(const ForeignGl& gl);

    // ---- the tree walk and groups: filters, masks, clips (RendererGroups.cpp)

    bool needsGroup(const DisplayObject& o) const;
    // Draws o's content and children (not o's own clip, mask or group).
    void drawInside(const DisplayObject& o, const Matrix& m, double alpha, const ColorTransform& ct, BlendMode leafBlend,
                    const FilterList& leafFilters);
    // m: o's content -> target; parentAlpha and parentCT: what the ancestors multiply in.
    void drawNode(const DisplayObject& o, const Matrix& m, double parentAlpha, const ColorTransform& parentCT);
    // Renders o into an offscreen picture, then puts it onto the target with
    // its blend mode, filters, alpha and mask.
    void drawGroup(const DisplayObject& o, const Matrix& m, double alpha, const ColorTransform& ct);
    void composite(const Target& src, const Target* mask, const IRect& region, double alpha, const Tint& tint,
                   BlendMode blend);

    // ---- frames (Renderer.cpp) ----------------------------------------------

    // Frames go straight into the window's framebuffer unless something reads
    // them: then into `frame`, copied to the window after.
    bool frameReadable = false;
    bool frameDirect = false;  // the last frame went straight to the window
    bool customSeen = false;   // the last frame had an object drawing with its own GL calls
    bool customThisFrame = false;
    // A frame straight into the window met an object drawing with its own
    // GL calls: the walk stops, and the frame is drawn again through `frame`.
    bool redrawThroughFrame = false;
    std::weak_ptr<DisplayObject> lastStage;  // what the last frame drew, to draw it again for readPixels
    int viewW = 0, viewH = 0;
    std::uint64_t frameNo = 0;
    Stats stats;
    Stats building;

    void beginPass(const Target& t, const IRect& clip, const Matrix& rootToTargetMatrix);
    // Draws the stage into `direct` (the window) or, when that is empty, into
    // the frame's own texture.
    void drawFrame(Stage& stage, int w, int h, const Target& direct);
    void sweepCaches();
};

}  // namespace platform::display
