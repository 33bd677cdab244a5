#pragma once
// The host's network interfaces as the system lists them (getifaddrs), for
// the choices in LanAddresses.h.
#include <vector>

#include "platform/LanAddresses.h"

// Every IPv4 address of every interface; empty when the list cannot be read.
// Up means up and running: an interface whose cable is out stays "up" but
// reaches nobody.
std::vector<TNetInterface> SystemNetInterfaces();
