// Taps and screen markers through the camera: which object a tap meets, at which point, and
// where a world point shows on screen. The expected answers are pinned, so a change of camera
// maths that moves a tap by a hair is caught here before it changes a recorded session.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/app/engine.h"
#include "platform/core/world.h"
#include "platform/device/screen.h"
#include "platform/graphics/camera.h"
#include "platform/physics/raycast.h"
#include "platform/physics/rigidbody.h"

using namespace hr;

namespace {

// A small furnished room seen the way the battle camera sees its room: from above the door,
// turned down and a little aside.
struct CameraRoom {
    // Owns the world and so every object in the room; the camera pointer below is good only while
    // this lives.
    Engine engine;
    // Not owned. It stays valid after the camera's object is handed to the world, because moving a
    // unique_ptr does not move the object it points to. The tests change the field of view through
    // it.
    Camera* camera = nullptr;

    // Places the room first and the camera last, then runs one frame before a test casts its first
    // ray. The pinned table depends on every position, size and angle here, so changing one means
    // renewing the table.
    CameraRoom()
    {
        World& w = engine.world();
        // Positions are centres and sizes are full extents: this slab is 0.2 thick around y =
        // -0.1, so its top is at y = 0. In the same way the walls' inner faces lie at x = -5.9, x
        // = 5.9 and z = 5.9, and the ceiling's underside at y = 5.9, which are the coordinates
        // seen in the table.
        box("floor", {0, -0.1f, 0}, {20, 0.2f, 20});
        box("backWall", {0, 3, 6}, {20, 6, 0.2f});
        box("sideWall", {-6, 3, 0}, {0.2f, 6, 20});
        box("rightWall", {6, 3, 0}, {0.2f, 6, 20});
        box("ceiling", {0, 6, 0}, {20, 0.2f, 20});
        box("crate", {0.6f, 0.5f, -2.4f}, {1, 1, 1});
        box("shelf", {-3.5f, 1.5f, 3}, {1.2f, 3, 0.6f});
        auto ball = std::make_unique<GameObject>("ball");
        ball->setLocalPosition({-2.25f, 0.5f, -3.0f});
        // The radius can be checked against the table: the first ball hit, (-1.94707, 0.35245,
        // -3.49645), is 0.6 from the centre (-2.25, 0.5, -3).
        ball->add<SphereCollider>().radius = 0.6f;
        w.spawn(std::move(ball));

        auto cam = std::make_unique<GameObject>("Main Camera");
        cam->tag = "MainCamera";
        cam->setLocalPosition({0, 2.6f, -9.3f});
        // Turned 12 degrees down and 5 aside. A tap in the middle column therefore drifts in x by
        // tan 5° = 0.0875 per unit of z: over the 15.2 units to the back wall that is 1.3298, as
        // pinned.
        cam->setEulerAngles({12, 5, 0});
        camera = &cam->add<Camera>();
        w.spawn(std::move(cam));
        engine.frames(1);
    }

