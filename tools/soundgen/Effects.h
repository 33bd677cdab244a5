#pragma once
// The game's eight sound effects, each synthesised from nothing but the
// building blocks here: same code, same bytes.
#include "client/sound/SoundNames.h"
#include "client/sound/Wav.h"

constexpr int SoundRate = 22050;

TWavSound MakeSound(TSoundId id);
