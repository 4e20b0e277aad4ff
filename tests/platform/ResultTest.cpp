#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/Result.h"

using platform::Failure;
using platform::Outcome;
using platform::Result;

// A reason may come back empty (a module that said nothing): failing is what the call did,
// whatever words came with it.
TEST(Result, FailingDoesNotHangOnTheReasonsWords) {
    const Result<std::string> failed = Failure{""};
    EXPECT_FALSE(failed.ok());
    EXPECT_THROW(static_cast<void>(failed.value()), std::bad_optional_access);
    const Outcome notDone = Failure{""};
    EXPECT_FALSE(notDone.ok());

    // And an empty value is a value.
    const Result<std::string> empty = std::string();
    EXPECT_TRUE(empty.ok());
    EXPECT_EQ(empty.reason(), "");
    const Outcome done = {};
    EXPECT_TRUE(done.ok());
}

TEST(Result, HoldsAValueThatOnlyMoves) {
    Result<std::unique_ptr<int>> held = std::make_unique<int>(7);
    ASSERT_TRUE(held.ok());
    const std::unique_ptr<int> taken = std::move(held.value());
    EXPECT_EQ(*taken, 7);

    const Result<std::unique_ptr<int>> refused = Failure{"no such file"};
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.reason(), "no such file");
}
