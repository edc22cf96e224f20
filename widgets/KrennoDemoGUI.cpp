#include "widgets/KrennoDemoGUI.h"

#include "platform/core/world.h"
#include "platform/device/screen.h"

using namespace hr;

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
    dpiScale = dpi < 200 ? 1.0f : dpi / 200;
    guiStyleHeader.fontSize = static_cast<int>(15 * dpiScale);
    guiStyleHeader.normalTextColor = Color(0.15f, 0.15f, 0.15f, 1.0f);
    show();
}

void KrennoDemoGUI::onImmediateGui()
{
    const float s = dpiScale;
    if (imgui::button("PREVIOUS", 10 * s, 15 * s, 135 * s, 37 * s))
        ChangeCurrent(-1);
    if (imgui::button("NEXT", 160 * s, 15 * s, 135 * s, 37 * s))
        ChangeCurrent(1);
    if (currentNomber == kBrowseOnlyIndex)
        return;
    // Only s scales: the column offset and the row offsets are plain pixels.
    auto row = [&](const char* label, float x, int k) {
        if (imgui::button(label, x, (15 * s + 15) + 30 * float(k), 135 * s, 22 * s))
            anim->setBool(label, true);
    };
    for (int k = 1; k <= 12; ++k)
        row(kLeftColumn[k - 1], 10 * s, k);
    for (int k = 1; k <= 9; ++k)
        row(kRightColumn[k - 1], 10 * s + 150, k);
}

void KrennoDemoGUI::ChangeCurrent(int delta)
{
    currentNomber += delta;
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
