#pragma once
// Cuts the match channel's byte stream into lines: an LF ends a line, and a
// CR just before it is dropped. A line is at most MatchLineMax bytes counting
// its end, so no more than MatchLineMax - 1 bytes are ever held; a longer
// line means the peer does not speak this channel, and the connection is to
// be closed.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/MatchLimits.h"

class TMatchCutter {
public:
  // Appends what one read delivered and returns every line it completes, in
  // order, without its end. Once a line runs over, Overlong() holds and
  // nothing more is returned, not even what came after it.
  std::vector<std::string> Feed(std::string_view bytes);

  bool Overlong() const { return FOverlong; }
  std::size_t Buffered() const { return FBuffer.size(); }

private:
  std::string FBuffer;  // the line under way, up to MatchLineMax - 1 bytes
  bool FOverlong = false;
};
