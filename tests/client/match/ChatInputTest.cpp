// The chat line typed in the game window, key by key.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/match/ChatInput.h"

namespace {

// One key event for TChatInput: the key kind together with the text that key types, so a single
// press can carry several characters.
struct TPress {
  TChatKey Key = TChatKey::Other;
  std::string Text;
};

// Any text becomes an Other press. This lets one press deliver a whole burst such as "hi" or 200
// emoji, which the filter and bound cases rely on.
TPress Typed(std::string text) { return {TChatKey::Other, std::move(text)}; }
// The named presses also carry the text their key types. The "T and Y while open are typed" case
// shows that once the chat is open, OpenAll and OpenTeam type "t" and "y" rather than switching
// the target.
const TPress OpenAll{TChatKey::OpenAll, "t"};
const TPress OpenTeam{TChatKey::OpenTeam, "y"};
const TPress Enter{TChatKey::Enter, "\r"};
const TPress Escape{TChatKey::Escape, "\x1b"};
const TPress Backspace{TChatKey::Backspace, "\b"};

// Taken is indexed alongside Presses, so both need the same length. Sent is checked only against
// the last press, because the loop overwrites it on each press. OpenAfter and TextAfter default to
// closed and empty, which is what every case ending in Enter or Escape expects.
struct TCase {
  const char* Name;
  std::vector<TPress> Presses;
  std::vector<bool> Taken;          // per press
  std::optional<TSayLine> Sent = std::nullopt;  // by the last press
  bool OpenAfter = false;
  std::string TextAfter = {};
};

TEST(ChatInput, KeySequences) {
  // The Backspace case traces as follows. "жё" is two two-byte characters, and Backspace drops the
  // two bytes of "ё". "😀" adds four bytes, and the next Backspace drops all four. That leaves "ж"
  // open in the line.
  const TCase cases[] = {
      {"closed: no key is the chat's", {Typed("a"), Enter, Escape, Backspace}, {false, false, false, false}},
      {"T, text, Enter sends to all", {OpenAll, Typed("hi"), Typed(" "), Typed("you"), Enter},
       {true, true, true, true, true}, TSayLine{TChatTo::All, "hi you"}},
      {"Y sends to the team", {OpenTeam, Typed("go"), Enter}, {true, true, true}, TSayLine{TChatTo::Team, "go"}},
      {"T and Y while open are typed", {OpenAll, OpenAll, OpenTeam, Enter}, {true, true, true, true},
       TSayLine{TChatTo::All, "ty"}},
      {"Enter on nothing sends nothing and closes", {OpenAll, Enter}, {true, true}},
      {"spaces only send nothing", {OpenAll, Typed("   "), Enter}, {true, true, true}},
      {"Escape cancels", {OpenAll, Typed("abc"), Escape}, {true, true, true}},
      {"a key after Escape is the game's again", {OpenAll, Escape, Typed("a")}, {true, true, false}},
      {"Backspace takes whole characters", {OpenAll, Typed("жё"), Backspace, Typed("😀"), Backspace},
       {true, true, true, true, true}, std::nullopt, true, "ж"},
      {"Backspace on nothing", {OpenAll, Backspace, Typed("a")}, {true, true, true}, std::nullopt, true, "a"},
      {"controls, line and direction marks are dropped",
       {OpenAll, Typed("a\tb\x7f" "c\xe2\x80\xa8" "d\xe2\x80\xae" "e")}, {true, true}, std::nullopt, true, "abcde"},
      {"malformed bytes type nothing", {OpenAll, Typed("x\xc3")}, {true, true}, std::nullopt, true, ""},
      {"the arrows and the rest are taken too", {OpenAll, Typed("")}, {true, true}, std::nullopt, true, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from a fresh input, so no case sees another's open state or text.
    TChatInput input;
    std::optional<TSayLine> sent;
    for (std::size_t i = 0; i < c.Presses.size(); ++i) {
      const TChatStep step = input.Key(c.Presses[i].Key, c.Presses[i].Text);
      EXPECT_EQ(step.Taken, c.Taken[i]) << "press " << i;
      // Started is expected only on the first press, and only when that press was taken, that is,
      // when it opened the chat. In "T and Y while open are typed", the second OpenAll is taken
      // but must not report Started.
      EXPECT_EQ(step.Started, i == 0 && c.Taken[0]) << "press " << i;
      sent = step.Send;
    }
    EXPECT_EQ(sent, c.Sent);
    EXPECT_EQ(input.Open(), c.OpenAfter);
    EXPECT_EQ(input.Text(), c.TextAfter);
  }
}

// 128 characters, or 384 bytes for four-byte ones, and no more: what is
// typed can always be sent.
TEST(ChatInput, StopsAtTheChatBounds) {
  struct {
    std::string One;
    std::size_t Kept;
  } cases[] = {{"a", 128}, {"я", 128}, {"😀", 96}};
  for (const auto& c : cases) {
    TChatInput input;
    input.Key(TChatKey::OpenTeam);
    std::string many;
    for (int i = 0; i < 200; ++i) many += c.One;
    input.Key(TChatKey::Other, many);
    input.Key(TChatKey::Other, c.One);
    // The byte size shows where typing stopped. For example, 128 "я" give 256 bytes, and 96 "😀"
    // give 384. The extra press after the 200-character burst must add nothing.
    EXPECT_EQ(input.Text().size(), c.Kept * c.One.size());
    const TChatStep step = input.Key(TChatKey::Enter);
    ASSERT_TRUE(step.Send);
    EXPECT_EQ(step.Send->To, TChatTo::Team);
    EXPECT_FALSE(BuildMatchLine(*step.Send).empty());
  }
}

}  // namespace
