#pragma once
// Overdraw culling of the renderer's batches of textured quads. A pixel
// written by a quad of full alpha under normal blending takes the quad's
// colour whatever was under it: an earlier quad of the batch whose pixels are
// all so covered by later ones changes nothing in the frame and is left out,
// and an unsmoothed one covered along whole rows or columns at its sides may
// be drawn smaller. Either way the frame keeps every pixel it would have.
//
// A smoothed quad covered only in part is drawn whole. Dropping its covered
// pixels with a depth pre-pass (the covers' opaque rectangles written depth
// only, then every quad drawn whole with the depth test, its corners and
// texture coordinates unchanged) was measured slower on Mesa's llvmpipe: a
// framebuffer with a depth buffer loses the rasteriser's path for
// axis-aligned rectangles, and the covers' own rectangles cost more than the
// shading they save (2,000 to 6,000 sprites: 1.4 to 1.6 times the CPU time
// of a frame without it; the depth buffer alone, unused, 1.25 times).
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
    };

    // Leaves out the quads that later ones hide (moving the rest down) and
    // redraws some smaller in place; returns the vertices kept and adds the
    // quads left out to `hidden`.
    std::size_t cull(const Batch& batch, int& hidden);

private:
    std::vector<std::uint64_t> coverBits_;  // the covered pixels of the batch's bounds, one row of words each
    std::vector<std::uint8_t> hiddenQuad_;
};

}  // namespace platform::display
