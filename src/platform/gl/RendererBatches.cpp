// The open batch: quads and triangles gathered by texture and state, then
// flushed to GL in draws the rasteriser takes whole; the overdraw
// culling of a batch of quads, and each quad's map of texture coordinates.
#include "platform/gl/RendererImpl.h"

namespace platform::display {

// Returns early when GL already blends this way. Sources are premultiplied, so normal blending
// takes the source colour times one, not times its alpha. Code that turns blending off must clear
// blendKnown, or the early return would leave it off for the next batch.
void Renderer::Impl::applyBlend(BlendMode m) {
    if (blendKnown && appliedBlend == m) return;
    blendKnown = true;
    appliedBlend = m;
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    switch (m) {
        case BlendMode::ADD: glBlendFunc(GL_ONE, GL_ONE); break;
        // With a premultiplied source this is s * d + d * (1 - a). Opaque 0.5 over 0.8 gives 0.4,
        // while white at half alpha (s = 0.5, a = 0.5) gives 0.4 + 0.4 and leaves 0.8 as it was.
        case BlendMode::MULTIPLY: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::SCREEN: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR); break;
        case BlendMode::ERASE: glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::ALPHA: glBlendFunc(GL_ZERO, GL_SRC_ALPHA); break;
        case BlendMode::SUBTRACT:
            // Colour becomes target minus source; alpha takes factors zero and one, so the target
            // keeps its own. The plain glBlendEquation above undoes the reversed equation at the
            // next change of mode.
            glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
            glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
            break;
        default: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    }
}

GLuint Renderer::Impl::sampled(const GLTexture& t) const {
    return t.id == drawTargetTex && drawTargetCopy.tex ? drawTargetCopy.tex : t.id;
}

// A batch samples its texture when it is flushed, not when its vertices are gathered. Calling this
// before the texels of tex change makes the waiting vertices draw with the texels they were
// gathered for.
void Renderer::Impl::flushIfUsing(GLuint tex) {
    if (batchTex == tex && vcount > 0) flush();
}

void Renderer::Impl::begin(GLuint tex, bool smooth, unsigned features, bool quads, BlendMode blend, const Tint& tint,
                           std::size_t vertsNeeded, bool opaque, bool farU) {
    if (tint.useMatrix) features |= MATRIX | TINT;
    if (quads && fragmentUV && !copying) features |= FRAG_UV;
    // The open batch turns TINT on when it gets a coloured vertex.
    const unsigned ignored = TINT | SOLID | AXIS;
    // The ignored features add no words to a vertex, so batches that differ only in them can still
    // share one layout. A plain quad (32, FRAG_UV) fits an open clamped batch (33), as 32 | 1 is
    // 33; a clamped quad does not fit a plain batch, whose earlier vertices were written without
    // clamp words.
    const unsigned open = batchFeatures & ~ignored, want = features & ~ignored;
    const bool fits = want == open || (want | CLAMP) == open;
    // The colour matrix is a uniform, one for a whole draw, so a different matrix needs a new
    // batch.
    bool same = vcount > 0 && fits && batchQuads == quads && batchBlend == blend && batchOpaque == opaque &&
                (!(features & MATRIX) || batchCM == tint.matrix) && vcount + vertsNeeded <= kMaxBatchVertices;
    if (same && !(batchTex == tex && batchSmooth == smooth)) {
        // Only triangles mix textures: the shapes among them are told apart by their U, and with
        // REPEAT or CLAMP no mixing is tried.
        const bool mixable = !quads && !(open & (REPEAT | CLAMP));
        if (tex == whiteTex) {
            same = mixable && !batchFarU;
            if (same) batchFeatures |= SOLID;
        } else if (batchTex == whiteTex) {
            same = mixable && !farU;
            if (same) {
                // The batch held only shapes so far, which sample nothing, so it can take the
                // image's texture and filter without changing what was gathered.
                batchTex = tex;
                batchSmooth = smooth;
                batchFeatures |= SOLID;
            }
        } else {
            same = false;
        }
    } else if (same && farU && (batchFeatures & SOLID)) {
        // The texture matches, but the batch holds shapes, and an image U this large could be
        // taken for the mark of a shape's vertex.
        same = false;
    }
    if (same) {
        batchFarU = batchFarU || farU;
    } else {
        // The flush reads the batch fields, so it has to come before they are overwritten for the
        // new batch.
        flush();
        batchFarU = farU;
        batchTurned = false;
        batchTex = tex;
        batchSmooth = smooth;
        batchFeatures = features;
        batchQuads = quads;
        batchBlend = blend;
        batchOpaque = opaque;
        batchCM = tint.matrix;
        // A new batch starts with no known opaque texels and is not culled unless noteSpans
        // supplies them.
        batchSpans.reset();
    }
    // The size of a vertex depends on batchFeatures, so room is reserved only after the batch is
    // settled.
    reserveVertices(vertsNeeded);
}

