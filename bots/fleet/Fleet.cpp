/*
 * Runs every bot of a run in one loop: Connect opens a relay connection and a client per bot, then
 * Run waits on the links until the next beat and reads each bot's connection and match channel
 * within its byte allowance for the beat. On each beat the allowances refill and, once the
 * handshakes are over, the clients tick; with --team auto the waiting bots choose teams together
 * ListenTicks ticks later. Report turns a client's phase after each message into a printed line, a
 * drop or a channel opening. A dropped bot keeps its entry without a link, which Live and Readable
 * skip.
 */
#include "bots/fleet/Fleet.h"

#include <algorithm>

#include "bots/core/BotBrain.h"
#include "bots/core/TeamBalance.h"
#include "bots/fleet/BotNames.h"
#include "protocol/MatchLimits.h"
#include "protocol/MatchLines.h"
#include "platform/Cp1251.h"
#include "platform/DottedAddress.h"
#include "platform/TerminalText.h"

namespace {

// Team 1 prints as CounterTerrorists, any other number as Terrorists.
const char* TeamName(int team) { return team == 1 ? "CounterTerrorists" : "Terrorists"; }

// The map's name comes from the server: shown only with its controls gone.
std::string MapNameShown(const TBotClient& client) { return TerminalText(Cp1251ToUtf8(client.MapName())); }
// The map the world has loaded, which a round's switch can change, where MapNameShown reads the
// client's MapName.
std::string MapPlayedShown(const TBotClient& client) { return TerminalText(Cp1251ToUtf8(client.World().FMapName)); }

}  // namespace

// Nothing goes out once the bot is gone or a send has failed; a failure is only marked here, and
// Tick drops the bot after the client's tick.
void TFleet::TSays::SendRelay(std::string_view message) {
  if (!FBot.Link || FBot.Failed) return;
  FBot.Failed = SendMessage(*FBot.Link, FBot.Pending, message) == TSendResult::Failed;
}

void TFleet::TSays::SendMatch(std::string_view line) {
  if (FBot.Channel) FFleet.SendOnChannel(FBot, line);
}

// The message carries the server's reason when its close line gave one.
void TFleet::TSays::CloseMatch() {
  if (FBot.Channel) FFleet.CloseChannel(FBot, FFleet.ChannelClosedWhy(FBot));
}

TFleet::TFleet(const TBotOptions& options, std::filesystem::path baseDir, TFleetSystem system)
    : FOptions(options), FBaseDir(std::move(baseDir)), FSystem(system) {}

// A bot is live while it has its relay connection; a dropped one keeps its entry.
int TFleet::Live() const {
  int live = 0;
  for (const TBot& bot : FBots) live += bot.Link != nullptr;
  return live;
}

// Only links with allowance left this beat, so a bot that has read its share does not wake the
// wait again.
std::vector<TBotLink*> TFleet::Readable() const {
  std::vector<TBotLink*> links;
  for (const TBot& bot : FBots) {
    if (bot.Link && bot.ReadLeft > 0) links.push_back(bot.Link.get());
    if (bot.Channel && bot.ChannelReadLeft > 0) links.push_back(bot.Channel.get());
  }
  return links;
}

bool TFleet::Connect() {
  const std::string server = FormatDottedIPv4(FOptions.Address) + ":" + std::to_string(FOptions.Port);
  // One connection after another, each waiting up to ConnectTimeoutMs.
  for (int i = 1; i <= FOptions.Count; ++i) {
    std::string error;
    auto link = FSystem.Net.Connect(FOptions.Address, FOptions.Port, ConnectTimeoutMs, &error);
    if (!link) {
      // Only bot 1 can fail with no bot connected, and that ends the run; a later failure skips
      // only that bot, so the numbers in FBots can have gaps.
      if (FBots.empty()) {
        FSystem.Err << "BotDorvex: cannot connect to " << server << ": " << error
                    << ". Is ServerDorvex running there?" << std::endl;
        return false;
      }
      FSystem.Err << "BotDorvex: bot " << i << ": cannot connect to " << server << ": " << error << std::endl;
      continue;
    }
    // Built in place, since TBot cannot be copied and its Says refers to the entry itself.
    TBot& bot = FBots.emplace_back(*this);
    bot.Number = i;
    bot.Link = std::move(link);
    // The first beat's allowance; Run refills it on each beat.
    bot.ReadLeft = ReadPerTickBytes;
    bot.Client = std::make_unique<TBotClient>(FLibrary, FBaseDir, std::make_unique<TBotBrain>(FOptions.Skill),
                                              FOptions.Team, bot.Says);
  }
  return true;
}

