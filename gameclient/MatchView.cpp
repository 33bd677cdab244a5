/*
 * Tracks the match channel as a small state machine. Begin clears everything and records the slot,
 * name and port, and Connected builds the hello, moving from Idle to Waiting. Apply hands each
 * server line to a private overload, but only while Welcomed, or for a welcome or close line while
 * Waiting; once Ended, nothing is applied. A close line or Lost ends the view and leaves a notice
 * timed by the caller's clock, and feed and chat lose their expired entries before each accepted
 * line.
 */
#include "gameclient/MatchView.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "protocol/MatchText.h"

namespace {

// The notice's other fields keep their defaults; callers fill Code, What or Reason as the kind
// needs.
TMatchNotice NoticeOf(TMatchNoticeKind kind) {
  TMatchNotice notice;
  notice.Kind = kind;
  return notice;
}

}  // namespace

void TMatchView::Begin(int slot, std::string name, int relayPort) {
  *this = TMatchView();
  FSlot = slot;
  FName = NameRefusal(name) ? DefaultName(slot) : std::move(name);
  FRelayPort = relayPort;
}

TMatchOutput TMatchView::Connected(int64_t nowMs) {
  TMatchOutput out;
  // Only the first call in a view sends a hello; a later one, or one after Lost, returns nothing.
  if (FState != TState::Idle) return out;
  std::string hello = BuildMatchLine(THelloLine{MatchVersion, FSlot, FRelayPort, FName});
  // An empty built line means the hello could not be built: the view ends with a NoChannel notice
  // and asks the caller to close.
  if (hello.empty()) {
    Lost(nowMs);
    out.Close = true;
    return out;
  }
  FState = TState::Waiting;
  out.Send.push_back(std::move(hello));
  return out;
}

TMatchOutput TMatchView::Apply(const TMatchServerLine& line, int64_t nowMs) {
  TMatchOutput out;
  // Before the welcome only the welcome or the refusal mean anything;
  // after the end, nothing.
  const bool opening = std::holds_alternative<TWelcomeLine>(line) || std::holds_alternative<TCloseLine>(line);
  if (FState == TState::Welcomed || (FState == TState::Waiting && opening)) {
    // Expired entries go first, so new ones are counted against the maximums without stale ones.
    Forget(nowMs);
    std::visit([&](const auto& l) { Apply(l, nowMs, out); }, line);
  }
  return out;
}

void TMatchView::Lost(int64_t nowMs) {
  // A second end keeps the first notice and its time.
  if (FState == TState::Ended) return;
  const bool welcomed = FState == TState::Welcomed;
  FState = TState::Ended;
  Tell(NoticeOf(welcomed ? TMatchNoticeKind::Lost : TMatchNoticeKind::NoChannel), nowMs);
}

TMatchOutput TMatchView::OwnDeath(int killer) const {
  TMatchOutput out;
  // After the hello the server reads lines in order, so a death before the
  // welcome still counts once the hello is taken.
  if (FState != TState::Waiting && FState != TState::Welcomed) return out;
  if (std::string line = BuildMatchLine(TDiedLine{killer}); !line.empty()) out.Send.push_back(std::move(line));
  return out;
}

TMatchOutput TMatchView::Say(const TSayLine& say) const {
  TMatchOutput out;
  if (FState != TState::Welcomed) return out;
  if (std::string line = BuildMatchLine(say); !line.empty()) out.Send.push_back(std::move(line));
  return out;
}

std::optional<TMatchNotice> TMatchView::Notice(int64_t nowMs) const {
  // A notice told at 1000 shows through 5999 and is gone at 6000.
  if (!FNotice || nowMs - FNoticeAtMs >= NoticeShownMs) return std::nullopt;
  return FNotice;
}

void TMatchView::Apply(const TWelcomeLine& l, int64_t, TMatchOutput&) {
  // A welcome for another slot leaves the view Waiting; the server's name replaces the one asked
  // for.
  if (FState != TState::Waiting || l.Slot != FSlot) return;
  FState = TState::Welcomed;
  FName = l.Name;
}

