/*
 * Fills the window and context attributes from JSON values by name. applyOverrides() walks a
 * config object, uses has() to find which of the two structures owns a name, and passes the value
 * to that structure's set(). The helpers check the value's kind before writing, so a refused value
 * is traced and leaves its field as it was. Names that neither structure knows are skipped without
 * a trace.
 */
#include "platform/WindowAttributes.h"

#include <array>

#include "platform/Trace.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// Returns false so that a setter can trace and report failure in one return statement.
bool refuse(const std::string& name, const Json& value) {
    trace("window attribute \"" + name + "\" refused: the value " + value.dump() + " has the wrong kind");
    return false;
}

bool setBool(bool& field, const std::string& name, const Json& v) {
    if (v.is_boolean()) field = v.get<bool>();
    else if (v.is_number()) field = v.get<double>() != 0;
    else return refuse(name, v);
    return true;
}

bool setInt(int& field, const std::string& name, const Json& v) {
    if (!v.is_number()) return refuse(name, v);
    // The fraction is cut off, not rounded: 800.9 gives 800.
    field = static_cast<int>(v.get<double>());
    return true;
}

bool setOptInt(std::optional<int>& field, const std::string& name, const Json& v) {
    // Null is a value of its own here: it empties the field and counts as success, whereas
    // setInt() refuses it.
    if (v.is_null()) field.reset();
    else if (v.is_number()) field = static_cast<int>(v.get<double>());
    else return refuse(name, v);
    return true;
}

bool setOptString(std::optional<std::string>& field, const std::string& name, const Json& v) {
    if (v.is_null()) field.reset();
    else if (v.is_string()) field = v.get<std::string>();
    else return refuse(name, v);
    return true;
}

constexpr std::array kContextNames = {"antialiasing", "background", "colorDepth", "depth", "hardware", "stencil", "type", "vsync"};
// Must name the same attributes as the chain in WindowAttributes::set(). applyOverrides() asks
// has() first, so a name handled there but absent here would never be applied from a config.
constexpr std::array kWindowNames = {"allowHighDPI", "alwaysOnTop", "borderless", "element", "frameRate",
                                     "fullscreen",   "height",      "hidden",     "maximized", "minimized",
                                     "parameters",   "resizable",   "title",      "width",   "x",
                                     "y",            "context"};

// The length is a template parameter, so one function searches both lists, which differ in size.
template <std::size_t N>
bool listed(const std::array<const char*, N>& names, const std::string& name) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

}  // namespace

bool ContextAttributes::has(const std::string& name) const { return listed(kContextNames, name); }

bool ContextAttributes::set(const std::string& name, const Json& v) {
    if (name == "antialiasing") return setInt(antialiasing, name, v);
    if (name == "background") {
        if (!v.is_number()) return refuse(name, v);
        // Keeps the low 24 bits: 0xFF112233 is stored as 0x112233, without its top byte.
        background = static_cast<std::uint32_t>(v.get<double>()) & 0xFFFFFF;
        return true;
    }
    if (name == "colorDepth") return setInt(colorDepth, name, v);
    if (name == "depth") return setBool(depth, name, v);
    if (name == "hardware") return setBool(hardware, name, v);
    if (name == "stencil") return setBool(stencil, name, v);
    if (name == "type") return setOptString(type, name, v);
    if (name == "vsync") return setBool(vsync, name, v);
    // An unknown name gives false without a trace line; a known name with a value of the wrong
    // kind gives false and a line from refuse().
    return false;
}

bool WindowAttributes::has(const std::string& name) const { return listed(kWindowNames, name); }

bool WindowAttributes::set(const std::string& name, const Json& v) {
    if (name == "allowHighDPI") return setBool(allowHighDPI, name, v);
    if (name == "alwaysOnTop") return setBool(alwaysOnTop, name, v);
    if (name == "borderless") return setBool(borderless, name, v);
    if (name == "element") return setOptString(element, name, v);
    if (name == "frameRate") {
        // The kind is tested first, since get<double>() throws on a string or an object.
        if (!v.is_number() || v.get<double>() <= 0) return refuse(name, v);
        frameRate = v.get<double>();
        return true;
    }
    if (name == "fullscreen") return setBool(fullscreen, name, v);
    if (name == "height") return setInt(height, name, v);
    if (name == "hidden") return setBool(hidden, name, v);
    if (name == "maximized") return setBool(maximized, name, v);
    if (name == "minimized") return setBool(minimized, name, v);
    if (name == "parameters") {
        // Stored as it is, whatever its JSON kind, null included.
        parameters = v;
        return true;
    }
    if (name == "resizable") return setBool(resizable, name, v);
    if (name == "title") {
        if (!v.is_string()) return refuse(name, v);
        title = v.get<std::string>();
        return true;
    }
    if (name == "width") return setInt(width, name, v);
    if (name == "x") return setOptInt(x, name, v);
    if (name == "y") return setOptInt(y, name, v);
    if (name == "context") {
        if (!v.is_object()) return refuse(name, v);
        // Members are applied one by one and their results are not passed on: with {"vsync": true,
        // "depth": "x"}, vsync is set, depth is traced as refused, and the call still returns
        // true.
        for (const auto& [k, val] : v.items()) context.set(k, val);
        return true;
    }
    return false;
}

void WindowAttributes::applyOverrides(const Json& config) {
    if (!config.is_object()) return;
    for (const auto& [name, value] : config.items()) {
        if (has(name))
            set(name, value);
        else if (context.has(name))
            context.set(name, value);
    }
}

}  // namespace platform
