/*
 * Answers review requests and launches from a queue driven by the world's frame time instead of a
 * store. The constructor installs the service in the world and creates a persistent object whose
 * clock component calls advance() at each step. Requests and launches only queue a callback, so no
 * answer arrives inside the call that asked for it. A request's outcome is stored when its answer
 * runs, and the launch that follows reads it.
 */
#include "platform/standin/standin_review.h"

#include <algorithm>

#include "runtime/world.h"

namespace rt {

std::optional<ReviewOutcome> review_outcome_from_name(std::string_view name) {
    if (name == "ok") return ReviewOutcome::Ok;
    if (name == "request_fail") return ReviewOutcome::RequestFail;
    if (name == "launch_fail") return ReviewOutcome::LaunchFail;
    return std::nullopt;
}

const char* review_outcome_name(ReviewOutcome outcome) {
    switch (outcome) {
        case ReviewOutcome::Ok:
            return "ok";
        case ReviewOutcome::RequestFail:
            return "request_fail";
        case ReviewOutcome::LaunchFail:
            return "launch_fail";
    }
    return "ok";
}

// Advances the service with the world's frame time.
class StandinReviewClock : public Component {
public:
    StandinReview* service = nullptr;
    int step_group() const override { return -2000; }
    void on_step(float dt) override {
        if (service) service->advance(dt);
    }
    void on_destroy() override {
        if (service) service->world_gone();
        service = nullptr;
    }
};

StandinReview::StandinReview(World& world) : world_(world) {
    previous_ = world.review();
    world.set_review(this);
    Object* o = world.create("StandinReview");
    o->set_persistent(true);
    auto* clock = o->add<StandinReviewClock>();
    clock->service = this;
    clock_object_ = o;
    clock_ = clock;
}

StandinReview::~StandinReview() {
    // The clock loses its pointer first, so that destroying its object cannot call back into a
    // service that is being torn down.
    if (auto* c = clock_.get()) c->service = nullptr;
    if (auto* o = clock_object_.get()) o->destroy();
    // After world_gone() the world must not be touched, and a service installed over this one
    // stays in place.
    if (!dead_ && world_.review() == this) world_.set_review(previous_);
}

StandinReview* StandinReview::Instance() {
    const World* world = World::current();
    return world ? dynamic_cast<StandinReview*>(world->review()) : nullptr;
}

void StandinReview::world_gone() {
    if (dead_) return;
    dead_ = true;
    pending_.clear();
    if (world_.review() == this) world_.set_review(previous_);
}

bool StandinReview::world_alive() const {
    return !dead_ && clock_object_.get() != nullptr;
}

void StandinReview::schedule(std::function<void()> fn) {
    if (dead_) return;
    pending_.push_back({now_ + std::max(0.0f, answer_delay), seq_++, std::move(fn)});
}

void StandinReview::advance(float dt) {
    now_ += std::max(0.0f, dt);
    for (;;) {
        auto it = std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        // The small tolerance absorbs rounding in the summed frame times, so an answer is not held
        // back a frame.
        if (it == pending_.end() || it->due > now_ + 1e-9) break;
        // The callback leaves the queue before it runs, because it may schedule another answer and
        // so reallocate the vector.
        std::function<void()> fn = std::move(it->fn);
        pending_.erase(it);
        fn();
    }
}

void StandinReview::request_review_flow(ReviewRequestDone done) {
    ++requests_;
    // The script entry is used up when the request is made, so overlapping requests keep their own
    // outcomes.
    const ReviewOutcome outcome = scripts_.empty() ? ReviewOutcome::Ok : scripts_.front();
    if (!scripts_.empty()) scripts_.pop_front();
    schedule([this, outcome, done = std::move(done)] {
        current_ = outcome;
        if (!done) return;
        if (outcome == ReviewOutcome::RequestFail) {
            done("the review flow could not be requested", ReviewInfo{});
        } else {
            done("", ReviewInfo{"standin-review-" + std::to_string(requests_)});
        }
    });
}

void StandinReview::launch_review_flow(const ReviewInfo& info, ReviewLaunchDone done) {
    ++launches_;
    // Failure is settled at the call, so a later request cannot change this launch; an empty token
    // fails whatever the script said.
    const bool fails = current_ == ReviewOutcome::LaunchFail || info.token.empty();
    schedule([this, fails, done = std::move(done)] {
        if (!fails) ++shown_;
        if (done) done(fails ? "the review flow could not be launched" : "");
    });
}

}  // namespace rt
