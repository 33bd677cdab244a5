#pragma once
// Where the game's images/ and maps/ are: the working directory first, as
// always, then the installed data folder (beside the program, or under the
// configured install prefix), then game/ of the source tree a build tree
// came from.
#include <filesystem>
#include <string>
#include <vector>

// The folders to look in, best first, without repeats or empty entries.
// executableDir: the folder of the running program ("" when unknown).
std::vector<std::filesystem::path> GameDataCandidates(const std::filesystem::path& workingDir,
                                                      const std::filesystem::path& executableDir);

// The first candidate that holds the sub-folder `needed` (e.g. "maps"); ""
// when none does, with *problem saying so and naming every folder searched.
std::filesystem::path FindGameData(const std::vector<std::filesystem::path>& candidates,
                                   const std::string& needed, std::string* problem);

// The running program's folder, from /proc/self/exe; "" when unreadable.
std::filesystem::path ExecutableDir();

// Both in one: the folder for `needed` from this process's point of view.
// A miss is written to stderr with the folders searched; the working
// directory is returned then, so the caller's own "cannot open" errors stay
// as they were.
std::filesystem::path LocateGameData(const std::string& needed, const std::string& program);
