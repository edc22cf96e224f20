#include "widgets/GUISoundManager.h"

#include "platform/core/game_object.h"

using namespace hr;

void GUISoundManager::onStart() { GUIAudioSource = gameObject().get<AudioSource>(); }

void GUISoundManager::PlayAudioClip(ClipRef audioClip)
{
    // Interface events come before a frame's start point: a button pointed at in the scene's
    // first frame plays through the source its start would have found.
    if (!started())
        GUIAudioSource = gameObject().get<AudioSource>();
    GUIAudioSource->clip = audioClip;
    GUIAudioSource->play(); // from the start, cutting off what the source played
}

void GUISoundManager::PlayButtonUp() { PlayAudioClip(buttonUp); }
void GUISoundManager::PlayButtonOver() { PlayAudioClip(buttonEnter); }
void GUISoundManager::PlayButtonDown() { PlayAudioClip(buttonDown); }
