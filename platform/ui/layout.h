// Layout groups: the active children of a LayoutGroup's element stand side by side in order
// (a row, or a column from the top), centred or from the padding corner. The event system
// lays out every group before it routes the pointer and again before drawing, so children
// added or shown by behaviours and a screen that changed shape are taken into account.
#pragma once

namespace hr {

namespace ui {
// Every group under the canvases of the current world, parents before children.
void layoutAll();
} // namespace ui

} // namespace hr
