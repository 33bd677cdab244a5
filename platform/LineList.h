#pragma once
// A list of text lines, loaded from and saved to files the way settings.txt is
// read and written. Lines are raw bytes (code page 1251). Map files are read
// with ReadLines (LineReader.h) instead: there a NUL is an ordinary byte.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TLineList {
public:
  TLineList() = default;
  explicit TLineList(std::vector<std::string> lines) : FLines(std::move(lines)) {}

  // Splits at CR LF, a lone CR and a lone LF. A NUL byte ends the text; a
  // break at the very end does not start another line.
  void SetText(std::string_view text);
  // CR LF after every line.
  std::string Text() const;

  // Throws EFOpenError when the file cannot be read; the list is then unchanged.
  void LoadFromFile(const std::filesystem::path& path);
  // Throws EFCreateError when the file cannot be written.
  void SaveToFile(const std::filesystem::path& path) const;

  std::size_t Count() const { return FLines.size(); }
  // Throws EListError for an index outside 0..Count()-1.
  const std::string& Strings(long long index) const;
  void Add(std::string line) { FLines.push_back(std::move(line)); }
  const std::vector<std::string>& Lines() const { return FLines; }

private:
  std::vector<std::string> FLines;
};
