// Offscreen targets (the frame texture, group pictures) and their pool;
// binding a target and keeping its scissor.
#include "platform/gl/RendererImpl.h"

namespace platform::display {

Target Renderer::Impl::makeTarget(int w, int h) {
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

void Renderer::Impl::deleteTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.tex) glDeleteTextures(1, &t.tex);
    t = Target{};
}

Target Renderer::Impl::acquire(int w, int h) {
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

void Renderer::Impl::trimPool() {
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

void Renderer::Impl::bindTarget(const Target& t) {
    flush();
    target = t;
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, t.w, t.h);
    appliedScissor = IRect{-1, -1, -1, -1};
}

void Renderer::Impl::clearTarget(float r, float g, float b, float a) {
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    // Mesa (22.3) tells a program which way up the bound framebuffer runs
    // (gl_FragCoord's y: the window's rows bottom-up, a texture's top-down,
    // and the window's height) at the first draw after that framebuffer was
    // bound; a clear between the bind and that draw uses the change up, and
    // a program that drew into the other kind of framebuffer before goes on
    // with its rows. The quads' maps and the composite read gl_FragCoord:
    // the first frame into the frame texture after frames into the window
    // took each pixel's texels from the mirrored row. Binding another
    // framebuffer and this one again announces it to the next draw (GL
    // changes no framebuffer for either bind by itself).
    if (!spareFbo) glGenFramebuffers(1, &spareFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo == spareFbo ? 0 : spareFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
}

void Renderer::Impl::applyScissor() {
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

void Renderer::Impl::setScissor(const IRect& r) {
    if (r == scissor) return;
    flush();
    scissor = r;
}

}  // namespace platform::display
