#pragma once
// Qt keys to the virtual-key codes the game's rules speak.
#include <cstdint>
#include <optional>
#include <string>

// Escape 27, Return and keypad Enter 13, Space 32, arrows 37..40; none for
// every other key.
std::optional<uint16_t> VirtualKeyOf(int qtKey);

// The typed text's first character as a code page 1251 byte (for the buy
// key); none for empty text or a character the code page lacks.
std::optional<uint8_t> Cp1251CharOf(const std::string& utf8Text);
