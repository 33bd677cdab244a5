#include "platform/LineList.h"

#include <fstream>
#include <system_error>

#include "platform/Errors.h"

void TLineList::SetText(std::string_view text) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);

  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  FLines = std::move(lines);
}

std::string TLineList::Text() const {
  std::size_t size = 0;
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
  // A directory opens fine on some systems and only fails on reading.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw EFOpenError(path);

  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw EFOpenError(path);
  std::string content;
  char buffer[64 * 1024];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    content.append(buffer, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) throw EFOpenError(path);

  SetText(content);
}

void TLineList::SaveToFile(const std::filesystem::path& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) throw EFCreateError(path);
  const std::string text = Text();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (out.fail()) throw EFCreateError(path);
}

const std::string& TLineList::Strings(long long index) const {
  if (index < 0 || static_cast<unsigned long long>(index) >= FLines.size()) throw EListError(index);
  return FLines[static_cast<std::size_t>(index)];
}
