// The stand-in review service: each step answers on a later frame, as the store does, and the
// scripted outcomes decide what the next flow does; the game's helper requests, then launches.
#include "platform/standin/standin_review.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/world.h"

namespace {

TEST(StandinReview, RequestsThenLaunchesAndEveryErrorEndsTheFlow) {
    const struct {
        const char* script;   // nullptr: nothing scripted
        std::string outcome;  // "" or an error
        int launches;
        int shown;
    } cases[] = {
        {nullptr, "", 1, 1},
        {"ok", "", 1, 1},
        {"request_fail", "error", 0, 0},
        {"launch_fail", "error", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script ? c.script : "none");
        rt::World w;
        rt::StandinReview review(w);
        if (c.script) review.script(*rt::review_outcome_from_name(c.script));
        std::vector<std::string> done;
        rt::RequestAndLaunchReview([&](const std::string& error) { done.push_back(error); });
        EXPECT_TRUE(done.empty()) << "no answer inside the call";
        for (int i = 0; i < 30; ++i)
            w.step(1.0f / 30.0f);
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].empty() ? "" : "error", c.outcome);
        EXPECT_EQ(review.requests(), 1);
        EXPECT_EQ(review.launches(), c.launches);
        EXPECT_EQ(review.reviews_shown(), c.shown);
    }
    EXPECT_FALSE(rt::review_outcome_from_name("later"));
}

TEST(StandinReview, WithoutAServiceTheHelperEndsAtOnce) {
    ASSERT_EQ(rt::ReviewService::current(), nullptr);
    std::string error;
    rt::RequestAndLaunchReview([&](const std::string& e) { error = e; });
    EXPECT_FALSE(error.empty());
    {
        rt::World w;
        rt::StandinReview review(w);
        EXPECT_EQ(rt::ReviewService::current(), &review);
    }
    EXPECT_EQ(rt::ReviewService::current(), nullptr) << "the previous service is back";
}

}  // namespace
