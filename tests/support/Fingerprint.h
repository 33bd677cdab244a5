#pragma once
// A recorded game folded into one number: FNV-1a over its pieces, 64 bits,
// each piece closed so that "ab","c" and "a","bc" differ.
#include <cstdint>
#include <string>

class TFingerprint {
public:
  void Add(const std::string& bytes) {
    for (const unsigned char c : bytes) FValue = (FValue ^ c) * 1099511628211ull;
    FValue = (FValue ^ 0xFF) * 1099511628211ull;
  }
  uint64_t Value() const { return FValue; }

private:
  uint64_t FValue = 14695981039346656037ull;
};
