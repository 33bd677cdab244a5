/*
 * Builds and parses the match channel's text lines: a kind word, then space-separated words, and
 * for most kinds a free text that runs to the end of the line. Builders write through TLineWriter
 * and return an empty string when Valid rejects the line. Parsers read the kind word, dispatch to
 * that kind's Read overload through TLineReader, and apply the same Valid, so only lines that
 * could have been built are accepted. The word tables map enum values both ways, and Decimal
 * allows one spelling per number, so parsing a built line gives back the values it was built from.
 */
#include "protocol/MatchLines.h"

#include <array>
#include <cstddef>
#include <utility>

#include "protocol/Limits.h"
#include "protocol/MatchText.h"

namespace {

// The longest lines the builders make still fit, so a receiver never closes
// a channel over a line an honest sender built.
static_assert(std::string_view("chat team 10 \n").size() + ChatMaxBytes <= MatchLineMax);
static_assert(std::string_view("close overlong \n").size() + ChatMaxBytes <= MatchLineMax);
static_assert(std::string_view("round running 9999 9999 9999 86400 86400 \n").size() + MapNameMaxBytes <=
              MatchLineMax);
// Takes the widest choice for both optional fields, a team of 1 and a round trip of 60000, since
// "-" is narrower.
static_assert(std::string_view("player 10 1 999999 999999 60000 \n").size() + NameMaxBytes <= MatchLineMax);
static_assert(std::string_view("hello 9999 10 65535 \n").size() + NameMaxBytes <= MatchLineMax);

// Each of these enums has exactly two words.
template <typename E>
using TWords = std::array<std::pair<E, std::string_view>, 2>;

constexpr TWords<TChatTo> ChatToWords = {{{TChatTo::All, "all"}, {TChatTo::Team, "team"}}};
constexpr TWords<TRoundState> RoundWords = {{{TRoundState::Running, "running"}, {TRoundState::Over, "over"}}};
constexpr TWords<TDeniedWhat> DeniedWords = {{{TDeniedWhat::Name, "name"}, {TDeniedWhat::Chat, "chat"}}};
constexpr std::array<std::pair<TCloseCode, std::string_view>, 6> CloseWords = {{
    {TCloseCode::Refused, "refused"},
    {TCloseCode::Version, "version"},
    {TCloseCode::Kicked, "kicked"},
    {TCloseCode::Flood, "flood"},
    {TCloseCode::Overlong, "overlong"},
    {TCloseCode::Shutdown, "shutdown"},
}};

// "" for a value outside the table (a cast from a stray number).
template <typename E, std::size_t N>
std::string_view WordOf(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
  for (const auto& [e, word] : table) {
    if (e == value) return word;
  }
  // The empty result is what every Valid checks with .empty() to refuse such a value.
  return {};
}

template <typename E, std::size_t N>
bool ValueOf(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view word, E& into) {
  for (const auto& [e, w] : table) {
    if (w == word) {
      into = e;
      return true;
    }
  }
  return false;
}

// Takes int64 so that int32 and uint16 fields compare without overflow.
bool Within(int64_t v, int64_t min, int64_t max) { return v >= min && v <= max; }
bool IsSlot(int32_t v) { return SlotInRange(v); }
// Accepts 0 as well as 1..MaxSlot, for the killer of died and kill lines.
bool IsSlotOrNobody(int32_t v) { return Within(v, 0, MaxSlot); }
// A name or text is valid exactly when the MatchText refusal for it is empty.
bool IsName(const std::string& s) { return !NameRefusal(s); }
bool IsText(const std::string& s) { return !ChatRefusal(s); }

// Every range and text rule of each kind, for the builder and the parser alike.
bool Valid(const THelloLine& l) {
  // A relay port of 0 is refused, as are versions beyond MatchVersionMax.
  return Within(l.Version, 1, MatchVersionMax) && IsSlot(l.Slot) && Within(l.RelayPort, 1, 65535) && IsName(l.Name);
}
bool Valid(const TSetNameLine& l) { return IsName(l.Name); }
bool Valid(const TDiedLine& l) { return IsSlotOrNobody(l.Killer); }
bool Valid(const TSayLine& l) { return !WordOf(ChatToWords, l.To).empty() && IsText(l.Text); }
// Ping and pong have no range rule: any 32-bit token is valid.
bool Valid(const TPingLine&) { return true; }
bool Valid(const TPongLine&) { return true; }
bool Valid(const TWelcomeLine& l) { return Within(l.Version, 1, MatchVersionMax) && IsSlot(l.Slot) && IsName(l.Name); }
bool Valid(const TCloseLine& l) { return !WordOf(CloseWords, l.Code).empty() && IsText(l.Reason); }
bool Valid(const TDeniedLine& l) { return !WordOf(DeniedWords, l.What).empty() && IsText(l.Reason); }
bool Valid(const TNamedLine& l) { return IsSlot(l.Slot) && IsName(l.Name); }
bool Valid(const TPlayerLine& l) {
  // Team and round trip may be absent; when present, the team is 0 or 1 and the round trip is
  // 0..60000.
  return IsSlot(l.Slot) && (!l.Team || Within(*l.Team, 0, 1)) && Within(l.Kills, 0, MatchCountMax) &&
         Within(l.Deaths, 0, MatchCountMax) && (!l.RttMs || Within(*l.RttMs, 0, MatchRttMaxMs)) && IsName(l.Name);
}
bool Valid(const TLeftLine& l) { return IsSlot(l.Slot); }
bool Valid(const TKillLine& l) { return IsSlotOrNobody(l.Killer) && IsSlot(l.Victim); }
bool Valid(const TChatLine& l) { return !WordOf(ChatToWords, l.To).empty() && IsSlot(l.From) && IsText(l.Text); }
bool Valid(const TRoundLine& l) {
  // Scores may go negative down to -9999, which is why the reader uses Signed for them; the limits
  // and times cannot.
  return !WordOf(RoundWords, l.State).empty() && Within(l.ScoreT, -MatchScoreMax, MatchScoreMax) &&
         Within(l.ScoreCT, -MatchScoreMax, MatchScoreMax) && Within(l.ScoreLimit, 0, MatchScoreMax) &&
         Within(l.TimeLimitS, 0, MatchSecondsMax) && Within(l.TimeLeftS, 0, MatchSecondsMax) &&
         !MapNameRefusal(l.MapName);
}

// One decimal spelling only: digits, no sign, no leading zero but "0",
// within 32 bits.
bool Decimal(std::string_view word, uint32_t& into) {
  // At most 10 digits keeps the value below 10^10, well within uint64. "007" is refused and "0"
  // accepted.
  if (word.empty() || word.size() > 10 || (word[0] == '0' && word.size() > 1)) return false;
  uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  // MatchTokenMax is 2^32 - 1, so "4294967296" is refused here.
  if (value > MatchTokenMax) return false;
  into = static_cast<uint32_t>(value);
  return true;
}

bool Decimal(std::string_view word, int32_t& into) {
  uint32_t value = 0;
  // Caps the int32 variant at INT32_MAX, so "2147483648" is refused.
  if (!Decimal(word, value) || value > uint32_t{INT32_MAX}) return false;
  into = static_cast<int32_t>(value);
  return true;
}

// Joins a line: the words, each after one space, then the LF.
class TLineWriter {
public:
  // The line starts with the kind itself, with no leading space.
  explicit TLineWriter(std::string_view kind) : FLine(kind) {}
  TLineWriter& Word(std::string_view word) {
    FLine += ' ';
    FLine.append(word);
    return *this;
  }
  TLineWriter& Number(int64_t value) { return Word(std::to_string(value)); }
  // Writes "-" for an absent value, the same spelling Optional in the reader takes back as none.
  TLineWriter& Optional(const std::optional<int32_t>& value) { return value ? Number(*value) : Word("-"); }
  // Appends the LF and writes no CR.
  std::string Done() { return std::move(FLine) + '\n'; }

private:
  std::string FLine;
};

// Reads a line back: words, each ended by one space or by the line's end,
// then, for kinds that have one, the free text after the last word's space.
class TLineReader {
public:
  explicit TLineReader(std::string_view line) : FRest(line) {}

