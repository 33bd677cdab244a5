/*
 * Tests RunHandler, which runs a callable and returns true when it completes. A thrown
 * EDorvexError or subclass ends the callable, goes to the reporter as one error message, and makes
 * it return false. Other exceptions pass through uncaught and report nothing.
 */
#include "platform/Reporter.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Errors.h"
#include "platform/LineList.h"

TEST(RunHandler, ReportsAGameErrorOnceAndStopsTheHandler) {
  TCapturingReporter reporter;
  const TLineList list({"only"});
  bool reachedAfter = false;
  const bool ok = RunHandler(reporter, [&] {
    list.Strings(5);
    reachedAfter = true;
  });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(reachedAfter);
  EXPECT_EQ(reporter.FErrors, (std::vector<std::string>{"List index out of bounds (5)"}));
  EXPECT_TRUE(reporter.FMessages.empty());

  // The program goes on: the next handler runs normally.
  bool ran = false;
  EXPECT_TRUE(RunHandler(reporter, [&] { ran = true; }));
  EXPECT_TRUE(ran);
  // A handler that completes adds nothing to the reporter.
  EXPECT_EQ(reporter.FErrors.size(), 1u);
}

TEST(RunHandler, CatchesTheBaseClassToo) {
  TCapturingReporter reporter;
  EXPECT_FALSE(RunHandler(reporter, [] { throw EDorvexError("plain"); }));
  EXPECT_EQ(reporter.FErrors, (std::vector<std::string>{"plain"}));
}

TEST(RunHandler, LetsOtherExceptionsThrough) {
  TCapturingReporter reporter;
  EXPECT_THROW(RunHandler(reporter, [] { throw std::runtime_error("bug"); }), std::runtime_error);
  EXPECT_THROW(RunHandler(reporter, [] { throw std::out_of_range("bug"); }), std::out_of_range);
  EXPECT_TRUE(reporter.FErrors.empty());
}
