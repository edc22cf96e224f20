/*
 * Rewrites the card every late frame from the name of the shown copy, and blanks it while there is
 * none.
 */
#include "widgets/NameSign.h"

#include <cctype>

#include "platform/core/game_object.h"

using namespace hr;

std::string NameSign::nameOf(const std::string& objectName)
{
    std::string name = objectName;
    for (char& c : name)
        if (c == '_')
            c = ' ';
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

void NameSign::onLateFrame()
{
    const Handle<GameObject> shown = preview->currentInstance;
    card->text = shown ? nameOf(shown->name) : "";
}
