// The animation preview screen: shows one character template at a time as a copy at our
// object, steps through the templates with two buttons, and switches an animation state of
// the shown copy on with one button per state (drawn with the immediate-mode interface).
// Each button reads as words ("Hit from back", "Jump 2") and switches the parameter of its
// state's own name ("Hit_from_back", "Jump2").
#pragma once
#include <string>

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

    // A state's name as its button reads: words apart, a number apart from its word.
    static std::string shownName(const char* state);

    // Where the buttons go on the current screen, in pixels from the top-left. A wide window
    // has the two columns down the left, every offset scaled alike so they never overlap, and
    // grown with the window's height; a tall one has them larger, grown with its width, and
    // the states in a grid of three columns along the bottom, under the character. The scale
    // is never below dpiScale unless the buttons would leave the window.
    struct Rect {
        float x, y, w, h;
    };
    float layoutScale() const;
    Rect browseButton(int which) const; // 0 "PREVIOUS", 1 "NEXT"
    Rect stateButton(int index) const;  // the left column's states, then the right column's

private:
    void ChangeCurrent(int delta);
    void show();
};
