#pragma once
#include <string>

namespace platform::utils {

// The folder of the running executable, with a trailing '/', or "" when the
// system cannot tell.
std::string executableDirectory();

}  // namespace platform::utils
