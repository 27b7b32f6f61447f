#pragma once
// What the application asks of its window and of the window's rendering
// context. A start-up configuration object overrides them by name.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

struct ContextAttributes {
    int antialiasing = 0;
    std::uint32_t background = 0;  // 0xRRGGBB
    int colorDepth = 32;
    bool depth = true;
    bool hardware = true;
    bool stencil = true;
    std::optional<std::string> type;  // null: the platform chooses
    bool vsync = true;

    // Replaces the attribute of that name; false when there is none (or the
    // value has the wrong kind, which is traced).
    bool set(const std::string& name, const nlohmann::json& value);
    bool has(const std::string& name) const;
};

struct WindowAttributes {
    bool allowHighDPI = false;
    bool alwaysOnTop = false;
    bool borderless = false;
    std::optional<std::string> element;
    double frameRate = 60;
    bool fullscreen = false;
    int height = 0;
    bool hidden = false;
    bool maximized = false;
    bool minimized = false;
    nlohmann::json parameters = nlohmann::json::object();
    bool resizable = true;
    std::string title;
    int width = 0;
    std::optional<int> x;  // null: the platform places the window
    std::optional<int> y;
    ContextAttributes context;

    bool set(const std::string& name, const nlohmann::json& value);
    bool has(const std::string& name) const;

    // For every field of `config`: the window attribute of that name when
    // there is one, otherwise the context attribute of that name.
    void applyOverrides(const nlohmann::json& config);
};

}  // namespace platform
