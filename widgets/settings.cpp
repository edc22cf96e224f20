#include "widgets/settings.h"

#include <memory>

#include "platform/audio/audio_source.h"
#include "platform/device/vibration.h"
#include "platform/store/prefs.h"

namespace widgets::settings {

namespace {
bool read(const char* key) { return !hr::Prefs::hasKey(key) || hr::Prefs::getInt(key) != 0; }

// Applies the stored settings once every scene is built, so they hold from the first frame
// of a run whether or not the settings panel is ever opened.
class Applier : public hr::EngineSystem {
public:
    void sceneLoaded() override { apply(); }
};

} // namespace

std::unique_ptr<hr::EngineSystem> makeApplier() { return std::make_unique<Applier>(); }

bool soundOn() { return read(kSoundKey); }
bool musicOn() { return read(kMusicKey); }
bool vibrationOn() { return read(kVibrationKey); }

void setSoundOn(bool on)
{
    hr::Prefs::setInt(kSoundKey, on ? 1 : 0);
    hr::audio::setMuted(!on);
}

void setMusicOn(bool on)
{
    hr::Prefs::setInt(kMusicKey, on ? 1 : 0);
    hr::audio::setMusicMuted(!on);
}

void setVibrationOn(bool on)
{
    hr::Prefs::setInt(kVibrationKey, on ? 1 : 0);
    hr::device::setVibrationEnabled(on);
}

void apply()
{
    hr::audio::setMuted(!soundOn());
    hr::audio::setMusicMuted(!musicOn());
    hr::device::setVibrationEnabled(vibrationOn());
}

} // namespace widgets::settings
