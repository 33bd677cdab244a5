#pragma once
// The frame's match overlay from the match view: names over the soldiers,
// feed, chat, the scoreboard while Tab is held, the round, the line being
// typed. The notice is left for the window to word (TMatchView::Notice).
#include <cstdint>

#include "client/match/ChatInput.h"
#include "gameclient/MatchScene.h"
#include "gameclient/MatchView.h"

TMatchScene BuildScene(const TMatchView& view, int64_t nowMs, bool tabHeld, const TChatInput& chat);
