/*
 * Builds the player-facing text of each game error from its argument: a path's string form, a
 * decimal index, or code page 1251 text converted to UTF-8 before it is quoted.
 */
#include "platform/Errors.h"

#include "platform/Cp1251.h"

EFOpenError::EFOpenError(const std::filesystem::path& path)
    : EDorvexError("Cannot open file " + path.string()) {}

EFCreateError::EFCreateError(const std::filesystem::path& path)
    : EDorvexError("Cannot create file " + path.string()) {}

EListError::EListError(long long index)
    : EDorvexError("List index out of bounds (" + std::to_string(index) + ")") {}

// The quoted text is converted, so this message is UTF-8 like the others.
EConvertError::EConvertError(std::string_view cp1251Text)
    : EDorvexError("'" + Cp1251ToUtf8(cp1251Text) + "' is not a valid integer value") {}
