/*
 * Runs a Dear ImGui context either on a window's SDL and OpenGL backends or headless, and offers
 * free helpers that place buttons and text by drawable pixel. Both init paths share one setup,
 * then each frame goes newFrame, helpers, render, inside one invisible full-size window. The layer
 * with an open frame is kept in a file-level pointer so that text helpers can pick among its baked
 * fonts. Calls on a layer that is not set up return without touching ImGui.
 */
#include "platform/graphics/gl/imgui_layer.h"

#include "platform/core/log.h"
#include "platform/graphics/gl/window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <fstream>

namespace hr::gfx {
namespace {

constexpr float bakedSizes[6] = {14, 20, 28, 40, 56, 80};

// ImGui works in logical units, so at a framebuffer scale of 2, pixel 300 becomes 150. A scale of
// zero counts as 1. Being a pure scale with no offset, it converts sizes as well as positions.
ImVec2 pixelsToImGui(float x, float y)
{
    ImVec2 s = ImGui::GetIO().DisplayFramebufferScale;
    return {x / (s.x > 0 ? s.x : 1), y / (s.y > 0 ? s.y : 1)};
}

ImGuiLayer* current = nullptr; // the layer whose frame is open, for the free helpers

} // namespace

ImGuiLayer::~ImGuiLayer() { shutdown(); }

bool ImGuiLayer::setup(const std::string& fontPath)
{
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini next to the game
    io.LogFilename = nullptr;
    // Checked up front because ImGui may assert when asked to load a missing font file.
    bool haveFile = std::ifstream(fontPath).good();
    for (int i = 0; i < 6; ++i) {
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        fonts_[i] = haveFile ? io.Fonts->AddFontFromFileTTF(fontPath.c_str(), bakedSizes[i], &cfg) : nullptr;
        // Filling each empty slot means fontFor returns a usable font once setup has run.
        if (!fonts_[i])
            fonts_[i] = io.Fonts->AddFontDefault();
    }
    if (!haveFile)
        log::warning("imgui: font not found, using the built-in one: " + fontPath);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Forces the atlas to be built now; headless mode has no renderer backend to do it, and
    // NewFrame needs it built. The atlas keeps ownership of the pixels.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    ImGuiStyle& style = ImGui::GetStyle();
    style.FrameRounding = 12;
    style.WindowRounding = 12;
    style.WindowPadding = {0, 0};
    style.WindowBorderSize = 0;
    return true;
}

bool ImGuiLayer::init(Window& window, const std::string& fontPath)
{
    // Drops any earlier context first, so init can be repeated without leaking one.
    shutdown();
    if (!window.isOpen())
        return false;
    setup(fontPath);
    window_ = &window;
    const char* glsl = window.context().gles ? "#version 300 es" : "#version 330 core";
    if (!ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), window.glContext()) || !ImGui_ImplOpenGL3_Init(glsl)) {
        log::error("imgui: backends failed to start");
        shutdown();
        return false;
    }
    // Set only after both backends have started, since newFrame, render and shutdown use it to
    // decide whether to call them.
    backends_ = true;
    return true;
}

bool ImGuiLayer::initHeadless(int width, int height, const std::string& fontPath)
{
    shutdown();
    setup(fontPath);
    headless_ = true;
    setDisplaySize(width, height);
    // Any non-null id: nothing samples it without a backend.
    ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
    return true;
}

