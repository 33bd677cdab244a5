/*
 * Reads a stream in fixed chunks through a bounded TLineSplitter and stops as soon as it is Done,
 * so only the head of a large file is read. The path form opens the file through OpenForReading.
 */
#include "platform/LineReader.h"

#include <fstream>

#include "platform/Errors.h"
#include "platform/InputFile.h"

TLineList ReadLines(std::istream& in, TLineLimits limits) {
  TLineSplitter splitter(limits);
  char buffer[4096];
  while (!splitter.Done()) {
    in.read(buffer, sizeof buffer);
    const std::streamsize got = in.gcount();
    // End of stream; whatever line is still open is closed by Finish.
    if (got <= 0) break;
    splitter.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
  return TLineList(splitter.Finish());
}

TLineList ReadLines(const std::filesystem::path& path, TLineLimits limits) {
  std::ifstream in = OpenForReading(path);
  TLineList lines = ReadLines(in, limits);
  // bad() separates a failed read from a normal end or an early stop.
  if (in.bad()) throw EFOpenError(path);
  return lines;
}
