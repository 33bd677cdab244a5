#pragma once
// The player's name, remembered in a one-line UTF-8 file beside sound.txt
// in the client's own folder (platform/OwnFiles.h), so the lobby offers it
// at the next start.
#include <filesystem>
#include <string>

constexpr const char* NameChoiceFileName = "name.txt";

// The name on the first line when it is a valid name (NameRefusal); "" when
// the file is missing, unreadable or holds anything else.
std::string ReadPlayerName(const std::filesystem::path& file);

// Replaces the file as a whole (a crash leaves the old or the new one); ""
// forgets the name. False with the reason in *error.
bool WritePlayerName(const std::filesystem::path& file, const std::string& name, std::string* error);
