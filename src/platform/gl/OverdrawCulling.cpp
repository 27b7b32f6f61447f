#include "platform/gl/OverdrawCulling.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <climits>
#include <cstring>

namespace platform::display {

namespace {

// Rounding to int without a library call; far values are held at +-1e9.
int floorToInt(double v) {
    v = std::clamp(v, -1e9, 1e9);
    const int i = static_cast<int>(v);
    return i - (static_cast<double>(i) > v);
}
int ceilToInt(double v) {
    v = std::clamp(v, -1e9, 1e9);
    const int i = static_cast<int>(v);
    return i + (static_cast<double>(i) < v);
}

// Pixels x..x+w-1, y..y+h-1.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    PixelBox intersect(const PixelBox& o) const {
        const int l = std::max(x, o.x), t = std::max(y, o.y);
        const int r = std::min(x + w, o.x + o.w), b = std::min(y + h, o.y + o.h);
        return {l, t, std::max(0, r - l), std::max(0, b - t)};
    }
    PixelBox unite(const PixelBox& o) const {
        const int l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(x + w, o.x + o.w) - l, std::max(y + h, o.y + o.h) - t};
    }
};

// One quad of the batch in target pixels and texels: corners (x0, y0) to
// (x1, y1) and the texels drawn there.
struct FlatQuad {
    float x0, y0, x1, y1, u0, v0, u1, v1;
    bool opaque;  // full alpha in its vertex colour
};

// Whether the quad at w is an unturned, unmirrored rectangle (and not far
// outside any target). Only those take part.
bool flatQuad(const std::uint32_t* w, int words, FlatQuad& f) {
    auto at = [&](int vtx, int k) { return std::bit_cast<float>(w[vtx * words + k]); };
    f = {at(0, 0), at(0, 1), at(2, 0), at(2, 1), at(0, 2), at(0, 3), at(2, 2), at(2, 3), (w[4] >> 24) == 0xFF};
    return f.x0 < f.x1 && f.y0 < f.y1 && f.u0 < f.u1 && f.v0 < f.v1 && f.x0 > -1e6f && f.x1 < 1e6f &&
           f.y0 > -1e6f && f.y1 < 1e6f && at(1, 0) == f.x1 && at(1, 1) == f.y0 && at(3, 0) == f.x0 &&
           at(3, 1) == f.y1 && at(1, 2) == f.u1 && at(1, 3) == f.v0 && at(3, 2) == f.u0 && at(3, 3) == f.v1;
}

constexpr double kPx = 1.0 / 64;  // pixel margin: beyond GL's snapping of positions to 1/256 pixel

// The pixels a quad may reach: centres within its edges, give or take the margin.
PixelBox reachedPixels(const FlatQuad& f) {
    const int l = ceilToInt(f.x0 - 0.5 - kPx), t = ceilToInt(f.y0 - 0.5 - kPx);
    const int r = floorToInt(f.x1 - 0.5 + kPx), b = floorToInt(f.y1 - 0.5 + kPx);
    return {l, t, r - l + 1, b - t + 1};
}

// The texel margin of a sample: GL's rounding and position snapping move a
// pixel centre's texture coordinate by up to about this many texels, given
// the texels a pixel (`perPixel`).
double texelMargin(double perPixel) { return 1.0 / 64 + perPixel / 128; }

// The bits [x, x + n) of a row (n <= 64), as the low bits of a word.
std::uint64_t bitsAt(const std::uint64_t* r, int x, int n) {
    const int wi = x >> 6, sh = x & 63;
    std::uint64_t v = r[wi] >> sh;
    if (sh) v |= r[wi + 1] << (64 - sh);
    return n == 64 ? v : v & ((std::uint64_t{1} << n) - 1);
}

void setBits(std::uint64_t* r, int a, int b) {  // [a, b], inclusive
    for (int wi = a >> 6; wi <= b >> 6; ++wi) {
        const int lo = std::max(a - wi * 64, 0), hi = std::min(b - wi * 64, 63);
        const std::uint64_t m =
            (hi == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (hi + 1)) - 1) & ~((std::uint64_t{1} << lo) - 1);
        r[wi] |= m;
    }
}