void TMatchView::Apply(const TCloseLine& l, int64_t nowMs, TMatchOutput& out) {
  FClose = l;
  // Read before the state changes, since it decides which notice is told.
  const bool welcomed = FState == TState::Welcomed;
  FState = TState::Ended;
  out.Close = true;
  // Refused before its welcome the channel never was: the game plays on without.
  TMatchNotice notice = NoticeOf(welcomed ? TMatchNoticeKind::Closed : TMatchNoticeKind::NoChannel);
  // A refused hello's code and reason stay only in FClose, not in the notice.
  if (welcomed) {
    notice.Code = l.Code;
    notice.Reason = l.Reason;
  }
  Tell(std::move(notice), nowMs);
}

void TMatchView::Apply(const TDeniedLine& l, int64_t nowMs, TMatchOutput&) {
  TMatchNotice notice = NoticeOf(TMatchNoticeKind::Denied);
  notice.What = l.What;
  notice.Reason = l.Reason;
  Tell(std::move(notice), nowMs);
}

void TMatchView::Apply(const TNamedLine& l, int64_t, TMatchOutput&) {
  if (l.Slot == FSlot) FName = l.Name;
  // A slot comes with its player line; a name alone makes no row.
  if (FRows[l.Slot]) FRows[l.Slot]->Name = l.Name;
}

void TMatchView::Apply(const TPlayerLine& l, int64_t, TMatchOutput&) {
  if (l.Slot == FSlot) FName = l.Name;
  FRows[l.Slot] = l;
}

void TMatchView::Apply(const TLeftLine& l, int64_t, TMatchOutput&) { FRows[l.Slot].reset(); }

void TMatchView::Apply(const TKillLine& l, int64_t nowMs, TMatchOutput&) {
  const std::optional<int32_t> killerTeam = TeamOf(l.Killer), victimTeam = TeamOf(l.Victim);
  TFeedEntry entry;
  entry.Killer = NameOf(l.Killer);
  entry.Victim = NameOf(l.Victim);
  entry.OwnKill = l.Killer == FSlot && l.Victim != FSlot;
  entry.OwnDeath = l.Victim == FSlot;
  // Killer 3 shooting slot 3 is a team kill; killer 0 never is; an unknown team on either side is
  // not a team match.
  entry.TeamKill = l.Killer != 0 && (l.Killer == l.Victim || (killerTeam && killerTeam == victimTeam));
  FFeed.push_back({std::move(entry), nowMs});
  // A fifth entry pushes out the oldest.
  if (FFeed.size() > FeedMaxEntries) FFeed.pop_front();
}

void TMatchView::Apply(const TChatLine& l, int64_t nowMs, TMatchOutput&) {
  TChatEntry entry{NameOf(l.From), l.Text, l.To == TChatTo::Team, l.From == FSlot};
  FChat.push_back({std::move(entry), nowMs});
  if (FChat.size() > ChatMaxEntries) FChat.pop_front();
}

void TMatchView::Apply(const TRoundLine& l, int64_t nowMs, TMatchOutput&) {
  FRound = l;
  FRoundAtMs = nowMs;
}

void TMatchView::Apply(const TPingLine& l, int64_t, TMatchOutput& out) {
  // The pong carries the ping's token back in this same output.
  out.Send.push_back(BuildMatchLine(TPongLine{l.Token}));
}

void TMatchView::Apply(const TPongLine&, int64_t, TMatchOutput&) {
  // This client sends no pings of its own.
}

void TMatchView::Tell(TMatchNotice notice, int64_t nowMs) {
  FNotice = std::move(notice);
  FNoticeAtMs = nowMs;
}

void TMatchView::Forget(int64_t nowMs) {
  while (!FFeed.empty() && nowMs - FFeed.front().AtMs >= FeedShownMs) FFeed.pop_front();
  while (!FChat.empty() && nowMs - FChat.front().AtMs >= ChatShownMs) FChat.pop_front();
}

std::string TMatchView::NameOf(int slot) const {
  // Slot 0 and out-of-range slots name nobody, so an unknown killer shows as empty.
  if (!SlotInRange(slot)) return {};
  if (FRows[slot]) return FRows[slot]->Name;
  // The welcome named us before any row did.
  return slot == FSlot && FState == TState::Welcomed ? FName : DefaultName(slot);
}

std::optional<int32_t> TMatchView::TeamOf(int slot) const {
  if (!SlotInRange(slot) || !FRows[slot]) return std::nullopt;
  return FRows[slot]->Team;
}
