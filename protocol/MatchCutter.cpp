/*
 * Gathers bytes into FBuffer up to each LF and returns the finished lines. Once FOverlong is set,
 * the loop never runs again for this object.
 */
#include "protocol/MatchCutter.h"

std::vector<std::string> TMatchCutter::Feed(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (!FOverlong && at < bytes.size()) {
    const std::size_t lf = bytes.find('\n', at);
    const std::string_view piece = bytes.substr(at, lf == std::string_view::npos ? std::string_view::npos : lf - at);
    // Without its LF the line may hold one byte less than the limit.
    if (FBuffer.size() + piece.size() >= MatchLineMax) {
      FOverlong = true;
      FBuffer.clear();
      // Also releases the buffer's memory, since this connection is to be closed.
      FBuffer.shrink_to_fit();
      break;
    }
    FBuffer.append(piece);
    if (lf == std::string_view::npos) break;
    // Only the CR directly before the LF is dropped; a CR elsewhere stays in the line.
    if (!FBuffer.empty() && FBuffer.back() == '\r') FBuffer.pop_back();
    lines.push_back(std::move(FBuffer));
    FBuffer.clear();
    at = lf + 1;
  }
  return lines;
}
