// The stand-in review service: the game's own ReviewService for the desktop, where there is no app
// store. It shows nothing; it answers each step a moment later in frame time, as the store would,
// and counts what it was asked. Scripted outcomes decide the next flow, oldest first:
//   Ok            the request succeeds and so does the launch
//   RequestFail   the request answers an error (nothing is launched)
//   LaunchFail    the request succeeds, the launch answers an error
// Without a script every flow succeeds.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/handle.h"
#include "runtime/review_service.h"

namespace rt {

class World;
class Object;
class StandinReviewClock;

enum class ReviewOutcome { Ok, RequestFail, LaunchFail };
// "ok", "request_fail", "launch_fail"; nullopt for anything else.
std::optional<ReviewOutcome> review_outcome_from_name(std::string_view name);
const char* review_outcome_name(ReviewOutcome outcome);

class StandinReview : public ReviewService {
public:
    // Installs itself as the current service; the destructor puts the previous back.
    explicit StandinReview(World& world);
    ~StandinReview() override;
    StandinReview(const StandinReview&) = delete;
    StandinReview& operator=(const StandinReview&) = delete;

    // The stand-in that is installed now, or nullptr.
    static StandinReview* Instance();

    // Seconds of frame time before each answer.
    float answer_delay = 0.2f;

    void script(ReviewOutcome outcome) { scripts_.push_back(outcome); }
    std::size_t scripted_left() const { return scripts_.size(); }

    void request_review_flow(ReviewRequestDone done) override;
    void launch_review_flow(const ReviewInfo& info, ReviewLaunchDone done) override;

    int requests() const { return requests_; }
    int launches() const { return launches_; }
    // Flows that were launched and answered without error.
    int reviews_shown() const { return shown_; }

    void advance(float dt);
    void world_gone();
    bool world_alive() const;

private:
    struct Pending {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    void schedule(std::function<void()> fn);

    World& world_;
    bool dead_ = false;
    ReviewService* previous_ = nullptr;
    Handle<Object> clock_object_;
    Handle<StandinReviewClock> clock_;
    double now_ = 0.0;
    std::uint64_t seq_ = 0;
    std::vector<Pending> pending_;
    std::deque<ReviewOutcome> scripts_;
    // The outcome of the flow whose request was answered last (it decides its launch).
    ReviewOutcome current_ = ReviewOutcome::Ok;
    int requests_ = 0;
    int launches_ = 0;
    int shown_ = 0;
};

}  // namespace rt
