/*
 * Passes immediate-mode buttons to the current backend, the headless one unless another is set,
 * and runs the frame's passes. ImmediateSystem::draw brackets all passes with beginFrame and
 * endFrame. The headless backend reads the pointer once in beginFrame, decides clicks in pass 0,
 * records buttons in every pass and publishes the record in endFrame.
 */
#include "platform/ui/immediate.h"

#include <memory>

#include "platform/audio/audio_source.h"
#include "platform/audio/sound_bridge.h"
#include "platform/core/content.h"
#include "platform/core/context.h"
#include "platform/core/json_codecs.h"
#include "platform/core/world.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"

namespace hr::imgui {

namespace {
Current<Backend>& current() { return engineState<Current<Backend>>(); }

std::string idOf(const char* label, float x, float y, float w, float h)
{
    // The rectangle is part of the identity, so equal labels in different places stay apart. A
    // button that moves or resizes between press and release does not click.
    return std::string(label) + "@" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
           std::to_string(h);
}
} // namespace

void describe(RecordBuilder<TextStyle>& r)
{
    r.field("fontSize", &TextStyle::fontSize);
    r.field("normalTextColor", &TextStyle::normalTextColor);
}

HeadlessBackend& headless() { return engineState<HeadlessBackend>(); }

void setBackend(Backend* b) { current().set(b); }
Backend& backend() { return current().orElse(headless()); }

// A scene names the click of its immediate-mode buttons in its settings, as a canvas does for its
// own: "settings": {"immediateClickSound": "sounds/..."}. A click is reported once, so it sounds once.
static void playClick()
{
    const auto& s = content::sceneSettings();
    const auto it = s.find("immediateClickSound");
    if (it == s.end() || !it->is_string() || audio::muted())
        return;
    soundBridge().play(it->get<std::string>(), 1.0f, false, -1);
}

bool button(const char* label, float x, float y, float w, float h)
{
    const bool clicked = backend().button(label, x, y, w, h);
    if (clicked)
        playClick();
    return clicked;
}

void HeadlessBackend::beginFrame()
{
    frame_.clear();
    // The pointer in this interface's pixels: from the top-left.
    const float height = float(screen::height());
    // Input counts y from the bottom: with a height of 600, a pointer at y 580 is 20 pixels from
    // the top.
    const glm::vec2 p = input::pointerPosition();
    wentDown_ = input::pointerWentDown();
    wentUp_ = input::pointerWentUp();
    if (wentDown_) {
        downX_ = p.x;
        downY_ = height - p.y;
        active_.clear();
    }
    if (wentUp_) {
        upX_ = p.x;
        upY_ = height - p.y;
    }
}

void HeadlessBackend::beginPass(int pass)
{
    pass_ = pass;
    frame_.emplace_back();
}

bool HeadlessBackend::button(const char* label, float x, float y, float w, float h)
{
    // A button drawn before any beginPass still needs a list to be recorded in.
    if (frame_.empty())
        frame_.emplace_back();
    DrawnButton b{label, x, y, w, h, false};
    // Later passes only record, with clicked left false, so a click cannot be reported twice.
    if (pass_ == 0) {
        for (auto it = pendingClicks_.begin(); it != pendingClicks_.end(); ++it) {
            if (*it == label) {
                // One queued click serves one button: two queued for the same label reach two
                // buttons bearing it. The erase invalidates the iterator, so the loop must end
                // here.
                pendingClicks_.erase(it);
                b.clicked = true;
                break;
            }
        }
        // The first button drawn under the pointer takes the press; it clicks when the pointer
        // is released over it.
        const std::string id = idOf(label, x, y, w, h);
        if (wentDown_ && active_.empty() && b.contains(downX_, downY_))
            active_ = id;
        // Coming after the press test, this lets a press and release within one frame click.
        if (!b.clicked && wentUp_ && active_ == id && b.contains(upX_, upY_))
            b.clicked = true;
    }
    frame_.back().push_back(b);
    return b.clicked;
}

void HeadlessBackend::endFrame()
{
    // active_ outlives the frame while the pointer is held, and is cleared only after the passes,
    // which compare against it.
    if (wentUp_)
        active_.clear();
    // A label not drawn this frame is not clicked later by surprise.
    pendingClicks_.clear();
    lastFrame_ = frame_;
}

std::vector<DrawnButton> HeadlessBackend::drawn() const
{
    return lastFrame_.empty() ? std::vector<DrawnButton>{} : lastFrame_.back();
}

const DrawnButton* HeadlessBackend::find(const std::string& label) const
{
    if (lastFrame_.empty())
        return nullptr;
    // The pointer refers into lastFrame_ and is good only until the next endFrame() or reset().
    for (const DrawnButton& b : lastFrame_.back())
        if (b.label == label)
            return &b;
    return nullptr;
}

void HeadlessBackend::reset()
{
    frame_.clear();
    lastFrame_.clear();
    pendingClicks_.clear();
    active_.clear();
    // The passes setting is not touched, so a changed count survives a reset.
    wentDown_ = wentUp_ = false;
    pass_ = 0;
}

void ImmediateSystem::draw()
{
    Backend& b = backend();
    b.beginFrame();
    const int n = b.passesPerFrame();
    for (int pass = 0; pass < n; ++pass) {
        b.beginPass(pass);
        World::current().immediateGuiPass();
        b.endPass();
    }
    b.endFrame();
}


} // namespace hr::imgui
