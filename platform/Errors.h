#pragma once
// The errors that may escape an event handler. Each carries the text the
// player sees in the error box (UTF-8), worded as the game has always worded it.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

class EDorvexError : public std::runtime_error {
public:
  explicit EDorvexError(const std::string& message) : std::runtime_error(message) {}
};

// "Cannot open file %s"
class EFOpenError : public EDorvexError {
public:
  explicit EFOpenError(const std::filesystem::path& path);
};

// "Cannot create file %s"
class EFCreateError : public EDorvexError {
public:
  explicit EFCreateError(const std::filesystem::path& path);
};

// "List index out of bounds (%d)"
class EListError : public EDorvexError {
public:
  explicit EListError(long long index);
};

// "'%s' is not a valid integer value"; the text is code page 1251.
class EConvertError : public EDorvexError {
public:
  explicit EConvertError(std::string_view cp1251Text);
};