// Nearest sampling takes the texel a pixel centre falls in, and the texture
// coordinates of a quad drawn smaller differ from the whole quad's in their
// last bits: a centre on a texel edge (or within GL's rounding and position
// snapping of one) could take the neighbouring texel. So an unsmoothed quad
// is drawn smaller only when the centres of the pixels it keeps (columns
// l..r, rows t..b) lie clear of texel edges, by the margins of the coverage.
bool clearOfTexelEdges(const FlatQuad& f, const OpaqueSpans& spans, int l, int r, int t, int b) {
    const double tw = spans.w, th = spans.h;
    const double su = (f.u1 - f.u0) * tw / (f.x1 - f.x0), sv = (f.v1 - f.v0) * th / (f.y1 - f.y0);
    auto clear = [](double origin, double step, int from, int to, double margin) {
        for (int p = from; p <= to; ++p) {
            const double c = origin + (p + 0.5) * step;  // the centre's place, in texels
            if (std::abs(c - std::round(c)) <= margin) return false;
        }
        return true;
    };
    return clear(f.u0 * tw - f.x0 * su, su, l, r, texelMargin(su)) &&
           clear(f.v0 * th - f.y0 * sv, sv, t, b, texelMargin(sv));
}

// Moves the quad's edges to x0..x1, y0..y1 (inside its own), its texels
// following them.
void drawSmaller(std::uint32_t* qw, int words, const FlatQuad& f, float nx0, float nx1, float ny0, float ny1) {
    const float su = (f.u1 - f.u0) / (f.x1 - f.x0), sv = (f.v1 - f.v0) / (f.y1 - f.y0);
    const float nu0 = nx0 == f.x0 ? f.u0 : f.u0 + (nx0 - f.x0) * su;
    const float nu1 = nx1 == f.x1 ? f.u1 : f.u0 + (nx1 - f.x0) * su;
    const float nv0 = ny0 == f.y0 ? f.v0 : f.v0 + (ny0 - f.y0) * sv;
    const float nv1 = ny1 == f.y1 ? f.v1 : f.v0 + (ny1 - f.y0) * sv;
    const float xs[4] = {nx0, nx1, nx1, nx0}, ys[4] = {ny0, ny0, ny1, ny1};
    const float us[4] = {nu0, nu1, nu1, nu0}, vs[4] = {nv0, nv0, nv1, nv1};
    for (int k = 0; k < 4; ++k) {
        std::uint32_t* vw = qw + k * words;
        vw[0] = std::bit_cast<std::uint32_t>(xs[k]);
        vw[1] = std::bit_cast<std::uint32_t>(ys[k]);
        vw[2] = std::bit_cast<std::uint32_t>(us[k]);
        vw[3] = std::bit_cast<std::uint32_t>(vs[k]);
    }
}

}  // namespace

