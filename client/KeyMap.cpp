#include "client/KeyMap.h"

#include <Qt>

#include "world/Keyboard.h"
#include "platform/Cp1251.h"

std::optional<uint16_t> VirtualKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Escape: return VkEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VkEnter;
    case Qt::Key_Space: return VkSpace;
    case Qt::Key_Left: return VkLeft;
    case Qt::Key_Up: return VkUp;
    case Qt::Key_Right: return VkRight;
    case Qt::Key_Down: return VkDown;
    default: return std::nullopt;
  }
}

std::optional<uint8_t> Cp1251CharOf(const std::string& utf8Text) {
  if (utf8Text.empty()) return std::nullopt;
  // One UTF-8 character: the lead byte tells its length.
  const auto lead = static_cast<unsigned char>(utf8Text[0]);
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  const std::string first = utf8Text.substr(0, length);
  const std::string converted = Utf8ToCp1251(first);
  if (converted.size() != 1 || (converted[0] == '?' && first != "?")) return std::nullopt;
  return static_cast<uint8_t>(converted[0]);
}
