// The immediate-mode interface in the window: the behaviours' buttons become Dear ImGui
// buttons, drawn over the scene and the retained interface in the same frame.
#pragma once
#include <functional>
#include <optional>

#include "platform/app/game_art.h"
#include "platform/ui/immediate.h"

namespace hr::present {

class ImGuiBackend : public imgui::Backend {
public:
    // openFrame opens the ImGui frame the buttons go into, if it is not open yet (the
    // presenter's: it knows when this frame's pointer is final). The buttons take the game's
    // colours when it gave some.
    ImGuiBackend(std::function<void()> openFrame, const std::optional<ButtonColors>& colors);
    // One pass: ImGui lays out and paints in the same calls.
    int passesPerFrame() const override { return 1; }
    void beginFrame() override;
    bool button(const char* label, float x, float y, float w, float h) override;

private:
    std::function<void()> openFrame_;
};

} // namespace hr::present