// Grows to at least twice the old size, so repeated small requests cost few reallocations. Growing
// may move the data, so a pointer into vdata does not outlive this call.
void Renderer::Impl::reserveVertices(std::size_t n) {
    const std::size_t need = vwords + n * static_cast<std::size_t>(vertexWords(batchFeatures));
    if (vdata.size() < need) vdata.resize(std::max(need, vdata.size() * 2));
}

// Appends one vertex in the word order that vertexWords counts and drawBatch describes to GL; the
// three must change together. There is no bounds check, so begin must have reserved the room.
void Renderer::Impl::vertex(float x, float y, float u, float v, std::uint32_t color, std::uint32_t k,
                            const std::array<float, 4>& clamp) {
    std::uint32_t* w = vdata.data() + vwords;
    w[0] = std::bit_cast<std::uint32_t>(x);
    w[1] = std::bit_cast<std::uint32_t>(y);
    w[2] = std::bit_cast<std::uint32_t>(u);
    w[3] = std::bit_cast<std::uint32_t>(v);
    w[4] = color;
    // TINT adds no words, so it can be turned on midway: the vertices before this one are opaque
    // white and look the same under the tinted program.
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

// The counters are cleared first, while the words stay in vdata for the drawing below. A batch
// whose program cannot be built is therefore dropped, not kept for the next flush.
void Renderer::Impl::flush() {
    if (vcount == 0) return;
    const std::size_t vertices = vcount;
    vcount = 0;
    vwords = 0;
    // Only now is it known that no quad of the batch is turned. AXIS leaves the vertex size alone,
    // so the words already written still fit.
    if ((batchFeatures & FRAG_UV) && !batchTurned) batchFeatures |= AXIS;
    const BatchProgram* p = program(batchFeatures);
    if (!p) return;
    // A quad is hidden only by later quads of its own batch, so culling needs at least two (8
    // vertices), blending that lets an opaque texel replace what is under it, and the image's
    // opaque spans. A batch drawn with blending off is not culled.
    const bool cull = cullingOn && batchQuads && !copying && !target.multisampled && !batchOpaque &&
                      batchBlend == BlendMode::NORMAL && batchSpans &&
                      !(batchFeatures & (MATRIX | CLAMP | REPEAT)) && vertices >= 8;
    if (!cull) {
        drawBatch(*p, vdata.data(), vertices);
        return;
    }
    const IRect clip = scissor.intersect(IRect{0, 0, target.w, target.h});
    const OverdrawCulling::Batch batch = cullingBatch(vdata.data(), vertices, clip, cullingAlways);
    // A batch of fewer than 256 quads, or a clip lower than 256 rows, is culled in one go: 1,000
    // quads in 200 rows stay whole, in 1,080 rows they go on to the stripes.
    if (vertices / 4 < kStripeMinQuads || clip.h < 2 * kStripeRows) {
        const auto kept = culling.cull(batch, building.hidden, building.cut);
        drawBatch(*p, kept.vertices, kept.count);
        return;
    }
    // Whether culling pays is judged once for the whole batch; the stripes then pass `always`, so
    // they do not ask again for their own share.
    if (!cullingAlways && !culling.expectedToPay(batch)) {
        drawBatch(*p, vdata.data(), vertices);
        return;
    }
    drawInStripes(*p, vertices, clip);
}

// Reads batchSpans without a check, so callers must first know that it is set, as flush does.
OverdrawCulling::Batch Renderer::Impl::cullingBatch(std::uint32_t* data, std::size_t count, const IRect& clip,
                                                    bool always) const {
    return {data,   vertexWords(batchFeatures), count,  *batchSpans, batchSmooth,
            clip.x, clip.y,                     clip.w, clip.h,      piecesOn && (batchFeatures & FRAG_UV) != 0,
            always};
}

// Copies the quads that reach a stripe in batch order, so later quads still cover earlier ones,
// then culls and draws that copy under the stripe's scissor. A quad crossing an edge is handled in
// both stripes, and its fate is gathered over them for the statistics.
void Renderer::Impl::drawInStripes(const BatchProgram& p, std::size_t vertices, const IRect& clip) {
    const int words = vertexWords(batchFeatures);
    const std::size_t quadWords = static_cast<std::size_t>(words) * 4, quads = vertices / 4;
    // The rows each quad may reach: from the least to the greatest y of its
    // corners, a pixel more each way (a stripe given a quad it does not
    // reach leaves it out).
    stripeRows.resize(quads * 2);
    for (std::size_t q = 0; q < quads; ++q) {
        const std::uint32_t* w = vdata.data() + q * quadWords;
        float lo = std::bit_cast<float>(w[1]), hi = lo;
        for (int k = 1; k < 4; ++k) {
            const float y = std::bit_cast<float>(w[static_cast<std::size_t>(k * words) + 1]);
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
        stripeRows[q * 2] = lo - 1;
        stripeRows[q * 2 + 1] = hi + 1;
    }
    // A quad is left out of the frame when every stripe left it out, and
    // cut when some stripe cut it or left it out while another drew it.
    stripeFate.assign(quads, 0);
    constexpr std::uint8_t kDrawn = 1, kCut = 2;
    const IRect saved = scissor;
    // Stripe edges on whole tiles of the rasteriser (counted from the
    // framebuffer's first row, the bottom one in a flipped target).
    const int tile = kStripeRows;
    int y = clip.y;
    while (y < clip.y + clip.h) {
        int end = y + tile;
        // Moves the edge back to a tile boundary. Unflipped from y = 50, end 178 becomes 128.
        // Flipped with a height of 1080, the first end 128 gives -952, remainder 72, and so 56,
        // leaving 1024 rows or eight full stripes. At most 127 is taken off, so a stripe has at
        // least one row and the loop moves on.
        end -= ((target.flipped ? end - target.h : end) % tile + tile) % tile;
        end = std::min(end, clip.y + clip.h);
        const IRect part{clip.x, y, clip.w, end - y};
        y = end;
        stripeData.clear();
        stripeQuads.clear();
        for (std::size_t q = 0; q < quads; ++q) {
            if (stripeRows[q * 2 + 1] < static_cast<float>(part.y) ||
                stripeRows[q * 2] > static_cast<float>(part.y + part.h))
                continue;
            const std::uint32_t* w = vdata.data() + q * quadWords;
            stripeData.insert(stripeData.end(), w, w + quadWords);
            stripeQuads.push_back(static_cast<std::uint32_t>(q));
        }
        if (stripeQuads.empty()) continue;
        // Counted locally and dropped: a quad crossing several stripes would otherwise be counted
        // once for each.
        int hidden = 0, cut = 0;
        const auto kept = culling.cull(cullingBatch(stripeData.data(), stripeQuads.size() * 4, part, true), hidden, cut);
        const auto& fates = culling.fates();
        for (std::size_t i = 0; i < stripeQuads.size(); ++i) {
            const std::uint8_t fate = i < fates.size() ? fates[i] : std::uint8_t{OverdrawCulling::kWhole};
            // A quad whole in one stripe and hidden in another ends as 1 | 2 = 3 and counts as
            // cut; hidden in each stripe it reaches, it stays 2 and counts as hidden.
            stripeFate[stripeQuads[i]] |= fate == OverdrawCulling::kWhole ? kDrawn
                                          : fate == OverdrawCulling::kCut   ? kDrawn | kCut
                                                                            : kCut;
        }
        // Without this clip a quad crossing an edge would be blended twice on the rows outside its
        // stripe.
        scissor = part;
        drawBatch(p, kept.vertices, kept.count);
        // The rasteriser starts on this stripe while the next is culled.
        glFlush();
        quadsUnflushed = 0;
    }
    scissor = saved;
    for (std::uint8_t f : stripeFate) {
        if (!(f & kDrawn))
            ++building.hidden;
        else if (f & kCut)
            ++building.cut;
    }
}

void Renderer::Impl::drawBatch(const BatchProgram& p, const std::uint32_t* drawn, std::size_t count) {
    if (count == 0) return;
    // composite binds its own program and clears stateValid, so the check cannot rest on
    // boundProgram alone.
    if (!stateValid || boundProgram != p.id) {
        glUseProgram(p.id);
        boundProgram = p.id;
        stateValid = true;
    }
    setProjection(p.proj);
    if (batchFeatures & MATRIX) {
        auto cm = batchCM.columnMajor();
        glUniformMatrix4fv(p.cm, 1, GL_FALSE, cm.data());
        glUniform4fv(p.cmOff, 1, batchCM.off.data());
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batchTex);
    GLint filter = batchSmooth ? GL_LINEAR : GL_NEAREST;
    // In GLES 2 the filter belongs to the texture, not to the draw, and one texture may serve
    // smoothed and unsmoothed batches.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    if (copying || batchOpaque) {
        glDisable(GL_BLEND);
        // Blending is off behind the cache's back, so the next applyBlend must set it again.
        blendKnown = false;
    } else {
        applyBlend(batchBlend);
    }
    applyScissor();
    const int words = vertexWords(batchFeatures);
    streamVertices(drawn, count * static_cast<std::size_t>(words) * 4);
    const auto stride = static_cast<GLsizei>(words * 4);
    // Describes one vertex to GL, starting base bytes into the buffer. With MATRIX and FRAG_UV the
    // stride is 12 words (48 bytes): colour at 16, k at 20, the map at 24 and its last two floats
    // at 40.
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
            glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offset));
            attribs |= 1u << 5;
            if (!(batchFeatures & AXIS)) {
                glVertexAttribPointer(6, 2, GL_FLOAT, GL_FALSE, stride, at(offset + 16));
                attribs |= 1u << 6;
            }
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
        // The index buffer needs to cover only one piece, and 16-bit indices suffice. With FRAG_UV
        // alone a vertex takes 44 bytes, so the second piece starts at 170 * 4 * 44 = 29,920.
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

