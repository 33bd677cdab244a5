#pragma once
// Replacing a small file whole: the text goes to a new file of a unique name
// beside it, which is synced and then renamed over the file, so a reader
// never sees half of it and a failed write leaves the old file as it was.
// The file itself is never opened: a symbolic link in its place is replaced,
// not followed, and nothing planted beside it is written through.
#include <filesystem>
#include <string>
#include <string_view>

// False with the reason in `error` when the file could not be written or
// replaced; the old file is then kept and no temporary is left behind.
bool ReplaceFile(const std::filesystem::path& file, std::string_view text, std::string* error);
