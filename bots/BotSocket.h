#pragma once
// The bots' TCP connections: plain POSIX sockets, non-blocking once
// connected, with Nagle's delay off so each state line goes out at once.
#include <cstdint>
#include <string>
#include <string_view>

// A connected socket, or -1 with the reason in `error`. Waits at most
// timeoutMs for the connection.
int ConnectTcp(uint32_t address, uint16_t port, int timeoutMs, std::string* error);

enum class TSendResult { Sent, Dropped, Failed };
// One message in one send, after whatever the socket took only part of last
// time (`pending`), so the stream never holds half a message. A socket that
// cannot take a new message now drops it whole, as the game's client does; a
// closed or broken one fails.
TSendResult SendMessage(int fd, std::string& pending, std::string_view message);
