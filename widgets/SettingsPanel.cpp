/*
 * Each toggle writes the opposite of the stored setting, which also applies it, and then redraws
 * through refresh. The panel keeps no copy of the settings: refresh rereads them, also on
 * enabling, so changes made while it was hidden show up.
 */
#include "widgets/SettingsPanel.h"

#include "platform/core/game_object.h"
#include "platform/device/vibration.h"
#include "widgets/settings.h"

using namespace hr;
namespace settings = widgets::settings;

void SettingsPanel::onEnabled() { refresh(); }

void SettingsPanel::ToggleSound()
{
    settings::setSoundOn(!settings::soundOn());
    refresh();
}

void SettingsPanel::ToggleMusic()
{
    settings::setMusicOn(!settings::musicOn());
    refresh();
}

void SettingsPanel::ToggleVibration()
{
    settings::setVibrationOn(!settings::vibrationOn());
    // Comes after the setter, which has by then enabled vibration on the device; switching off
    // gives no pulse.
    if (settings::vibrationOn())
        device::vibrate(); // the player feels what was switched on
    refresh();
}

void SettingsPanel::refresh()
{
    const bool sound = settings::soundOn();
    const bool music = settings::musicOn();
    const bool vibration = settings::vibrationOn();
    // Optional pieces: a panel may show only labels or only check marks.
    if (soundLabel)
        soundLabel->setText(sound ? "Sound on" : "Sound off");
    if (soundCheck)
        soundCheck->setActive(sound);
    if (musicLabel)
        musicLabel->setText(music ? "Music on" : "Music off");
    if (musicCheck)
        musicCheck->setActive(music);
    if (vibrationLabel)
        vibrationLabel->setText(vibration ? "Vibration on" : "Vibration off");
    if (vibrationCheck)
        vibrationCheck->setActive(vibration);
}
