// NameSign — writes the name of the character the preview shows on a card of words (the
// preview room's sign), as a player reads it: "Hero", "Policeman".
#pragma once
#include <string>

#include "platform/core/behaviour.h"
#include "platform/graphics/world_text.h"
#include "widgets/KrennoDemoGUI.h"

class NameSign : public hr::Behaviour {
public:
    hr::Handle<KrennoDemoGUI> preview; // whose shown copy is named
    hr::Handle<hr::WorldText> card;    // where the name is written

    // After the frame's work, so a copy changed this frame is named at once.
    void onLateFrame() override;
    // "policeman" -> "Policeman", "big_robot" -> "Big robot".
    static std::string nameOf(const std::string& objectName);
};
