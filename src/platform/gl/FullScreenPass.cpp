#include "platform/gl/FullScreenPass.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "platform/Application.h"
#include "platform/Trace.h"
#include "platform/gl/GLLimits.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/Renderer.h"

namespace platform::display {

namespace {

const char* kCopyVertex = R"(#ifdef GL_ES
precision mediump float;
#endif
attribute vec4 aVertex;
attribute vec2 aTexCoord;
varying vec2 vTexCoord;
void main() {
    vTexCoord = aTexCoord;
    gl_Position = vec4(aVertex.x, aVertex.y, 0.0, 1.0);
}
)";

const char* kCopyFragment = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec2 vTexCoord;
uniform sampler2D uImage0;
void main() { gl_FragColor = texture2D(uImage0, vTexCoord); }
)";

// The copy turned over: the picture's top row lands on the target's last.
const char* kTurnVertex = R"(#ifdef GL_ES
precision mediump float;
#endif
attribute vec4 aVertex;
attribute vec2 aTexCoord;
varying vec2 vTexCoord;
void main() {
    vTexCoord = vec2(aTexCoord.x, 1.0 - aTexCoord.y);
    gl_Position = vec4(aVertex.x, aVertex.y, 0.0, 1.0);
}
)";

// A texture of width x height with its framebuffer, cleared to opaque black
// once (drawing into it later keeps its alpha at 1). The framebuffer bound
// before is bound again. Returns the framebuffer's status.
GLenum makeTexture(int width, int height, GLuint& texture, GLuint& framebuffer) {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Nearest texels: the passes sample texel centres, and software GL
    // pays four fetches for every filtered one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return status;
}

void deleteTexture(GLuint& texture, GLuint& framebuffer) {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (texture) glDeleteTextures(1, &texture);
    framebuffer = texture = 0;
}

}  // namespace

std::vector<float> FullScreenPass::vertices() {
    return {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
}

FullScreenPass::FullScreenPass() {
    gl_ = GLLimits::contextCurrent();
    if (!gl_) return;
    const std::vector<float> quad = vertices();
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quad.size() * sizeof(float)), quad.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

FullScreenPass::~FullScreenPass() {
    // The context may be gone before a pass that outlived it: then GL has
    // already freed everything.
    if (!gl_ || !GLLimits::contextCurrent()) return;
    dispose();
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

unsigned FullScreenPass::resize(int width, int height, int maxSize) {
    if (maxSize > 0) {
        width = std::min(width, maxSize);
        height = std::min(height, maxSize);
    }
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    if (!gl_) return 0;
    dispose();
    spareRefused_ = false;
    status_ = makeTexture(width_, height_, texture_, framebuffer_);
    return status_;
}

void FullScreenPass::dispose() {
    if (!gl_) return;
    deleteTexture(texture_, framebuffer_);
    deleteTexture(spareTexture_, spareFramebuffer_);
    status_ = 0;
}

bool FullScreenPass::makeSpare() {
    if (spareTexture_) return true;
    if (spareRefused_) return false;  // told once for this size
    if (makeTexture(width_, height_, spareTexture_, spareFramebuffer_) == GL_FRAMEBUFFER_COMPLETE) return true;
    deleteTexture(spareTexture_, spareFramebuffer_);
    spareRefused_ = true;
    trace("A post-processing pass could not make its second texture: its picture is drawn upside down");
    return false;
}

const GLProgram* FullScreenPass::copyProgram() {
    if (!copy_) copy_ = std::make_unique<GLProgram>(std::vector<GLProgram::Source>{{kCopyVertex, false}, {kCopyFragment, true}});
    return copy_->linked() ? copy_.get() : nullptr;
}

const GLProgram* FullScreenPass::turnProgram() {
    if (!turn_) turn_ = std::make_unique<GLProgram>(std::vector<GLProgram::Source>{{kTurnVertex, false}, {kCopyFragment, true}});
    return turn_->linked() ? turn_.get() : nullptr;
}

void FullScreenPass::copyFrom(unsigned framebuffer, int width, int height) {
    if (!gl_ || !texture_) return;
    // Copied as it stands (top row first) into the spare texture, then
    // turned over into the pass's own; without a spare, copied as it stands.
    const bool turned = makeSpare() && turnProgram();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindTexture(GL_TEXTURE_2D, turned ? spareTexture_ : texture_);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, std::min(width, width_), std::min(height, height_));
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!turned) return;
    const GLProgram& turn = *turnProgram();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    drawQuad(turn, turn.attribute("aVertex"), turn.attribute("aTexCoord"), spareTexture_,
             [&turn] { turn.setInt(turn.uniform("uImage0"), 0); });
}

void FullScreenPass::draw(const GLProgram* program, int vertexSlot, int texCoordSlot, unsigned target, int width,
                          int height, const std::function<void()>& setUniforms, bool intoPass) {
    if (!gl_ || !texture_) return;
    const bool own = !program || !program->linked();
    if (own) {
        program = copyProgram();
        if (!program) return;
        vertexSlot = program->attribute("aVertex");
        texCoordSlot = program->attribute("aTexCoord");
    }
    // Into a picture (top row first): the program runs over the spare
    // texture, bottom-up as a pass's, and its result is turned over into
    // the picture, so that gl_FragCoord counts rows from the bottom there too.
    const bool turned = !intoPass && makeSpare() && turnProgram();
    glBindFramebuffer(GL_FRAMEBUFFER, turned ? spareFramebuffer_ : target);
    if (turned)
        glViewport(0, 0, width_, height_);
    else
        glViewport(0, 0, width, height);
    drawQuad(*program, vertexSlot, texCoordSlot, texture_, [&] {
        if (own)
            program->setInt(program->uniform("uImage0"), 0);
        else if (setUniforms)
            setUniforms();
    });
    if (!turned) return;
    const GLProgram& turn = *turnProgram();
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    drawQuad(turn, turn.attribute("aVertex"), turn.attribute("aTexCoord"), spareTexture_,
             [&turn] { turn.setInt(turn.uniform("uImage0"), 0); });
}

void FullScreenPass::drawQuad(const GLProgram& program, int vertexSlot, int texCoordSlot, unsigned source,
                              const std::function<void()>& setUniforms) {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    // What clearing to opaque black and blending normally (premultiplied)
    // over it gives, at less cost: the quad covers every pixel, its colours
    // land as the program writes them and the target's alpha (1 in a frame
    // and in a pass's texture) is kept.
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);

    program.bind();
    if (setUniforms) setUniforms();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const GLsizei stride = 4 * sizeof(float);
    if (vertexSlot >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(vertexSlot));
        glVertexAttribPointer(static_cast<GLuint>(vertexSlot), 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    }
    if (texCoordSlot >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(texCoordSlot));
        glVertexAttribPointer(static_cast<GLuint>(texCoordSlot), 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(2 * sizeof(float)));
    }
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (vertexSlot >= 0) glDisableVertexAttribArray(static_cast<GLuint>(vertexSlot));
    if (texCoordSlot >= 0) glDisableVertexAttribArray(static_cast<GLuint>(texCoordSlot));
    glUseProgram(0);
}

void FullScreenPass::expectPicture() {
    if (Application* app = Application::current())
        if (Renderer* renderer = app->renderer()) renderer->expectCustomDrawing();
}

}  // namespace platform::display