  // A word ends at the first space, so two spaces in a row yield an empty word, which Decimal and
  // the tables both refuse.
  std::optional<std::string_view> Word() {
    if (FEnded) return std::nullopt;
    const std::size_t space = FRest.find(' ');
    const std::string_view word = FRest.substr(0, space);
    // With no space left this is the last word: the reader ends, and Text or another Word then
    // fails.
    if (space == std::string_view::npos) {
      FEnded = true;
      FRest = {};
    } else {
      FRest.remove_prefix(space + 1);
    }
    return word;
  }
  bool Number(int32_t& into) {
    const auto word = Word();
    return word && Decimal(*word, into);
  }
  // A number that may be negative: "-" and a decimal, never "-0".
  bool Signed(int32_t& into) {
    const auto word = Word();
    if (!word) return false;
    if (word->empty() || (*word)[0] != '-') return Decimal(*word, into);
    int32_t magnitude = 0;
    // "-0" and a bare "-" are refused so each value has one spelling; "-12" reads a magnitude of
    // 12 and stores -12.
    if (!Decimal(word->substr(1), magnitude) || magnitude == 0) return false;
    into = -magnitude;
    return true;
  }
  bool Unsigned(uint32_t& into) {
    const auto word = Word();
    return word && Decimal(*word, into);
  }
  // A number, or "-" for none.
  bool Optional(std::optional<int32_t>& into) {
    const auto word = Word();
    if (!word) return false;
    // "-" clears the value and counts as read.
    if (*word == "-") {
      into.reset();
      return true;
    }
    int32_t value = 0;
    if (!Decimal(*word, value)) return false;
    into = value;
    return true;
  }
  template <typename E, std::size_t N>
  bool Choice(const std::array<std::pair<E, std::string_view>, N>& table, E& into) {
    const auto word = Word();
    return word && ValueOf(table, *word, into);
  }
  // The rest of the line, which must follow a word's space.
  bool Text(std::string& into) {
    // After a last word with no trailing space there is no text, so "name" alone fails, while
    // "name " gives an empty text that the name rule then judges.
    if (FEnded) return false;
    // The rest is taken as it stands, spaces included.
    into = FRest;
    FEnded = true;
    return true;
  }
  // True only once the last word had no trailing space, or once the text was taken. The Read
  // overloads use it to refuse extra words: "left 3 x" fails.
  bool Ended() const { return FEnded; }

private:
  std::string_view FRest;
  bool FEnded = false;
};

template <typename T>
std::string Checked(const T& line, std::string built) {
  return Valid(line) ? std::move(built) : std::string();
}

// Each kind's reading; true when every field was there, spelled as built.
bool Read(TLineReader& r, THelloLine& l) {
  return r.Number(l.Version) && r.Number(l.Slot) && r.Number(l.RelayPort) && r.Text(l.Name);
}
bool Read(TLineReader& r, TSetNameLine& l) { return r.Text(l.Name); }
// "died 3 " fails, since its trailing space leaves the reader not ended. "died 3\n" also fails,
// because the LF stays in the word and Decimal refuses it.
bool Read(TLineReader& r, TDiedLine& l) { return r.Number(l.Killer) && r.Ended(); }
bool Read(TLineReader& r, TSayLine& l) { return r.Choice(ChatToWords, l.To) && r.Text(l.Text); }
bool Read(TLineReader& r, TPingLine& l) { return r.Unsigned(l.Token) && r.Ended(); }
bool Read(TLineReader& r, TPongLine& l) { return r.Unsigned(l.Token) && r.Ended(); }
bool Read(TLineReader& r, TWelcomeLine& l) { return r.Number(l.Version) && r.Number(l.Slot) && r.Text(l.Name); }
bool Read(TLineReader& r, TCloseLine& l) { return r.Choice(CloseWords, l.Code) && r.Text(l.Reason); }
bool Read(TLineReader& r, TDeniedLine& l) { return r.Choice(DeniedWords, l.What) && r.Text(l.Reason); }
bool Read(TLineReader& r, TNamedLine& l) { return r.Number(l.Slot) && r.Text(l.Name); }
bool Read(TLineReader& r, TPlayerLine& l) {
  // For example, "player 2 - 5 1 40 Ann" reads no team, 5 kills, 1 death, a 40 ms round trip and
  // the name "Ann".
  return r.Number(l.Slot) && r.Optional(l.Team) && r.Number(l.Kills) && r.Number(l.Deaths) && r.Optional(l.RttMs) &&
         r.Text(l.Name);
}
bool Read(TLineReader& r, TLeftLine& l) { return r.Number(l.Slot) && r.Ended(); }
bool Read(TLineReader& r, TKillLine& l) { return r.Number(l.Killer) && r.Number(l.Victim) && r.Ended(); }
bool Read(TLineReader& r, TChatLine& l) { return r.Choice(ChatToWords, l.To) && r.Number(l.From) && r.Text(l.Text); }
bool Read(TLineReader& r, TRoundLine& l) {
  return r.Choice(RoundWords, l.State) && r.Signed(l.ScoreT) && r.Signed(l.ScoreCT) && r.Number(l.ScoreLimit) &&
         r.Number(l.TimeLimitS) && r.Number(l.TimeLeftS) && r.Text(l.MapName);
}

// One kind's fields, read and checked.
template <typename T, typename V>
std::optional<V> Take(TLineReader& r) {
  // The line is default-built, then filled by Read; Valid then applies the same range and text
  // rules the builders apply.
  T line;
  if (!Read(r, line) || !Valid(line)) return std::nullopt;
  return V(std::move(line));
}

}  // namespace

