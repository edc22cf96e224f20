// The main camera is the enabled one: a scene may keep a spare camera tagged "MainCamera"
// switched off (or on a hidden object) without it taking over the view, the rays and the taps.
#include <gtest/gtest.h>

#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/graphics/camera.h"

using namespace hr;

TEST(MainCamera, IsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera)
{
    Engine engine;
    content::buildSceneFromText(engine.world(), R"({"objects": [
      {"name": "spare", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false, "fieldOfView": 10}]},
      {"name": "stored", "tag": "MainCamera", "active": false, "components": [{"type": "Camera", "fieldOfView": 20}]},
      {"name": "rig", "tag": "MainCamera", "components": [
        {"type": "Camera", "enabled": false, "fieldOfView": 30}, {"type": "Camera", "fieldOfView": 40}]},
      {"name": "other", "components": [{"type": "Camera", "fieldOfView": 50}]}
    ]})", "scenes/cameras.json");
    World& w = engine.world();
    const auto fov = [] { Handle<Camera> c = Camera::main(); return c ? c->fieldOfView : -1.0f; };

    EXPECT_EQ(fov(), 40) << "the disabled spare and the rig's disabled first camera are passed over";
    w.findPath("rig")->getAll<Camera>()[1]->enabled = false;
    EXPECT_EQ(fov(), -1) << "no enabled camera tagged MainCamera: none, not the untagged one";
    w.findPath("stored")->setActive(true);
    EXPECT_EQ(fov(), 20);
    w.findPath("spare")->get<Camera>()->enabled = true;
    EXPECT_EQ(fov(), 10) << "the oldest object first";
}
