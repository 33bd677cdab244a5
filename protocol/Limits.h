#pragma once
// The two numbers both programs and every peer agree on.
#include <cstddef>

// Player slots are 1..MaxSlot; a handshake's slot 0 means the server is full.
constexpr int MaxSlot = 10;

// A receiver reads no message past this many characters.
constexpr std::size_t MaxMessage = 255;
