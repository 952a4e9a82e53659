#include "app/review_commands.h"

#include <memory>

#include "app/driver.h"
#include "platform/standin/standin_review.h"
#include "runtime/world.h"

namespace app {

namespace {

// The stand-in a world's driver installed; it goes with the world.
struct StandinSlot {
    std::unique_ptr<rt::StandinReview> standin;
};

}  // namespace

rt::StandinReview& InstallStandinReview(rt::World& world) {
    auto& slot = world.services().get<StandinSlot>().standin;
    if (!slot || !slot->world_alive()) {
        slot.reset();
        slot = std::make_unique<rt::StandinReview>(world);
    }
    return *slot;
}

void AddReviewCommands(rt::World& world, AutomationDriver& driver) {
    InstallStandinReview(world);
    driver.add_command("review", [&world](const std::vector<std::string>& args) -> Json {
        // Looked up on each call, since a reference kept from registration would dangle after a
        // replacement.
        rt::StandinReview& s = InstallStandinReview(world);
        if (!args.empty()) {
            const auto outcome = rt::review_outcome_from_name(args[0]);
            if (!outcome) throw AutomationDriver::CommandError("review wants ok, request_fail or launch_fail");
            s.script(*outcome);
        }
        Json j = Json::object();
        j["requests"] = s.requests();
        j["launches"] = s.launches();
        j["shown"] = s.reviews_shown();
        j["scripted"] = s.scripted_left();
        return j;
    });
}

}  // namespace app
