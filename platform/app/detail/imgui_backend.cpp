#include "platform/app/detail/imgui_backend.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/graphics/gl/imgui_layer.h"

namespace hr::present {

ImGuiBackend::ImGuiBackend(std::function<void()> openFrame) : openFrame_(std::move(openFrame))
{
    // The game's soft purple instead of ImGui's default blue.
    if (!gfx::imAvailable())
        return;
    gfx::setImButtonStyle({{0.49f, 0.42f, 0.94f, 0.92f}, {0.58f, 0.52f, 0.98f, 1.0f}, {0.38f, 0.31f, 0.82f, 1.0f},
                           {1, 1, 1, 1}, 8});
}

void ImGuiBackend::beginFrame()
{
    if (openFrame_)
        openFrame_();
}

bool ImGuiBackend::button(const char* label, float x, float y, float w, float h)
{
    if (!gfx::imAvailable())
        return false;
    // Two buttons with one label at different places stay two buttons.
    const std::string id = std::string(label) + "##" + std::to_string(int(x)) + "," + std::to_string(int(y));
    gfx::ImTextScope text({std::clamp(h * 0.55f, 10.0f, 80.0f), hexColor(0xffffff)});
    return gfx::imButton(id.c_str(), x, y, w, h);
}

} // namespace hr::present
