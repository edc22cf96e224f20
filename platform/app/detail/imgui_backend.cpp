/*
 * Turns immediate-mode buttons into Dear ImGui ones; beginFrame() runs the callback that opens the
 * frame they are drawn in. Styling and buttons do nothing where ImGui is unavailable.
 */
#include "platform/app/detail/imgui_backend.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/graphics/gl/imgui_layer.h"

namespace hr::present {

ImGuiBackend::ImGuiBackend(std::function<void()> openFrame, const std::optional<ButtonColors>& colors)
    : openFrame_(std::move(openFrame))
{
    if (!colors || !gfx::imAvailable())
        return;
    gfx::setImButtonStyle({colors->normal, colors->hovered, colors->pressed, colors->text, colors->cornerRadius});
}

void ImGuiBackend::beginFrame()
{
    if (openFrame_)
        openFrame_();
}

// ImGui does not draw what follows "##", so the position can join the identity without showing in
// the label.
bool ImGuiBackend::button(const char* label, float x, float y, float w, float h)
{
    if (!gfx::imAvailable())
        return false;
    // Two buttons with one label at different places stay two buttons.
    const std::string id = std::string(label) + "##" + std::to_string(int(x)) + "," + std::to_string(int(y));
    // Text is 55% of the button's height, kept within 10 to 80: a height of 40 gives 22.
    gfx::ImTextScope text({std::clamp(h * 0.55f, 10.0f, 80.0f), hexColor(0xffffff)});
    return gfx::imButton(id.c_str(), x, y, w, h);
}

} // namespace hr::present
