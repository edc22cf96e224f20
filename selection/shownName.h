// shownName — names what the selection scene shows: the carousel's part or character and the
// shown room, read from the selection manager every frame.
#pragma once
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/errors.h"
#include "platform/ui/ui.h"

class gameManage_charSelect;

class shownName : public hr::Behaviour {
public:
    hr::Handle<gameManage_charSelect> shop;      // the selection manager
    hr::Handle<hr::Text> itemName;               // name of the shown part or character
    hr::Handle<hr::Text> roomName;               // name of the shown room
    hr::List<std::string> partNames;             // by part index
    hr::List<std::string> characterNames;        // by character index (0: the one wearing parts)
    hr::List<std::string> roomNames;             // by room index

    void onLateFrame() override;
};
