#pragma once
// A TCP connection to a port on 127.0.0.1, for the load tool and the abuse
// test: nothing here ever reaches beyond this machine.

// A connected socket with TCP_NODELAY, or -1.
int ConnectLoopback(int port);
