// The texture cache: each image's texture, made when first drawn and
// uploaded premultiplied whenever its pixels changed; gradient ramps.
#include "platform/gl/RendererImpl.h"

namespace platform::display {

// Acts on the texture bound to GL_TEXTURE_2D at the moment, so callers bind theirs first.
void Renderer::Impl::setParams(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Returns the image's texture with its pixels up to date, or null if the image is disposed, has no
// width, or has neither a texture of this renderer nor readable pixels to make one from. An
// unreadable image that already has a texture here keeps using it as it is.
GLTexture* Renderer::Impl::textureFor(const BitmapData& bdConst) {
    auto& bd = const_cast<BitmapData&>(bdConst);  // the GPU copy is a cache of the image
    if (bd.disposed() || bd.width() <= 0) return nullptr;
    auto* tex = dynamic_cast<GLTexture*>(bd.gpuTexture());
    // A texture made by a renderer with another id counts as missing and is replaced below.
    if (tex && tex->owner != id) tex = nullptr;
    if (!tex) {
        if (!bd.readable()) return nullptr;
        bd.setGpuTexture(std::make_unique<GLTexture>(id, alive));
        tex = static_cast<GLTexture*>(bd.gpuTexture());
        // The recorded version described the previous texture, not this new one.
        bd.setGpuVersion(0);
    }
    if (bd.readable() && bd.gpuVersion() != bd.version()) upload(bd, *tex);
    return tex;
}

void Renderer::Impl::upload(BitmapData& bd, GLTexture& tex) {
    // Batched draws that use this texture were meant to show the old pixels, so they must be
    // issued before the pixels are replaced.
    flushIfUsing(tex.id);
    const int w = bd.width(), h = bd.height();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    const std::uint32_t* src = bd.data();
    const bool opaque = !bd.transparent();
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
        std::uint32_t p = src[i];
        // An image without transparency may hold anything in its top byte; its alpha is taken as
        // 255.
        std::uint32_t a = opaque ? 255 : p >> 24;
        std::uint8_t* q = &rgba[i * 4];
        if (a == 255) {
            q[0] = static_cast<std::uint8_t>(p >> 16);
            q[1] = static_cast<std::uint8_t>(p >> 8);
            q[2] = static_cast<std::uint8_t>(p);
            q[3] = 255;
        } else {
            // Adding 127 before the division rounds to the nearest value. A channel of 200 at
            // alpha 128 gives (25600 + 127) / 255 = 100.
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
        // setParams has just changed the filter, so the remembered one is set to a value that
        // matches no GL filter.
        tex.filter = -1;
        if (tex.fbo) {
            glDeleteFramebuffers(1, &tex.fbo);
            tex.fbo = 0;
        }
    }
    // An image marked transparent still counts as opaque if each of its pixels has alpha 255.
    tex.opaque = opaque || std::all_of(src, src + static_cast<std::size_t>(w) * h,
                                       [](std::uint32_t p) { return (p >> 24) == 0xFF; });
    tex.wholeImage();
    if (!tex.opaque) {
        // Finds the smallest box around the pixels with alpha above 0, with x1 and y1 exclusive. A
        // row with alphas 0, 9, 9, 0 gives l = 1 and r = 3.
        int x0 = w, y0 = h, x1 = 0, y1 = 0;
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* row = src + static_cast<std::size_t>(y) * w;
            int l = 0, r = w;
            while (l < w && (row[l] >> 24) == 0) ++l;
            // Skipping empty rows also guarantees that the scan from the right meets a visible
            // pixel and stops.
            if (l == w) continue;
            while ((row[r - 1] >> 24) == 0) --r;
            x0 = std::min(x0, l);
            x1 = std::max(x1, r);
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
        // In a wholly transparent image x0 stays at w and x1 at 0, and the bounds set by
        // wholeImage() are kept.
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

// Returns a 256 x 1 premultiplied ramp, cached under a key of its colours, alphas and ratios. The
// three lists are read in parallel, so alphas and ratios must be at least as long as colors.
GLuint Renderer::Impl::rampFor(const GradientFill& g) {
    std::string key;
    for (std::size_t i = 0; i < g.colors.size(); ++i)
        key += std::to_string(g.colors[i]) + "/" + std::to_string(g.alphas[i]) + "/" + std::to_string(g.ratios[i]) + ";";
    auto it = ramps.find(key);
    if (it != ramps.end()) {
        it->second.second = frameNo;
        return it->second.first;
    }
    if (ramps.size() >= 64) {
        // The pending batch may still use one of the ramps about to be deleted. The whole cache is
        // emptied, so ids returned earlier must not be kept across calls.
        flush();
        for (auto& [k, v] : ramps) glDeleteTextures(1, &v.first);
        ramps.clear();
    }
    std::vector<std::uint8_t> px(256 * 4);
    for (int i = 0; i < 256; ++i) {
        double r = i;
        // hi becomes the first stop at or after r and lo the one before it. With ratios 0, 100 and
        // 255, texel 50 lies between stops 0 and 1 at t = 0.5. Texels before the first stop or
        // after the last take that stop's colour.
        std::size_t hi = 0;
        while (hi < g.ratios.size() && g.ratios[hi] < r) ++hi;
        std::size_t lo = hi == 0 ? 0 : hi - 1;
        if (hi >= g.ratios.size()) hi = lo = g.ratios.size() - 1;
        // Two stops at the same ratio make a hard edge; t = 0 avoids dividing by zero there.
        double t = (hi == lo || g.ratios[hi] == g.ratios[lo]) ? 0 : (r - g.ratios[lo]) / (g.ratios[hi] - g.ratios[lo]);
        if (hi == 0) t = 0;
        auto ch = [&](int shift) {
            double a = ((g.colors[lo] >> shift) & 0xFF), b = ((g.colors[hi] >> shift) & 0xFF);
            return a + (b - a) * t;
        };
        double alpha = g.alphas[lo] + (g.alphas[hi] - g.alphas[lo]) * t;
        // Colour and alpha are interpolated separately and multiplied only at the end. White at
        // alpha 0.5 stores 128 in all four bytes.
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

}  // namespace platform::display
