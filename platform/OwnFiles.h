#pragma once
// Where a program keeps its own small files (the client's sound and name
// choices): in its folder under the user's config location, unless the
// working directory already holds the file, so a portable copy that brought
// its files along keeps using them there.
#include <filesystem>
#include <string>
#include <string_view>

// workDir: the working directory at start-up. configDir: the program's
// folder under $XDG_CONFIG_HOME, possibly not made yet; empty when there is
// none, and then the working directory serves.
std::filesystem::path OwnFilePath(const std::filesystem::path& workDir, const std::filesystem::path& configDir,
                                  std::string_view name);

// Before writing `file` (from OwnFilePath): makes configDir, and the config
// location above it, when the file goes there. Any other folder is left as
// it is: a working directory that is gone stays gone. False with the reason in `error`.
bool MakeOwnFolder(const std::filesystem::path& file, const std::filesystem::path& configDir, std::string* error);
