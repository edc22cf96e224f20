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
#include "platform/ui/layout.h"
#include "platform/ui/ui.h"
#include "widgets/KrennoDemoGUI.h"
#include "widgets/TallView.h"

using namespace hr;

namespace {

struct Shape {
    int w, h;
};
const Shape shapes[] = {{1280, 720}, {720, 1280}, {2400, 1080}};

// How far the shown character strays, over one animation, in one shape.
struct Extremes {
    float outside = 0;      // pixels past the screen's edge
    float underButtons = 0; // pixels into a button
    std::string worstButton;
};

// What the preview looks like in one shape: its camera's view and its buttons (screen pixels
// from the bottom-left), taken from the preview itself at that size.
struct Framing {
    glm::mat4 viewProjection{1.0f};
    float w = 0, h = 0;
    std::vector<std::pair<std::string, RectTransform::Rect>> buttons;
};

class PreviewFrame {
public:
    PreviewFrame()
        : collector_([this](const gfx::MeshData& m) {
              meshes_.push_back(m);
              return static_cast<gfx::MeshId>(meshes_.size());
          },
                     {})
    {
        Prefs::setBackend(nullptr);
        Prefs::resetMemory();
        content::clearTemplates();
        quiet_.mute();
        engine_ = std::make_unique<Engine>(boot::gameEngineOptions());
        EXPECT_TRUE(engine_->loadScene("preview"));
        engine_->frames(2);
        preview_ = engine_->world().findPath("Preview")->get<KrennoDemoGUI>().get();
        for (const Shape& s : shapes)
            framings_.push_back(frame(s));
    }
    ~PreviewFrame() { Prefs::resetMemory(); }
    KrennoDemoGUI& preview() { return *preview_; }
    Engine& engine() { return *engine_; }

    // Plays one state of the shown character to its end, measuring every other frame: the
    // lowest point over the whole animation, and what strays in each shape.
    float play(const char* state, std::vector<Extremes>& out)
    {
        out.assign(framings_.size(), {});
        float lowest = 1e9f;
        Animator& anim = *preview_->anim;
        anim.setBool(state, true);
        engine_->frames(1, 1.0 / 30);
        EXPECT_EQ(anim.state(), state);
        for (int frame = 0; frame < 200 && anim.state() == state; ++frame) {
            measure(lowest, out);
            engine_->frames(1, 1.0 / 30);
        }
        EXPECT_NE(anim.state(), state) << "never ends";
        return lowest;
    }

private:
    // The view and the buttons of the preview at a window size, as its camera's TallView and
    // its own layout make them there.
    Framing frame(const Shape& s)
    {
        screen::setSize(s.w, s.h);
        GameObject& eye = *engine_->world().findPath("Main Camera");
        eye.get<TallView>()->onFrame();
        Framing f;
        f.viewProjection = eye.get<Camera>()->currentView().viewProjection();
        f.w = float(s.w);
        f.h = float(s.h);
        auto add = [&](const std::string& name, KrennoDemoGUI::Rect r) { f.buttons.push_back({name, {{r.x, f.h - r.y - r.h}, {r.w, r.h}}}); };
        add("PREVIOUS", preview_->browseButton(0));
        add("NEXT", preview_->browseButton(1));
        for (int i = 0; i < 21; ++i)
            add("button " + KrennoDemoGUI::shownName(i < 12 ? KrennoDemoGUI::kLeftColumn[i] : KrennoDemoGUI::kRightColumn[i - 12]),
                preview_->stateButton(i));
        ui::layoutAll();
        f.buttons.push_back({"Back", engine_->world().findPath("Canvas/btnBack")->get<RectTransform>()->screenRect()});
        screen::setSize(1280, 720);
        eye.get<TallView>()->onFrame();
        ui::layoutAll();
        return f;
    }

