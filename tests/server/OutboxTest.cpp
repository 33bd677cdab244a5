// A slow peer's outbox: whole messages within the limit, the rest of a begun
// message always, bytes out in the order they went in.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "server/Outbox.h"

namespace {

TEST(Outbox, TakesWholeMessagesWhileTheyFit) {
  TOutbox box(10);
  EXPECT_TRUE(box.Add("abcd"));
  EXPECT_TRUE(box.Add("efgh"));
  EXPECT_FALSE(box.Add("ijk"));  // 11 bytes: none of it goes in
  EXPECT_TRUE(box.Add("ij"));    // exactly full
  EXPECT_EQ(box.Pending(), "abcdefghij");
  box.Consume(5);
  EXPECT_TRUE(box.Add("klmno"));
  EXPECT_EQ(box.Pending(), "fghijklmno");
}

TEST(Outbox, KeepsTheRestOfABegunMessagePastTheLimit) {
  TOutbox box(4);
  EXPECT_TRUE(box.Add("0123456789", 3));
  EXPECT_EQ(box.Pending(), "3456789");
  EXPECT_FALSE(box.Add("x"));
  EXPECT_TRUE(box.Add("sent", 4));  // taken whole by the socket: nothing waits
  box.Consume(7);
  EXPECT_TRUE(box.Empty());
}

// Against a plain string, through many partial takes and reuses of the storage.
TEST(Outbox, GivesBytesBackInOrder) {
  std::mt19937 random(7);
  TOutbox box(300);
  std::string model;
  char next = 'a';
  for (int step = 0; step < 20000; ++step) {
    if (random() % 2) {
      std::string message(random() % 40 + 1, next);
      next = next == 'z' ? 'a' : char(next + 1);
      const std::size_t sent = model.empty() && random() % 3 == 0 ? random() % message.size() : 0;
      const bool fits = sent > 0 || model.size() + message.size() <= 300;
      ASSERT_EQ(box.Add(message, sent), fits);
      if (fits) model += message.substr(sent);
    } else {
      const std::size_t n = model.empty() ? 0 : random() % (model.size() + 1);
      box.Consume(n);
      model.erase(0, n);
    }
    ASSERT_EQ(box.Pending(), model);
  }
}

}  // namespace
