// Which sprite names the game draws from its own objects, and from which side.
#pragma once
#include <string>

namespace hr::present {
class IconMaker;
}

namespace hr::assets {

// Makes "icons/<template path>" from that template and "icons/items/<part>" from that part
// of the first character; false for any other name or a template that is missing.
bool makeGameIcon(const std::string& spritePath, present::IconMaker& maker);

} // namespace hr::assets
