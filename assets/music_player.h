// The music and the room's ambience as endless streams: the score of assets/music_score.h
// played on instruments made of oscillators, noise and filters, with a little room reverb.
#pragma once
#include <memory>

#include "assets/music_score.h"
#include "platform/audio/synth.h"

namespace hr::assets {

// Plays a style pass after pass for ever (the intro once, then every pass with new tunes).
std::unique_ptr<audio::Stream> makeSong(const music::Style& style, int rate);
// A quiet room: air moving, now and then a bird outside or the floor creaking.
std::unique_ptr<audio::Stream> makeRoomAmbience(int rate);

} // namespace hr::assets
