// The left-handed camera: +X appears to the right, +Y up, +Z away from the viewer.
#include "platform/view/camera_view.h"

#include <gtest/gtest.h>

using namespace hr;

TEST(RenderCamera, WorldAxesLandWhereALeftHandedViewerSeesThem)
{
    CameraView cam = CameraView::lookAt({0, 0, -10}, {0, 0, 0}, 60, {800, 600});
    const glm::vec3 centre = cam.worldToScreenPoint({0, 0, 0});
    ASSERT_GT(centre.z, 0);
    EXPECT_NEAR(centre.x, 400, 1e-3);
    EXPECT_NEAR(centre.y, 300, 1e-3);
    EXPECT_GT(cam.worldToScreenPoint({1, 0, 0}).x, 400) << "+X is to the right";
    EXPECT_GT(cam.worldToScreenPoint({0, 1, 0}).y, 300) << "+Y is up (screen origin bottom-left)";
    EXPECT_LT(cam.worldToScreenPoint({0, 0, -20}).z, 0) << "behind the camera";

    // Further along +Z means further away: a point off-axis moves toward the centre.
    float near = cam.worldToScreenPoint({1, 0, 0}).x;
    float far = cam.worldToScreenPoint({1, 0, 10}).x;
    EXPECT_LT(far, near);
}

TEST(RenderCamera, ScreenRaysGoBackThroughThePixel)
{
    CameraView cam = CameraView::lookAt({1, 8, -7}, {0, 0, 1}, 50, {640, 960});
    for (glm::vec2 pixel : {glm::vec2(320, 480), glm::vec2(10, 20), glm::vec2(600, 900)}) {
        const Ray r = cam.screenPointToRay(pixel);
        EXPECT_NEAR(glm::length(r.direction), 1, 1e-4);
        const glm::vec3 back = cam.worldToScreenPoint(r.origin + r.direction * 5.0f);
        ASSERT_GT(back.z, 0);
        EXPECT_NEAR(back.x, pixel.x, 0.05);
        EXPECT_NEAR(back.y, pixel.y, 0.05);
    }
    const Ray r = cam.screenPointToRay(glm::vec2(640, 960) * 0.5f);
    EXPECT_GT(glm::dot(r.direction, glm::normalize(glm::vec3(0, 0, 1) - glm::vec3(1, 8, -7))), 0.9999f);
}

// What the renderer draws with (its matrices) and what taps and markers use (the axes) are the
// same camera: a point lands on the same pixel either way.
TEST(RenderCamera, TheDrawnPixelIsTheMarkedPixel)
{
    const CameraView cams[] = {CameraView::lookAt({1, 8, -7}, {0, 0, 1}, 50, {640, 960}),
                               CameraView::lookAt({0, 10, 0}, {0, 0, 0}, 40, {160, 120}, 0.1f, 50, {0, 0, 1})};
    for (const CameraView& cam : cams)
        for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(2, 1, -3), glm::vec3(-1.5f, 0.5f, 2)}) {
            const glm::vec4 clip = cam.viewProjection() * glm::vec4(p, 1);
            ASSERT_GT(clip.w, 0);
            const glm::vec2 drawn = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * cam.screenSize;
            const glm::vec3 marked = cam.worldToScreenPoint(p);
            EXPECT_NEAR(drawn.x, marked.x, 0.01f);
            EXPECT_NEAR(drawn.y, marked.y, 0.01f);
        }
}