// Needs an open batch from begin, whose features decide what is written. The map is computed
// before the four vertices because vertex copies quadMap into each of them.
void Renderer::Impl::quad(const Point p[4], float u0, float v0, float u1, float v1, const std::array<float, 4>& clamp,
                          const VColor& color, const Point* mapFrom) {
    const std::uint32_t c = packColor(color), k = toByte(color[4]);
    if (batchFeatures & FRAG_UV) {
        if (mapFrom)
            mapQuad(mapFrom, 0.0f, 0.0f, 1.0f, 1.0f);
        else
            mapQuad(p, u0, v0, u1, v1);
        // These are ub and va, the terms that mix the axes. One turned quad keeps the whole batch
        // from the AXIS program, which would not read them.
        if (quadMap[4] != 0 || quadMap[5] != 0) batchTurned = true;
    }
    vertex(static_cast<float>(p[0].x), static_cast<float>(p[0].y), u0, v0, c, k, clamp);
    vertex(static_cast<float>(p[1].x), static_cast<float>(p[1].y), u1, v0, c, k, clamp);
    vertex(static_cast<float>(p[2].x), static_cast<float>(p[2].y), u1, v1, c, k, clamp);
    vertex(static_cast<float>(p[3].x), static_cast<float>(p[3].y), u0, v1, c, k, clamp);
    ++building.quads;
}

