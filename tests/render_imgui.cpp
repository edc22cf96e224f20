// The immediate-mode interface headless: no window, no GL, real buttons.
#include "platform/render/imgui_layer.h"

#include <gtest/gtest.h>
#include <imgui.h>

using namespace hr::gfx;

namespace {

// Runs one frame with the pointer at (x, y) and returns whether the button reported a click.
bool frame(ImGuiLayer& ui, float x, float y, bool down)
{
    // Dear ImGui takes in input when a frame begins, so the pointer has to be set before newFrame
    // for this frame's button to react to it.
    ui.setPointer(x, y, down);
    ui.newFrame();
    bool clicked = imButton("Buy", 100, 50, 200, 80);
    ui.render();
    return clicked;
}

} // namespace

TEST(RenderImGui, HeadlessButtonsClickOncePerPressAndRelease)
{
    ImGuiLayer ui;
    ASSERT_TRUE(ui.initHeadless(640, 480));
    EXPECT_TRUE(ui.headless());
    // The button covers x 100 to 300 and y 50 to 130, so (295, 125) is just inside and (150, 40)
    // is 10 above its top edge.
    struct Case {
        const char* what;
        float pressX, pressY, releaseX, releaseY;
        bool clicked;
    } cases[] = {
        {"inside", 150, 60, 150, 60, true},
        {"near the bottom-right corner (top-left origin)", 295, 125, 295, 125, true},
        {"above the button", 150, 40, 150, 40, false},
        {"pressed inside, released outside", 150, 60, 400, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one ui, so each starts with a frame that has the pointer outside and
        // released, clearing hover left by the previous case.
        frame(ui, -1, -1, false);
        EXPECT_FALSE(frame(ui, c.pressX, c.pressY, true));
        EXPECT_EQ(frame(ui, c.releaseX, c.releaseY, false), c.clicked);
        EXPECT_FALSE(frame(ui, c.releaseX, c.releaseY, false)) << "reported once";
    }
}

TEST(RenderImGui, TextStyleSetsPixelSizeAndColour)
{
    ImGuiLayer ui;
    ASSERT_TRUE(ui.initHeadless(640, 480));
    ui.newFrame();
    float small, large;
    {
        ImTextScope s({18, Color::hex(0xff0000)});
        // One line of text is as tall as the current font size, so measure while the scope is
        // alive.
        small = ImGui::CalcTextSize("500").y;
        EXPECT_EQ(ImGui::GetStyleColorVec4(ImGuiCol_Text).x, 1.0f);
        EXPECT_EQ(ImGui::GetStyleColorVec4(ImGuiCol_Text).y, 0.0f);
    }
    {
        ImTextScope s({54, Color::hex(0xffffff)});
        large = ImGui::CalcTextSize("500").y;
    }
    imText("Tap the floor", 10, 10, {30, Color::hex(0x00ff00)});
    ui.render();
    EXPECT_NEAR(small, 18, 1.0);
    EXPECT_NEAR(large, 54, 1.0);
    ASSERT_TRUE(ImGui::GetDrawData());
    // CalcTextSize only measures, so these vertices come from imText.
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
}