void TFleet::Drop(TBot& bot, const std::string& why) {
  // Dropping twice does nothing; an empty why drops without a word, as Leave does.
  if (!bot.Link) return;
  if (!why.empty()) FSystem.Err << "BotDorvex: bot " << bot.Number << ": " << why << std::endl;
  // The server closes the channel with the relay connection anyway.
  bot.Channel.reset();
  bot.Link.reset();
}

void TFleet::NoteNoChannel(const std::string& why) {
  // Only the first reason in a run is printed, whatever goes wrong with channels later.
  if (FNoChannelNoted) return;
  FNoChannelNoted = true;
  FSystem.Err << "BotDorvex: " << why << "; play goes on without it (no names, kills or rounds)" << std::endl;
}

void TFleet::OpenChannel(TBot& bot) {
  // Once a connect attempt has failed, no later bot tries.
  if (FChannelsOff) return;
  // Kept in int, so a port past 65535 shows before the cast to uint16_t.
  const int port = FOptions.Port + MatchPortOffset;
  const std::string where = FormatDottedIPv4(FOptions.Address) + ":" + std::to_string(port);
  // No hello without the relay connection's own port, and no port past 65535.
  const int relayPort = bot.Link->LocalPort();
  // Neither case sets FChannelsOff, so each later bot checks for itself, though only the first
  // note is printed.
  if (relayPort == 0 || port > 65535) {
    NoteNoChannel("cannot open the match channel at " + where);
    return;
  }
  std::string error;
  bot.Channel = FSystem.Net.Connect(FOptions.Address, static_cast<uint16_t>(port), ChannelConnectTimeoutMs, &error);
  if (!bot.Channel) {
    // A server without the channel: asking again, for this bot or another,
    // would only hold up the beat.
    FChannelsOff = true;
    NoteNoChannel("no match channel at " + where + ": " + error);
    return;
  }
  bot.ChannelReadLeft = ChannelReadPerTickBytes;
  // The client learns of the channel only once it is open, with the bot's name and the relay's
  // local port for its hello, then the time.
  bot.Client->BeginMatch(std::string(BotName(bot.Number)), relayPort);
  bot.Client->MatchConnected(FSystem.Clock.NowMs());
}

void TFleet::CloseChannel(TBot& bot, const std::string& why) {
  // The bot's relay connection and the other bots' channels stay as they are.
  bot.Channel.reset();
  NoteNoChannel(why);
}

bool TFleet::SendOnChannel(TBot& bot, std::string_view line) {
  // Sent and Dropped both keep the channel: a line it cannot take now is lost, not fatal.
  if (SendMessage(*bot.Channel, bot.ChannelPending, line) != TSendResult::Failed) return true;
  CloseChannel(bot, "the match channel failed");
  return false;
}

void TFleet::NoteMapRefused(const TMapRefused& refused) {
  // Every bot hears the same rounds.
  if (FMapsReported.size() >= MapsReportedMax || !FMapsReported.insert(refused.Name).second) return;
  FSystem.Err << "BotDorvex: cannot play the round's map \"" << TerminalText(refused.Name)
              << "\": " << TerminalText(refused.Reason) << "; the bots stay on their map" << std::endl;
}

std::string TFleet::ChannelClosedWhy(const TBot& bot) const {
  const auto& close = bot.Client->Core().Match().Closed();
  return close ? "the server closed the match channel: " + TerminalText(close->Reason)
               : "the server closed the match channel";
}

void TFleet::ReadChannel(TBot& bot) {
  // One receive, capped by the buffer and by what is left of the channel's allowance.
  const auto got = bot.Channel->Receive(std::span(FBuffer.data(), std::min(FBuffer.size(), bot.ChannelReadLeft)));
  if (!got) {
    // None means the server closed or the link failed; a close line read earlier gives the reason.
    CloseChannel(bot, ChannelClosedWhy(bot));
    return;
  }
  bot.ChannelReadLeft -= *got;
  // Zero bytes: nothing waited, and the client is not called.
  if (*got == 0) return;
  // Replies go out, and a close line closes the channel, as they are read.
  const TMatchNews news = bot.Client->MatchReceived(std::string_view(FBuffer.data(), *got), FSystem.Clock.NowMs());
  if (news.MapSwitched)
    FSystem.Out << "bot " << bot.Number << ": map " << MapPlayedShown(*bot.Client) << std::endl;
  if (news.MapRefused) NoteMapRefused(*news.MapRefused);
  // MatchReceived may already have closed the channel, by a close line or a failed reply; it is
  // then left alone.
  if (news.Overlong && bot.Channel)
    CloseChannel(bot, "the server sent a match line over " + std::to_string(MatchLineMax) + " bytes");
}

