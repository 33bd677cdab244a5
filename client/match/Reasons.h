#pragma once
// A refusal's reason in the player's language: the name and chat rules' and
// the server's words (English as written, translated in context
// "MatchReason"); a reason no translation knows, as it came.
#include <string>

std::string ShownReason(const std::string& reason);
