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

HR_REGISTER(GUISoundManager)
{
    t.field("GUIAudioSource", &GUISoundManager::GUIAudioSource);
    t.field("buttonEnter", &GUISoundManager::buttonEnter);
    t.field("buttonDown", &GUISoundManager::buttonDown);
    t.field("buttonUp", &GUISoundManager::buttonUp);
    t.field("sliderEnter", &GUISoundManager::sliderEnter);
    t.field("sliderDown", &GUISoundManager::sliderDown);
    t.field("sliderUp", &GUISoundManager::sliderUp);
    t.field("sliderValueChange", &GUISoundManager::sliderValueChange);
    t.op("PlayAudioClip", &GUISoundManager::PlayAudioClip);
    t.op("PlayButtonUp", &GUISoundManager::PlayButtonUp);
    t.op("PlayButtonOver", &GUISoundManager::PlayButtonOver);
    t.op("PlayButtonDown", &GUISoundManager::PlayButtonDown);
}