void TFleet::Report(TBot& bot) {
  // A dropped bot reports nothing more; Announced keeps Playing's actions to once.
  if (!bot.Link) return;
  TBotClient& client = *bot.Client;
  switch (client.Phase()) {
    case TBotPhase::Refused:
      // Counted so Run can tell a full server when every bot was refused.
      ++FRefused;
      Drop(bot, "the server has no free slot");
      break;
    case TBotPhase::NoMap:
      // The leave line is tried once before the drop, whatever the send's result.
      SendMessage(*bot.Link, bot.Pending, client.LeaveLine());
      Drop(bot, "the server plays \"" + MapNameShown(client) + "\", which is not in " +
                    (FBaseDir / "maps").string());
      break;
    case TBotPhase::Playing:
      // Playing is reported after every message; only the first announces and opens the channel.
      if (!bot.Announced) {
        bot.Announced = true;
        FSystem.Out << "bot " << bot.Number << ": slot " << client.Slot() << ", " << TeamName(*client.Team())
                    << ", map " << MapNameShown(client) << ", skill " << FOptions.Skill << std::endl;
        OpenChannel(bot);
      }
      break;
    default: break;
  }
}

void TFleet::Read(TBot& bot) {
  // With 16 KiB a beat and a 4 KiB buffer, a flooding server is read in at most four passes of a
  // beat.
  const auto got = bot.Link->Receive(std::span(FBuffer.data(), std::min(FBuffer.size(), bot.ReadLeft)));
  if (!got) {
    // A zero slot means none was given yet, which tells the two messages apart.
    Drop(bot, bot.Client->Slot() ? "the server closed the connection"
                                 : "the server closed the connection before it gave a slot");
    return;
  }
  bot.ReadLeft -= *got;
  if (*got == 0) return;
  // The framer yields every whole message the bytes complete, in order, or none for a part.
  for (const std::string& message : bot.Framer.Feed(std::string_view(FBuffer.data(), *got), FSystem.Clock.NowMs())) {
    bot.Client->OnMessage(message);
    Report(bot);
    // A message can end in a drop (no slot, no map): the rest of the read goes with the
    // connection.
    if (!bot.Link) return;
  }
}

// Bots still choosing are balanced as one batch, in FBots order, from the counts the first of them
// heard.
void TFleet::ChooseTeams() {
  std::vector<TBot*> choosing;
  for (TBot& bot : FBots)
    if (bot.Link && bot.Client->Phase() == TBotPhase::ChoosingTeam) choosing.push_back(&bot);
  if (choosing.empty()) return;
  // Every bot has heard the same lines; the own bots have sent none yet.
  const auto teams = BalanceTeams(choosing.front()->Client->TeamsHeard(), static_cast<int>(choosing.size()));
  // For heard counts 3 and 1 and three bots, the teams come out 1, 1, 0.
  for (size_t i = 0; i < choosing.size(); ++i) {
    choosing[i]->Client->ChooseTeam(teams[i]);
    // So a phase reached by choosing is acted on now, not at the next message.
    Report(*choosing[i]);
  }
}

void TFleet::Tick() {
  for (TBot& bot : FBots) {
    if (!bot.Link) continue;
    // The state line, and a death on the channel, go out through the link.
    bot.Client->Tick();
    // Sends during the tick mark Failed; the drop waits until the tick is over.
    if (bot.Failed) Drop(bot, "the connection failed");
  }
  // FListenLeft stays -1 unless the handshakes ended with no team given, so ChooseTeams runs once,
  // on the ListenTicks-th tick counting the one in which they ended.
  if (FListenLeft > 0 && --FListenLeft == 0) ChooseTeams();
}

bool TFleet::HandshakesOver(int64_t waitedMs) {
  bool waiting = false;
  // Any live bot still connecting holds the wait open, up to HandshakeWaitMs after Run started.
  for (const TBot& bot : FBots) waiting = waiting || (bot.Link && bot.Client->Phase() == TBotPhase::Connecting);
  if (waiting && waitedMs < HandshakeWaitMs) return false;
  // A full server answers at once with slot 0; an older one told a newcomer
  // past the tenth nothing at all.
  for (TBot& bot : FBots) {
    if (!bot.Link || bot.Client->Phase() != TBotPhase::Connecting) continue;
    // Counted as refused, so a run whose bots were all refused or silent exits with ServerFull.
    ++FRefused;
    // 5000 ms prints as 5 s.
    Drop(bot, "the server gave no slot within " + std::to_string(HandshakeWaitMs / 1000) +
                  " s: it is full, or not a Dorvex server");
  }
  // Set once; from here every beat ticks.
  FHandshakesDone = true;
  if (!FOptions.Team) FListenLeft = ListenTicks;
  return true;
}

