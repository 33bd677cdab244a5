/*
 * Whole-file reads and writes plus temporary files and folders made with mkstemps and mkdtemp,
 * whose random names keep parallel tests apart.
 */
#include "tests/support/Files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <stdlib.h>
#include <unistd.h>

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // Flushing first makes a failed open or write show up here, not silently in the destructor.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path MakeTempFile(const std::string& prefix, const std::string& suffix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX" + suffix)).string();
  // The suffix length tells mkstemps where the six X's end; they are replaced in place by a unique
  // name.
  const int fd = mkstemps(pattern.data(), int(suffix.size()));
  if (fd < 0) return {};
  close(fd);
  return pattern;
}

TTempDir::TTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dorvex-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
  FPath = pattern;
}

TTempDir::~TTempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(FPath, ignored);
}
