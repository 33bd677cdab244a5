#pragma once
// Reads the client lines whose name the roster answers even when the name
// breaks the rule: a hello still proves its slot (the player then gets its
// default name), and a name line earns a denial saying why.
#include <optional>
#include <string>
#include <string_view>

#include "protocol/MatchLines.h"

// A hello whose numbers are right; its Name may be empty or refused.
std::optional<THelloLine> ReadHelloAnyName(std::string_view line);
// The name a "name" line asks for, whatever it is; none for another kind.
std::optional<std::string> ReadAskedName(std::string_view line);
