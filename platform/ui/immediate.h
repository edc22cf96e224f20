// The immediate-mode interface: controls drawn and queried by code in each pass of the draw
// phase (Behaviour::onImmediateGui), placed in screen pixels from the top-left corner.
//
// The engine runs the passes through a backend. Without one set, a headless backend answers:
// it records the buttons drawn in each pass, clicks a button pressed and released over it with
// the primary pointer, and lets tests click a button by its label. A click is reported in
// exactly one pass of a frame (the first), however many passes the frame has.
#pragma once
#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/core/system.h"
#include "platform/core/types.h"

namespace hr::imgui {

struct TextStyle {
    int fontSize = 0;                 // 0: the default font size
    Color normalTextColor{0, 0, 0, 1};
};
void describe(RecordBuilder<TextStyle>& r);

// A button over the rectangle (x, y from the top-left, pixels); true when it was clicked.
bool button(const char* label, float x, float y, float w, float h);

class Backend {
public:
    virtual ~Backend() = default;
    virtual int passesPerFrame() const { return 1; }
    virtual void beginFrame() {}
    virtual void beginPass(int /*pass*/) {}
    virtual bool button(const char* label, float x, float y, float w, float h) = 0;
    virtual void endPass() {}
    // The window backend renders what the passes drew after the scene and retained interface.
    virtual void endFrame() {}
};

struct DrawnButton {
    std::string label;
    float x = 0, y = 0, w = 0, h = 0;
    bool clicked = false;
    // Half-open, as Dear ImGui decides in the window: the left and top edges are the button's,
    // the right and bottom edges its neighbours', so a recorded press lands on the same button.
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

class HeadlessBackend : public Backend {
public:
    // Two passes, as a window toolkit lays out and then paints.
    int passes = 2;
    int passesPerFrame() const override { return passes; }
    void beginFrame() override;
    void beginPass(int pass) override;
    bool button(const char* label, float x, float y, float w, float h) override;
    void endFrame() override;

    // Clicks the first button drawn with this label in the next frame.
    void click(const std::string& label) { pendingClicks_.push_back(label); }
    // The buttons of each pass of the last frame drawn.
    const std::vector<std::vector<DrawnButton>>& lastFrame() const { return lastFrame_; }
    // The buttons of the last pass of the last frame.
    std::vector<DrawnButton> drawn() const;
    const DrawnButton* find(const std::string& label) const;
    void reset();

private:
    std::vector<std::vector<DrawnButton>> frame_, lastFrame_;
    std::vector<std::string> pendingClicks_;
    int pass_ = 0;
    bool wentDown_ = false, wentUp_ = false;
    float downX_ = 0, downY_ = 0, upX_ = 0, upY_ = 0;
    std::string active_; // the button the pointer went down on: label and rectangle
};

// Null restores the headless backend. Not owned.
void setBackend(Backend* backend);
Backend& backend();
HeadlessBackend& headless();

// Runs the passes of the draw phase over every active behaviour; added to every engine.
class ImmediateSystem : public EngineSystem {
public:
    // A new engine starts with no buttons or clicks left from an engine that ran before it.
    ImmediateSystem() { headless().reset(); }
    void draw() override;
};

} // namespace hr::imgui
