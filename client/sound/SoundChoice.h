#pragma once
// Whether the player turned sound off, kept in a one-word file ("on" or
// "off") in the client's own folder (platform/OwnFiles.h) so the choice
// outlives the game.
#include <filesystem>
#include <string>

constexpr const char* SoundChoiceFileName = "sound.txt";

// True only when the first line says "off"; missing or anything else is "on".
bool ReadSoundMuted(const std::filesystem::path& file);

// Replaces the file as a whole (a crash leaves the old or the new one);
// false with the reason in *error.
bool WriteSoundMuted(const std::filesystem::path& file, bool muted, std::string* error);
