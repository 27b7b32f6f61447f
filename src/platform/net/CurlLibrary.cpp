/*
 * Opens libcurl at run time and fills a table of function pointers, so callers reach the library
 * through CurlLibrary instead of linking to it. The first call of get() or loadError() does the
 * loading, and both read the same stored result. It does not run curl_global_init; the table's
 * user must do that before starting transfers.
 */
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include <memory>

namespace platform::net {

namespace {

// The library's run-time name (its ABI has kept this name since 2006).
constexpr const char* LIBRARY = "libcurl.so.4";

struct Loaded {
    std::unique_ptr<CurlLibrary> library;
    std::string error;
};

template <class Fn>
bool bind(void* handle, Fn& slot, const char* name, std::string& error) {
    slot = reinterpret_cast<Fn>(dlsym(handle, name));
    // Keeps the first missing name only; later failures leave the message as it is.
    if (!slot && error.empty()) error = std::string(LIBRARY) + " has no function " + name;
    return slot != nullptr;
}

Loaded load() {
    Loaded out;
    // Never unloaded: its threads and handles may live until the process
    // ends, and the leak checker names what it leaks by library.
    void* handle = dlopen(LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* why = dlerror();
        out.error = std::string("cannot load ") + LIBRARY + (why ? std::string(": ") + why : std::string());
        return out;
    }
    auto c = std::make_unique<CurlLibrary>();
    std::string& e = out.error;
    // `&=` does not short-circuit, so the remaining functions are still looked up after one is
    // missing.
    bool ok = bind(handle, c->globalInit, "curl_global_init", e);
    ok &= bind(handle, c->globalCleanup, "curl_global_cleanup", e);
    ok &= bind(handle, c->multiInit, "curl_multi_init", e);
    ok &= bind(handle, c->multiCleanup, "curl_multi_cleanup", e);
    ok &= bind(handle, c->multiWakeup, "curl_multi_wakeup", e);
    ok &= bind(handle, c->multiAddHandle, "curl_multi_add_handle", e);
    ok &= bind(handle, c->multiRemoveHandle, "curl_multi_remove_handle", e);
    ok &= bind(handle, c->multiPerform, "curl_multi_perform", e);
    ok &= bind(handle, c->multiInfoRead, "curl_multi_info_read", e);
    ok &= bind(handle, c->multiPoll, "curl_multi_poll", e);
    ok &= bind(handle, c->easyInit, "curl_easy_init", e);
    ok &= bind(handle, c->easyCleanup, "curl_easy_cleanup", e);
    ok &= bind(handle, c->easySetopt, "curl_easy_setopt", e);
    ok &= bind(handle, c->easyGetinfo, "curl_easy_getinfo", e);
    ok &= bind(handle, c->easyStrerror, "curl_easy_strerror", e);
    ok &= bind(handle, c->slistAppend, "curl_slist_append", e);
    ok &= bind(handle, c->slistFreeAll, "curl_slist_free_all", e);
    // Handed out only when complete, so a non-null get() means that every pointer in the table is
    // set.
    if (ok) out.library = std::move(c);
    return out;
}

const Loaded& loaded() {
    // The language runs this initialisation once, even when threads arrive together. A failure is
    // kept too: later calls do not try again.
    static const Loaded once = load();
    return once;
}

}  // namespace

const CurlLibrary* CurlLibrary::get() { return loaded().library.get(); }

const std::string& CurlLibrary::loadError() { return loaded().error; }

}  // namespace platform::net
