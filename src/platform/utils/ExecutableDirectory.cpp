/*
 * Finds the running program's folder through Linux's /proc/self/exe link, so the working directory
 * plays no part.
 */
#include "platform/utils/ExecutableDirectory.h"

#include <filesystem>
#include <system_error>

namespace platform::utils {

std::string executableDirectory() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return "";
    auto dir = exe.parent_path().string();
    if (dir.empty()) return "";
    // A program directly in the root folder gives "/", which needs no second slash.
    return dir.back() == '/' ? dir : dir + "/";
}

}  // namespace platform::utils
