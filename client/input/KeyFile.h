#pragma once
// The player's keys in keys.txt, in the client's own folder
// (platform/OwnFiles.h): one "action key" line each, the action's word and
// the key's code in decimal, e.g. "jump 32".
#include <filesystem>
#include <string>
#include <vector>

#include "client/input/KeyBindings.h"

constexpr const char* KeyFileName = "keys.txt";

// The bound actions' lines, in the actions' order.
std::string KeyFileText(const TKeyBindings& keys);

// The lines as TKeyBindings::Take reads them; a line not of the form above
// is skipped.
void TakeKeyLines(TKeyBindings& keys, const std::vector<std::string>& lines);

// The file's keys over the defaults. A missing or unreadable file means the
// defaults; nothing is ever written here, so a bad line costs only itself.
void LoadKeyFile(TKeyBindings& keys, const std::filesystem::path& file);

// Makes the config folder when the file goes there, then replaces the file
// whole. False with the reason in *error; the old file then stays.
bool SaveKeyFile(const TKeyBindings& keys, const std::filesystem::path& file, const std::filesystem::path& configDir,
                 std::string* error);
