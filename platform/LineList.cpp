/*
 * Holds lines of raw bytes. SetText splits text through TLineSplitter, and Text joins the lines
 * back with CR LF. LoadFromFile and SaveToFile move that text to and from disk. Strings checks the
 * index before returning a line.
 */
#include "platform/LineList.h"

#include <fstream>

#include "platform/Errors.h"
#include "platform/InputFile.h"
#include "platform/LineSplitter.h"

void TLineList::SetText(std::string_view text) {
  const std::size_t nul = text.find('\0');
  // A NUL ends the text, e.g. "a\r\nb\0c" keeps only "a" and "b".
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  TLineSplitter splitter;
  splitter.Feed(text);
  FLines = splitter.Finish();
}

std::string TLineList::Text() const {
  std::size_t size = 0;
  // Each line adds two bytes for its CR LF, so the string is allocated once.
  for (const auto& line : FLines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& line : FLines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void TLineList::LoadFromFile(const std::filesystem::path& path) {
  std::ifstream in = OpenForReading(path);
  std::string content;
  char buffer[64 * 1024];
  // The last, partial chunk makes read() fail but still sets gcount, so it is appended; the loop
  // ends when nothing more comes.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    content.append(buffer, static_cast<std::size_t>(in.gcount()));
  // Only bad() means a read error; eof and fail are the normal end. SetText has not run yet, so
  // the list stays unchanged.
  if (in.bad()) throw EFOpenError(path);

  SetText(content);
}

void TLineList::SaveToFile(const std::filesystem::path& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) throw EFCreateError(path);
  const std::string text = Text();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the stream, so the fail() check also catches a failed final write.
  out.close();
  if (out.fail()) throw EFCreateError(path);
}

const std::string& TLineList::Strings(long long index) const {
  // The negative check comes first; cast to unsigned, -1 would become huge and only then fail the
  // bound.
  if (index < 0 || static_cast<unsigned long long>(index) >= FLines.size()) throw EListError(index);
  return FLines[static_cast<std::size_t>(index)];
}
