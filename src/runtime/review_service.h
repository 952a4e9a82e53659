// The app store's in-app review, as the game sees it: first a review flow is requested, then the
// flow it returned is launched; the store decides by itself whether anything is shown. Errors are
// reported and nothing else happens.
//
// Every answer arrives later on the frame thread, never inside the call that asked for it, as an
// error text that is empty on success.
//
// The game reaches the service its world holds (installed there with ReviewService::install() or
// World::set_review()); without one a review is simply not asked for.
#pragma once

#include <functional>
#include <string>

#include "runtime/world.h"

namespace rt {

// What a successful request hands back for the launch.
struct ReviewInfo {
    std::string token;
};

using ReviewRequestDone = std::function<void(const std::string& error, const ReviewInfo& info)>;
using ReviewLaunchDone = std::function<void(const std::string& error)>;

class ReviewService {
public:
    virtual ~ReviewService() = default;

    virtual void request_review_flow(ReviewRequestDone done) = 0;
    virtual void launch_review_flow(const ReviewInfo& info, ReviewLaunchDone done) = 0;

    // The current world's service, or nullptr. install() gives the current world a service and
    // returns the one it had (nothing without a world).
    static ReviewService* current() {
        const World* world = World::current();
        return world ? world->review() : nullptr;
    }
    static ReviewService* install(ReviewService* service) {
        World* world = World::current();
        if (!world) return nullptr;
        ReviewService* previous = world->review();
        world->set_review(service);
        return previous;
    }
};

// Requests a review flow and launches it once the request has succeeded; an error at either step
// ends it silently. Nothing without an installed service. `done` (optional) hears the outcome:
// "" once the flow was launched without error, else the error.
inline void RequestAndLaunchReview(std::function<void(const std::string& error)> done = {}) {
    ReviewService* service = ReviewService::current();
    if (!service) {
        if (done) done("no review service");
        return;
    }
    service->request_review_flow([done](const std::string& error, const ReviewInfo& info) {
        if (!error.empty()) {
            if (done) done(error);
            return;
        }
        ReviewService* launcher = ReviewService::current();
        if (!launcher) {
            if (done) done("no review service");
            return;
        }
        launcher->launch_review_flow(info, [done](const std::string& launchError) {
            if (done) done(launchError);
        });
    });
}

}  // namespace rt
