#pragma once

namespace platform {

// Under the leak checker (sanitizer builds), keeps every shared library that
// is loaded now in memory until the process ends. The GL driver and its
// helpers are unloaded when the window or the context closes, before the leak
// report, and the report could then no longer name them: their own leaks
// could not be suppressed by library name without hiding ours. Does nothing
// in other builds.
void keepLoadedLibrariesForLeakReport();

// Silences the ALSA library's own error lines (printed while the sound
// library probes for a card that is not there), when that library is
// installed; our own line says what matters.
void quietAlsaErrors();

}  // namespace platform