TBotExit TFleet::Leave() {
  int joined = 0;
  // Counted before the drops below: bots with a connection and a slot.
  for (const TBot& bot : FBots) joined += bot.Link && bot.Client->Slot() != 0;
  for (TBot& bot : FBots) {
    if (!bot.Link) continue;
    // The channel has nothing to finish; the relay connection's leave line counts.
    bot.Channel.reset();
    const std::string leave = bot.Client->LeaveLine();
    // The send's result is ignored: the drain below ends the bot either way.
    if (!leave.empty()) SendMessage(*bot.Link, bot.Pending, leave);
    bot.Link->ShutdownWrite();
    // The allowance now bounds the whole drain, not a beat.
    bot.ReadLeft = LeaveDrainBytes;
  }
  // Closing with unread bytes would reset the connection and could lose the
  // leave line: read until the server closes its side, a second at most.
  const int64_t until = FSystem.Clock.NowMs() + LeaveWaitMs;
  while (Live() > 0 && FSystem.Clock.NowMs() < until) {
    const auto links = Readable();
    const int wait = static_cast<int>(std::max<int64_t>(1, until - FSystem.Clock.NowMs()));
    // Another quit request changes nothing: the wait is short anyway.
    if (FSystem.Net.Wait(links, wait) == TWake::Failed) break;
    for (TBot& bot : FBots) {
      if (!bot.Link) continue;
      // Every live bot is read after each wake, not just the woken ones; a zero-byte read keeps it
      // waiting.
      const auto got = bot.Link->Receive(std::span(FBuffer.data(), std::min(FBuffer.size(), bot.ReadLeft)));
      if (got) bot.ReadLeft -= *got;
      // None means the server closed its side; a bot that reads its whole drain allowance is
      // closed too.
      if (!got || bot.ReadLeft == 0) Drop(bot, "");
    }
  }
  // Bots still open at the deadline are closed anyway.
  for (TBot& bot : FBots) Drop(bot, "");
  FSystem.Out << "BotDorvex: " << joined << (joined == 1 ? " bot" : " bots") << " left the game" << std::endl;
  // Leaving is Done however many bots drained in time.
  return TBotExit::Done;
}

TBotExit TFleet::Run() {
  if (!Connect()) return TBotExit::Failed;
  // Also where the handshake wait starts.
  const int64_t start = FSystem.Clock.NowMs();
  int64_t nextTick = start + TickMs;
  for (;;) {
    if (Live() == 0) {
      // FRefused > 0 keeps a fleet with no bots, which a count of 0 leaves, from passing as full.
      if (FRefused > 0 && FRefused == static_cast<int>(FBots.size())) {
        FSystem.Err << "BotDorvex: the server is full: it has no free slot" << std::endl;
        return TBotExit::ServerFull;
      }
      FSystem.Err << "BotDorvex: no bot is left in the game" << std::endl;
      return TBotExit::Failed;
    }
    // A bot that has read its share of this beat waits for the next one.
    const auto links = Readable();
    // Zero when the beat is already due, so a late pass polls without sleeping.
    const int wait = static_cast<int>(std::max<int64_t>(0, nextTick - FSystem.Clock.NowMs()));
    const TWake wake = FSystem.Net.Wait(links, wait);
    if (wake == TWake::Failed) {
      FSystem.Err << "BotDorvex: cannot wait for the server's messages" << std::endl;
      return TBotExit::Failed;
    }
    // A quit request leaves at once, even in the middle of a beat.
    if (wake == TWake::Quit) return Leave();
    // Each link with allowance left gets one receive per pass.
    for (TBot& bot : FBots) {
      if (bot.Link && bot.ReadLeft > 0) Read(bot);
      if (bot.Channel && bot.ChannelReadLeft > 0) ReadChannel(bot);
    }

    const int64_t now = FSystem.Clock.NowMs();
    // Woken before the beat by data: back to waiting and reading.
    if (now < nextTick) continue;
    // A late wake-up starts the beat again rather than ticking twice.
    nextTick = now - nextTick > TickMs ? now + TickMs : nextTick + TickMs;
    for (TBot& bot : FBots) {
      // Allowances refill before the handshake check, so reading goes on in beats that do not
      // tick.
      bot.ReadLeft = ReadPerTickBytes;
      bot.ChannelReadLeft = ChannelReadPerTickBytes;
    }
    // Until the handshakes are over a beat does not tick; the beat in which they end does.
    if (!FHandshakesDone && !HandshakesOver(now - start)) continue;
    Tick();
  }
}
