/*
 * Builds each frame's match overlay from the match view. It gathers the names and score rows of
 * the occupied slots, the feed and chat entries still young enough, the round's score with either
 * its banner or its timer, and the chat line being typed. SecondsLeft turns the round time given
 * with the last round line into what remains at nowMs.
 */
#include "client/match/Scene.h"

#include <algorithm>

namespace {

// Whole seconds still to go of `seconds` given at `atMs`, rounded up.
int SecondsLeft(int32_t seconds, int64_t atMs, int64_t nowMs) {
  // A clock reading earlier than atMs counts as no time passed. For example, seconds 90, atMs 1000
  // and nowMs 3500 give 90000 - 2500 = 87500 ms, which rounds up to 88.
  const int64_t leftMs = int64_t{seconds} * 1000 - std::max<int64_t>(0, nowMs - atMs);
  return leftMs <= 0 ? 0 : static_cast<int>((leftMs + 999) / 1000);
}

}  // namespace

TMatchScene BuildScene(const TMatchView& view, int64_t nowMs, bool tabHeld, const TChatInput& chat) {
  TMatchScene scene;
  scene.OwnSlot = view.OwnSlot();
  for (const std::optional<TPlayerLine>& row : view.Rows()) {
    // Empty slots give no row and no name.
    if (!row) continue;
    scene.Names[row->Slot] = row->Name;
    scene.Rows.push_back(TScoreRow{row->Slot, row->Name, row->Team, row->Kills, row->Deaths, row->RttMs,
                                   row->Slot == view.OwnSlot()});
  }
  // Until the own row arrives, a welcomed player's own name still comes from NameOf.
  if (view.Welcomed() && scene.Names[view.OwnSlot()].empty())
    scene.Names[view.OwnSlot()] = view.NameOf(view.OwnSlot());
  for (const TMatchView::TTimedFeed& f : view.Feed())
    if (nowMs - f.AtMs < FeedShownMs) scene.Feed.push_back(f.Entry);
  for (const TMatchView::TTimedChat& c : view.Chat())
    if (nowMs - c.AtMs < ChatShownMs) scene.Chat.push_back(c.Entry);
  scene.ShowScoreboard = tabHeld;
  if (const std::optional<TRoundLine>& round = view.Round()) {
    scene.ScoreT = round->ScoreT;
    scene.ScoreCT = round->ScoreCT;
    scene.ScoreLimit = round->ScoreLimit;
    const int left = SecondsLeft(round->TimeLeftS, view.RoundAtMs(), nowMs);
    // A finished round shows the banner instead of the timer; a round without a time limit shows
    // no timer at all.
    if (round->State == TRoundState::Over)
      scene.Banner = TRoundBanner{round->ScoreT, round->ScoreCT, left};
    else if (round->TimeLimitS > 0)
      scene.SecondsLeft = left;
  }
  if (chat.Open()) {
    scene.Typing = chat.Text();
    scene.TypingToTeam = chat.ToTeam();
  }
  return scene;
}
