// What the renderer leaves in GL for code that draws beside it: an object
// that draws with its own GL calls, and the caller's GL code after render(),
// readPixels() and BitmapData.draw. Read back with glGet at each of those
// points, after a batch culled in stripes (which draws each stripe within a
// scissor of its own), with culling by default, on and off.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GlState.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/display/RenderEvent.h"
#include "platform/display/Sprite.h"
#include "platform/gl/Renderer.h"
#include "support/PixelTest.h"

using namespace platform::display;
using velmora::testing::GlState;
using velmora::testing::PixelTest;

namespace {

constexpr int kW = 300, kH = 290;

class GlStateTest : public PixelTest {
protected:
    GlStateTest() : PixelTest(kW, kH, 0x202030) {}

    // 900 discs, dense enough that their batch is culled in stripes, then
    // `listener` on top, and a second one inside a clip.
    void scene(const std::function<void(RenderEvent&, bool clipped)>& listener) {
        stage().removeChildren();
        velmora::testing::stripedDiscs(stage(), kW, kH);
        auto top = std::make_shared<DisplayObject>();
        top->addEventListener(Event::RENDER_OPENGL, [listener](Event& e) { listener(static_cast<RenderEvent&>(e), false); });
        stage().addChild(top);
        auto clip = std::make_shared<Sprite>();
        clip->setScrollRect(Rectangle(0, 0, 100, 50));
        clip->setX(20);
        clip->setY(30);
        auto inside = std::make_shared<DisplayObject>();
        inside->addEventListener(Event::RENDER_OPENGL,
                                 [listener](Event& e) { listener(static_cast<RenderEvent&>(e), true); });
        clip->addChild(inside);
        stage().addChild(clip);
    }
};

// What a listener finds: its framebuffer over the whole target, its clip
// (the sprite's scrollRect at (20, 30), 100 x 50, in the target's rows from
// its first, which is the top of the picture) or no scissor.
GlState listenerContract(const RenderEvent& e, bool clipped) {
    return GlState::contract(static_cast<GLint>(e.framebuffer), e.targetWidth, e.targetHeight, clipped, {20, 30, 100, 50});
}

// What the caller leaves before a call, and finds after readPixels() and
// BitmapData.draw: its framebuffer, viewport and scissor as it left them,
// the rest as the contract says. (After render(): the framebuffer as it
// left it, the viewport over the frame and no scissor.)
struct CallerState {
    bool scissored;
    GlState contract(GLint fbo) const {
        return GlState::contract(fbo, kW, kH, scissored, {3, 4, 50, 60});
    }
    void set(GLint fbo) const { GlState::setCaller(fbo, kW, kH, scissored, {3, 4, 50, 60}); }
};

}  // namespace

TEST_F(GlStateTest, CodeDrawingBesideTheRendererFindsTheStateItsContractSays) {
    velmora::testing::CallerTarget caller(kW, kH);
    int failed = 0, checked = 0;
    auto expect = [&](const GlState& got, const GlState& want, const std::string& where) {
        ++checked;
        const std::string diff = GlState::differences(got, want);
        if (!diff.empty()) {
            ++failed;
            ADD_FAILURE() << where << ": " << diff;
        }
    };
    const std::pair<const char*, std::optional<bool>> cullings[] = {
        {"culling by default", std::nullopt}, {"culling on", true}, {"culling off", false}};
    for (const auto& [cullingName, culling] : cullings)
        for (bool scissored : {false, true}) {
            const std::string row = std::string(cullingName) + (scissored ? ", caller's scissor on" : "");
            const CallerState at{scissored};
            renderer().setOverdrawCulling(culling);
            std::string where;
            std::function<void(RenderEvent&, bool)> listener = [&](RenderEvent& e, bool clipped) {
                expect(GlState::read(), listenerContract(e, clipped), row + ", " + where + (clipped ? ", listener in a clip" : ", listener"));
            };
            scene([&](RenderEvent& e, bool clipped) { listener(e, clipped); });

            for (GLint fbo : {static_cast<GLint>(caller.fbo), 0}) {
                where = fbo ? "render() into the caller's framebuffer" : "render() with framebuffer 0 bound";
                at.set(fbo);
                renderer().render(stage(), kW, kH);
                expect(GlState::read(), GlState::contract(fbo, kW, kH), row + ", after " + where);
            }
            if (culling != false) {
                EXPECT_GT(renderer().lastFrameStats().hidden, 0) << row << ": the batch was culled";
            }

            where = "readPixels()";
            at.set(static_cast<GLint>(caller.fbo));
            renderer().readPixels();
            expect(GlState::read(), at.contract(static_cast<GLint>(caller.fbo)), row + ", after readPixels()");

            // The stage drawn into an image through a clip: a listener there
            // finds the image's framebuffer and that clip.
            where = "BitmapData.draw";
            auto image = std::make_shared<BitmapData>(kW, kH, true, 0);
            const Rectangle clipRect(10, 20, 200, 100);
            listener = [&](RenderEvent& e, bool clipped) {
                GlState want = clipped ? listenerContract(e, true)
                                       : GlState::contract(static_cast<GLint>(e.framebuffer), kW, kH, true, {10, 20, 200, 100});
                if (clipped) want.scissorBox = {20, 30, 100, 50};
                expect(GlState::read(), want, row + ", BitmapData.draw through a clip" + (clipped ? ", listener in a clip" : ", listener"));
            };
            at.set(static_cast<GLint>(caller.fbo));
            image->draw(stage(), nullptr, nullptr, BlendMode::NORMAL, &clipRect);
            expect(GlState::read(), at.contract(static_cast<GLint>(caller.fbo)), row + ", after BitmapData.draw");

            // A listener that draws the discs into an image and then goes on
            // with its own GL calls finds its own state again.
            auto discs = std::make_shared<Sprite>();
            for (int i = 0; i < 40; ++i) {
                auto b = std::make_shared<Bitmap>(velmora::testing::disc(32), PixelSnapping::NEVER, true);
                b->setX(i * 5);
                b->setY(i * 3);
                discs->addChild(b);
            }
            listener = [&](RenderEvent& e, bool clipped) {
                auto inner = std::make_shared<BitmapData>(kW, kH, true, 0);
                inner->draw(*discs);
                expect(GlState::read(), listenerContract(e, clipped),
                       row + ", listener after its own BitmapData.draw" + (clipped ? " in a clip" : ""));
            };
            at.set(static_cast<GLint>(caller.fbo));
            renderer().render(stage(), kW, kH);
            expect(GlState::read(), GlState::contract(static_cast<GLint>(caller.fbo), kW, kH),
                   row + ", after render() with listeners that draw into images");
        }
    EXPECT_GT(checked, 60);
    EXPECT_EQ(failed, 0) << "points of " << checked << " where the GL state was not the contract's";
    renderer().setOverdrawCulling(std::nullopt);
}
