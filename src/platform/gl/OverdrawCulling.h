#pragma once
// Overdraw culling of the renderer's batches of textured quads. A pixel
// written by a quad of full alpha under normal blending takes the quad's
// colour whatever was under it: an earlier quad of the batch whose pixels are
// all so covered by later ones changes nothing in the frame and is left out.
//
// A quad covered only in part is drawn in pieces around what is covered,
// when its pixels do not depend on its corners (`pieces`: the batch program
// takes each pixel's texture coordinates from the quad's own map of the
// target, at the pixel's centre, so a piece draws each of its pixels as the
// whole quad would). The pieces' edges are the quad's own edges or whole
// multiples of 4 pixels, so a software rasteriser shading blocks of 4 x 4
// pixels meets no more partly covered blocks than the whole quad has.
// Without such a program, only an unsmoothed quad covered along whole rows
// or columns at its sides is drawn smaller, where no pixel centre it keeps is
// near a texel edge.
//
// Dropping covered pixels with a depth pre-pass instead (the covers' opaque
// rectangles written depth only, then every quad drawn whole with the depth
// test) was measured slower on Mesa's llvmpipe: a framebuffer with a depth
// buffer loses the rasteriser's path for axis-aligned rectangles, and the
// covers' own rectangles cost more than the shading they save (2,000 to 6,000
// sprites: 1.4 to 1.6 times the CPU time of a frame without it; the depth
// buffer alone, unused, 1.25 times).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::display {

// The texels of full alpha of an image with some transparency, as bilinear
// sampling sees them: for each pair of adjacent texel rows (t, t + 1), t
// from -1 to h - 1 with rows clamped at the edges as the sampler clamps them,
// the columns c (-1 to w - 1, clamped the same way) whose bilinear footprint
// (texels c and c + 1 of both rows) has full alpha. One run per row pair, the
// longest; -1 and w - 1 stand for the clamped outside. A nearest sample reads
// one texel of that footprint, so the same runs hold for it.
struct OpaqueSpans {
    int w = 0, h = 0;
    std::vector<std::int16_t> first, last;  // index t + 1; first > last: no run
    // The same rows: the columns from the first to the last whose footprint
    // has a texel with some alpha (elsewhere a sample is of nothing).
    std::vector<std::int16_t> anyFirst, anyLast;
    // The share of all footprints ((w + 1) x (h + 1)) in the runs above.
    double opaqueShare = 0;

    // From straight ARGB pixels, top row first; null when no footprint is
    // opaque (or the image is too large to index).
    static std::shared_ptr<const OpaqueSpans> of(const std::uint32_t* px, int w, int h);
};

class OverdrawCulling {
public:
    // A batch of quads of one image, in the renderer's vertex layout: each
    // vertex `words` 32-bit words, x, y, u, v as floats then the colour
    // (premultiplied RGBA bytes, alpha in the top byte); four vertices a
    // quad, clockwise from the top-left. Positions are target pixels.
    struct Batch {
        std::uint32_t* vertices;
        int words;
        std::size_t count;          // vertices
        const OpaqueSpans& spans;   // of the image sampled
        bool smooth;                // bilinear sampling (nearest otherwise)
        int clipX, clipY, clipW, clipH;  // the pixels that may be written: scissor and target
        bool pieces = false;             // a quad may be drawn in pieces (see above)
        bool always = false;             // culled even where it is not expected to pay (see kQuadCost)
    };

    // What to draw: `vertices` is the batch's own buffer (quads left out,
    // the rest moved down in place) or, when some quad is drawn in pieces,
    // the culling's own buffer, valid until the next call.
    struct Kept {
        const std::uint32_t* vertices;
        std::size_t count;  // vertices
    };

    // Leaves out the quads that later ones hide and draws others smaller or
    // in pieces; adds the quads left out to `hidden` and those drawn in
    // pieces (or smaller) to `cut`.
    Kept cull(const Batch& batch, int& hidden, int& cut);

    // Whether culling the batch is expected to pay (see kQuadCost): what
    // cull() decides unless `always`. A caller that culls a batch in parts
    // (each with `always`) asks this of the whole batch.
    bool expectedToPay(const Batch& batch);

    // What the last cull() did with each quad of its batch (the rest, past
    // the end, were drawn whole).
    enum Fate : std::uint8_t { kWhole, kLeftOut, kCut };
    const std::vector<std::uint8_t>& fates() const { return fate_; }

    // The pieces a quad is drawn in, when cutting it pays: the rows of
    // blocks of 4 pixels are grouped into pieces that cover, in each
    // group, the columns of blocks from the first to the last with a pixel
    // left to draw; a piece costs the rasteriser about this many pixels of
    // shading besides its own.
    static constexpr int kPieceCost = 96;

    // Culling a batch costs this thread about as much a quad as the
    // rasteriser's shading of this many pixels (Mesa's llvmpipe on 2
    // threads: with 32 px sprites on a 640 x 480 frame, culling loses below
    // about 800 of them and wins from about 1,000). Unless `always`, a
    // batch is culled only where the pixels it is expected to save, from
    // how densely the opaque texels of the quads after each quad cover the
    // batch's bounds, outweigh that: left whole, the frame is the same.
    static constexpr double kQuadCost = 300;

private:
    // measure(): the last quad of full alpha but the first (or the number of
    // quads: none), each quad's pixels inside the clip up to it, the pixels of
    // those that may cover an earlier one, the bounds of them all in the clip.
    bool measure(const Batch& batch);
    bool pays(const Batch& batch) const;
    std::size_t lastOpaque_ = 0;
    double coverArea_ = 0;
    int boundsX_ = 0, boundsY_ = 0, boundsW_ = 0, boundsH_ = 0;

    std::vector<std::uint64_t> coverBits_;  // the covered pixels of the batch's bounds, one row of words each
    std::vector<float> area_;  // each quad's pixels inside the clip
    std::vector<std::uint8_t> fate_;  // a Fate a quad, up to the last of full alpha
    // Of each quad drawn in pieces, where its pieces start in pieces_ (+1;
    // 0: drawn whole); pieces_ holds a count, then x0, y0, x1, y1 a piece.
    std::vector<std::uint32_t> pieceAt_;
    std::vector<float> pieces_;
    std::vector<std::uint32_t> out_;
    std::vector<int> bandL_, bandR_, from_;  // planning a quad's pieces
    std::vector<long long> best_;
};

}  // namespace platform::display
