// A pointer already over a button when a scene arrives (the finger or mouse that pressed "Play"
// stays where it was): the events of the scene's first frame reach behaviours that have started,
// even in a frame too short for a fixed step.
#include <gtest/gtest.h>

#include "platform/app/engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/content.h"
#include "platform/core/json_codecs.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/input/input_system.h"
#include "platform/ui/event_system.h"
#include "tests/support/test_types.h"
#include "widgets/GUISoundManager.h"

using namespace hr;

namespace {

// Needs its start before it can take a press (as a bar button needs its battle manager).
struct NeedsStart : Behaviour {
    bool started = false;
    int pressedBeforeStart = 0;
    int pressed = 0;
    void onStart() override { started = true; }
    void onPointerPressed(const PointerEvent&) override
    {
        ++pressed;
        pressedBeforeStart += !started;
    }
};

const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "button", "components": [
      {"type": "RectTransform", "sizeDelta": [300, 200]}, {"type": "Image"}, {"type": "AudioSource"},
      {"type": "GUISoundManager", "buttonEnter": "sounds/coinDing", "buttonDown": "sounds/knifeHit"},
      {"type": "PointerTrigger",
       "onEntered": [{"target": "Canvas/button", "type": "GUISoundManager", "op": "PlayButtonOver"}],
       "onPressed": [{"target": "Canvas/button", "type": "GUISoundManager", "op": "PlayButtonDown"}]},
      {"type": "NeedsStart"}]}]}
]})";

} // namespace

TEST(FirstFrameEvents, PressAndHoverInTheFirstShortFrameFindTheirBehavioursStarted)
{
    for (const char* event : {"hover", "press"}) {
        SCOPED_TRACE(event);
        log::Capture log;
        log.mute();
        Engine engine;
        content::buildSceneFromText(engine.world(), kScene, "firstFrame.json");
        const glm::vec2 centre{640, 360};
        input::RawEvent e;
        e.kind = input::RawEvent::pointerMove;
        e.position = centre;
        input::queue(e);
        if (std::string(event) == "press") {
            e.kind = input::RawEvent::pointerDown;
            input::queue(e);
        }
        engine.frames(1, 1.0 / 120); // shorter than a fixed step: no fixed step starts anything
        EXPECT_EQ(log.count(log::Level::error), 0) << (log.lines().empty() ? "" : log.lines().back().text);
        GameObject& button = *engine.world().findPath("Canvas/button");
        const auto sound = button.get<AudioSource>();
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->clip.path, std::string(event) == "press" ? "sounds/knifeHit" : "sounds/coinDing");
        const auto probe = button.get<NeedsStart>();
        EXPECT_EQ(probe->pressed, std::string(event) == "press" ? 1 : 0);
        EXPECT_EQ(probe->pressedBeforeStart, 0);
    }
}

void registerFirstFrameEventsTestTypes(hr::TypeRegistry& r)
{
    hr::addType<NeedsStart>(r, "NeedsStart");
}