std::shared_ptr<const OpaqueSpans> OpaqueSpans::of(const std::uint32_t* px, int w, int h) {
    if (w <= 0 || h <= 0 || w > 32767 || h > 32767) return nullptr;
    auto opaqueAt = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return (px[static_cast<std::size_t>(y) * w + x] >> 24) == 0xFF;
    };
    auto s = std::make_shared<OpaqueSpans>();
    s->w = w;
    s->h = h;
    s->first.assign(static_cast<std::size_t>(h) + 1, 1);
    s->last.assign(static_cast<std::size_t>(h) + 1, 0);
    s->anyFirst.assign(static_cast<std::size_t>(h) + 1, 1);
    s->anyLast.assign(static_cast<std::size_t>(h) + 1, 0);
    for (int t = -1; t < h; ++t) {
        int first = w, last = -2;
        for (int c = -1; c < w; ++c) {
            const auto some = [&](int x, int y) {
                x = std::clamp(x, 0, w - 1);
                y = std::clamp(y, 0, h - 1);
                return (px[static_cast<std::size_t>(y) * w + x] >> 24) != 0;
            };
            if (some(c, t) || some(c + 1, t) || some(c, t + 1) || some(c + 1, t + 1)) {
                first = std::min(first, c);
                last = c;
            }
        }
        if (first <= last) {
            s->anyFirst[static_cast<std::size_t>(t + 1)] = static_cast<std::int16_t>(first);
            s->anyLast[static_cast<std::size_t>(t + 1)] = static_cast<std::int16_t>(last);
        }
    }
    // Both texels c and c + 1 opaque in a row, per row (clamped columns).
    std::vector<std::uint8_t> pairs(static_cast<std::size_t>(w + 1) * h);
    bool any = false;
    for (int y = 0; y < h; ++y)
        for (int c = -1; c < w; ++c) {
            const bool both = opaqueAt(c, y) && opaqueAt(c + 1, y);
            pairs[static_cast<std::size_t>(y) * (w + 1) + (c + 1)] = both;
            any = any || both;
        }
    if (!any) return nullptr;
    for (int t = -1; t < h; ++t) {
        const std::uint8_t* r0 = &pairs[static_cast<std::size_t>(std::clamp(t, 0, h - 1)) * (w + 1)];
        const std::uint8_t* r1 = &pairs[static_cast<std::size_t>(std::clamp(t + 1, 0, h - 1)) * (w + 1)];
        int best = 0, bestFirst = 0, run = 0;
        for (int i = 0; i <= w; ++i) {
            run = r0[i] && r1[i] ? run + 1 : 0;
            if (run > best) {
                best = run;
                bestFirst = i - run + 1;
            }
        }
        if (best > 0) {
            s->first[static_cast<std::size_t>(t + 1)] = static_cast<std::int16_t>(bestFirst - 1);
            s->last[static_cast<std::size_t>(t + 1)] = static_cast<std::int16_t>(bestFirst - 1 + best - 1);
            s->opaqueShare += best;
        }
    }
    s->opaqueShare /= static_cast<double>(w + 1) * (h + 1);
    return s;
}

// Which pixels of a quad's rows may sample a texel with some alpha: the
// others, samples of nothing, add nothing under normal blending.
class SomeAlpha {
public:
    const OpaqueSpans& spans;
    double sv, ev, vBase;     // the sample's row less half a texel: vBase + y sv
    double ku, cA, cB;        // footprints a..b: pixels from ceil(cA + a ku) - 1 to floor(cB + b ku) + 1
    bool unit;                // a texel a pixel: whole steps from ceil(cA), floor(cB)
    int ceilA = 0, floorB = 0;

    SomeAlpha(const FlatQuad& f, const OpaqueSpans& s) : spans(s) {
        const double tw = s.w, th = s.h;
        const double su = (f.u1 - f.u0) * tw / (f.x1 - f.x0);
        sv = (f.v1 - f.v0) * th / (f.y1 - f.y0);
        const double eu = texelMargin(su);
        ev = texelMargin(sv);
        vBase = f.v0 * th + (0.5 - f.y0) * sv - 0.5;
        // The sample's column less half a texel is u(x) = u0 + (x + 0.5 -
        // x0) su - 0.5; footprints a..b are reached from u(x) + eu >= a to
        // u(x) - eu < b + 1, a pixel wider each side for the rounding of
        // these sums.
        ku = 1 / su;
        const double u0 = f.u0 * tw;
        cA = (0.5 - eu - u0) * ku + f.x0 - 0.5;
        cB = (1.5 + eu - u0) * ku + f.x0 - 0.5;
        unit = ku == 1.0;
        ceilA = ceilToInt(cA);
        floorB = floorToInt(cB);
    }

    // Narrows from..to to the pixels of row y that may; empty (from > to)
    // when none does. The clamped edges (-1, w - 1) reach on without end.
    void narrow(int y, int& from, int& to) const {
        const double v = vBase + y * sv;
        narrowTo(floorToInt(v - ev), floorToInt(v + ev), from, to);
    }

