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
}

namespace velmora {

class Shader {
public:
    struct Source {
        std::string src;
        bool fragment = false;
    };

    explicit Shader(const std::vector<Source>& sources);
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
