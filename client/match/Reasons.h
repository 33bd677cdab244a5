#pragma once
// A refusal's reason in the player's language: the name and chat rules' and
// the server's words (English as written, translated in context
// "MatchReason"); a reason no translation knows, as it came. lupdate cannot
// see these texts (they are not literals here): dorvex_ru.ts holds them by
// hand, and reasons_tests fails for one it lacks.
#include <string>

std::string ShownReason(const std::string& reason);
