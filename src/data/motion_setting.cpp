/*
 * Turns the stored choice and the device's wish into one yes or no per world and frame, and swaps
 * animator clips to match. The answer is cached in a per-world MotionNow, which Set marks stale
 * after saving, so a new choice counts within the same frame. CalmClips polls that answer from its
 * hooks and touches the Animator only when it flips.
 */
#include "data/motion_setting.h"

#include "data/save_data_control.h"
#include "runtime/object.h"
#include "runtime/world.h"

namespace {

// The answer of this frame.
struct MotionNow {
    bool known = false;
    std::uint64_t frame = 0;
    bool reduced = false;
};

// Anything outside 0..2 reads as Device: a stored 3 (nMax) or -1 both fall back.
eMOTION_SETTING FromStored(int v) {
    return v >= 0 && v < static_cast<int>(eMOTION_SETTING::nMax) ? static_cast<eMOTION_SETTING>(v)
                                                                 : eMOTION_SETTING::Device;
}

}  // namespace

eMOTION_SETTING MotionSetting::Get() {
    return FromStored(SaveDataControl::GetInt(kKey, static_cast<int>(eMOTION_SETTING::Device)));
}

void MotionSetting::Set(eMOTION_SETTING setting) {
    if (setting == eMOTION_SETTING::nMax) return;
    // Get() also answers Device when the key is absent, so without HasKey a first explicit pick of
    // Device would never be written.
    if (SaveDataControl::HasKey(kKey) && Get() == setting) return;
    SaveDataControl::SetInt(kKey, static_cast<int>(setting));
    SaveDataControl::Save();
    if (rt::World* world = rt::World::current()) world->services().get<MotionNow>().known = false;
}

bool MotionSetting::IsReduced() {
    rt::World* world = rt::World::current();
    return world ? IsReduced(*world) : false;
}

bool MotionSetting::IsReduced(rt::World& world) {
    MotionNow& now = world.services().get<MotionNow>();
    const std::uint64_t frame = world.time().frame;
    // Without known, the initial frame of 0 would match a world still at frame 0 and return an
    // unresolved false.
    if (now.known && now.frame == frame) return now.reduced;
    const rt::WorldScope scope(world);
    switch (Get()) {
        case eMOTION_SETTING::Reduce:
            now.reduced = true;
            break;
        case eMOTION_SETTING::Full:
            now.reduced = false;
            break;
        default:
            now.reduced = world.device().prefers_reduced_motion();
            break;
    }
    now.known = true;
    now.frame = frame;
    return now.reduced;
}

void CalmClips::Follow() {
    rt::World* world = object() ? object()->world() : nullptr;
    const bool calm = world && MotionSetting::IsReduced(*world);
    // m_Calm starts false, so under full motion no clip is overridden at start.
    if (calm != m_Calm) Apply(calm);
}

void CalmClips::Apply(bool calm) {
    m_Calm = calm;
    rt::Animator* anim = object() ? object()->get<rt::Animator>() : nullptr;
    if (!anim) return;
    for (const Swap& s : m_Swaps)
        anim->override_clip(s.first, calm ? s.second : nullptr);
    anim->apply_pose();
}

void CalmClips::expose(rt::Exposed& out) const {
    out.add("calm", m_Calm);
}
