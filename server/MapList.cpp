/*
 * Lists the .map files of a folder for a host to choose from. It sorts them by comparing names
 * with case folded in cp1251, the code page the names travel in.
 */
#include "server/MapList.h"

#include <algorithm>
#include <system_error>

#include "platform/Cp1251.h"

namespace {

// Case folding on the code page the names travel in, so Cyrillic names sort
// as a Russian host expects.
std::string FoldCase(const std::string& utf8) {
  std::string s = Utf8ToCp1251(utf8);
  for (char& c : s) {
    const auto b = static_cast<unsigned char>(c);
    // This folding is used only for comparison; callers never see the cp1251 bytes. Both capital
    // ranges fold by adding 32.
    if (b >= 'A' && b <= 'Z') c = static_cast<char>(b + 32);
    else if (b >= 0xC0 && b <= 0xDF) c = static_cast<char>(b + 32);
    else if (b == 0xA8) c = static_cast<char>(0xB8);  // Ё
  }
  return s;
}

bool HasMapExtension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return ext == ".map";
}

}  // namespace

std::vector<std::string> ListMapFiles(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  // An iteration error ends the loop quietly. A missing or unreadable folder yields whatever was
  // read so far, which may be nothing.
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.' || !HasMapExtension(name)) continue;
    std::error_code typeError;
    // An entry whose type cannot be read is skipped; the rest of the listing goes on.
    if (!it->is_regular_file(typeError)) continue;
    names.push_back(name);
  }
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string fa = FoldCase(a), fb = FoldCase(b);
    // Names that fold equal fall back to their raw UTF-8 order, so the order is total. For
    // example, "Arena.map" sorts before "arena.map".
    return fa != fb ? fa < fb : a < b;
  });
  return names;
}
