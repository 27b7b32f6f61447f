#include "platform/SystemLibraries.h"

#include <dlfcn.h>
#include <link.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_LEAK_CHECKED 1
#endif
#endif

namespace platform {

void keepLoadedLibrariesForLeakReport() {
#ifdef VELMORA_LEAK_CHECKED
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // RTLD_NOLOAD finds the library already loaded; RTLD_NODELETE makes
            // every later dlclose leave it mapped. The extra reference is never
            // dropped on purpose.
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

static void quietAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

void quietAlsaErrors() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    // Loaded for good: the sound library loads the same instance later and the
    // handler must stay in place.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NODELETE);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(quietAlsaHandler);
}

}  // namespace platform
