#pragma once
// The words a server gives with a close or denied line, besides the name and
// chat rules' own (MatchText). English on the wire, whatever either side's
// language: a client shows them in its player's (context "MatchReason").
#include <string>
#include <vector>

inline constexpr const char* ReasonNoHello = "no hello in time";
inline constexpr const char* ReasonNoSuchSlot = "no such slot";
inline constexpr const char* ReasonSlotFree = "nobody holds that slot";
inline constexpr const char* ReasonNotYours = "that slot's relay connection is not yours";
inline constexpr const char* ReasonSlotTaken = "that slot already has a channel";
inline constexpr const char* ReasonKicked = "removed by the host";
inline constexpr const char* ReasonStopping = "the server is stopping";
inline constexpr const char* ReasonChatRate = "one message a second";

std::string FloodReason();       // more lines a second than the channel allows
std::string OverlongReason();    // a line over the channel's longest
std::string VersionReason();     // a hello of another version
std::string NameChangeReason();  // a name changed again too soon

// Every reason above, for checking that each is translated.
std::vector<std::string> ServerReasons();
