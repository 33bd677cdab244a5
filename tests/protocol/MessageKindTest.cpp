/*
 * Checks that KindOfClientMessage and KindOfServerMessage take a message's kind from its leading
 * tag, compared case-sensitively and only at the start. A lone "i" from a server and empty text
 * stay undecided until more bytes arrive.
 */
#include "protocol/MessageKind.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(MessageKind, TagsAreComparedExactlyAtTheStart) {
  struct TCase {
    std::string_view Text;
    TMessageKind FromClient, FromServer;
  };
  using K = TMessageKind;
  const TCase cases[] = {
      {"id/1/m/t/", K::State, K::Handshake},
      {"f/1/", K::Leave, K::State},
      {"Id/1/m/t/", K::State, K::State},
      {"F/1/", K::State, K::State},
      {"1/id/", K::State, K::State},
      {"1/f/", K::State, K::State},
      {"i", K::State, K::Undecided},
      {"f", K::Leave, K::Undecided},
      {"", K::Undecided, K::Undecided},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(KindOfClientMessage(c.Text), c.FromClient) << c.Text;
    EXPECT_EQ(KindOfServerMessage(c.Text), c.FromServer) << c.Text;
  }
}

}  // namespace