std::string BuildMatchLine(const THelloLine& l) {
  // For example, version 1, slot 2, relay port 7771 and the name "Ann" give "hello 1 2 7771
  // Ann\n".
  return Checked(l, TLineWriter("hello").Number(l.Version).Number(l.Slot).Number(l.RelayPort).Word(l.Name).Done());
}
std::string BuildMatchLine(const TSetNameLine& l) { return Checked(l, TLineWriter("name").Word(l.Name).Done()); }
std::string BuildMatchLine(const TDiedLine& l) { return Checked(l, TLineWriter("died").Number(l.Killer).Done()); }
std::string BuildMatchLine(const TSayLine& l) {
  return Checked(l, TLineWriter("chat").Word(WordOf(ChatToWords, l.To)).Word(l.Text).Done());
}
// Ping and pong skip Checked because every token is valid, so their result is never empty.
std::string BuildMatchLine(const TPingLine& l) { return TLineWriter("ping").Number(l.Token).Done(); }
std::string BuildMatchLine(const TPongLine& l) { return TLineWriter("pong").Number(l.Token).Done(); }
std::string BuildMatchLine(const TWelcomeLine& l) {
  return Checked(l, TLineWriter("welcome").Number(l.Version).Number(l.Slot).Word(l.Name).Done());
}
std::string BuildMatchLine(const TCloseLine& l) {
  return Checked(l, TLineWriter("close").Word(WordOf(CloseWords, l.Code)).Word(l.Reason).Done());
}
std::string BuildMatchLine(const TDeniedLine& l) {
  return Checked(l, TLineWriter("denied").Word(WordOf(DeniedWords, l.What)).Word(l.Reason).Done());
}
std::string BuildMatchLine(const TNamedLine& l) {
  return Checked(l, TLineWriter("name").Number(l.Slot).Word(l.Name).Done());
}
std::string BuildMatchLine(const TPlayerLine& l) {
  return Checked(l, TLineWriter("player")
                        .Number(l.Slot)
                        .Optional(l.Team)
                        .Number(l.Kills)
                        .Number(l.Deaths)
                        .Optional(l.RttMs)
                        .Word(l.Name)
                        .Done());
}
std::string BuildMatchLine(const TLeftLine& l) { return Checked(l, TLineWriter("left").Number(l.Slot).Done()); }
std::string BuildMatchLine(const TKillLine& l) {
  return Checked(l, TLineWriter("kill").Number(l.Killer).Number(l.Victim).Done());
}
std::string BuildMatchLine(const TChatLine& l) {
  return Checked(l, TLineWriter("chat").Word(WordOf(ChatToWords, l.To)).Number(l.From).Word(l.Text).Done());
}
std::string BuildMatchLine(const TRoundLine& l) {
  return Checked(l, TLineWriter("round")
                        .Word(WordOf(RoundWords, l.State))
                        .Number(l.ScoreT)
                        .Number(l.ScoreCT)
                        .Number(l.ScoreLimit)
                        .Number(l.TimeLimitS)
                        .Number(l.TimeLeftS)
                        .Word(l.MapName)
                        .Done());
}
std::string BuildMatchLine(const TMatchClientLine& line) {
  // std::visit calls the overload for the alternative the variant holds.
  return std::visit([](const auto& l) { return BuildMatchLine(l); }, line);
}
std::string BuildMatchLine(const TMatchServerLine& line) {
  return std::visit([](const auto& l) { return BuildMatchLine(l); }, line);
}

