#pragma once
// Shader: a pass's compiled program, from a vertex and a fragment text. A
// text that does not compile or a program that does not link is traced with
// the GL's log; the program then stays unlinked and the pass that owns it is
// bypassed. Without a GL context there is no program at all.
#include <memory>
#include <string>
#include <vector>

namespace platform::display {
class GLProgram;
class GLShader;
}  // namespace platform::display

namespace velmora {

class Shader {
public:
    struct Source {
        std::string src;
        bool fragment = false;
    };

    // The shader types compile takes (GL's own values).
    static constexpr int FRAGMENT_SHADER = 0x8B30;
    static constexpr int VERTEX_SHADER = 0x8B31;

    explicit Shader(const std::vector<Source>& sources);

    // Creates, sources and compiles one shader of the type. Null when it does
    // not compile (the GL's log and "From source:" with the text are traced),
    // when the type is neither of the two (traced) or without a GL context.
    // The shader object is deleted with the handle.
    static std::unique_ptr<platform::display::GLShader> compile(const std::string& source, int type);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Null without a GL context.
    std::unique_ptr<platform::display::GLProgram> program;

    bool linked() const;
    int attribute(const std::string& name) const;
    int uniform(const std::string& name) const;
    void bind() const;
};

}  // namespace velmora
