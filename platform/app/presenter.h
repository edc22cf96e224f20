// Draws the live scene in the window, as the engine's draw phase: the 3D scene from the main
// camera with one sun, the retained interface of every canvas, the ad and dialog cards, then
// the immediate-mode interface on top. The picture is left in the back buffer for the window
// run to read (screenshots) and show (swap).
#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/app/game_art.h"
#include "platform/app/overlay.h"
#include "platform/core/system.h"
#include "platform/graphics/font.h"
#include "platform/graphics/gl/renderer.h"
#include "platform/graphics/icon_maker.h"
#include "platform/graphics/interface_collector.h"
#include "platform/graphics/scene_collector.h"
#include "platform/ui/imgui/imgui_layer.h"

namespace hr {

class World;

namespace present {

class Presenter : public EngineSystem {
public:
    // The renderer needs the window's context to be current; imgui may be null.
    Presenter(World& world, gfx::Renderer& renderer, gfx::ImGuiLayer* imgui, const GameArt& art);
    ~Presenter() override;

    void draw() override;

    Overlay& overlay() { return overlay_; }
    gfx::SpriteAtlas& atlas() { return atlas_; }
    const gfx::FrameStats& stats() const { return stats_; }
    long long framesDrawn() const { return frames_; }
    // Opens the ImGui frame the immediate-mode pass draws into, if it is not open yet.
    void beginImmediate();

private:
    World& world_;
    gfx::Renderer& renderer_;
    gfx::ImGuiLayer* imgui_;
    gfx::SpriteAtlas atlas_{2048};
    std::unique_ptr<gfx::Font> font_;
    SceneCollector scene_;
    InterfaceCollector interface_;
    IconMaker icons_;
    Overlay overlay_;
    gfx::DrawList list_;
    gfx::Canvas canvas_;
    gfx::Canvas cards_;
    gfx::FrameStats stats_;
    std::map<std::string, gfx::TextureId> paintedCards_; // cards of words, by text and look
    long long frames_ = 0;
    bool immediateOpen_ = false;
};

} // namespace present
} // namespace hr