std::optional<TMatchClientLine> ParseMatchClientLine(std::string_view text) {
  using V = TMatchClientLine;
  TLineReader r(text);
  // An empty line gives an empty kind, which matches no kind below, so the result is none.
  const std::string_view kind = r.Word().value_or("");
  if (kind == "hello") return Take<THelloLine, V>(r);
  // "name" is the set-name line from a client, while the server parser reads "name" as a named
  // line carrying a slot, so the direction decides the layout.
  if (kind == "name") return Take<TSetNameLine, V>(r);
  if (kind == "died") return Take<TDiedLine, V>(r);
  // A client's chat names only the audience and the text; the server's chat line also carries the
  // sender's slot.
  if (kind == "chat") return Take<TSayLine, V>(r);
  if (kind == "ping") return Take<TPingLine, V>(r);
  if (kind == "pong") return Take<TPongLine, V>(r);
  return std::nullopt;
}

std::optional<TMatchServerLine> ParseMatchServerLine(std::string_view text) {
  using V = TMatchServerLine;
  TLineReader r(text);
  const std::string_view kind = r.Word().value_or("");
  if (kind == "welcome") return Take<TWelcomeLine, V>(r);
  if (kind == "close") return Take<TCloseLine, V>(r);
  if (kind == "denied") return Take<TDeniedLine, V>(r);
  if (kind == "name") return Take<TNamedLine, V>(r);
  if (kind == "player") return Take<TPlayerLine, V>(r);
  if (kind == "left") return Take<TLeftLine, V>(r);
  if (kind == "kill") return Take<TKillLine, V>(r);
  if (kind == "chat") return Take<TChatLine, V>(r);
  if (kind == "round") return Take<TRoundLine, V>(r);
  // Ping and pong are read in both directions with the same layout.
  if (kind == "ping") return Take<TPingLine, V>(r);
  if (kind == "pong") return Take<TPongLine, V>(r);
  return std::nullopt;
}
