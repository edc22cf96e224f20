// TabMarker — marks the tab whose page is open: tab i belongs to page i; the open page's tab
// takes the active colours, the others the idle ones.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/errors.h"
#include "platform/core/game_object.h"
#include "platform/core/types.h"

class TabMarker : public hr::Behaviour {
public:
    hr::List<hr::Handle<hr::GameObject>> tabs;  // each with an Image and a child "label"
    hr::List<hr::Handle<hr::GameObject>> pages; // page i opened by tab i
    hr::Color activeColor{0.96f, 0.55f, 0.45f, 1};
    hr::Color activeTextColor{1, 1, 1, 1};
    hr::Color idleColor{1, 0.89f, 0.7f, 1};
    hr::Color idleTextColor{0.29f, 0.25f, 0.33f, 1};

    void onLateFrame() override;
};
