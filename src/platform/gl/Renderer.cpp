#include "platform/gl/Renderer.h"

#include <thread>

#include "platform/gl/RendererImpl.h"

namespace platform::display {

void Renderer::Impl::init() {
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

bool Renderer::Impl::piecesPayOn(const std::string& renderer) {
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

void Renderer::Impl::setDrawingInPieces(bool on) {
    flush();  // the open batch is culled the way it was gathered
    piecesOn = on;
}

void Renderer::Impl::shutdown() {
    *alive = false;
    for (auto& p : programs)
        if (p.id) glDeleteProgram(p.id);
    if (compositeProgram) glDeleteProgram(compositeProgram);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteTextures(1, &whiteTex);
    if (spareFbo) glDeleteFramebuffers(1, &spareFbo);
    for (auto& t : allTargets) deleteTarget(t);
    deleteTarget(frame);
    for (auto& [k, v] : ramps) glDeleteTextures(1, &v.first);
}

void Renderer::Impl::beginPass(const Target& t, const IRect& clip, const Matrix& rootToTargetMatrix) {
    bindTarget(t);
    scissor = clip.intersect(IRect{0, 0, t.w, t.h});
    rootToTarget = rootToTargetMatrix;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    blendKnown = false;
}

void Renderer::Impl::sweepCaches() {
    if (frameNo % 120 != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frameNo - it->second.lastUse > 120)
            it = meshes.erase(it);
        else
            ++it;
    }
}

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

void Renderer::setOverdrawCulling(std::optional<bool> on) {
    impl_->cullingOn = on.value_or(true);
    impl_->cullingAlways = on.value_or(false);
}

void Renderer::setDrawingInPieces(bool on) { impl_->setDrawingInPieces(on); }

std::uint64_t Renderer::settingsSignature() const {
    // Every setter above that decides how a frame is drawn (frame
    // readability and custom drawing only decide where it goes first).
    return (impl_->cullingOn ? 1u : 0u) | (impl_->piecesOn ? 2u : 0u) | (impl_->cullingAlways ? 4u : 0u);
}

void Renderer::render(Stage& stage, int viewportW, int viewportH) {
    Impl& d = *impl_;
    if (viewportW <= 0 || viewportH <= 0) return;
    // The caller's framebuffer, given back at the end with the viewport
    // over the frame, no scissor and the rest of the state promised
    // (whatever the last batch left: the last stripe's scissor of a batch
    // culled in stripes). Nothing else is read back: a frame asks GL for
    // no more than it did.
    GLint callerFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &callerFbo);
    const Impl::ForeignGl caller{callerFbo, {0, 0, viewportW, viewportH}, false, {0, 0, viewportW, viewportH}};
    const bool callerComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Straight into the window's framebuffer, unless the frame must stay
    // readable or an object of the last frame drew with its own GL calls
    // (those draw into a framebuffer whose top row comes first).
    bool direct = callerFbo == 0 && callerComplete && !d.frameReadable && !d.customSeen;
    d.lastStage = stage.weak_from_this();
    Target window{0, 0, viewportW, viewportH, true};
    if (direct) {
        GLint samples = 0;
        glGetIntegerv(GL_SAMPLES, &samples);
        window.multisampled = samples > 0;
    }
    d.drawFrame(stage, viewportW, viewportH, direct ? window : Target{});
    if (d.redrawThroughFrame) {
        // An object drawing with its own GL calls, met straight in the
        // window: the frame again, through the frame texture (drawCustom).
        d.drawFrame(stage, viewportW, viewportH, Target{});
        direct = false;
    }
    if (direct || !callerComplete) {
        d.handOver(caller);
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
    d.handOver(caller);
}

void Renderer::Impl::drawFrame(Stage& stage, int w, int h, const Target& direct) {
    ++frameNo;
    redrawThroughFrame = false;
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
    clearTarget(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f);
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
        const Impl::ForeignGl caller = Impl::ForeignGl::read();
        const Stats shown = d.stats;
        d.drawFrame(*stage, d.viewW, d.viewH, Target{});
        d.stats = shown;
        d.handOver(caller);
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
    // Given back at the end, with the rest of the state promised: a
    // listener that draws into an image goes on drawing as it was.
    const Impl::ForeignGl caller = Impl::ForeignGl::read();

    if (!tex->fbo) {
        glGenFramebuffers(1, &tex->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, tex->fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex->id, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            trace("BitmapData.draw: the image cannot be a render target; nothing drawn");
            d.handOver(caller);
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
                    d.clearTarget(0, 0, 0, 0);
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
    d.handOver(caller);
    return true;
}

}  // namespace platform::display
