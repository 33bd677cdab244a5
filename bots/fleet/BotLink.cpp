/*
 * Finishes the last message's leftover before another starts, and drops the new one whole when
 * none of it goes, so no message is cut.
 */
#include "bots/fleet/BotLink.h"

TSendResult SendMessage(TBotLink& link, std::string& pending, std::string_view message) {
  if (!pending.empty()) {
    const auto taken = link.SendSome(pending);
    if (!taken) return TSendResult::Failed;
    pending.erase(0, *taken);
    if (!pending.empty()) return TSendResult::Dropped;
  }
  const auto taken = link.SendSome(message);
  if (!taken) return TSendResult::Failed;
  if (*taken == 0) return TSendResult::Dropped;
  pending = std::string(message.substr(*taken));
  return TSendResult::Sent;
}
