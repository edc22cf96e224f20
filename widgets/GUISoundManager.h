// Plays interface sounds (a button pressed, released, pointed at, or any given clip) through
// the one audio source of its object: only the latest sound is heard.
#pragma once
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/registry.h"
#include "platform/core/types.h"

// A clip passed to an operation by an interface binding: its resource path.
template <>
struct hr::ArgTraits<hr::ClipRef> {
    static constexpr ParamType param = ParamType::string;
    static ClipRef from(const Arg& a) { return ClipRef{a.s}; }
};

class GUISoundManager : public hr::Behaviour {
public:
    hr::Handle<hr::AudioSource> GUIAudioSource; // the audio source on our object
    hr::ClipRef buttonEnter;       // played by PlayButtonOver
    hr::ClipRef buttonDown;        // played by PlayButtonDown
    hr::ClipRef buttonUp;          // played by PlayButtonUp
    hr::ClipRef sliderEnter;       // slots for sliders; no operation plays them
    hr::ClipRef sliderDown;
    hr::ClipRef sliderUp;
    hr::ClipRef sliderValueChange;

    void onStart() override;
    void PlayAudioClip(hr::ClipRef audioClip);
    void PlayButtonUp();
    void PlayButtonOver();
    void PlayButtonDown();
};
