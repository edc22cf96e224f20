// The immediate-mode interface in the window: the behaviours' buttons become Dear ImGui
// buttons, drawn over the scene and the retained interface in the same frame.
#pragma once
#include "platform/ui/immediate.h"

namespace hr::present {

class Presenter;

class ImGuiBackend : public imgui::Backend {
public:
    explicit ImGuiBackend(Presenter& presenter);
    // One pass: ImGui lays out and paints in the same calls.
    int passesPerFrame() const override { return 1; }
    void beginFrame() override;
    bool button(const char* label, float x, float y, float w, float h) override;

private:
    Presenter& presenter_;
};

} // namespace hr::present
