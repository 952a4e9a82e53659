// The app store's in-app review, as the game sees it: first a review flow is requested, then the
// flow it returned is launched; the store decides by itself whether anything is shown. Errors are
// reported and nothing else happens.
//
// Every answer arrives later on the frame thread, never inside the call that asked for it, as an
// error text that is empty on success.
//
// The game reaches the service installed with ReviewService::install(); without one a review is
// simply not asked for.
#pragma once

#include <functional>
#include <string>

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

    // The service the game uses, or nullptr. install() returns the previous one.
    static ReviewService* current() { return current_; }
    static ReviewService* install(ReviewService* service) {
        ReviewService* previous = current_;
        current_ = service;
        return previous;
    }

private:
    inline static ReviewService* current_ = nullptr;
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
