/*
 * Turns a refusal reason into the player's language through the catalogue's "MatchReason" context.
 */
#include "client/match/Reasons.h"

#include "platform/Catalogue.h"

std::string ShownReason(const std::string& reason) { return Translate("MatchReason", reason.c_str()); }
