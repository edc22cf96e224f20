// Dear ImGui for the immediate-mode interface: with a window (SDL2 + OpenGL3 backends) or
// headless (no GL: the font atlas is built and frames run with no backend), so buttons can be
// tested without a display. Positions and sizes are drawable pixels from the top-left.
#pragma once
#include "platform/graphics/font.h"
#include "platform/graphics/srgb.h"

#include <string>
#include <string_view>

union SDL_Event;
struct ImGuiContext;
struct ImFont;

namespace hr::gfx {

class Window;

struct ImTextStyle {
    float size = 20;   // pixels
    Color color = hexColor(0xffffff);
};

class ImGuiLayer {
public:
    ImGuiLayer() = default;
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    bool init(Window& window, const std::string& fontPath = defaultFontPath);
    bool initHeadless(int width, int height, const std::string& fontPath = defaultFontPath);
    void shutdown();
    bool headless() const { return headless_; }

    // Window mode: pass SDL events on; true when ImGui wants the pointer (so the game ignores it).
    bool processEvent(const SDL_Event& event);
    // The pointer for the next frame, in pixels from the top-left. In a window it replaces what
    // the SDL backend reads from the mouse, so the game's own pointer (real, scripted or
    // replayed alike) is what the buttons see.
    void setPointer(float x, float y, bool down);
    void setDisplaySize(int width, int height);

    // Between these two, the helpers below may be used. A full-window transparent overlay is open.
    void newFrame(float deltaSeconds = 1.0f / 60.0f);
    void render();

    ImGuiContext* context() const { return context_; }
    // The baked font closest above a pixel size (fonts are baked at a few sizes and scaled down).
    ImFont* fontFor(float pixels) const;

private:
    bool setup(const std::string& fontPath);

    ImGuiContext* context_ = nullptr;
    bool headless_ = false;
    bool backends_ = false;
    bool inFrame_ = false;
    bool pointerGiven_ = false;
    float pointerX_ = 0, pointerY_ = 0;
    bool pointerDown_ = false;
    Window* window_ = nullptr;
    ImFont* fonts_[6] = {};
};

// Dear ImGui has a context to draw into: a layer is set up.
bool imAvailable();
// How the buttons look: their colour at rest, under the pointer and pressed, their text's
// colour and their corners' radius in pixels.
struct ImButtonStyle {
    Color normal, hovered, pressed, text;
    float rounding = 0;
};
void setImButtonStyle(const ImButtonStyle& style);
// A button covering the pixel rectangle (x, y from the top-left); true in the frame it is clicked.
bool imButton(const char* label, float x, float y, float w, float h);
// Text with its top-left at (x, y) pixels.
void imText(std::string_view text, float x, float y, const ImTextStyle& style);

// Sets font size and colour for the ImGui items drawn while it lives.
class ImTextScope {
public:
    explicit ImTextScope(const ImTextStyle& style);
    ~ImTextScope();
    ImTextScope(const ImTextScope&) = delete;
    ImTextScope& operator=(const ImTextScope&) = delete;
};

} // namespace hr::gfx
