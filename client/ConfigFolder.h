#pragma once
// The client's folder under the user's config location
// ($XDG_CONFIG_HOME/dorvex, ~/.config/dorvex by default), not made here;
// empty when the system names no such location.
#include <filesystem>

std::filesystem::path ClientConfigDir();
