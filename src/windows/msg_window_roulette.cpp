/*
 * Decides a prize first and then steers a turning wheel so that the decided slot comes to rest
 * under the pointer. BuildRoulatteWindow wires wheel, pictures and pointer together; the window's
 * Start hands its type to Begin, which must run before Spin does anything. From then on each step
 * advances one state machine from None to EndWait. The end of the slow-down reports the prize
 * through a callback, which stores it in the hub and starts the pause before the window closes
 * itself. A calm spin runs through the same states, counts and sounds and differs only in what the
 * pictures show.
 */
#include "windows/msg_window_roulette.h"

#include <algorithm>
#include <cmath>

#include "base/text_manager.h"
#include "base/utils_control.h"
#include "data/game_data_control.h"
#include "data/motion_setting.h"
#include "runtime/clip_library.h"
#include "runtime/object.h"
#include "runtime/world.h"
#include "sound/sound_bank.h"
#include "sound/sound_manager.h"
#include "windows/window_kit.h"

using ID = TextData_SCT::ID;
using Wheel = scr_10_00_RoulatteItemControl;

namespace {

// The clear target of a normal substage: level 5 on 1-1, one more for each stage and substage.
int ClearLevelOf(int stage, int substage) {
    // Both numbers count from 0, so stage 1, substage 2 gives 5 + 1 + 2 = level 8, the lowest
    // level that opens the With patterns in EligiblePatterns.
    return ToInt(ePANEL_LEVEL::RANK5) + stage + substage;
}

// Registers the shell sounds only when the name is unknown, then looks again. A name that is still
// unknown gives null, which PlaySE and StopSE ignore, so a spin runs on without that sound.
rt::ClipRef Clip(const char* name) {
    rt::ClipLibrary& clips = rt::ClipLibrary::shared();
    if (!clips.contains(name)) RegisterShellSounds(clips);
    return clips.contains(name) ? clips.get(name) : nullptr;
}

void PlaySE(const rt::ClipRef& clip, bool loop = false) {
    if (!clip) return;
    if (auto* sm = SoundManager::Instance()) sm->PlaySE(clip, 0.0f, loop);
}

void StopSE(const rt::ClipRef& clip) {
    if (!clip) return;
    if (auto* sm = SoundManager::Instance()) sm->StopSE(clip);
}

}  // namespace

// The order must match ePATTERN_LIST, because EligiblePatterns casts the index to it. The column
// matters as well: it is the slot, so it takes the weight from m_FieldBoostAppearance. MaxPanel
// stands in the last column, the one of weight 10, and is absent from the last pattern, so a
// substage not yet cleared cannot yield it.
const std::array<Wheel::PatternBoost, 5> Wheel::m_PatternList{{
    {{eBOOST_TYPE::Coin, eBOOST_TYPE::GreenCat, eBOOST_TYPE::SkillHaste, eBOOST_TYPE::MaxPanel},
     eCONDITIONS_BOOST::Second},
    {{eBOOST_TYPE::PrevPanel, eBOOST_TYPE::GreenCat, eBOOST_TYPE::SkillHaste, eBOOST_TYPE::MaxPanel},
     eCONDITIONS_BOOST::With},
    {{eBOOST_TYPE::PrevPanel, eBOOST_TYPE::GreenCat, eBOOST_TYPE::Coin, eBOOST_TYPE::MaxPanel},
     eCONDITIONS_BOOST::With},
    {{eBOOST_TYPE::PrevPanel, eBOOST_TYPE::SkillHaste, eBOOST_TYPE::Coin, eBOOST_TYPE::MaxPanel},
     eCONDITIONS_BOOST::With},
    {{eBOOST_TYPE::GreenCat, eBOOST_TYPE::SkillHaste, eBOOST_TYPE::GreenCat, eBOOST_TYPE::Coin},
     eCONDITIONS_BOOST::None},
}};

