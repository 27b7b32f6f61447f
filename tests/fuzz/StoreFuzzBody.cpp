/*
 * Parses a store, decodes each field and sends every value that loads through a second save and
 * load. The two saved JSON forms are compared, not the decoded values themselves.
 */
#include "fuzz/StoreFuzzBody.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/net/SharedObject.h"
#include "utils/TextError.h"
#include "utils/ValueJson.h"

namespace storefuzz {

using platform::net::SharedObject;
using velmora::TextError;
using velmora::Value;
using velmora::ValueJson;

namespace {

// Prints at most 2000 characters of each side, then aborts, which libFuzzer reports as a crash and
// keeps the input.
[[noreturn]] void fault(const char* what, const SharedObject::Json& a, const SharedObject::Json& b) {
    std::fprintf(stderr, "%s:\n%s\n%s\n", what, a.dump().substr(0, 2000).c_str(), b.dump().substr(0, 2000).c_str());
    std::abort();
}

}  // namespace

void exerciseStoreReader(const std::uint8_t* data, std::size_t size) {
    SharedObject::Json store;
    try {
        store = SharedObject::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
        return;  // unreadable: set aside by the store
    }
    for (auto it = store.begin(); it != store.end(); ++it) {
        Value value;
        try {
            value = ValueJson::decode(it.value(), "fuzz");
        } catch (const TextError&) {
            continue;  // a damaged field: left out when loading
        }
        // Whatever loads saves again, into a store that reads back.
        SharedObject::Json saved = ValueJson::encode(value, "fuzz");
        // A store with just this field, so its key goes through the text form too. These steps are
        // outside the try blocks: an error from them escapes as a fault.
        SharedObject::Json file = SharedObject::Json::object();
        file[it.key()] = saved;
        SharedObject::Json reread = SharedObject::parse(file.dump());
        // For a stable field, decoding the reread JSON and encoding it again gives exactly what
        // was saved first.
        SharedObject::Json again = ValueJson::encode(ValueJson::decode(reread[it.key()], "fuzz"), "fuzz");
        if (again != saved) fault("a loaded value does not read back as it was saved", saved, again);
    }
}

}  // namespace storefuzz
