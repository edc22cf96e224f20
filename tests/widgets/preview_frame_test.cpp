// The animation preview as a player sees it, in the three window shapes: every animation of
// every character keeps every part above the floor and on the screen, clear of the buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "boot/game_systems.h"
#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/mesh.h"
#include "platform/graphics/scene_collector.h"
#include "platform/graphics/screen.h"
#include "platform/store/prefs.h"
#include "platform/ui/immediate.h"
#include "platform/ui/ui.h"
#include "widgets/KrennoDemoGUI.h"

using namespace hr;

namespace {

// The lowest point of the shown character and how far it strays from where it may be drawn,
// over one animation.
struct Extremes {
    float lowest = 1e9f;          // metres above the floor
    float outside = 0;            // pixels past the screen's edge
    float underButtons = 0;       // pixels into a button
    std::string worstButton;
};

class PreviewFrame {
public:
    PreviewFrame(int w, int h)
        : collector_([this](const gfx::MeshData& m) {
              meshes_.push_back(m);
              return static_cast<gfx::MeshId>(meshes_.size());
          },
                     {})
    {
        EngineOptions o;
        o.width = w;
        o.height = h;
        engine_ = std::make_unique<Engine>(boot::gameEngineOptions(o));
        EXPECT_TRUE(engine_->loadScene("preview"));
        engine_->frames(2);
        preview_ = engine_->world().findPath("Preview")->get<KrennoDemoGUI>().get();
    }
    KrennoDemoGUI& preview() { return *preview_; }
    Engine& engine() { return *engine_; }

    // Plays one state of the shown character to its end, measuring every frame.
    Extremes play(const char* state)
    {
        Extremes e;
        Animator& anim = *preview_->anim;
        anim.setBool(state, true);
        engine_->frames(1);
        EXPECT_EQ(anim.state(), state);
        for (int frame = 0; frame < 400 && anim.state() == state; ++frame) {
            measure(e);
            engine_->frames(1);
        }
        EXPECT_NE(anim.state(), state) << "never ends";
        return e;
    }

private:
    void measure(Extremes& e)
    {
        list_.clear();
        const GameObject& shown = *preview_->currentInstance;
        collector_.collectTree(shown, shown.localToWorld(), list_);
        const Camera& camera = *Camera::main();
        const float w = float(screen::width()), h = float(screen::height());
        // The buttons, in screen pixels from the bottom-left.
        std::vector<std::pair<std::string, RectTransform::Rect>> buttons;
        auto add = [&](const std::string& name, KrennoDemoGUI::Rect r) { buttons.push_back({name, {{r.x, h - r.y - r.h}, {r.w, r.h}}}); };
        add("PREVIOUS", preview_->browseButton(0));
        add("NEXT", preview_->browseButton(1));
        for (int i = 0; i < 21; ++i)
            add("state " + std::to_string(i), preview_->stateButton(i));
        buttons.push_back({"Back", engine_->world().findPath("Canvas/btnBack")->get<RectTransform>()->screenRect()});
        for (const gfx::DrawItem& item : list_.items) {
            const gfx::MeshData& mesh = meshes_[static_cast<std::size_t>(item.mesh) - 1];
            for (const gfx::Vertex& v : mesh.vertices) {
                const glm::vec3 p(item.world * glm::vec4(v.position, 1.0f));
                e.lowest = std::min(e.lowest, p.y);
                const glm::vec3 s = camera.worldToScreenPoint(p);
                e.outside = std::max({e.outside, -s.x, s.x - w, -s.y, s.y - h});
                for (const auto& [name, r] : buttons) {
                    const float into = std::min({s.x - r.min.x, r.max().x - s.x, s.y - r.min.y, r.max().y - s.y});
                    if (into > e.underButtons) {
                        e.underButtons = into;
                        e.worstButton = name;
                    }
                }
            }
        }
    }

    std::vector<gfx::MeshData> meshes_;
    present::SceneCollector collector_;
    gfx::DrawList list_;
    std::unique_ptr<Engine> engine_;
    KrennoDemoGUI* preview_ = nullptr;
};

struct Fresh {
    Fresh()
    {
        Prefs::setBackend(nullptr);
        Prefs::resetMemory();
        content::clearTemplates();
        quiet.mute();
    }
    ~Fresh() { Prefs::resetMemory(); }
    log::Capture quiet;
};

} // namespace

TEST(PreviewAnimations, EveryPartStaysAboveTheFloorOnTheScreenAndClearOfTheButtons)
{
    struct Shape {
        int w, h;
    };
    for (const Shape& shape : {Shape{1280, 720}, Shape{720, 1280}, Shape{2400, 1080}}) {
        Fresh fresh;
        PreviewFrame frame(shape.w, shape.h);
        KrennoDemoGUI& p = frame.preview();
        for (int t = 0; t < p.Prefabs.count(); ++t) {
            for (int i = 0; i < 21; ++i) {
                const char* state = i < 12 ? KrennoDemoGUI::kLeftColumn[i] : KrennoDemoGUI::kRightColumn[i - 12];
                SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h) + " " + p.currentInstance->name + " " + state);
                const Extremes e = frame.play(state);
                EXPECT_GE(e.lowest, -0.005f) << "a part sinks into the floor";
                EXPECT_LE(e.outside, 0.0f) << "a part leaves the screen by " << e.outside << " px";
                EXPECT_LE(e.underButtons, 0.0f) << "a part goes " << e.underButtons << " px under " << e.worstButton;
            }
            imgui::headless().click("NEXT");
            frame.engine().frames(2);
        }
    }
}