    // Gives the object a collider and nothing to draw, which is enough for rays to meet it. The
    // name is what the table identifies it by, so names have to differ.
    void box(const char* name, glm::vec3 at, glm::vec3 size)
    {
        auto o = std::make_unique<GameObject>(name);
        o->setLocalPosition(at);
        o->add<BoxCollider>().size = size;
        engine.world().spawn(std::move(o));
    }
};

struct Shape {
    int w, h;
    // In degrees; 0 sets no minimum. With 0 the middle column meets the same points in all three
    // such shapes, as only the width of the view follows the screen. The 70 on the narrow screen
    // widens the view vertically too, so its middle column has answers of its own.
    float minHorizontalFov;
};
const Shape shapes[] = {{1280, 720, 0}, {720, 1280, 0}, {720, 1280, 70}, {2400, 1080, 0}};
// Fractions of the screen's width and height, so one grid serves every shape.
const float columns[] = {0.03f, 0.3f, 0.5f, 0.72f, 0.97f};
// Counted from the bottom edge: the row at 0.08 meets the floor and the one at 0.9 mostly the
// ceiling.
const float rows[] = {0.08f, 0.35f, 0.6f, 0.9f};

// What a tap at each grid point met, shape by shape, column by column within each row.
struct Expected {
    const char* object;
    glm::vec3 point;
};
// One entry for each tap in the order the loops visit them: 4 shapes × 4 rows × 5 columns = 80.
// Adding or reordering a shape, row or column shifts the entries after it. A -0.00000f is a tiny
// negative number as printed, and compares as zero.
const Expected expected[] = {
    // 1280x720
    {"floor", {-3.37126f, 0.00000f, -5.64909f}},
    {"floor", {-1.26719f, 0.00000f, -5.83317f}},
    {"floor", {0.29138f, -0.00000f, -5.96953f}},
    {"floor", {2.00581f, 0.00000f, -6.11952f}},
    {"floor", {3.95402f, 0.00000f, -6.28997f}},
    {"sideWall", {-5.90000f, 0.06738f, -2.43611f}},
    {"ball", {-1.94707f, 0.35245f, -3.49645f}},
    {"crate", {0.56015f, 0.02596f, -2.89749f}},
    {"floor", {3.66581f, 0.00000f, -3.10414f}},
    {"rightWall", {5.90000f, 0.46605f, -4.46771f}},
    {"sideWall", {-5.90000f, 1.95879f, -1.99131f}},
    {"shelf", {-3.73248f, 1.49803f, 2.70000f}},
    {"backWall", {1.32983f, 1.15414f, 5.90000f}},
    {"rightWall", {5.90000f, 1.55709f, 1.23155f}},
    {"rightWall", {5.90000f, 2.06562f, -4.15537f}},
    {"sideWall", {-5.90000f, 4.25859f, -1.45047f}},
    {"ceiling", {-4.26753f, 5.90000f, 5.66412f}},
    {"ceiling", {1.26683f, 5.90000f, 5.17993f}},
    {"rightWall", {5.90000f, 5.24731f, 1.88877f}},
    {"rightWall", {5.90000f, 3.96416f, -3.78465f}},
    // 720x1280
    {"floor", {-0.86750f, 0.00000f, -5.86814f}},
    {"floor", {-0.20176f, 0.00000f, -5.92638f}},
    {"floor", {0.29138f, -0.00000f, -5.96953f}},
    {"floor", {0.83383f, 0.00000f, -6.01699f}},
    {"floor", {1.45026f, 0.00000f, -6.07092f}},
    {"floor", {-1.52969f, 0.00000f, -2.64960f}},
    {"floor", {-0.32590f, 0.00000f, -2.75491f}},
    {"crate", {0.56015f, 0.02596f, -2.89749f}},
    {"floor", {1.54666f, 0.00000f, -2.91874f}},
    {"floor", {2.66128f, 0.00000f, -3.01626f}},
    {"backWall", {-3.21468f, 1.19167f, 5.90000f}},
    {"backWall", {-0.63328f, 1.17035f, 5.90000f}},
    {"backWall", {1.32983f, 1.15414f, 5.90000f}},
    {"backWall", {3.54133f, 1.13587f, 5.90000f}},
    {"rightWall", {5.90000f, 1.16869f, 5.34594f}},
    {"ceiling", {-2.84827f, 5.90000f, 5.53995f}},
    {"ceiling", {-0.48428f, 5.90000f, 5.33313f}},
    {"ceiling", {1.26683f, 5.90000f, 5.17993f}},
    {"ceiling", {3.19305f, 5.90000f, 5.01141f}},
    {"ceiling", {5.38193f, 5.90000f, 4.81991f}},
    // 720x1280, at least 70 degrees across
    {"floor", {-1.24514f, 0.00000f, -7.57777f}},
    {"floor", {-0.44938f, 0.00000f, -7.64739f}},
    {"floor", {0.14007f, 0.00000f, -7.69896f}},
    {"floor", {0.78847f, 0.00000f, -7.75568f}},
    {"floor", {1.52529f, 0.00000f, -7.82015f}},
    {"floor", {-2.61820f, 0.00000f, -4.97067f}},
    {"floor", {-0.90961f, -0.00000f, -5.12015f}},
    {"floor", {0.35600f, 0.00000f, -5.23088f}},
    {"floor", {1.74818f, 0.00000f, -5.35268f}},
    {"floor", {3.33020f, 0.00000f, -5.49109f}},
    {"sideWall", {-5.90000f, 2.97125f, 1.99438f}},
    {"backWall", {-2.73864f, 3.11531f, 5.90000f}},
    {"backWall", {1.32983f, 3.12757f, 5.90000f}},
    {"rightWall", {5.90000f, 3.12965f, 5.56058f}},
    {"rightWall", {5.90000f, 2.88185f, -1.63367f}},
    {"ceiling", {-2.37921f, 5.90000f, -3.96759f}},
    {"ceiling", {-0.75685f, 5.90000f, -4.10953f}},
    {"ceiling", {0.44491f, 5.90000f, -4.21467f}},
    {"ceiling", {1.76684f, 5.90000f, -4.33032f}},
    {"ceiling", {3.26903f, 5.90000f, -4.46175f}},
    // 2400x1080
    {"floor", {-4.28692f, 0.00000f, -5.56898f}},
    {"floor", {-1.65684f, 0.00000f, -5.79908f}},
    {"floor", {0.29138f, -0.00000f, -5.96953f}},
    {"floor", {2.43441f, 0.00000f, -6.15702f}},
    {"floor", {4.86968f, 0.00000f, -6.37008f}},
    {"sideWall", {-5.90000f, 0.61106f, -3.79879f}},
    {"ball", {-2.52130f, 0.38306f, -3.52293f}},
    {"crate", {0.56015f, 0.02596f, -2.89749f}},
    {"floor", {4.44081f, 0.00000f, -3.17195f}},
    {"rightWall", {5.90000f, 0.86554f, -5.46897f}},
    {"sideWall", {-5.90000f, 2.09708f, -3.45632f}},
    {"sideWall", {-5.90000f, 1.27825f, 5.21772f}},
    {"backWall", {1.32983f, 1.15414f, 5.90000f}},
    {"rightWall", {5.90000f, 1.73763f, -0.68096f}},
    {"rightWall", {5.90000f, 2.16525f, -5.21080f}},
    {"sideWall", {-5.90000f, 3.89884f, -3.04108f}},
    {"ceiling", {-5.65112f, 5.90000f, 5.78517f}},
    {"ceiling", {1.26683f, 5.90000f, 5.17993f}},
    {"rightWall", {5.90000f, 4.79342f, -0.11812f}},
    {"rightWall", {5.90000f, 3.71105f, -4.90375f}},
};

// Formats a hit as a line of the table above, ready to paste in. Five decimals round by at most
// 0.000005, far inside the 1e-4 the test allows. A very long name would be cut short by the
// buffer's size, not written past it.
std::string describe(const RaycastHit& hit)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "{\"%s\", {%.5ff, %.5ff, %.5ff}},", hit.object->name.c_str(), hit.point.x,
                  hit.point.y, hit.point.z);
    return buf;
}

} // namespace

