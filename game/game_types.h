// The game's content types (see game_types.cpp for the list).
#pragma once

namespace hr {
class TypeRegistry;
}

void registerGameTypes(hr::TypeRegistry& r);
