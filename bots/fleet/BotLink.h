#pragma once
// One bot's connection to the server as the fleet sees it, and how whole
// messages go over it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class TBotLink {
public:
  virtual ~TBotLink() = default;  // closes the connection

  // As much of `bytes` as the connection takes now, without blocking: the
  // count taken (0 when it takes nothing now), none once it has failed.
  virtual std::optional<std::size_t> SendSome(std::string_view bytes) = 0;
  // What has arrived, at most buffer.size() bytes, without blocking: the
  // count read (0 when nothing waits), none once the server has closed its
  // side or the connection has failed.
  virtual std::optional<std::size_t> Receive(std::span<char> buffer) = 0;
  // Ends our side of the stream; the server's side can still be read.
  virtual void ShutdownWrite() = 0;
  // The port of our end, which the match channel's hello names to prove
  // that the relay connection is ours; 0 when it cannot be told.
  virtual uint16_t LocalPort() const = 0;
};

enum class TSendResult { Sent, Dropped, Failed };
// One message, after whatever the connection took only part of last time
// (`pending`), so the stream never carries half a message. A connection that
// cannot take a new message now drops it whole, as the game's client does;
// a closed or broken one fails.
TSendResult SendMessage(TBotLink& link, std::string& pending, std::string_view message);