    // The same for rows from y on, one after the other: floor(v - ev) and
    // floor(v + ev) followed down the rows as v grows by steps rather than
    // rounded again on each row.
    void start(int y) {
        v_ = vBase + y * sv;
        fa_ = floorToInt(v_ - ev);
        fb_ = floorToInt(v_ + ev);
    }
    void narrowNext(int& from, int& to) {
        narrowTo(fa_, fb_, from, to);
        v_ += sv;
        while (fa_ + 1 <= v_ - ev) ++fa_;
        while (fb_ + 1 <= v_ + ev) ++fb_;
    }

private:
    double v_ = 0;
    int fa_ = 0, fb_ = 0;

    // For a sample whose footprint's first row lies from fa to fb.
    void narrowTo(int fa, int fb, int& from, int& to) const {
        const int ta = std::clamp(fa, -1, spans.h - 1) + 1;
        const int tb = std::clamp(fb, -1, spans.h - 1) + 1;
        int a = spans.anyFirst[static_cast<std::size_t>(ta)], b = spans.anyLast[static_cast<std::size_t>(ta)];
        for (int t = ta + 1; t <= tb; ++t) {
            a = std::min<int>(a, spans.anyFirst[static_cast<std::size_t>(t)]);
            b = std::max<int>(b, spans.anyLast[static_cast<std::size_t>(t)]);
        }
        if (a > b) {
            to = from - 1;
            return;
        }
        if (a > -1) from = std::max(from, (unit ? ceilA + a : ceilToInt(cA + a * ku)) - 1);
        if (b < spans.w - 1) to = std::min(to, (unit ? floorB + b : floorToInt(cB + b * ku)) + 1);
    }
};

// The quads before the last one of full alpha (only those can be covered),
// each one's pixels inside the clip and the bounds of them all; false when
// no quad can be covered.
bool OverdrawCulling::measure(const Batch& batch) {
    const std::size_t quadWords = static_cast<std::size_t>(batch.words) * 4;
    const std::size_t quads = batch.count / 4;
    const std::uint32_t* base = batch.vertices;
    lastOpaque_ = quads;
    FlatQuad f{};
    for (std::size_t q = quads; q-- > 1;)
        if (flatQuad(base + q * quadWords, batch.words, f) && f.opaque) {
            lastOpaque_ = q;
            break;
        }
    if (lastOpaque_ == quads) return false;
    bool anyBounds = false;
    const PixelBox clip{batch.clipX, batch.clipY, batch.clipW, batch.clipH};
    // Each quad's pixels inside the clip, and those of the quads that may
    // cover an earlier one (full alpha, not the first).
    area_.assign(lastOpaque_ + 1, 0);
    coverArea_ = 0;
    PixelBox bounds;
    for (std::size_t q = 0; q <= lastOpaque_; ++q) {
        if (!flatQuad(base + q * quadWords, batch.words, f)) continue;
        const PixelBox reached = reachedPixels(f);
        bounds = anyBounds ? bounds.unite(reached) : reached;
        anyBounds = true;
        const PixelBox inside = reached.intersect(clip);
        if (inside.empty()) continue;
        area_[q] = static_cast<float>(inside.w) * static_cast<float>(inside.h);
        if (q > 0 && f.opaque) coverArea_ += area_[q];
    }
    bounds = bounds.intersect(clip);
    boundsX_ = bounds.x;
    boundsY_ = bounds.y;
    boundsW_ = bounds.w;
    boundsH_ = bounds.h;
    return !bounds.empty();
}

