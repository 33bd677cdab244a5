/*
 * Splits text fed in pieces into lines within TLineLimits. Feed scans for CR or LF, appends at
 * most the room left on the current line, and closes lines through EndLine. Done reports when more
 * input can change nothing, and Finish closes an open last line.
 */
#include "platform/LineSplitter.h"

#include <algorithm>

std::size_t TLineSplitter::Feed(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && !Done()) {
    // A CR ended the previous piece and an LF starts this one: together they are one break, so the
    // LF is skipped.
    if (FAfterCr) {
      FAfterCr = false;
      if (text[i] == '\n') {
        ++i;
        continue;
      }
    }
    const std::size_t brk = text.find_first_of("\r\n", i);
    const std::size_t end = brk == std::string_view::npos ? text.size() : brk;
    if (end > i) {
      FLineOpen = true;
      // Only the room left is appended; i = end then skips the rest. With MaxLineBytes 4, "abcdef"
      // keeps "abcd".
      const std::size_t take = std::min(FLimits.MaxLineBytes - FLine.size(), end - i);
      FLine.append(text.substr(i, take));
      // Once the last wanted line is full, the caller learns how many bytes were taken.
      if (Done()) return i + take;
      i = end;
    }
    if (brk != std::string_view::npos) {
      FAfterCr = text[brk] == '\r';
      EndLine();
      i = brk + 1;
    }
  }
  return i;
}

bool TLineSplitter::Done() const {
  if (FLines.size() >= FLimits.MaxLines) return true;
  // The last line wanted is full: whatever more it holds would be dropped.
  return FLines.size() + 1 == FLimits.MaxLines && FLineOpen && FLine.size() >= FLimits.MaxLineBytes;
}

std::vector<std::string> TLineSplitter::Finish() {
  if (FLineOpen) EndLine();
  return std::move(FLines);
}

void TLineSplitter::EndLine() {
  // The guard keeps a break after the last wanted line from adding one more.
  if (FLines.size() < FLimits.MaxLines) FLines.push_back(std::move(FLine));
  FLine.clear();
  FLineOpen = false;
}
