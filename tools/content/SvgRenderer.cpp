/*
 * Runs the external program rsvg-convert for one SVG and waits until it ends, so the PNG is
 * complete when the call returns. A failed start, a lost child, a death by signal and a nonzero
 * exit status all become exceptions that begin with the SVG's path.
 */
#include "content/SvgRenderer.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace tools {

void SvgRenderer::render(const std::string& svgPath, const std::string& pngPath) {
    std::vector<std::string> args = {"rsvg-convert", "--format", "png", "--output", pngPath, svgPath};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must stay unchanged until the spawn is
    // done.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "rsvg-convert", nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so the message uses rc and not errno.
    if (rc != 0)
        throw std::runtime_error(svgPath + ": cannot run rsvg-convert (" + std::strerror(rc) +
                                 "); install Debian's librsvg2-bin");
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error(svgPath + ": lost rsvg-convert");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(svgPath + ": rsvg-convert failed to render it");
}

} // namespace tools
