#pragma once
// A TCP connection to a port on 127.0.0.1, for the load tool and the abuse
// test: nothing here ever reaches beyond this machine.
#include <string>

// A connected socket with TCP_NODELAY, or -1. `source`, when given, is the
// address to connect from ("127.0.0.2", ...): the server counts connections
// per source address, so the tests speak as several hosts. Anything outside
// 127.0.0.0/8 is refused. receiveBuffer, when not 0, is the socket's
// receive buffer in bytes, fixed before connecting: with a small one a peer
// that does not read stops taking data at once, and the server must hold it
// back. connect() waits at most a few seconds.
int ConnectLoopback(int port, const std::string& source = {}, int receiveBuffer = 0);

// Closes with a reset (RST), as a killed process's socket would.
void HardClose(int fd);
