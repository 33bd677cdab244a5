#pragma once
// The numbers both programs and every peer agree on.
#include <cstddef>
#include <cstdint>

// Player slots are 1..MaxSlot; a handshake's slot 0 means the server is full.
constexpr int MaxSlot = 10;
constexpr bool SlotInRange(int32_t slot) { return slot >= 1 && slot <= MaxSlot; }

// The TCP port a server listens on and a client connects to unless told otherwise.
constexpr uint16_t DefaultPort = 7771;

// A receiver reads no message past this many characters.
constexpr std::size_t MaxMessage = 255;
