#pragma once
// A file's or a stream's head as a line list, bounded by TLineLimits.
#include <filesystem>
#include <istream>

#include "platform/LineList.h"
#include "platform/LineSplitter.h"

// Reads the stream only until the lines wanted are complete.
TLineList ReadLines(std::istream& in, TLineLimits limits);
// Throws EFOpenError when the file cannot be opened or read.
TLineList ReadLines(const std::filesystem::path& path, TLineLimits limits);
