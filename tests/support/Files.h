#pragma once
// Whole files as bytes, for setting up and checking base folders.
#include <filesystem>
#include <string>

// Throws std::runtime_error when the file cannot be written.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// Empty when the file cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// A new empty file under the system's temporary folder, named
// <prefix>XXXXXX<suffix>; empty when none can be made. The caller removes it.
std::filesystem::path MakeTempFile(const std::string& prefix, const std::string& suffix);

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TTempDir {
public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path operator/(const std::string& name) const { return FPath / name; }

private:
  std::filesystem::path FPath;
};
