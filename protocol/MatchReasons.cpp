/*
 * Builds the close and denied reasons whose wording quotes a limit from MatchLimits, so the number
 * a person reads is the one the server enforces, then gathers those and the fixed reasons into one
 * list.
 */
#include "protocol/MatchReasons.h"

#include "protocol/MatchLimits.h"

std::string FloodReason() { return "more than " + std::to_string(MatchLinesPerSecond) + " lines a second"; }

std::string OverlongReason() { return "a line longer than " + std::to_string(MatchLineMax) + " bytes"; }

std::string VersionReason() { return "this server speaks version " + std::to_string(MatchVersion); }

// Whole-second division: a NameChangeMs of 2500 would read as "2 seconds".
std::string NameChangeReason() { return "one name change in " + std::to_string(NameChangeMs / 1000) + " seconds"; }

std::vector<std::string> ServerReasons() {
  return {ReasonNoHello,  ReasonNoSuchSlot, ReasonSlotFree, ReasonNotYours, ReasonSlotTaken, ReasonKicked,
          ReasonStopping, ReasonChatRate, FloodReason(), OverlongReason(),  VersionReason(),  NameChangeReason()};
}
