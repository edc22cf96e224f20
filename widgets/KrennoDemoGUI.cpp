/*
 * Each immediate-mode pass asks layoutScale for one scale, places the buttons with it and acts on
 * a press within the same call. A browsing press goes through ChangeCurrent, which destroys the
 * old copy and calls show to create the next one; a state press sets a boolean on `anim`. show
 * replaces `currentInstance` and `anim` together, so state presses reach the copy on display.
 * onStart must run first, since it sets `dpiScale` and makes the first copy.
 */
#include "widgets/KrennoDemoGUI.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/graphics/screen.h"

using namespace hr;

// The lengths 12 and 9 are repeated as plain numbers in kStates, stateButton and onImmediateGui,
// so change them together.
const char* const KrennoDemoGUI::kLeftColumn[12] = {
    "Attack1",      "Attack2",   "Attack3",   "Attack4",    "Jump",        "Jump2",
    "Walk_forward", "Walk_back", "Walk_left", "Walk_right", "Jump_attack", "Melee_attack_kick"};
const char* const KrennoDemoGUI::kRightColumn[9] = {
    "Hit_from_back", "Hit_from_front", "Hit_from_left", "Hit_from_right", "Death_backward",
    "Death_forward", "Death_left",     "Death_right",   "Run_forward"};

void KrennoDemoGUI::onStart()
{
    // Densities below 200 dots per inch (and an unknown one, 0) draw at the base size.
    const float dpi = screen::dpi();
    // At 300 dots per inch the scale is 1.5, and the header's 22.5 is cut to 22.
    dpiScale = dpi < 200 ? 1.0f : dpi / 200;
    guiStyleHeader.fontSize = static_cast<int>(15 * dpiScale);
    guiStyleHeader.normalTextColor = Color(0.15f, 0.15f, 0.15f, 1.0f);
    show();
}

std::string KrennoDemoGUI::shownName(const char* state)
{
    std::string shown;
    for (const char* c = state; *c; ++c) {
        const bool digit = *c >= '0' && *c <= '9';
        // A space goes only before the first digit of a run, so "Attack12" would give "Attack 12",
        // and none is added after an underscore. Testing `c != state` first keeps `c[-1]` inside
        // the string.
        if (*c == '_')
            shown += ' ';
        else if (digit && c != state && !(c[-1] >= '0' && c[-1] <= '9') && c[-1] != '_')
            shown.append(" ").push_back(*c);
        else
            shown += *c;
    }
    return shown;
}

namespace {
bool tall() { return screen::height() > screen::width(); }
constexpr int kStates = 12 + 9;
constexpr int kGridColumns = 3;
} // namespace

float KrennoDemoGUI::layoutScale() const
{
    // Grown with the window, never below the density's scale, and never so large that the
    // buttons leave it: a column of twelve states needs 420 units of height, the browsing
    // buttons 300 of width.
    const float w = float(screen::width()), h = float(screen::height());
    // A wide window 300 high at density scale 1 gets max(1, 0.42) = 1, then the limit 300 / 420
    // brings it to 0.71.
    const float grown = std::max(dpiScale, tall() ? w / 480 : h / 720);
    return std::min(grown, tall() ? w / 300 : h / 420);
}

KrennoDemoGUI::Rect KrennoDemoGUI::browseButton(int which) const
{
    const float s = layoutScale();
    return {(which == 0 ? 10 : 160) * s, 15 * s, 135 * s, 37 * s};
}

KrennoDemoGUI::Rect KrennoDemoGUI::stateButton(int index) const
{
    const float s = layoutScale();
    if (!tall()) {
        const bool left = index < 12;
        const int row = (left ? index : index - 12) + 1;
        return {(left ? 10 : 160) * s, (30 + 30 * float(row)) * s, 135 * s, 22 * s};
    }
    const float margin = 10 * s, gap = 8 * s, h = 30 * s;
    const float w = (float(screen::width()) - 2 * margin - (kGridColumns - 1) * gap) / kGridColumns;
    // Rounds up: 21 states in 3 columns take 7 rows, so `top` is 273 units above the bottom edge
    // and the last row ends 15 units above it.
    const int rows = (kStates + kGridColumns - 1) / kGridColumns;
    const float top = float(screen::height()) - 15 * s - rows * h - (rows - 1) * gap;
    const int row = index / kGridColumns, column = index % kGridColumns;
    return {margin + column * (w + gap), top + row * (h + gap), w, h};
}

void KrennoDemoGUI::onImmediateGui()
{
    const Rect previous = browseButton(0), next = browseButton(1);
    if (imgui::button("PREVIOUS", previous.x, previous.y, previous.w, previous.h))
        ChangeCurrent(-1);
    if (imgui::button("NEXT", next.x, next.y, next.w, next.h))
        ChangeCurrent(1);
    // Tested after the browsing buttons, so a press that lands on this index hides the state
    // buttons at once.
    if (currentNomber == kBrowseOnlyIndex)
        return;
    for (int i = 0; i < kStates; ++i) {
        const char* state = i < 12 ? kLeftColumn[i] : kRightColumn[i - 12];
        const Rect r = stateButton(i);
        // The spaced label is only for display; the animator needs the raw name with its
        // underscores.
        if (imgui::button(shownName(state).c_str(), r.x, r.y, r.w, r.h))
            anim->setBool(state, true);
    }
}

void KrennoDemoGUI::ChangeCurrent(int delta)
{
    currentNomber += delta;
    // Browsing wraps: with six templates, 5 + 1 goes to 0 and 0 - 1 goes to 5.
    if (currentNomber > Prefabs.count() - 1)
        currentNomber = 0;
    else if (currentNomber < 0)
        currentNomber = Prefabs.count() - 1;
    if (currentInstance)
        destroy(currentInstance);
    show();
}

void KrennoDemoGUI::show()
{
    const GameObject& here = gameObject();
    currentInstance = instantiate(Prefabs[currentNomber], here.position(), here.rotation());
    anim = currentInstance->get<Animator>();
}
