// Offscreen GL contexts share the process's one EGL display: it outlives none
// of them, and none of the GL driver's worker threads outlive it.
#include "platform/gl/OffscreenContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using platform::display::OffscreenContext;

int threadCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// A joined thread can stay listed for a moment after the join returns.
bool threadsBackTo(int count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (threadCount() > count)
        if (std::chrono::steady_clock::now() > deadline) return false;
        else std::this_thread::yield();
    return true;
}

// Clears a 1 x 1 framebuffer of the current context to (r, g, b) and reads it back as 0xRRGGBB.
std::uint32_t clearAndRead(float r, float g, float b) {
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glViewport(0, 0, 1, 1);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::uint8_t p[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

TEST(OffscreenContext, TheGlDriversThreadsEndWithTheLastContext) {
    const int before = threadCount();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            OffscreenContext first;
            EXPECT_EQ(clearAndRead(1, 0, 0), 0xFF0000u);
            OffscreenContext second;
            EXPECT_EQ(clearAndRead(0, 1, 0), 0x00FF00u);
        }
        EXPECT_TRUE(threadsBackTo(before)) << threadCount() << " threads left, " << before << " before";
    }
}

TEST(OffscreenContext, OneClosingLeavesTheOthersDrawing) {
    auto first = std::make_unique<OffscreenContext>();
    auto second = std::make_unique<OffscreenContext>();
    second->makeCurrent();
    first.reset();
    EXPECT_EQ(clearAndRead(0, 0, 1), 0x0000FFu) << "the current context stays current";
    first = std::make_unique<OffscreenContext>();
    second.reset();
    first->makeCurrent();
    EXPECT_EQ(clearAndRead(1, 1, 0), 0xFFFF00u);
    first.reset();
    OffscreenContext afterAll;  // the display is initialised again
    EXPECT_EQ(clearAndRead(0, 1, 1), 0x00FFFFu);
}

}  // namespace
