#include "platform/core/world.h"
int main() { hr::World w; w.frame(1.0 / 60); return 0; }
