#include "battle/Player.h"

#include "platform/core/registry.h"
