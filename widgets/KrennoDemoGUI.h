// The animation preview screen: shows one character template at a time as a copy at our
// object, steps through the templates with two buttons, and switches an animation state of
// the shown copy on with one button per state (drawn with the immediate-mode interface).
#pragma once
#include "platform/anim/animator.h"
#include "platform/core/behaviour.h"
#include "platform/core/errors.h"
#include "platform/core/types.h"
#include "platform/ui/immediate.h"

class KrennoDemoGUI : public hr::Behaviour {
public:
    hr::List<hr::TemplateRef> Prefabs;          // the templates that can be shown, in browsing order
    int currentNomber = 0;                      // index in Prefabs of the one shown
    hr::Handle<hr::GameObject> currentInstance; // the copy being shown
    hr::imgui::TextStyle guiStyleHeader;        // header style; no control uses it
    float dpiScale = 0;                         // scale of the controls, from the screen density
    hr::Handle<hr::Animator> anim;              // the animator on currentInstance

    // Button labels, each also the boolean parameter it switches on; the left column, then the right.
    static const char* const kLeftColumn[12];
    static const char* const kRightColumn[9];
    // At this index only the browsing buttons are drawn.
    static constexpr int kBrowseOnlyIndex = 5;

    KrennoDemoGUI() { drawImmediateGui(); }

    void onStart() override;
    void onImmediateGui() override;

private:
    void ChangeCurrent(int delta);
    void show();
};
