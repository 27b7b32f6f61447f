#pragma once
// The GL state that code drawing beside the renderer finds: read back with
// glGet, compared with what the renderer's contract promises (Renderer.h,
// RenderEvent.h), each state that differs named; and a frame whose batch is
// culled in stripes (each drawn within a scissor of its own).
#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"

namespace velmora::testing {

// A framebuffer of the test's own, as a caller of render() may bind.
struct CallerTarget {
    GLuint fbo = 0, tex = 0;
    int w, h;
    CallerTarget(int w, int h) : w(w), h(h) {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    ~CallerTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &tex);
    }
    CallerTarget(const CallerTarget&) = delete;
    CallerTarget& operator=(const CallerTarget&) = delete;
    // RGBA of pixel (x, y), rows counted from the texture's first.
    std::uint32_t rgba(int x, int y) const {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    }
};

struct GlState {
    GLint framebuffer = 0;
    std::array<GLint, 4> viewport{};
    GLboolean scissorTest = GL_FALSE;
    std::array<GLint, 4> scissorBox{};  // compared only when the test is on
    GLboolean blend = GL_FALSE;
    GLint srcRGB = 0, dstRGB = 0, srcAlpha = 0, dstAlpha = 0, equationRGB = 0, equationAlpha = 0;
    GLint program = 0;
    GLint activeTexture = 0;
    std::array<GLint, 3> textures{};  // 2D textures bound to units 0, 1, 2
    GLint arrayBuffer = 0, elementBuffer = 0;
    unsigned attribArrays = 0;  // bit i: vertex attribute array i enabled (0..7)

    static GlState read() {
        GlState s;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.framebuffer);
        glGetIntegerv(GL_VIEWPORT, s.viewport.data());
        s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_SCISSOR_BOX, s.scissorBox.data());
        s.blend = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_BLEND_SRC_RGB, &s.srcRGB);
        glGetIntegerv(GL_BLEND_DST_RGB, &s.dstRGB);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.srcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &s.dstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &s.equationRGB);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &s.equationAlpha);
        glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
        for (int i = 0; i < 3; ++i) {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.textures[static_cast<std::size_t>(i)]);
        }
        glActiveTexture(static_cast<GLenum>(s.activeTexture));
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.arrayBuffer);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &s.elementBuffer);
        for (GLuint i = 0; i < 8; ++i) {
            GLint on = 0;
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
            if (on) s.attribArrays |= 1u << i;
        }
        return s;
    }

    // The contract: `framebuffer` bound, the viewport over its w x h, the
    // scissor test on with `box` (GL's x, y, w, h) or off, blending of
    // premultiplied colour (one, one minus source alpha, added), no program,
    // texture unit 0 active, no texture on units 0 to 2, no buffer bound,
    // no vertex attribute array enabled.
    static GlState contract(GLint framebuffer, int w, int h, bool scissored = false,
                            std::array<GLint, 4> box = {}) {
        GlState s;
        s.framebuffer = framebuffer;
        s.viewport = {0, 0, w, h};
        s.scissorTest = scissored ? GL_TRUE : GL_FALSE;
        s.scissorBox = box;
        s.blend = GL_TRUE;
        s.srcRGB = s.srcAlpha = GL_ONE;
        s.dstRGB = s.dstAlpha = GL_ONE_MINUS_SRC_ALPHA;
        s.equationRGB = s.equationAlpha = GL_FUNC_ADD;
        s.activeTexture = GL_TEXTURE0;
        return s;
    }

    // What a caller leaves before calling the renderer: `framebuffer` bound,
    // the viewport over w x h, the scissor box `box`, the test on or off.
    static void setCaller(GLint framebuffer, int w, int h, bool scissored, const std::array<GLint, 4>& box) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
        glViewport(0, 0, w, h);
        glScissor(box[0], box[1], box[2], box[3]);
        if (scissored)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
    }

    // The states of `got` that are not as in `want`, named; empty when none.
    static std::string differences(const GlState& got, const GlState& want) {
        std::string out;
        auto four = [](const std::array<GLint, 4>& a) {
            return "(" + std::to_string(a[0]) + ", " + std::to_string(a[1]) + ", " + std::to_string(a[2]) + ", " +
                   std::to_string(a[3]) + ")";
        };
        auto one = [&out](const char* name, GLint g, GLint w) {
            if (g != w) out += std::string(name) + " " + std::to_string(g) + " (not " + std::to_string(w) + "); ";
        };
        one("framebuffer", got.framebuffer, want.framebuffer);
        if (got.viewport != want.viewport) out += "viewport " + four(got.viewport) + " (not " + four(want.viewport) + "); ";
        if (got.scissorTest != want.scissorTest)
            out += std::string("scissor test ") + (got.scissorTest ? "on " + four(got.scissorBox) : "off") + "; ";
        else if (want.scissorTest && got.scissorBox != want.scissorBox)
            out += "scissor box " + four(got.scissorBox) + " (not " + four(want.scissorBox) + "); ";
        one("blending", got.blend, want.blend);
        one("blend source", got.srcRGB, want.srcRGB);
        one("blend destination", got.dstRGB, want.dstRGB);
        one("blend alpha source", got.srcAlpha, want.srcAlpha);
        one("blend alpha destination", got.dstAlpha, want.dstAlpha);
        one("blend equation", got.equationRGB, want.equationRGB);
        one("blend alpha equation", got.equationAlpha, want.equationAlpha);
        one("program", got.program, want.program);
        one("active texture unit", got.activeTexture, want.activeTexture);
        for (int i = 0; i < 3; ++i)
            one(("texture on unit " + std::to_string(i)).c_str(), got.textures[static_cast<std::size_t>(i)],
                want.textures[static_cast<std::size_t>(i)]);
        one("array buffer", got.arrayBuffer, want.arrayBuffer);
        one("element array buffer", got.elementBuffer, want.elementBuffer);
        one("vertex attribute arrays enabled (bits)", static_cast<GLint>(got.attribArrays),
            static_cast<GLint>(want.attribArrays));
        return out;
    }
};

// A soft disc: clear corners, an opaque middle (later copies cover earlier ones).
inline std::shared_ptr<platform::display::BitmapData> disc(int size) {
    auto img = std::make_shared<platform::display::BitmapData>(size, size, true, 0);
    const double m = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - m, y + 0.5 - m);
            const auto a = static_cast<std::uint32_t>(std::lround(std::clamp((m - 0.5 - d) / 3, 0.0, 1.0) * 255));
            img->setPixel32(x, y, (a << 24) | (static_cast<std::uint32_t>(x * 7) << 16) | 0x4080u);
        }
    return img;
}

// 900 discs over a w x h frame, dense enough (in a frame of more than two
// stripes' height) that their batch is culled in stripes.
inline void stripedDiscs(platform::display::DisplayObjectContainer& to, int w, int h) {
    static const auto img = disc(32);
    std::uint64_t seed = 99;
    auto next = [&seed] {
        seed = seed * 16807 % 2147483647;
        return static_cast<double>(seed) / 2147483647.0;
    };
    for (int i = 0; i < 900; ++i) {
        auto b = std::make_shared<platform::display::Bitmap>(img, platform::display::PixelSnapping::NEVER, true);
        b->setX(next() * (w + 20) - 20);
        b->setY(next() * (h + 20) - 20);
        to.addChild(b);
    }
}

}  // namespace velmora::testing
