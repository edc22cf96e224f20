// The immediate-mode interface headless: no window, no GL, real buttons.
#include "platform/graphics/gl/imgui_layer.h"
#include "platform/ui/immediate.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

using namespace hr::gfx;
using hr::Color;
using hr::hexColor;

namespace {

// Runs one frame with the pointer at (x, y) and returns whether the button reported a click.
bool frame(ImGuiLayer& ui, float x, float y, bool down)
{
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
        frame(ui, -1, -1, false);
        EXPECT_FALSE(frame(ui, c.pressX, c.pressY, true));
        EXPECT_EQ(frame(ui, c.releaseX, c.releaseY, false), c.clicked);
        EXPECT_FALSE(frame(ui, c.releaseX, c.releaseY, false)) << "reported once";
    }
}

TEST(RenderImGui, TextStyleSetsPixelSizeAndColor)
{
    ImGuiLayer ui;
    ASSERT_TRUE(ui.initHeadless(640, 480));
    ui.newFrame();
    float small, large;
    {
        ImTextScope s({18, hexColor(0xff0000)});
        small = ImGui::CalcTextSize("500").y;
        EXPECT_EQ(ImGui::GetStyleColorVec4(ImGuiCol_Text).x, 1.0f);
        EXPECT_EQ(ImGui::GetStyleColorVec4(ImGuiCol_Text).y, 0.0f);
    }
    {
        ImTextScope s({54, hexColor(0xffffff)});
        large = ImGui::CalcTextSize("500").y;
    }
    imText("Tap the floor", 10, 10, {30, hexColor(0x00ff00)});
    ui.render();
    EXPECT_NEAR(small, 18, 1.0);
    EXPECT_NEAR(large, 54, 1.0);
    ASSERT_TRUE(ImGui::GetDrawData());
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
}

// The headless interface and Dear ImGui agree on every edge of a button: the left and top edges
// press it, the right and bottom edges do not (they belong to whatever lies beyond), so a
// recorded press replays to the same button in both.
TEST(RenderImGui, HeadlessHitTestMatchesImGuiOnEveryEdge)
{
    ImGuiLayer ui;
    ASSERT_TRUE(ui.initHeadless(640, 480));
    const hr::imgui::DrawnButton headless{"PREVIOUS", 10, 15, 135, 37, false};
    const auto imguiClicks = [&](float x, float y) {
        const auto oneFrame = [&](bool down) {
            ui.setPointer(x, y, down);
            ui.newFrame();
            const bool clicked = imButton("PREVIOUS", 10, 15, 135, 37);
            ui.render();
            return clicked;
        };
        ui.setPointer(-100, -100, false);
        ui.newFrame();
        ui.render();
        oneFrame(true);
        return oneFrame(false);
    };
    for (const float x : {9.5f, 10.0f, 77.0f, 144.5f, 144.99f, 145.0f, 145.5f}) {
        for (const float y : {14.5f, 15.0f, 30.0f, 51.5f, 52.0f, 52.5f}) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            const bool inside = x >= 10 && x < 145 && y >= 15 && y < 52;
            EXPECT_EQ(imguiClicks(x, y), inside) << "Dear ImGui";
            EXPECT_EQ(headless.contains(x, y), inside) << "headless";
        }
    }
}
