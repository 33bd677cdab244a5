#pragma once
// Opening a file to read it, with the error every reader reports.
#include <filesystem>
#include <fstream>

// Opened in binary; throws EFOpenError ("Cannot open file %s") when the file,
// or a directory of that name, cannot be read.
std::ifstream OpenForReading(const std::filesystem::path& path);