void Renderer::Impl::mapQuad(const Point p[4], float u0, float v0, float u1, float v1) {
    // Rounds the corners to float as the vertices do, so the map belongs to the quad GL draws; the
    // rest is worked in doubles and rounded once at the end.
    auto fl = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    const double x0 = fl(p[0].x), y0 = fl(p[0].y);
    const double ax = fl(p[1].x) - x0, ay = fl(p[1].y) - y0;  // along the top edge: u0 to u1
    const double bx = fl(p[3].x) - x0, by = fl(p[3].y) - y0;  // down the left edge: v0 to v1
    const double det = ax * by - ay * bx;
    if (det == 0 || !std::isfinite(det)) {  // draws no pixel
        quadMap = {0, u0, 0, v0, 0, 0};
        return;
    }
    // The corner's place along each edge: s = (by dx - bx dy) / det and
    // t = (ax dy - ay dx) / det for dx = x - x0, dy = y - y0; u = u0 +
    // (u1 - u0) s, v = v0 + (v1 - v0) t; and y = fy (or h - fy flipped).
    const double sy = target.flipped ? -1.0 : 1.0, ty = target.flipped ? target.h : 0.0;
    const double du = static_cast<double>(u1) - u0, dv = static_cast<double>(v1) - v0;
    // For a 100 x 50 quad at (10, 20) with texels 0..1, det is 5000, ua 0.01, uc -0.1, vb 0.02 and
    // vc -0.4, so x = 60 gives u = 0.5. In a flipped target 480 high, vb is -0.02 and vc 9.2: y =
    // 45 is window row 435, and v is again 0.5.
    const double sX = by / det, sY = -bx / det, tX = -ay / det, tY = ax / det;
    const double ua = du * sX, ub = du * sY * sy, uc = u0 + du * (-sX * x0 + sY * (ty - y0));
    const double va = dv * tX, vb = dv * tY * sy, vc = v0 + dv * (-tX * x0 + tY * (ty - y0));
    quadMap = {static_cast<float>(ua), static_cast<float>(uc), static_cast<float>(vb),
               static_cast<float>(vc), static_cast<float>(ub), static_cast<float>(va)};
}

// When a copy is sampled instead of t, batchTex differs and the spans are not taken. The shared
// pointer keeps them alive until the batch is done, even if the texture drops them.
void Renderer::Impl::noteSpans(const GLTexture& t) {
    if (batchSpans.get() != t.spans.get() && batchTex == t.id) batchSpans = t.spans;
}

}  // namespace platform::display