Wheel::scr_10_00_RoulatteItemControl()
    // A gentle start that gathers speed, and a slow-down that comes to rest.
    : m_RotationSpinFirstCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.0f, 0.0f}}),
      m_RotationSpinEndCurve({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}) {}

// With the Shop weights 30, 20, 40, 10 a draw of 30 gives slot 0, 31 to 50 slot 1, 51 to 90 slot 2
// and 91 to 99 slot 3. A draw of 60, for example, goes to 30, then 10, then -30 and stops at slot
// 2.
int Wheel::ItemType(const Slots& appearanceList, const RandomSource& random) {
    int sum = 0;
    for (int w : appearanceList)
        sum += w;
    // Without any weight there is no range to draw from, so the first slot wins.
    if (sum <= 0) return 0;
    int a = random ? random(0, sum) : UtilsControl::RandomRange(0, sum);
    for (int i = 0; i < kSlots; ++i) {
        a -= appearanceList[static_cast<std::size_t>(i)];
        if (a <= 0) return i;
    }
    // Reached only when a supplied random source returns more than the sum.
    return kSlots - 1;
}

// A clear count of 0 leaves only Pattern5; a cleared substage below level 8 adds Pattern1; from
// level 8 on all five are offered.
std::vector<Wheel::ePATTERN_LIST> Wheel::EligiblePatterns(int clearCount, int clearLevel) {
    std::vector<ePATTERN_LIST> out;
    for (std::size_t i = 0; i < m_PatternList.size(); ++i) {
        bool offered = false;
        switch (m_PatternList[i].m_Cond) {
            case eCONDITIONS_BOOST::None:
                offered = true;
                break;
            case eCONDITIONS_BOOST::Second:
                offered = clearCount > 0;
                break;
            case eCONDITIONS_BOOST::With:
                offered = clearCount > 0 && clearLevel >= ToInt(ePANEL_LEVEL::RANK8);
                break;
            default:
                break;
        }
        if (offered) out.push_back(static_cast<ePATTERN_LIST>(i));
    }
    return out;
}

