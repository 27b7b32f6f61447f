/*
 * Loads an effect's shader texts, then runs them as one link in a chain of full-screen draws. The
 * picture travels from capture, which only sets a flag, to renderGL, which sizes the texture,
 * copies the frame if asked, finds the next usable pass and draws into it or into the frame.
 * Uniform values take another path: setUniform and the tweens store them in shared entries and
 * queue those, and sendUniforms empties the queue during the draw. Failures to read or build a
 * shader leave the object alive but bypassed, so callers need no special case.
 */
#include "graphics/shaders/PostProcess.h"

#include <pugixml.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Universal.h"
#include "graphics/shaders/BasicShader.h"
#include "graphics/shaders/GLUtil.h"
#include "graphics/shaders/Shader.h"
#include "io/Data.h"
#include "models/resource/AssetSource.h"
#include "platform/Trace.h"
#include "utils/Numbers.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Event.h"
#include "platform/display/RenderEvent.h"
#include "platform/display/Stage.h"
#include "platform/gl/FullScreenPass.h"
#include "platform/gl/GLProgram.h"
#include "utils/motion/TweenFloat.h"

namespace velmora {

namespace {

using platform::display::FullScreenPass;

// ok starts false, so returning {} reports a failed read.
struct Texts {
    std::string vertex;
    std::string fragment;
    bool ok = false;
};

// The text inside an element (its text and CDATA parts).
std::string innerText(const pugi::xml_node& element) {
    std::string text;
    // Comments and nested elements are skipped; several text or CDATA parts are joined in document
    // order.
    for (const pugi::xml_node& child : element.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    return text;
}

bool endsWith(const std::string& s, const std::string& end) {
    // The size test comes first, as the unsigned subtraction would wrap around for a string
    // shorter than the ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The pass's texts: the fragment itself, or read from the asset at `source`.
Texts readSources(const std::string& source, bool literal) {
    if (literal) return {PostProcess::DEFAULT_VERTEX, source, true};
    // The one place shader files are read from the assets.
    std::optional<std::string> text = Data::assets().text(source);
    if (!text) {
        platform::trace("Shader file \"" + source + "\" not found: the pass shows the picture unchanged");
        return {};
    }
    // The ending has 6 characters, so a name needs at least one more to be read as XML; other
    // files are taken whole as fragment text.
    if (!(source.size() > 6 && endsWith(source, ".glslx"))) return {PostProcess::DEFAULT_VERTEX, *text, true};

    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(text->c_str());
    if (!parsed) {
        platform::trace("Shader file \"" + source + "\" is not XML (" + parsed.description() + " at offset " +
                        std::to_string(parsed.offset) + "): the pass shows the picture unchanged");
        return {};
    }
    const pugi::xml_node first = doc.first_child();
    if (first.type() != pugi::node_element) {
        platform::trace("Invalid nodeType " + std::to_string(static_cast<int>(first.type())) + " in shader file \"" +
                        source + "\": the pass shows the picture unchanged");
        return {};
    }
    // The root element's own name is not checked: only its "fragment" child is required, while
    // "vertex" is optional and falls back to the default.
    const pugi::xml_node fragment = first.child("fragment");
    if (!fragment) {
        platform::trace("Shader file \"" + source + "\" has no \"fragment\" element: the pass shows the picture unchanged");
        return {};
    }
    const pugi::xml_node vertex = first.child("vertex");
    return {vertex ? innerText(vertex) : PostProcess::DEFAULT_VERTEX, innerText(fragment), true};
}

// A limit of 0 or less puts no upper bound on the side. With a limit of 4096, 5000 becomes 4096,
// and 0 becomes 1.
int clampSide(int side) {
    const int limit = GLUtil::textureLimit();
    if (limit > 0) side = std::min(side, limit);
    return std::max(side, 1);
}

}  // namespace

const std::string PostProcess::DEFAULT_VERTEX =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "attribute vec4 aVertex;\n"
    "attribute vec2 aTexCoord;\n"
    "varying vec2 vTexCoord;\n"
    "void main() {\n"
    "    vTexCoord = aTexCoord;\n"
    "    gl_Position = vec4(aVertex.x, aVertex.y, 0.0, 1.0);\n"
    "}\n";

std::vector<float> PostProcess::get_vertices() { return FullScreenPass::vertices(); }

PostProcess::PostProcess(BasicShader* effect, const std::string& source, bool literal)
    : basicShader(effect), pass_(std::make_unique<FullScreenPass>()) {
    GLUtil::initialize();
    rebuild();
    // When reading fails, fullScreenShader stays null and the locations keep their -1, which
    // bypassed() and setUniform rely on. The locations are looked up once here, since they stay
    // fixed for a linked program.
    const Texts texts = readSources(source, literal);
    if (texts.ok) {
        fullScreenShader = std::make_unique<Shader>(std::vector<Shader::Source>{{texts.vertex, false}, {texts.fragment, true}});
        imageUniform = fullScreenShader->uniform("uImage0");
        timeUniform = fullScreenShader->uniform("uTime");
        resolutionUniform = fullScreenShader->uniform("uResolution");
        resolutionUsUniform = fullScreenShader->uniform("uResolutionUs");
        vertexSlot = fullScreenShader->attribute("aVertex");
        texCoordSlot = fullScreenShader->attribute("aTexCoord");
    }
    // The pass listens to itself; the cast relies on this event type being dispatched as a
    // RenderEvent.
    addEventListener(platform::display::Event::RENDER_OPENGL, [this](platform::display::Event& e) {
        renderGL(static_cast<const platform::display::RenderEvent&>(e));
    });
}

// Defined here because the header only forward-declares the types its unique_ptr members must
// delete.
PostProcess::~PostProcess() = default;

bool PostProcess::bypassed() const { return !fullScreenShader || !fullScreenShader->linked(); }

bool PostProcess::usable() const { return pass_->usable(); }

void PostProcess::rebuild() {
    const int w = static_cast<int>(Universal::windowWidth), h = static_cast<int>(Universal::windowHeight);
    // Without a window size yet, the texture is made at the first render, at the frame's size.
    if (w <= 0 || h <= 0) {
        // Clearing textureMade_ makes prepare create the texture at the next render with a GL
        // context.
        pass_->dispose();
        textureMade_ = false;
        return;
    }
    createTexture(w, h);
}

void PostProcess::createTexture(int width, int height) {
    const unsigned status = pass_->resize(width, height, GLUtil::textureLimit());
    // Set even when the target turns out incomplete, so that prepare does not retry and trace the
    // same failure on each frame merely because no texture was made.
    textureMade_ = true;
    if (!pass_->hasGl() || status == FullScreenPass::COMPLETE) return;
    if (status == FullScreenPass::INCOMPLETE_ATTACHMENT)
        platform::trace("FRAMEBUFFER_INCOMPLETE_ATTACHMENT");
    else if (status == FullScreenPass::UNSUPPORTED)
        platform::trace("GL_FRAMEBUFFER_UNSUPPORTED");
    else
        platform::trace("Check frame buffer: " + std::to_string(status));
    platform::trace("The pass's render target is incomplete: the pass is left out");
}

// Runs before each use of the texture, both for this pass and for a candidate next pass, so a
// resized window is picked up at the next render.
bool PostProcess::prepare(int width, int height) {
    if (!pass_->hasGl()) return false;
    // Compares with the clamped sides: for a 5000 wide frame under a limit of 4096, comparing with
    // 5000 would never match and would recreate the texture on each frame.
    if (!textureMade_ || pass_->width() != clampSide(width) || pass_->height() != clampSide(height))
        createTexture(width, height);
    return pass_->usable();
}

// Lasts for one render: renderGL takes the flag and clears it.
void PostProcess::capture() {
    capturing_ = true;
    // On a window the frame must reach a framebuffer the pass can copy from.
    FullScreenPass::expectPicture();
}

// Follows the multipassTarget links and returns null when the result should go into the frame. In
// a chain A, B, C with B unusable, A draws straight into C.
PostProcess* PostProcess::nextPass(int width, int height) const {
    const auto* layer = parent();
    if (!layer) return nullptr;
    const int here = layer->getChildIndex(this);
    // Remembers the effects already visited, so a chain that links back to itself ends instead of
    // looping forever.
    std::set<const BasicShader*> seen;
    const BasicShader* effect = basicShader.get();
    while (effect && seen.insert(effect).second) {
        BasicShader* next = effect->multipassTarget.get();
        if (!next || !next->model) return nullptr;
        PostProcess* p = next->model.get();
        // Only a pass drawn after this one in the same layer receives its picture.
        if (p == this || p->parent() != layer || layer->getChildIndex(p) <= here) return nullptr;
        // Preparing the candidate here also gives it the right size before the caller reads its
        // framebuffer, width and height.
        if (p->prepare(width, height)) return p;
        effect = next;
    }
    return nullptr;
}

void PostProcess::renderGL(const platform::display::RenderEvent& event) {
    if (!visible()) return;
    // Advances before the GL check, so time also runs headless; a hidden pass has already returned
    // and its time stands still.
    time += timeScale * Engine::elapsedTime;
    if (!pass_->hasGl()) return;
    // Cleared before anything can fail, so a request from this frame cannot linger and trigger a
    // copy in a later one.
    const bool capturing = std::exchange(capturing_, false);
    if (!prepare(event.targetWidth, event.targetHeight)) {
        // Left out: the next pass takes the picture instead.
        if (capturing)
            if (PostProcess* next = nextPass(event.targetWidth, event.targetHeight)) next->capturing_ = true;
        return;
    }
    // The copy must come before the draw, which may overwrite the same framebuffer. Without a
    // capture the texture already holds what the previous pass drew into it.
    if (capturing) pass_->copyFrom(event.framebuffer, event.targetWidth, event.targetHeight);
    PostProcess* next = nextPass(event.targetWidth, event.targetHeight);
    const unsigned target = next ? next->pass_->framebuffer() : event.framebuffer;
    const int w = next ? next->pass_->width() : event.targetWidth;
    const int h = next ? next->pass_->height() : event.targetHeight;
    // A null program selects the plain, unchanged drawing of a bypassed pass.
    const platform::display::GLProgram* program = bypassed() ? nullptr : fullScreenShader->program.get();
    // A next pass's texture is bottom-up as this one's: drawn straight. The
    // frame is top row first: the pass turns its result over into it.
    pass_->draw(program, vertexSlot, texCoordSlot, target, w, h, [&] { sendUniforms(event); }, next != nullptr);
}

// Folds what affects the output into one number, so that a changed result tells that the pass
// would draw something else. It only reads state: the time step is computed but not stored.
std::uint64_t PostProcess::customDrawingState() const {
    std::uint64_t h = 0x243F6A8885A308D3ull;
    auto add = [&h](std::uint64_t v) {
        // Multiplying and rotating after each value makes the result depend on the order, so
        // swapping two values changes it.
        h ^= v * 0x9E3779B97F4A7C15ull;
        h = std::rotl(h, 31) * 0xBF58476D1CE4E5B9ull;
    };
    auto addDouble = [&add](double v) { add(std::bit_cast<std::uint64_t>(v)); };
    add(reinterpret_cast<std::uintptr_t>(fullScreenShader.get()));
    add(capturing_ ? 1 : 2);
    // A bypassed pass uses neither time nor uniforms, so they must not make its state differ.
    if (bypassed()) return h;
    // The time this render will send: it moves every frame while it scales.
    if (timeUniform != -1) addDouble(time + timeScale * Engine::elapsedTime);
    addDouble(Engine::screenScaleX * Engine::SCALE);
    addDouble(Engine::screenScaleY * Engine::SCALE);
    // The map iterates in name order, which keeps the hash independent of the order in which
    // uniforms were set. The size is added to mark where one list ends.
    for (const auto& [name, entry] : uniforms) {
        add(std::hash<std::string>{}(name));
        add(entry->value.size());
        for (double v : entry->value) addDouble(v);
    }
    return h;
}

void PostProcess::sendUniforms(const platform::display::RenderEvent& event) {
    const platform::display::GLProgram& p = *fullScreenShader->program;
    p.setInt(imageUniform, 0);
    p.setFloat(timeUniform, static_cast<float>(time));
    const platform::display::Stage* st = stage();
    // Outside a stage the target's size stands in for it.
    const double stageW = st ? st->stageWidth() : event.targetWidth;
    const double stageH = st ? st->stageHeight() : event.targetHeight;
    p.setVec2(resolutionUniform, static_cast<float>(static_cast<int>(stageW)), static_cast<float>(static_cast<int>(stageH)));
    // The game's own resolution: stage pixels over the screen scale and the asset scale.
    const double sx = Engine::screenScaleX * Engine::SCALE, sy = Engine::screenScaleY * Engine::SCALE;
    // For example, a stage width of 1920 with sx 1.5 gives 1280; a scale of 0 or less is skipped
    // to avoid a division by zero.
    const double usW = sx > 0 ? stageW / sx : stageW, usH = sy > 0 ? stageH / sy : stageH;
    p.setVec2(resolutionUsUniform, static_cast<float>(static_cast<int>(usW)), static_cast<float>(static_cast<int>(usH)));
    // A GL program keeps its uniform values between draws, so only changed ones are sent. Taking
    // them from the back is fine, as each entry is a different uniform. Clearing queued lets a
    // later change enter the queue again.
    while (!changedUniforms.empty()) {
        std::shared_ptr<UniformEntry> entry = std::move(changedUniforms.back());
        changedUniforms.pop_back();
        entry->queued = false;
        if (entry->isArray) {
            // An empty list sends nothing, so the program keeps the array's former contents.
            if (entry->value.empty()) continue;
            // No more elements than the program's uniform holds (GL refuses more).
            const std::size_t count = std::min<std::size_t>(entry->value.size(), static_cast<std::size_t>(entry->capacity));
            std::vector<float> floats(entry->value.begin(), entry->value.begin() + static_cast<long>(count));
            p.setFloats(entry->id, floats.data(), static_cast<int>(count));
        } else {
            p.setFloat(entry->id, static_cast<float>(entry->value.empty() ? 0.0 : entry->value.front()));
        }
    }
}

// The queue shares the entry rather than copying its value: a uniform set twice between renders is
// sent once, with the latest value.
void PostProcess::queue(const std::shared_ptr<UniformEntry>& entry) {
    if (entry->queued) return;
    entry->queued = true;
    changedUniforms.push_back(entry);
}

void PostProcess::setUniform(const std::string& name, const Value& value) {
    // A uniform is a float (or a list of them): a value that stands for no
    // float is refused before any slot is made or changed.
    std::vector<double> given;
    const ListPtr list = value.isList() ? value.asList() : nullptr;
    if (list) {
        // An element without a number becomes NaN for the check below to refuse; the whole list is
        // tested first, so one bad element leaves the uniform untouched.
        for (const Value& v : *list) given.push_back(v.number().value_or(std::nan("")));
    } else {
        given.push_back(value.number().value_or(std::nan("")));
    }
    for (double v : given)
        if (numbers::refusedAs<float>("setUniform", name, {v}, "the value")) return;
    // Indexing inserts a null entry for a new name, so the early returns below must erase it, or
    // getUniform and customDrawingState would dereference null.
    std::shared_ptr<UniformEntry>& slot = uniforms[name];
    if (!slot) {
        int id = -1, capacity = 1;
        if (fullScreenShader && fullScreenShader->program) {
            id = fullScreenShader->uniform(name);
            if (id == -1) {
                uniforms.erase(name);  // not the program's: nothing at all
                return;
            }
            // Keeps the capacity between 1 and MAX_UNIFORM_ARRAY; sendUniforms cuts longer lists
            // to it, while the stored value keeps its full length.
            capacity = std::clamp(fullScreenShader->program->uniformSize(name), 1, MAX_UNIFORM_ARRAY);
        } else if (pass_->hasGl()) {
            uniforms.erase(name);  // a program that did not build has no uniforms
            return;
        }
        // Without GL every name is kept: nothing can tell which the program has.
        slot = std::make_shared<UniformEntry>();
        slot->id = id;
        slot->capacity = capacity;
    }
    // Set on each call, since a name may switch between a number and a list.
    slot->isArray = list != nullptr;
    slot->value = std::move(given);
    queue(slot);
}

// A uniform may itself hold -1, so that result alone does not prove the name is unset.
double PostProcess::getUniform(const std::string& name) const {
    auto it = uniforms.find(name);
    if (it == uniforms.end()) return -1;
    return it->second->value.empty() ? 0.0 : it->second->value.front();
}

void PostProcess::tweenUniform(const std::string& name, double target, double duration, const EasingFunction* easing) {
    // A target no float holds, or a duration that is no number, is refused
    // before a tween is made or restarted.
    if (numbers::refusedAs<float>("tweenUniform", name, {target}, "the target") ||
        numbers::refused("tweenUniform", name, {duration}, numbers::ANY, "the duration"))
        return;
    auto it = uniforms.find(name);
    if (it == uniforms.end()) return;
    // One tween is kept per name, so a second call restarts it instead of letting two tweens
    // compete for the same uniform.
    std::unique_ptr<TweenFloat>& tween = uniformTweens[name];
    if (!tween) {
        tween = std::make_unique<TweenFloat>();
        TweenFloat* t = tween.get();
        // The callback holds the entry weakly so that the tween does not keep it alive. An update
        // turns a list into a single number.
        std::weak_ptr<UniformEntry> weak = it->second;
        t->doOnUpdate([this, t, weak] {
            if (auto entry = weak.lock()) {
                entry->isArray = false;
                entry->value.assign(1, t->value);
                queue(entry);
            }
        });
    }
    // Seconds to whole milliseconds, inside the Int range (beyond a double in ms: the longest).
    const double ms = std::clamp(duration * 1000, 0.0, 2147483647.0);
    // Starts from the present value, so a restart midway continues from there without a jump; 0.5
    // seconds are passed as 500 ms.
    tween->tween(getUniform(name), target, easing, static_cast<int>(ms));
}

}  // namespace velmora
