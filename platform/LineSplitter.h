#pragma once
// Splitting text into lines while keeping only a bounded part of it, so that
// reading the head of a file costs the same however large the file is.
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// What is kept of a text. Nothing beyond these is ever held.
struct TLineLimits {
  std::size_t MaxLines = std::numeric_limits<std::size_t>::max();      // from line 0 on
  std::size_t MaxLineBytes = std::numeric_limits<std::size_t>::max();  // kept of each line
};

// Splits text given in pieces at CR LF, a lone CR and a lone LF; a break at
// the very end starts no line. Every other byte, NUL included, belongs to its
// line. Bytes of a line past MaxLineBytes are dropped.
class TLineSplitter {
public:
  explicit TLineSplitter(TLineLimits limits = {}) : FLimits(limits) {}

  // Takes bytes from the front of `text` and returns how many it took: fewer
  // than all only once Done().
  std::size_t Feed(std::string_view text);
  // The lines wanted are complete: more text would change nothing.
  bool Done() const;
  // The lines, with an unended last line closed.
  std::vector<std::string> Finish();

private:
  void EndLine();

  TLineLimits FLimits;
  std::vector<std::string> FLines;
  std::string FLine;        // the line being read, up to MaxLineBytes
  bool FLineOpen = false;   // a byte of the current line has been seen
  bool FAfterCr = false;    // a CR ended the last line; an LF next belongs to it
};