void ImGuiLayer::shutdown()
{
    if (!context_)
        return;
    ImGui::SetCurrentContext(context_);
    if (inFrame_)
        ImGui::EndFrame();
    // The backends go before the context because their shutdown still uses it.
    if (backends_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(context_);
    if (current == this)
        current = nullptr;
    context_ = nullptr;
    backends_ = headless_ = inFrame_ = pointerGiven_ = false;
    window_ = nullptr;
}

bool ImGuiLayer::processEvent(const SDL_Event& event)
{
    if (!backends_)
        return false;
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDL2_ProcessEvent(&event);
    return ImGui::GetIO().WantCaptureMouse;
}

void ImGuiLayer::setPointer(float x, float y, bool down)
{
    pointerGiven_ = true;
    pointerX_ = x;
    pointerY_ = y;
    pointerDown_ = down;
}

void ImGuiLayer::setDisplaySize(int width, int height)
{
    if (!context_)
        return;
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // A scale of 1 makes ImGui units equal pixels in headless mode; with a window, the SDL backend
    // sets both values again each frame.
    ImGui::GetIO().DisplayFramebufferScale = ImVec2(1, 1);
}

void ImGuiLayer::newFrame(float deltaSeconds)
{
    if (!context_)
        return;
    ImGui::SetCurrentContext(context_);
    if (backends_) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
    }
    ImGuiIO& io = ImGui::GetIO();
    // The SDL backend measures its own time step, which a positive deltaSeconds overrides.
    // Headless frames have no other source, so zero or less falls back to 1/60.
    if (!backends_ || deltaSeconds > 0)
        io.DeltaTime = deltaSeconds > 0 ? deltaSeconds : 1.0f / 60.0f;
    // Must come after the SDL backend has written the mouse state and before NewFrame turns it
    // into hovers and clicks. The last pointer given is reused each frame until shutdown.
    if (pointerGiven_) {
        io.MousePos = pixelsToImGui(pointerX_, pointerY_);
        io.MouseDown[0] = pointerDown_;
    }
    ImGui::NewFrame();
    inFrame_ = true;
    current = this;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##overlay", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoScrollWithMouse);
}

void ImGuiLayer::render()
{
    if (!context_ || !inFrame_)
        return;
    ImGui::SetCurrentContext(context_);
    ImGui::End();
    ImGui::Render();
    inFrame_ = false;
    if (current == this)
        current = nullptr;
    if (backends_)
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Picks the smallest baked size that is large enough: 24 uses the 28 font. Anything above 80 gets
// the 80 font, enlarged.
ImFont* ImGuiLayer::fontFor(float pixels) const
{
    for (int i = 0; i < 6; ++i)
        if (bakedSizes[i] >= pixels)
            return fonts_[i];
    return fonts_[5];
}

// Asks ImGui rather than the open-frame pointer, so it also holds between frames.
bool imAvailable() { return ImGui::GetCurrentContext() != nullptr; }

// Changes the context's style in place rather than pushing it, so it lasts until the next call,
// and its text colour applies to later text that sets none.
void setImButtonStyle(const ImButtonStyle& style)
{
    const auto im = [](Color c) { return ImVec4(c.r, c.g, c.b, c.a); };
    ImGuiStyle& s = ImGui::GetStyle();
    s.Colors[ImGuiCol_Button] = im(style.normal);
    s.Colors[ImGuiCol_ButtonHovered] = im(style.hovered);
    s.Colors[ImGuiCol_ButtonActive] = im(style.pressed);
    s.Colors[ImGuiCol_Text] = im(style.text);
    s.FrameRounding = style.rounding;
}

bool imButton(const char* label, float x, float y, float w, float h)
{
    ImGui::SetCursorScreenPos(pixelsToImGui(x, y));
    return ImGui::Button(label, pixelsToImGui(w, h));
}

void imText(std::string_view text, float x, float y, const ImTextStyle& style)
{
    ImTextScope scope(style);
    ImGui::SetCursorScreenPos(pixelsToImGui(x, y));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

ImTextScope::ImTextScope(const ImTextStyle& style)
{
    // With no frame open through a layer, this falls back to ImGui's current font.
    ImFont* font = current ? current->fontFor(style.size) : ImGui::GetFont();
    float scale = ImGui::GetIO().DisplayFramebufferScale.y;
    float wanted = style.size / (scale > 0 ? scale : 1);
    // The size is taken when the font is pushed, so the scale can be put back at once.
    float saved = font->Scale;
    // For size 24 at a framebuffer scale of 2, wanted is 12, and the 28 font is scaled by 12 / 28,
    // about 0.43.
    font->Scale = wanted / font->FontSize;
    ImGui::PushFont(font);
    font->Scale = saved;
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(style.color.r, style.color.g, style.color.b, style.color.a));
}

ImTextScope::~ImTextScope()
{
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

} // namespace hr::gfx
