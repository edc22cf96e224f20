/*
 * Repaints the paired tabs late in each frame from the pages' own active flags, so no page has to
 * report being opened.
 */
#include "widgets/TabMarker.h"

#include "platform/core/registry.h"
#include "platform/ui/ui.h"

using namespace hr;

void TabMarker::onLateFrame()
{
    // The shorter list sets the limit: with 4 tabs and 3 pages the last tab is left untouched.
    for (int i = 0; i < tabs.count() && i < pages.count(); ++i) {
        const bool open = pages[i]->activeSelf();
        if (auto image = tabs[i]->get<Image>())
            image->color = open ? activeColor : idleColor;
        if (Handle<GameObject> label = tabs[i]->child("label"))
            if (auto text = label->get<Text>()) {
                text->color = open ? activeTextColor : idleTextColor;
                text->bold = open;
            }
    }
}
