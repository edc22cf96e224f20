// soundResources — plays a clip loaded by resource path through its object's audio source.
#pragma once
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/types.h"

class soundResources : public hr::Behaviour {
public:
    hr::ClipRef clip; // the clip last loaded; none when never loaded or not found

    void play(const std::string& str);
    void PlayAudioClip();
};
