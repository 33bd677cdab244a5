// Every refusal a player can be shown, the rules' and the server's, has its
// Russian words, and stays as written in English.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "client/match/Reasons.h"
#include "platform/Translations.h"
#include "protocol/MatchReasons.h"
#include "protocol/MatchText.h"

namespace {

// Inputs that between them meet every rule of names and messages.
std::set<std::string> RuleReasons() {
  const std::string emoji = "\xF0\x9F\x98\x80";
  std::string wide;
  for (int i = 0; i < 97; ++i) wide += emoji;  // 97 characters, 388 bytes
  std::set<std::string> reasons;
  for (const std::string& name : {std::string(), std::string(17, 'a'), std::string("\xff"), std::string("a\tb"),
                                 std::string("a\u200Bb"), std::string("a\u00A0b"), std::string("a\uE000b"),
                                 std::string(" a"), std::string("a  b")})
    reasons.insert(std::string(NameRefusal(name).value_or("accepted: " + name)));
  for (const std::string& text : {std::string(), std::string(129, 'a'), std::string("\xff"), std::string("a\x01"),
                                 wide, std::string("   ")})
    reasons.insert(std::string(ChatRefusal(text).value_or("accepted: " + text)));
  return reasons;
}

}  // namespace

TEST(Reasons, EveryRefusalIsTranslatedAndEnglishStaysAsWritten) {
  std::set<std::string> reasons = RuleReasons();
  ASSERT_EQ(reasons.size(), 13u);  // one input per rule, none accepted
  for (const std::string& r : ServerReasons()) reasons.insert(r);
  for (const char* language : {"ru", "en"}) {
    std::ostringstream err;
    TTranslations translations({"--lang", language}, "ReasonsTest", err);
    ASSERT_TRUE(translations.Loaded()) << err.str();
    for (const std::string& reason : reasons) {
      if (std::string(language) == "ru")
        EXPECT_NE(ShownReason(reason), reason) << "no Russian for \"" << reason << "\"";
      else
        EXPECT_EQ(ShownReason(reason), reason);
    }
  }
  EXPECT_EQ(ShownReason("a reason from another server"), "a reason from another server");
}
