#pragma once
// Replacing a small file whole: the text goes to FILE.new, which then takes
// the file's place, so a reader never sees half of it and a failed write
// leaves the old file as it was.
#include <filesystem>
#include <string>
#include <string_view>

// False with the reason in `error` when the file could not be written or replaced.
bool ReplaceFile(const std::filesystem::path& file, std::string_view text, std::string* error);