    void measure(float& lowest, std::vector<Extremes>& out)
    {
        list_.clear();
        const GameObject& shown = *preview_->currentInstance;
        collector_.collectTree(shown, shown.localToWorld(), list_);
        points_.clear();
        for (const gfx::DrawItem& item : list_.items)
            for (const glm::vec3& v : corners(item.mesh))
                points_.push_back(glm::vec3(item.world * glm::vec4(v, 1.0f)));
        for (const glm::vec3& p : points_)
            lowest = std::min(lowest, p.y);
        for (std::size_t k = 0; k < framings_.size(); ++k) {
            const Framing& f = framings_[k];
            Extremes& e = out[k];
            screen_.clear();
            glm::vec2 lo(1e9f), hi(-1e9f);
            for (const glm::vec3& p : points_) {
                const glm::vec4 c = f.viewProjection * glm::vec4(p, 1.0f);
                const glm::vec2 s((c.x / c.w * 0.5f + 0.5f) * f.w, (c.y / c.w * 0.5f + 0.5f) * f.h);
                screen_.push_back(s);
                lo = glm::min(lo, s);
                hi = glm::max(hi, s);
            }
            e.outside = std::max({e.outside, -lo.x, hi.x - f.w, -lo.y, hi.y - f.h});
            // Point by point only under the buttons the character's outline reaches.
            for (const auto& [name, r] : f.buttons) {
                if (hi.x < r.min.x || lo.x > r.max().x || hi.y < r.min.y || lo.y > r.max().y)
                    continue;
                for (const glm::vec2& s : screen_) {
                    const float into = std::min({s.x - r.min.x, r.max().x - s.x, s.y - r.min.y, r.max().y - s.y});
                    if (into > e.underButtons) {
                        e.underButtons = into;
                        e.worstButton = name;
                    }
                }
            }
        }
    }

    // A mesh's points, each once (the faces of a box or a sphere share their corners).
    const std::vector<glm::vec3>& corners(gfx::MeshId mesh)
    {
        std::vector<glm::vec3>& c = corners_[mesh];
        if (c.empty()) {
            for (const gfx::Vertex& v : meshes_[static_cast<std::size_t>(mesh) - 1].vertices)
                if (std::none_of(c.begin(), c.end(), [&](const glm::vec3& q) { return glm::length(q - v.position) < 1e-5f; }))
                    c.push_back(v.position);
        }
        return c;
    }

    log::Capture quiet_;
    std::vector<gfx::MeshData> meshes_;
    std::map<gfx::MeshId, std::vector<glm::vec3>> corners_;
    std::vector<glm::vec2> screen_;
    present::SceneCollector collector_;
    gfx::DrawList list_;
    std::vector<glm::vec3> points_;
    std::vector<Framing> framings_;
    std::unique_ptr<Engine> engine_;
    KrennoDemoGUI* preview_ = nullptr;
};

} // namespace

TEST(PreviewAnimations, EveryPartStaysAboveTheFloorOnTheScreenAndClearOfTheButtons)
{
    PreviewFrame frame;
    KrennoDemoGUI& p = frame.preview();
    std::vector<Extremes> strays;
    for (int t = 0; t < p.Prefabs.count(); ++t) {
        for (int i = 0; i < 21; ++i) {
            const char* state = i < 12 ? KrennoDemoGUI::kLeftColumn[i] : KrennoDemoGUI::kRightColumn[i - 12];
            SCOPED_TRACE(p.currentInstance->name + " " + state);
            const float lowest = frame.play(state, strays);
            EXPECT_GE(lowest, -0.005f) << "a part sinks into the floor";
            for (std::size_t k = 0; k < strays.size(); ++k) {
                SCOPED_TRACE(std::to_string(shapes[k].w) + "x" + std::to_string(shapes[k].h));
                EXPECT_LE(strays[k].outside, 0.0f) << "a part leaves the screen by " << strays[k].outside << " px";
                EXPECT_LE(strays[k].underButtons, 0.0f) << "a part goes " << strays[k].underButtons << " px under " << strays[k].worstButton;
            }
        }
        imgui::headless().click("NEXT");
        frame.engine().frames(2);
    }
}