// Whether culling is expected to pay: the opaque texels of the covers after
// a quad, were they at random places in the bounds, would leave each of its
// pixels uncovered with a chance of exp(-their pixels / the bounds' pixels).
bool OverdrawCulling::pays(const Batch& batch) const {
    const std::size_t quadWords = static_cast<std::size_t>(batch.words) * 4;
    const double perPixel = batch.spans.opaqueShare / (static_cast<double>(boundsW_) * boundsH_);
    double after = coverArea_, saved = 0;
    for (std::size_t q = 0; q <= lastOpaque_; ++q) {
        if (area_[q] == 0) continue;
        if (q > 0 && (batch.vertices[q * quadWords + 4] >> 24) == 0xFF) after -= area_[q];
        saved += area_[q] * -std::expm1(-std::max(after, 0.0) * perPixel);
    }
    return saved >= kQuadCost * static_cast<double>(lastOpaque_ + 1);
}

bool OverdrawCulling::expectedToPay(const Batch& batch) { return measure(batch) && pays(batch); }

// The quads are walked from the last one down, each judged against the
// pixels that the quads of full alpha after it cover (only axis-aligned ones
// take part); a pixel counts as covered when its sample footprint lies within
// the image's opaque texels, with margins for GL's snapping of positions.
OverdrawCulling::Kept OverdrawCulling::cull(const Batch& batch, int& hidden, int& cut) {
    const int words = batch.words;
    const std::size_t quadWords = static_cast<std::size_t>(words) * 4;
    const std::size_t quads = batch.count / 4;
    std::uint32_t* base = batch.vertices;
    const OpaqueSpans& spans = batch.spans;
    const Kept whole{base, batch.count};
    fate_.clear();
    if (!measure(batch)) return whole;
    if (!batch.always && !pays(batch)) return whole;
    const std::size_t lastOpaque = lastOpaque_;
    const PixelBox bounds{boundsX_, boundsY_, boundsW_, boundsH_};
    FlatQuad f{};
    // A spare word at the end of each row: a run of up to 64 bits is read as two words.
    const std::size_t rowWords = static_cast<std::size_t>(bounds.w + 63) / 64 + 1;
    coverBits_.assign(rowWords * static_cast<std::size_t>(bounds.h), 0);
    fate_.assign(lastOpaque + 1, kWhole);
    pieceAt_.assign(batch.pieces ? lastOpaque + 1 : 0, 0);
    pieces_.clear();
    auto row = [&](int y) { return coverBits_.data() + static_cast<std::size_t>(y - bounds.y) * rowWords; };
    bool anyCovered = false;
    int leftOut = 0, drawnCut = 0;
    for (std::size_t q = lastOpaque + 1; q-- > 0;) {
        std::uint32_t* qw = base + q * quadWords;
        if (!flatQuad(qw, words, f)) continue;
        const PixelBox r = reachedPixels(f).intersect(bounds);
        if (r.empty()) {  // nothing of it inside the clip
            fate_[q] = kLeftOut;
            ++leftOut;
            continue;
        }
        // Whether rows y0..y1 have pixels in columns from..to not yet
        // covered; widens l..rr to their columns.
        auto uncovered = [&](int y0, int y1, int from, int to, int& l, int& rr) {
            bool found = false;
            for (int x = from - bounds.x, end = to + 1 - bounds.x; x < end; x += 64) {
                const int n = std::min(64, end - x);
                std::uint64_t covered = ~std::uint64_t{0};
                for (int y = y0; y <= y1; ++y) covered &= bitsAt(row(y), x, n);
                const std::uint64_t open = ~covered & (n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1);
                if (!open) continue;
                l = std::min(l, bounds.x + x + std::countr_zero(open));
                rr = std::max(rr, bounds.x + x + 63 - std::countl_zero(open));
                found = true;
            }
            return found;
        };
        // Plans the pieces of quad q from its bands (bandL_, bandR_: nb
        // bands from rows 4 b0), when cutting it pays; whether it does.
        auto planPieces = [&](std::size_t q, int b0, int nb) {
            // The cheapest grouping of the bands (groups of at most
            // kMaxBands): best_[i] for bands [0, i), from_[i] its last group's start.
            constexpr int kMaxBands = 64;
            best_.assign(static_cast<std::size_t>(nb) + 1, 0);
            from_.assign(static_cast<std::size_t>(nb) + 1, 0);
            for (int i = 1; i <= nb; ++i) {
                long long bestCost = -1;
                int lo = INT_MAX, hi = INT_MIN;
                for (int j = i - 1; j >= std::max(0, i - kMaxBands); --j) {
                    lo = std::min(lo, bandL_[static_cast<std::size_t>(j)]);
                    hi = std::max(hi, bandR_[static_cast<std::size_t>(j)]);
                    const long long area = lo <= hi ? 16LL * (hi - lo + 1) * (i - j) + kPieceCost : 0;
                    const long long c = best_[static_cast<std::size_t>(j)] + area;
                    if (bestCost < 0 || c < bestCost) {
                        bestCost = c;
                        from_[static_cast<std::size_t>(i)] = j;
                    }
                }
                best_[static_cast<std::size_t>(i)] = bestCost;
            }
            const std::size_t start = pieces_.size();
            pieces_.push_back(0);
            int n = 0;
            bool same = false;
            for (int i = nb; i > 0; i = from_[static_cast<std::size_t>(i)]) {
                const int j = from_[static_cast<std::size_t>(i)];
                int lo = INT_MAX, hi = INT_MIN;
                for (int k = j; k < i; ++k) {
                    lo = std::min(lo, bandL_[static_cast<std::size_t>(k)]);
                    hi = std::max(hi, bandR_[static_cast<std::size_t>(k)]);
                }
                if (lo > hi) continue;
                // The quad's own edges where a piece reaches them, else block edges.
                const float x0 = std::max(f.x0, static_cast<float>(lo * 4));
                const float x1 = std::min(f.x1, static_cast<float>(hi * 4 + 4));
                const float y0 = std::max(f.y0, static_cast<float>((b0 + j) * 4));
                const float y1 = std::min(f.y1, static_cast<float>((b0 + i) * 4));
                same = x0 == f.x0 && x1 == f.x1 && y0 == f.y0 && y1 == f.y1;
                pieces_.insert(pieces_.end(), {x0, y0, x1, y1});
                ++n;
            }
            if (n == 0 || (n == 1 && same)) {  // drawn whole
                pieces_.resize(start);
                return false;
            }
            pieces_[start] = static_cast<float>(n);
            pieceAt_[q] = static_cast<std::uint32_t>(start + 1);
            return true;
        };
        // Before anything is covered, the quad is drawn whole.
        if (anyCovered) {
            SomeAlpha someAlpha(f, spans);
            if (batch.pieces) {
                // Bands of rows 4k..4k+3 (the rasteriser's blocks of 4 x 4
                // pixels): per band, the columns of blocks from the first to the
                // last with a pixel the quad may still change (not yet covered,
                // and where its sample may have some alpha).
                const int b0 = r.y >> 2, nb = ((r.y + r.h - 1) >> 2) - b0 + 1;
                bandL_.assign(static_cast<std::size_t>(nb), 1);
                bandR_.assign(static_cast<std::size_t>(nb), 0);
                bool any = false;
                someAlpha.start(r.y);
                for (int b = 0; b < nb; ++b) {
                    int l = INT_MAX, rr = INT_MIN;
                    // Row by row: a row where the quad's samples have no alpha
                    // adds nothing to its band. Rows alike in that are judged
                    // together.
                    const int y0 = std::max(r.y, (b0 + b) * 4), y1 = std::min(r.y + r.h - 1, (b0 + b) * 4 + 3);
                    int from[4], to[4];
                    for (int y = y0; y <= y1; ++y) {
                        from[y - y0] = r.x;
                        to[y - y0] = r.x + r.w - 1;
                        someAlpha.narrowNext(from[y - y0], to[y - y0]);
                    }
                    for (int y = y0; y <= y1;) {
                        const int k = y - y0;
                        int last = y;
                        while (last < y1 && from[last + 1 - y0] == from[k] && to[last + 1 - y0] == to[k]) ++last;
                        if (from[k] <= to[k]) uncovered(y, last, from[k], to[k], l, rr);
                        y = last + 1;
                    }
                    if (l > rr) continue;
                    bandL_[static_cast<std::size_t>(b)] = l >> 2;
                    bandR_[static_cast<std::size_t>(b)] = rr >> 2;
                    any = true;
                }
                if (!any) {
                    fate_[q] = kLeftOut;
                    ++leftOut;
                    continue;
                }
                if (planPieces(q, b0, nb)) {
                    fate_[q] = kCut;
                    ++drawnCut;
                }
            } else {
                // The rows and columns of the quad's pixels it may still
                // change (of a smoothed quad, that one shows is all there is
                // to know).
                int top = -1, bottom = -1, left = INT_MAX, right = INT_MIN;
                for (int y = r.y; y < r.y + r.h && !(batch.smooth && top >= 0); ++y) {
                    int l = INT_MAX, rr = INT_MIN, from = r.x, to = r.x + r.w - 1;
                    someAlpha.narrow(y, from, to);
                    if (from > to || !uncovered(y, y, from, to, l, rr)) continue;
                    if (top < 0) top = y;
                    bottom = y;
                    left = std::min(left, l);
                    right = std::max(right, rr);
                }
                if (top < 0) {
                    fate_[q] = kLeftOut;
                    ++leftOut;
                    continue;
                }
                if (!batch.smooth) {
                    // Drawn smaller: edges on pixel boundaries around what is
                    // left, texels following the edges. Only a side with pixels
                    // left out at it moves: at the frame's or the scissor's edge
                    // (where r was cut to the bounds) the rasteriser cuts the
                    // quad anyway, and moving an edge there saves nothing. A
                    // smoothed quad is never drawn smaller here: its texture
                    // coordinates are interpolated from its corners, and new
                    // corners move them in their last bits, enough to tip a
                    // bilinear weight by a level (large images shown small,
                    // where the coordinates carry few bits of the texel's
                    // fraction). It is only left out whole.
                    const float nx0 = left > r.x ? std::max(f.x0, static_cast<float>(left)) : f.x0;
                    const float nx1 = right < r.x + r.w - 1 ? std::min(f.x1, static_cast<float>(right + 1)) : f.x1;
                    const float ny0 = top > r.y ? std::max(f.y0, static_cast<float>(top)) : f.y0;
                    const float ny1 = bottom < r.y + r.h - 1 ? std::min(f.y1, static_cast<float>(bottom + 1)) : f.y1;
                    if ((nx0 != f.x0 || nx1 != f.x1 || ny0 != f.y0 || ny1 != f.y1) &&
                        clearOfTexelEdges(f, spans, left, right, top, bottom)) {
                        drawSmaller(qw, words, f, nx0, nx1, ny0, ny1);
                        fate_[q] = kCut;
                        ++drawnCut;
                    }
                }
            }
        }
        if (!f.opaque) continue;
        // The pixels it covers (from its whole rectangle: the part left out
        // above was covered already).
        const double tw = spans.w, th = spans.h;
        const double su = (f.u1 - f.u0) * tw / (f.x1 - f.x0), sv = (f.v1 - f.v0) * th / (f.y1 - f.y0);  // texels a pixel
        const double eu = texelMargin(su), ev = texelMargin(sv);
        const int y0 = std::max(bounds.y, ceilToInt(f.y0 + kPx - 0.5));
        const int y1 = std::min(bounds.y + bounds.h - 1, floorToInt(f.y1 - kPx - 0.5));
        const int xl = std::max(bounds.x, ceilToInt(f.x0 + kPx - 0.5));
        const int xr = std::min(bounds.x + bounds.w - 1, floorToInt(f.x1 - kPx - 0.5));
        // Columns c in [a, b] are opaque footprints: a pixel is covered when
        // its sample u is in [a + 0.5, b + 1.5), with the margin, that is
        // from ceil(cl + a / su) to ceil(cr + b / su) - 1; a run from -1 or
        // to w - 1 stays open at the clamped edge.
        const double ku = 1 / su;
        const double cl = f.x0 + (0.5 + eu - f.u0 * tw) * ku - 0.5, cr = f.x0 + (1.5 - eu - f.u0 * tw) * ku - 0.5;
        // Unscaled (a texel a pixel, the common case), the columns step by
        // whole pixels from ceil(cl) and ceil(cr): no rounding on each row.
        // (cl + a can differ from ceil(cl) + a only by a rounding of the
        // sum's last bit, far inside the margins.)
        const bool unit = ku == 1.0;
        const int ceilL = ceilToInt(cl), ceilR = ceilToInt(cr);
        double v = f.v0 * th + (y0 + 0.5 - f.y0) * sv - 0.5;  // the sample's row, in texels, less half a texel
        // floor(v - ev) and floor(v + ev), followed down the rows as v grows
        // by steps rather than rounded again on each row.
        int fa = floorToInt(v - ev), fb = floorToInt(v + ev);
        for (int y = y0; y <= y1; ++y, v += sv) {
            while (fa + 1 <= v - ev) ++fa;
            while (fb + 1 <= v + ev) ++fb;
            // Every row pair the sample may fall in: far minified (a margin
            // over a texel), more than the two at the margin's ends.
            const int ta = std::clamp(fa, -1, spans.h - 1) + 1;
            const int tb = std::clamp(fb, -1, spans.h - 1) + 1;
            int a = spans.first[static_cast<std::size_t>(ta)], b = spans.last[static_cast<std::size_t>(ta)];
            for (int t = ta + 1; t <= tb && a <= b; ++t) {
                a = std::max<int>(a, spans.first[static_cast<std::size_t>(t)]);
                b = std::min<int>(b, spans.last[static_cast<std::size_t>(t)]);
            }
            if (a > b) continue;
            const int pl = a > -1 ? std::max(xl, unit ? ceilL + a : ceilToInt(cl + a * ku)) : xl;
            const int pr = b < spans.w - 1 ? std::min(xr, (unit ? ceilR + b : ceilToInt(cr + b * ku)) - 1) : xr;
            if (pl > pr) continue;
            setBits(row(y), pl - bounds.x, pr - bounds.x);
            anyCovered = true;
        }
    }
    hidden += leftOut;
    cut += drawnCut;
    if (!pieces_.empty()) {
        // Some quad is drawn in pieces: the kept quads and the pieces, in order.
        out_.clear();
        for (std::size_t q = 0; q < quads; ++q) {
            const std::uint32_t* qw = base + q * quadWords;
            if (q <= lastOpaque && fate_[q] == kLeftOut) continue;
            if (q > lastOpaque || pieceAt_[q] == 0) {
                out_.insert(out_.end(), qw, qw + quadWords);
                continue;
            }
            const float* piece = &pieces_[pieceAt_[q] - 1];
            for (int k = 0, n = static_cast<int>(piece[0]); k < n; ++k) {
                const float* e = piece + 1 + 4 * k;  // x0, y0, x1, y1
                const float xs[4] = {e[0], e[2], e[2], e[0]}, ys[4] = {e[1], e[1], e[3], e[3]};
                const std::size_t at = out_.size();
                out_.insert(out_.end(), qw, qw + quadWords);
                for (int v = 0; v < 4; ++v) {
                    out_[at + static_cast<std::size_t>(v * words)] = std::bit_cast<std::uint32_t>(xs[v]);
                    out_[at + static_cast<std::size_t>(v * words) + 1] = std::bit_cast<std::uint32_t>(ys[v]);
                }
            }
        }
        return {out_.data(), out_.size() / static_cast<std::size_t>(words)};
    }
    if (leftOut == 0) return whole;
    std::size_t kept = 0;
    for (std::size_t q = 0; q < quads; ++q) {
        if (q <= lastOpaque && fate_[q] == kLeftOut) continue;
        if (kept != q) std::memmove(base + kept * quadWords, base + q * quadWords, quadWords * sizeof(std::uint32_t));
        ++kept;
    }
    return {base, kept * 4};
}

}  // namespace platform::display
