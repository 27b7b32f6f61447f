// Drawing the leaves of the tree into the open batch: bitmaps, tile maps,
// vector graphics (tessellated meshes, cached per version) and objects
// that draw with their own GL calls.
#include "platform/gl/RendererImpl.h"

namespace platform::display {

VColor Renderer::Impl::vertexColor(double alpha, const Tint& tint, const std::array<float, 4>& material) {
    if (tint.useMatrix) return {material[0], material[1], material[2], material[3], static_cast<float>(alpha)};
    float a = static_cast<float>(alpha) * tint.ma;
    return {tint.mr * a * material[0], tint.mg * a * material[1], tint.mb * a * material[2], a * material[3], 1.0f};
}

// Where the part of an image drawn (drawBitmap) ends on one side, in texels:
// `alpha` is the edge of the texels with alpha on that side, `out` -1 when
// the side runs towards texel 0 and 1 when towards `size`, and pixel = a x
// texel + offset on that axis. A pixel centre takes a texel with alpha from
// `alpha` on (ties included) under nearest sampling, and from half a texel
// before it when smoothing, where a centre within 1/1024 texel of that reach
// weighs too little to change a level. The margins cover the shader's
// floats: 1/2048 texel, and the error of a float texel place (within
// `pixels` of the origin: kPartReach), which grows with the image's size and
// with its pixels' places over its scale: the map's terms and the corners it
// is made from are floats of relative error 2^-24, the place a texel is read
// at is u * size in a float, and a few such errors add up (taken 8 times:
// 2^-21). An image of 16,000 texels drawn at scale 0.03 lost a column of
// pixels under a margin of 1/2048 alone. The edge goes on the pixel boundary
// half a pixel beyond the outermost centre that may take such a texel, and no
// further than the image's own edge (a reach beyond it: the whole image).
static double partEdge(double alpha, int out, double a, double offset, bool smooth, double size, double pixels) {
    const double floats = std::ldexp(2 * pixels / std::abs(a) + size, -21);
    const double reach = (smooth ? 0.5 - 1.0 / 2048 : 1.0 / 2048) + floats;
    const double at = a * (alpha + out * reach) + offset;  // in pixels
    // The edge, beyond the centres (k + 0.5) on the image's side of `at`.
    const double edge = out * a > 0 ? std::floor(at - 0.5) + 1 : std::ceil(at - 0.5);
    const double texel = (edge - offset) / a;
    return out < 0 ? std::clamp(texel, 0.0, alpha) : std::clamp(texel, alpha, size);
}

void Renderer::Impl::drawBitmap(const Bitmap& bmp, const Matrix& m, double alpha, BlendMode blend, const Tint& tint) {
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
    const Point whole[4] = {mm.transformPoint({0, 0}), mm.transformPoint({w, 0}), mm.transformPoint({w, h}),
                            mm.transformPoint({0, h})};
    // The part of the image drawn (in texels): texels without alpha add
    // nothing under normal or additive blending, so the rectangle may shrink
    // towards the texels with some alpha: fewer pixels to fill, and exactly
    // the whole image's pixels. Each pixel's texels come from the whole
    // image's map (FRAG_UV, mapFrom), not from the part's corners, which
    // interpolate otherwise at ties; the image is unturned (b = c = 0) and
    // near enough to the origin for the map's floats; and each edge of the
    // part is either the whole image's edge, to the bit, or lies on a pixel
    // boundary half a pixel beyond every pixel centre that may take a texel
    // with alpha (partEdge), so that no such centre lies on it whatever the
    // fill rule, the orientation or the target's row order. (Edges on the
    // texels' own edges lost a row or column of them where those fell on
    // pixel centres.) Culling off draws every quad whole, to compare.
    double l = 0, t = 0, r = w, b = h;
    const bool trim = cullingOn && fragmentUV && !copying && mm.b == 0 && mm.c == 0 && !tint.useMatrix &&
                      (blend == BlendMode::NORMAL || blend == BlendMode::ADD) && tex->x0 < tex->x1 &&
                      tex->y0 < tex->y1 && tex->w == bd->width() && tex->h == bd->height() &&
                      std::abs(mm.a) > 0 && std::abs(mm.d) > 0 && std::abs(mm.tx) + std::abs(mm.a * w) < kPartReach &&
                      std::abs(mm.ty) + std::abs(mm.d * h) < kPartReach;
    if (trim) {
        l = partEdge(tex->x0, -1, mm.a, mm.tx, bmp.smoothing(), w, kPartReach);
        r = partEdge(tex->x1, 1, mm.a, mm.tx, bmp.smoothing(), w, kPartReach);
        t = partEdge(tex->y0, -1, mm.d, mm.ty, bmp.smoothing(), h, kPartReach);
        b = partEdge(tex->y1, 1, mm.d, mm.ty, bmp.smoothing(), h, kPartReach);
    }
    const bool part = l > 0 || t > 0 || r < w || b < h;
    Point p[4] = {whole[0], whole[1], whole[2], whole[3]};
    if (part) {
        p[0] = mm.transformPoint({l, t});
        p[1] = mm.transformPoint({r, t});
        p[2] = mm.transformPoint({r, b});
        p[3] = mm.transformPoint({l, b});
    }
    const VColor color = vertexColor(alpha, tint);
    const bool opaque = tex->opaque && !tint.useMatrix && blend == BlendMode::NORMAL && toByte(color[3]) == 255;
    begin(sampled(*tex), bmp.smoothing(), 0, true, blend, tint, 4, opaque);
    noteSpans(*tex);
    quad(p, static_cast<float>(l / w), static_cast<float>(t / h), static_cast<float>(r / w),
         static_cast<float>(b / h), {0, 0, 1, 1}, color, part ? whole : nullptr);
}

void Renderer::Impl::drawTilemap(const Tilemap& map, const Matrix& m, double alpha, BlendMode blend, const Tint& tint) {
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

const Renderer::Impl::Mesh& Renderer::Impl::meshFor(const Graphics& g) {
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

void Renderer::Impl::triangles(const std::vector<Point>& local, const Matrix& m, GLuint tex, bool smooth, bool repeat,
                               BlendMode blend, const Tint& tint, const VColor& color,
                               const std::array<float, 4>& clamp, const Matrix* uvMatrix, bool gradient) {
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

void Renderer::Impl::drawGraphics(const Graphics& g, const Matrix& m, double alpha, BlendMode blend, const Tint& tint) {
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

void Renderer::Impl::drawCustom(const DisplayObject& o, const Matrix& m, double alpha) {
    flush();
    customThisFrame = true;
    if (target.flipped) {
        // Listeners draw into a framebuffer whose top row comes first, over
        // the whole picture drawn before them, whatever GL calls they make
        // (blending of any kind, reading the framebuffer): the window's
        // framebuffer is bottom-up, and a picture of their own put onto it
        // after gives the same only to premultiplied normal blending. The
        // frame stops here, before the listener runs, and is drawn again
        // through the frame texture, as the frames after it are: the first
        // frame is theirs, for a listener announced or not.
        redrawThroughFrame = true;
        return;
    }
    RenderEvent e(self, m, alpha, target.fbo, target.w, target.h);
    // Whatever the batches before it left (a stripe's scissor, their
    // program and buffers), the object finds what it is promised.
    handOver(targetGl());
    const_cast<DisplayObject&>(o).dispatchEvent(e);
    restoreAfterForeignCalls();
}

Renderer::Impl::ForeignGl Renderer::Impl::ForeignGl::read() {
    ForeignGl gl;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &gl.fbo);
    glGetIntegerv(GL_VIEWPORT, gl.viewport.data());
    gl.scissorOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glGetIntegerv(GL_SCISSOR_BOX, gl.scissorBox.data());
    return gl;
}

Renderer::Impl::ForeignGl Renderer::Impl::targetGl() const {
    ForeignGl gl;
    gl.fbo = static_cast<GLint>(target.fbo);
    gl.viewport = {0, 0, target.w, target.h};
    const IRect& c = scissor;
    gl.scissorOn = !(c.x <= 0 && c.y <= 0 && c.x + c.w >= target.w && c.y + c.h >= target.h);
    gl.scissorBox = {c.x, target.flipped ? target.h - c.y - c.h : c.y, std::max(0, c.w), std::max(0, c.h)};
    return gl;
}

void Renderer::Impl::handOver(const ForeignGl& gl) {
    flush();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(gl.fbo));
    glViewport(gl.viewport[0], gl.viewport[1], gl.viewport[2], gl.viewport[3]);
    glScissor(gl.scissorBox[0], gl.scissorBox[1], gl.scissorBox[2], gl.scissorBox[3]);
    if (gl.scissorOn)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(0);
    for (GLenum unit : {GL_TEXTURE2, GL_TEXTURE1, GL_TEXTURE0}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    for (GLuint i = 0; i < 8; ++i) glDisableVertexAttribArray(i);
    stateValid = false;
    attribsKnown = false;
    blendKnown = false;
    appliedScissor = IRect{-1, -1, -1, -1};
}

void Renderer::Impl::restoreAfterForeignCalls() {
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

}  // namespace platform::display