float Wheel::NormalizeAngle(float angle) {
    // An infinite or NaN angle would stay NaN through fmod and fail every range test, so it
    // becomes 0.
    if (!std::isfinite(angle)) return 0.0f;
    // fmod keeps the sign of its input: -90 stays -90 and needs the full turn added to become 270.
    float a = std::fmod(angle, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // fmod of a tiny negative number can round up to 360 itself.
    return a >= 360.0f ? 0.0f : a;
}

bool Wheel::InStopRange(float angle, int slot) {
    if (slot < 0 || slot >= kSlots) return false;
    const float a = NormalizeAngle(angle);
    const auto& range = m_ItemRotation[static_cast<std::size_t>(slot)];
    const float lo = range[0];
    const float hi = range[1];
    // A lower bound above the upper one marks a range that wraps through 0. For 305 to 15 both 350
    // and 10 lie inside, while 100 fails both tests.
    return lo < hi ? (lo <= a && a <= hi) : (a >= lo || a <= hi);
}

// An empty curve acts as a straight line. A base time of 0 goes directly to the end of the curve,
// so a phase set to 0 frames still makes its whole turn in one step.
float Wheel::GetAnimCurve(float time, float baseTime, const rt::AnimationCurve& animationCurve) {
    float t = baseTime > 0.0f ? time / baseTime : 1.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return animationCurve.empty() ? t : animationCurve.evaluate(t);
}

float Wheel::Angle() const {
    const rt::Object* o = m_RectTrans.get();
    // A calm spin turns the wheel in the count only.
    return o && !m_Calm ? o->local_rotation() : m_Angle;
}

// The count in m_Angle is kept up in either mode, while the object is turned only when the spin is
// not calm. Angle reads from the matching place, so the state machine need not know the mode.
void Wheel::SetAngle(float angle) {
    m_Angle = NormalizeAngle(angle);
    if (rt::Object* o = m_RectTrans.get(); o && !m_Calm) o->set_local_rotation(m_Angle);
}

void Wheel::SetWheelAlpha(float alpha) {
    m_WheelAlpha = std::clamp(alpha, 0.0f, 1.0f);
    for (const auto& h : m_WheelImages) {
        if (rt::UiImage* image = h.get()) image->color.a = m_WheelAlpha;
    }
}

// Runs after the state switch in Spin and so sees the state just entered. On the frame that enters
// End no slow-down frame has been counted yet, so the wheel jumps to its resting angle while it is
// still at m_CalmDim.
void Wheel::ShowCalm() {
    const auto part = [](int left, int whole) {
        return whole > 0 ? 1.0f - static_cast<float>(std::max(left, 0)) / static_cast<float>(whole) : 1.0f;
    };
    switch (m_state) {
        case eSPIN_STATE::None:
            SetWheelAlpha(1.0f);
            break;
        case eSPIN_STATE::Start:
            // With the default dim of 0.15, 9 of 45 frames done gives 1 - 0.85 * 0.2 = 0.83, and
            // the last frame meets the 0.15 held during the fast spin.
            SetWheelAlpha(1.0f - (1.0f - m_CalmDim) * part(m_SpinTime, m_SpinWaitTime));
            break;
        case eSPIN_STATE::HighSpeed:
            SetWheelAlpha(m_CalmDim);
            break;
        case eSPIN_STATE::End:
        case eSPIN_STATE::EndWait: {
            // Already turned to where the slow-down will leave it, the prize under the pointer.
            const float whole = static_cast<float>(m_SpinEndWaitTime);
            // The same formula as the last frame of End in Spin, with the curve at its end, so the
            // angle shown and the counted angle agree once the spin is over.
            const float rest = NormalizeAngle(
                m_BaseRectTransZ - std::floor(kSpinStep * GetAnimCurve(whole, whole, m_RotationSpinEndCurve)));
            if (rt::Object* o = m_RectTrans.get()) o->set_local_rotation(rest);
            SetWheelAlpha(m_state == eSPIN_STATE::EndWait
                              ? 1.0f
                              : m_CalmDim + (1.0f - m_CalmDim) * part(m_SpinEndTime, m_SpinEndWaitTime));
            break;
        }
    }
}

int Wheel::Draw(int min, int max) const {
    return m_Random ? m_Random(min, max) : UtilsControl::RandomRange(min, max);
}

// Needs m_RouType to be set. For Field it makes a second random draw, after the one for the slot:
// the slot number is settled already, but which boost it holds depends on the pattern picked here.
// Without a hub the clear count stays 0 and the choice falls to Pattern5.
void Wheel::FillSlots() {
    if (m_RouType == eROULATTE_TYPE::Field) {
        int clearCount = 0;
        int clearLevel = 0;
        if (const auto* hub = scr_GameDataControl::Instance()) {
            const int stage = hub->GetLastPlayStage();
            const int substage = hub->GetLastPlaySubStage();
            clearCount = hub->GetStageClearCount(stage, substage);
            clearLevel = ClearLevelOf(stage, substage);
        }
        // Pattern5 is always offered, so the list is never empty.
        const std::vector<ePATTERN_LIST> offered = EligiblePatterns(clearCount, clearLevel);
        const int pick = Draw(0, static_cast<int>(offered.size()));
        // The upper bound of a draw is exclusive, so the clamp only matters for a supplied random
        // source that leaves its range.
        m_PatterBoost = offered[static_cast<std::size_t>(std::clamp(pick, 0, static_cast<int>(offered.size()) - 1))];
        const PatternBoost& pattern = m_PatternList[static_cast<std::size_t>(m_PatterBoost)];
        for (int i = 0; i < kSlots; ++i)
            m_AryEnumNum[static_cast<std::size_t>(i)] = ToInt(pattern.m_Boost[static_cast<std::size_t>(i)]);
    } else {
        m_AryEnumNum = m_ShopItems;
    }
    // Both lists are indexed by the item number and not by the slot.
    const std::vector<std::string>& sprites =
        m_RouType == eROULATTE_TYPE::Field ? m_FieldItemResoruce : m_ShopItemResoruce;
    for (int i = 0; i < kSlots; ++i) {
        const int item = m_AryEnumNum[static_cast<std::size_t>(i)];
        rt::UiImage* image = m_RouItemBase[static_cast<std::size_t>(i)].get();
        // A missing picture leaves the slot as it is.
        if (image && item >= 0 && item < static_cast<int>(sprites.size()) &&
            !sprites[static_cast<std::size_t>(item)].empty()) {
            image->set_image(sprites[static_cast<std::size_t>(item)]);
        }
    }
}

void Wheel::Begin(eROULATTE_TYPE type, std::function<void(int)> onResult) {
    // Any type but Field draws skills: a roulette must always have slots to land on.
    m_RouType = type == eROULATTE_TYPE::Field ? eROULATTE_TYPE::Field : eROULATTE_TYPE::Shop;
    m_ItemTypeNumCallback = std::move(onResult);
    m_RouItemNum = ItemType(m_RouType == eROULATTE_TYPE::Field ? m_FieldBoostAppearance : m_ShopAppearance, m_Random);
    FillSlots();
    // The counters are reloaded from the settings here, so a changed setting takes effect at the
    // next Begin and not in a running spin.
    m_SpinTime = m_SpinWaitTime;
    m_SpinEndTime = m_SpinEndWaitTime;
    m_SpeedSpinTime = m_SpeedSpinWaitTime;
    m_WaitTime = m_StartWaitTime;
    // The stop range is two slots on from the prize, which makes up for the pointer at the top,
    // the turned art and the last 115 degrees. Prize slot 0 uses range 2: a stop at 350 slows down
    // to 235, and its picture, at 180 - 45 on the wheel, ends at 370, which is 10 degrees from
    // straight up. Over a whole range the picture stays within 35 degrees of the pointer.
    m_SlowItemNum = (m_RouItemNum + 2) % kSlots;
    // Takes over the angle on show before the mode is set, so a calm spin counts on from where the
    // wheel really stands.
    if (const rt::Object* o = m_RectTrans.get()) m_Angle = NormalizeAngle(o->local_rotation());
    // Read once for each spin: a change of the setting halfway does not mix the two ways of
    // showing it.
    m_Calm = MotionSetting::IsReduced();
    m_BaseRectTransZ = NormalizeAngle(Angle());
    SetWheelAlpha(1.0f);
    m_state = eSPIN_STATE::None;
    if (!m_SE_Start) m_SE_Start = Clip("se_roulette_start");
    if (!m_SE_Spin) m_SE_Spin = Clip("se_roulette_spin");
    if (!m_SE_End) m_SE_End = Clip("se_roulette_end");
    m_Begun = true;
}

// None and HighSpeed are timed in seconds by dt, Start and End by calls. A different frame rate
// therefore changes how long the speed-up and slow-down last, but not how far they turn.
void Wheel::Spin(float dt) {
    if (!m_Begun) return;
    switch (m_state) {
        case eSPIN_STATE::None:
            m_WaitTime -= dt;
            if (m_WaitTime < 0.0f) {
                m_state = eSPIN_STATE::Start;
                PlaySE(m_SE_Start);
            }
            break;
        case eSPIN_STATE::Start: {
            --m_SpinTime;
            const float done = static_cast<float>(m_SpinWaitTime - m_SpinTime);
            // Worked out from the base angle of the phase and not from the last frame, so rounding
            // down to whole degrees does not add up over the frames.
            SetAngle(m_BaseRectTransZ - std::floor(kSpinStep * GetAnimCurve(done, static_cast<float>(m_SpinWaitTime),
                                                                            m_RotationSpinFirstCurve)));
            if (m_SpinTime <= 0) {
                m_state = eSPIN_STATE::HighSpeed;
                PlaySE(m_SE_Spin, true);
            }
            break;
        }
        case eSPIN_STATE::HighSpeed:
            // Steps of 115 degrees reach 72 different angles, 5 degrees apart, before they repeat.
            // Each stop range is 70 degrees wide, so one is met within 72 frames whatever the
            // starting angle; a changed step or narrower ranges could let the wheel spin forever.
            SetAngle(Angle() - kSpinStep);
            m_SpeedSpinTime -= dt;
            if (m_SpeedSpinTime < 0.0f) {
                m_SpeedSpinTime = 0.0f;
                if (InStopRange(Angle(), m_SlowItemNum)) {
                    m_state = eSPIN_STATE::End;
                    // The slow-down measures its turn from the angle at which the range was hit;
                    // with the old base the wheel would jump.
                    m_BaseRectTransZ = Angle();
                    StopSE(m_SE_Spin);
                    PlaySE(m_SE_End);
                }
            }
            break;
        case eSPIN_STATE::End: {
            --m_SpinEndTime;
            const float done = static_cast<float>(m_SpinEndWaitTime - m_SpinEndTime);
            SetAngle(m_BaseRectTransZ - std::floor(kSpinStep * GetAnimCurve(done, static_cast<float>(m_SpinEndWaitTime),
                                                                            m_RotationSpinEndCurve)));
            if (m_SpinEndTime <= 0) {
                // The state moves on before the callback, and EndWait does nothing more, so the
                // result is reported once for each Begin.
                m_state = eSPIN_STATE::EndWait;
                if (m_ItemTypeNumCallback) m_ItemTypeNumCallback(WinningItem());
            }
            break;
        }
        case eSPIN_STATE::EndWait:
            break;
    }
    if (m_Calm) ShowCalm();
}

void Wheel::on_step(float dt) {
    Spin(dt);
}

void Wheel::expose(rt::Exposed& out) const {
    // Indexed by the value of eSPIN_STATE, so the names must keep the order of the enum.
    static const char* const states[] = {"None", "Start", "HighSpeed", "End", "EndWait"};
    out.add("m_state", states[static_cast<int>(m_state)]);
    out.add("m_RouType", m_RouType == eROULATTE_TYPE::Field ? "Field" : "Shop");
    out.add("m_RouItemNum", m_RouItemNum);
    out.add("m_SlowItemNum", m_SlowItemNum);
    out.add("item", WinningItem());
    out.add("angle", Angle());
    out.add("calm", m_Calm);
    out.add("wheelAlpha", m_WheelAlpha);
}

// ---- the window ----

void scr_10_00_MsgWindowRoulatteControl::Start() {
    scr_10_00_MsgWindowControl::Start();
    if (auto* wheel = m_Roulatte.get()) {
        // The callback holds a handle and not a bare pointer: if the window no longer exists when
        // the wheel stops, the result is dropped.
        wheel->Begin(m_RoulatteType, [h = rt::Handle<scr_10_00_MsgWindowRoulatteControl>(this)](int item) {
            if (auto* self = h.get()) self->EndRotEventCallBack(item);
        });
    } else {
        // Without a wheel there is nothing to wait for: the window ends with no prize.
        m_IsEndWait = true;
    }
}

// Stores the prize before the closing pause begins, so it is in the hub by the time Ok is
// requested. Without a hub the prize is not stored, but the window still closes.
void scr_10_00_MsgWindowRoulatteControl::EndRotEventCallBack(int item) {
    if (auto* hub = scr_GameDataControl::Instance()) {
        if (m_RoulatteType == eROULATTE_TYPE::Field) {
            hub->SetBoostType(item);
        } else {
            hub->SetSkillType(item);
        }
    }
    m_IsEndWait = true;
}

void scr_10_00_MsgWindowRoulatteControl::Step(float dt) {
    if (!m_IsEndWait || IsClosed()) return;
    m_WaitTime -= dt;
    if (m_WaitTime <= 0.0f) ReqClose(eCALLBACK_TYPE::Ok);
}

// ---- the template ----

rt::Object* BuildRoulatteWindow(rt::World& world, rt::Object* parent) {
    using namespace window_kit;
    const float h = 900.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_Roulatte", h, true, false);
    auto* w = f.root->add<scr_10_00_MsgWindowRoulatteControl>();
    w->m_Canvas = f.canvas;
    w->m_PopPanel = f.panel;
    w->m_TextTitle = f.title;
    w->m_MainTitle = TextManager::Text(ID::HOME_03);

    // The wheel art has its four slots straight up, left, down and right; it sits turned by 45
    // degrees on the rotating wheel, so that the stop angles above bring the won slot under the
    // pointer once the slow-down has turned the last 115 degrees.
    constexpr float kWheel = 600.0f;
    // Must agree with m_ItemRotation and the two-slot shift in Begin; changing one of them alone
    // leaves a wrong slot under the pointer.
    constexpr float kArtTurn = -45.0f;
    const float wheelY = -30.0f;
    rt::Object* wheel = f.panel->create_child("Wheel");
    wheel->set_local_position({0, wheelY, 0});
    wheel->add<rt::UiRect>(rt::Vec2{kWheel, kWheel});
    rt::Object* art = wheel->create_child("Art");
    art->set_local_rotation(kArtTurn);
    art->add<rt::UiRect>(rt::Vec2{kWheel, kWheel});
    rt::UiImage* wheelImage = MakeImage(art, "WheelImage", "home/roulette_wheel", {kWheel, kWheel}, {0, 0});
    auto* control = wheel->add<scr_10_00_RoulatteItemControl>();
    control->m_WheelImages.emplace_back(wheelImage);
    // The art and the slot pictures are descendants of this object, so turning it alone carries
    // them along; the pointer hangs on the panel and stays put.
    control->m_RectTrans = wheel;
    control->m_ShopItemResoruce = {"", "ui/skill_back", "ui/skill_change", "ui/skill_clean", "ui/skill_lvup"};
    control->m_FieldItemResoruce = {"",        "ui/boost_maxpanel", "ui/boost_prevpanel",
                                    "ui/coin", "ui/boost_haste",    "ui/boost_greencat"};
    // Slot i of the draw sits on the art's slot at `dirs[i]` degrees counter-clockwise from up.
    const float dirs[scr_10_00_RoulatteItemControl::kSlots] = {180.0f, 90.0f, 0.0f, 270.0f};
    // Positions are given on a wheel 480 wide and scaled to kWheel: 140 becomes a radius of 175,
    // and a half-width of 48 an icon of 120.
    const float radius = 140.0f / 480.0f * kWheel;
    const float icon = 2.0f * 48.0f / 480.0f * kWheel;
    for (int i = 0; i < scr_10_00_RoulatteItemControl::kSlots; ++i) {
        const float rad = dirs[i] * 3.14159265f / 180.0f;
        // Degrees run counter-clockwise from up, hence the negative sine: 90 gives (-175, 0), on
        // the left. The picture set here is replaced once FillSlots knows the item.
        rt::UiImage* slot = MakeImage(art, "Slot" + std::to_string(i + 1), "ui/skill_back", {icon, icon},
                                      {-std::sin(rad) * radius, std::cos(rad) * radius});
        // Each picture stands upright on its own slot, its top toward the rim.
        slot->object()->set_local_rotation(dirs[i]);
        control->m_RouItemBase[static_cast<std::size_t>(i)] = slot;
        control->m_WheelImages.emplace_back(slot);
    }
    MakeImage(f.panel, "Pointer", "home/roulette_pointer", {96, 128}, {0, wheelY + kWheel * 0.5f + 34.0f});
    // Start looks for the wheel here; without this link the window would end with no prize.
    w->m_Roulatte = control;
    return f.root;
}
