#pragma once
// PostProcess: one full-screen pass of a shader effect, a display object
// that the engine puts into its shader layer while the effect is enabled.
//
// Each frame the engine asks the first pass of the chain to capture; when
// the renderer reaches the pass (its "renderOpenGL" event), the pass copies
// the picture drawn so far into its texture, then draws that texture through
// its effect's program into the next pass's texture, or back into the frame
// when it is the last. A pass whose program did not build is bypassed: it
// shows its picture unchanged. Without a GL context (headless) the pass
// keeps its uniforms and time but draws nothing.
//
// A pass counts rows as GL does, from the bottom: for every effect,
// vTexCoord (0, 0) and gl_FragCoord's first row are the picture's
// bottom-left, in a single pass, along a chain and into the window alike.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/CustomDrawingState.h"
#include "platform/display/DisplayObject.h"
#include "utils/Object.h"
#include "utils/Value.h"

namespace platform::display {
class FullScreenPass;
class RenderEvent;
}  // namespace platform::display

namespace velmora {

class BasicShader;
class EasingFunction;
class Shader;
class TweenFloat;

class PostProcess : public platform::display::DisplayObject, public platform::display::CustomDrawingState {
public:
    // The vertex text of every pass without one of its own.
    static const std::string DEFAULT_VERTEX;
    static inline const std::string CONTEXT_LOST = "glcontextlost";
    static inline const std::string CONTEXT_RESTORED = "glcontextrestored";
    // The uniform arrays' longest accepted length (a program's own array is shorter still).
    static constexpr int MAX_UNIFORM_ARRAY = 1024;

    // literal: source is the fragment text; otherwise the asset path of a
    // ".glslx" shader file or of a fragment text. A missing or broken file is
    // traced and gives a bypassed pass.
    PostProcess(BasicShader* basicShader, const std::string& source, bool literal = false);
    ~PostProcess() override;

    // One uniform of the effect: its location and a Float or a Float array.
    struct UniformEntry {
        int id = -1;
        bool isArray = false;
        std::vector<double> value;
        int capacity = 1;     // elements the program's uniform holds
        bool queued = false;  // waiting in changedUniforms
    };

    Ref<BasicShader> basicShader;
    double time = 0;       // ms, grows while the pass renders
    double timeScale = 1;  // factor on the time's advance
    int vertexSlot = -1, texCoordSlot = -1;
    int imageUniform = -1, resolutionUniform = -1, resolutionUsUniform = -1, timeUniform = -1;
    std::map<std::string, std::shared_ptr<UniformEntry>> uniforms;
    std::vector<std::shared_ptr<UniformEntry>> changedUniforms;
    std::map<std::string, std::unique_ptr<TweenFloat>> uniformTweens;
    // Null when the sources could not be read.
    std::unique_ptr<Shader> fullScreenShader;

    // The quad's 24 floats (x, y, u, v for 6 vertices).
    static std::vector<float> get_vertices();

    // The next render copies the picture drawn so far (the first pass of a chain).
    void capture();
    // The "renderOpenGL" listener.
    void renderGL(const platform::display::RenderEvent& event);
    // A new render target of the window's size.
    void rebuild();
    // A new render target of width x height (clamped to the GL limit), traced when incomplete.
    void createTexture(int width, int height);

    // Sets the uniform `name` (a number or a list of numbers); a name the
    // program does not have changes nothing.
    void setUniform(const std::string& name, const Value& value);
    // The uniform's value (an array's first element); -1 when it was never set.
    double getUniform(const std::string& name) const;
    // Tweens a uniform that was set from its value to target over duration
    // seconds (a negative duration is 0, one beyond the Int range of
    // milliseconds the longest); a target no float holds, or a duration that
    // is no number, is traced and changes nothing.
    void tweenUniform(const std::string& name, double target, double duration = 1,
                      const EasingFunction* easing = nullptr);

    // The pass's render target: a texture of the window's size with its
    // framebuffer and the quad that draws it (our platform's stand-in for a
    // rectangle texture and the quad's vertex buffer); null without a GL
    // context.
    platform::display::FullScreenPass* texture() const { return pass_.get(); }

    // In the engine's shader layer (so it renders).
    bool active() const { return parent() != nullptr; }
    // Its program did not build (or its sources could not be read): it shows its picture unchanged.
    bool bypassed() const;
    // The texture can be drawn into (GL only).
    bool usable() const;
    // What the next render sends: its program, time, resolution and uniforms.
    std::uint64_t customDrawingState() const override;

private:
    // Makes sure the texture matches a target of width x height; whether it is usable.
    bool prepare(int width, int height);
    // The pass this one draws into: the effect's next pass when that one is
    // active, later in the layer and usable (skipping unusable ones).
    PostProcess* nextPass(int width, int height) const;
    void sendUniforms(const platform::display::RenderEvent& event);
    void queue(const std::shared_ptr<UniformEntry>& entry);

    std::unique_ptr<platform::display::FullScreenPass> pass_;
    bool capturing_ = false;
    bool textureMade_ = false;
};

}  // namespace velmora