TEST(CameraRays, EveryGridTapMeetsThePinnedObjectAtThePinnedPoint)
{
    CameraRoom room;
    int i = 0;
    std::string seen;
    for (const Shape& s : shapes) {
        // The size is shared by the whole program and decides how a tap becomes a ray, so it is
        // set before any ray of this shape is cast.
        screen::setSize(s.w, s.h);
        room.camera->minHorizontalFov = s.minHorizontalFov;
        for (float row : rows)
            for (float column : columns) {
                const glm::vec2 tap{column * float(s.w), row * float(s.h)};
                SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " at " + std::to_string(tap.x) + "," +
                             std::to_string(tap.y));
                RaycastHit hit;
                const bool met = physics::raycast(room.camera->screenPointToRay(tap), hit);
                EXPECT_TRUE(met) << "the room is closed: every tap meets something";
                if (!met)
                    continue;
                seen += describe(hit) + "\n";
                // Keeps a grid larger than the table from reading past its end. The failure does
                // not stop the test, so the new taps are still gathered for printing.
                if (i >= int(std::size(expected))) {
                    ADD_FAILURE() << "no pinned answer";
                    ++i;
                    continue;
                }
                EXPECT_EQ(hit.object->name, expected[i].object);
                EXPECT_NEAR(hit.point.x, expected[i].point.x, 1e-4f);
                EXPECT_NEAR(hit.point.y, expected[i].point.y, 1e-4f);
                EXPECT_NEAR(hit.point.z, expected[i].point.z, 1e-4f);
                ++i;
            }
    }
    // Prints every hit, not just the wrong ones, so that the whole table can be replaced after an
    // intended change.
    if (HasFailure())
        std::printf("%s", seen.c_str());
}

// Needs no pinned numbers: it checks that the two directions of the camera's maths undo each
// other. A mistake made alike in both would cancel out here, and is left to the table to catch.
TEST(CameraRays, AWorldPointComesBackToTheTapThatFoundIt)
{
    CameraRoom room;
    for (const Shape& s : shapes) {
        screen::setSize(s.w, s.h);
        room.camera->minHorizontalFov = s.minHorizontalFov;
        for (float row : rows)
            for (float column : columns) {
                const glm::vec2 tap{column * float(s.w), row * float(s.h)};
                RaycastHit hit;
                ASSERT_TRUE(physics::raycast(room.camera->screenPointToRay(tap), hit));
                const glm::vec3 back = room.camera->worldToScreenPoint(hit.point);
                EXPECT_NEAR(back.x, tap.x, 0.01f) << s.w << "x" << s.h;
                EXPECT_NEAR(back.y, tap.y, 0.01f) << s.w << "x" << s.h;
                // Depth is measured along the camera's forward direction, not along the ray. For
                // the back wall point (1.32983, 1.15414, 5.9) it is about 15.23, while the
                // straight distance is about 15.33.
                EXPECT_NEAR(back.z, glm::dot(hit.point - room.camera->gameObject().position(),
                                             room.camera->gameObject().forward()),
                            1e-4f)
                    << "depth is the distance along the view";
            }
    }
    // Behind the camera: a negative depth, which markers take as "not on screen".
    EXPECT_LT(room.camera->worldToScreenPoint({0, 2.6f, -20}).z, 0);
}
