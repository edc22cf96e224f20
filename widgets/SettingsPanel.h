// The settings panel's switches: sound, music and vibration on/off, each shown by a label and
// a check mark, remembered in the preference store.
#pragma once
#include <string>

#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

class SettingsPanel : public hr::Behaviour {
public:
    hr::Handle<hr::Text> soundLabel;           // "Sound on" / "Sound off"
    hr::Handle<hr::GameObject> soundCheck;     // shown while sound is on
    hr::Handle<hr::Text> musicLabel;           // "Music on" / "Music off"
    hr::Handle<hr::GameObject> musicCheck;     // shown while music is on
    hr::Handle<hr::Text> vibrationLabel;       // "Vibration on" / "Vibration off"
    hr::Handle<hr::GameObject> vibrationCheck; // shown while vibration is on

    void onEnabled() override;
    void ToggleSound();
    void ToggleMusic();
    void ToggleVibration();

private:
    void refresh();
};
