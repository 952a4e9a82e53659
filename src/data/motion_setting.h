// Reduced motion: the player's choice whether the game's big motions (the zoom onto the clearing
// panel, the paw curtain between scenes, the roulette's spin, the panels' pop and bounce, the
// stage select's flip) play in full or become short fades and cuts. Three choices: follow the
// device's own setting (the default), always reduce, never reduce. The choice is kept in the save
// under a key of our own, written only once the player has picked something, so a save that
// never touched it stays as it was.
//
// Whatever is calmed keeps its timing: an effect takes as long either way and every flow ends the
// same; only the look changes. So a play and its replay agree whatever the setting.
//
//   if (MotionSetting::IsReduced()) ...              // now, in the current world
//   obj->add<CalmClips>(CalmClips::Swaps{...});      // beside an Animator: calm clips when reduced
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/anim/animator.h"
#include "runtime/component.h"

namespace rt {
class World;
}

enum class eMOTION_SETTING : int { Device = 0, Reduce = 1, Full = 2, nMax = 3 };

class MotionSetting {
public:
    // Kept apart from the game's own keys (which are words joined by underscores).
    static constexpr const char* kKey = "qy.access.reduced_motion";

    // The player's choice; Device when none was made (or the save holds something else).
    static eMOTION_SETTING Get();
    // Keeps the choice and saves it at once (one commit).
    static void Set(eMOTION_SETTING setting);
    // Whether motion is reduced now in the current world: the choice, or the device's wish when
    // the choice is to follow it. Asked every frame by many objects: worked out once a frame.
    static bool IsReduced();
    static bool IsReduced(rt::World& world);
};

// Swaps clips of the Animator on the same object for calm ones while motion is reduced, and back
// when it is not (a choice changed in the options is followed at once). A calm clip stands in for
// the clip of the same name: give it the same length and events, and let both write the same
// properties, so that a swap in the middle leaves nothing behind.
class CalmClips : public rt::Component {
public:
    using Swap = std::pair<std::string, std::shared_ptr<const rt::AnimationClip>>;
    using Swaps = std::vector<Swap>;

    CalmClips() = default;
    explicit CalmClips(Swaps swaps) : m_Swaps(std::move(swaps)) {}

    Swaps m_Swaps;
    // Whether the calm clips are in now.
    bool IsCalm() const { return m_Calm; }
    // Puts the calm clips in or takes them out, as motion is reduced or not.
    void Follow();

    void on_start() override { Follow(); }
    void on_enable() override { Follow(); }
    void on_step(float /*dt*/) override { Follow(); }
    void expose(rt::Exposed& out) const override;

private:
    void Apply(bool calm);
    bool m_Calm = false;
};
