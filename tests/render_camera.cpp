// The left-handed camera: +X appears to the right, +Y up, +Z away from the viewer.
#include "platform/render/camera.h"

#include <gtest/gtest.h>

using namespace hr::gfx;

TEST(RenderCamera, WorldAxesLandWhereALeftHandedViewerSeesThem)
{
    glm::vec2 viewport{800, 600};
    Camera cam = Camera::lookAt({0, 0, -10}, {0, 0, 0}, 60, 800.0f / 600.0f);
    auto centre = cam.worldToScreen({0, 0, 0}, viewport);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 400, 1e-3);
    EXPECT_NEAR(centre->y, 300, 1e-3);
    EXPECT_GT(cam.worldToScreen({1, 0, 0}, viewport)->x, 400) << "+X is to the right";
    EXPECT_GT(cam.worldToScreen({0, 1, 0}, viewport)->y, 300) << "+Y is up (screen origin bottom-left)";
    EXPECT_FALSE(cam.worldToScreen({0, 0, -20}, viewport)) << "behind the camera";

    // Further along +Z means further away: a point off-axis moves toward the centre.
    float near = cam.worldToScreen({1, 0, 0}, viewport)->x;
    float far = cam.worldToScreen({1, 0, 10}, viewport)->x;
    EXPECT_LT(far, near);
}

TEST(RenderCamera, ScreenRaysGoBackThroughThePixel)
{
    glm::vec2 viewport{640, 960};
    Camera cam = Camera::lookAt({1, 8, -7}, {0, 0, 1}, 50, 640.0f / 960.0f);
    for (glm::vec2 pixel : {glm::vec2(320, 480), glm::vec2(10, 20), glm::vec2(600, 900)}) {
        glm::vec3 origin, dir;
        cam.screenRay(pixel, viewport, origin, dir);
        EXPECT_NEAR(glm::length(dir), 1, 1e-4);
        auto back = cam.worldToScreen(origin + dir * 5.0f, viewport);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->x, pixel.x, 0.05);
        EXPECT_NEAR(back->y, pixel.y, 0.05);
    }
    glm::vec3 origin, dir;
    cam.screenRay(viewport * 0.5f, viewport, origin, dir);
    EXPECT_GT(glm::dot(dir, glm::normalize(glm::vec3(0, 0, 1) - glm::vec3(1, 8, -7))), 0.9999f);
}
