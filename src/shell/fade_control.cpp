/*
 * Covers the screen for a change of scene and uncovers it again, either by fading a full-screen
 * image or by drawing a curtain across. Both ways share one pattern: an Out kick covers, the
 * handler is called, and the cover then holds until an In kick removes it and the handler is
 * called again. The fade is timed by on_step itself, the wipe by its animator, whose progress
 * StepWipe reads. They share a single handler slot, so a kick is refused while the other kind is
 * under way.
 */
#include "shell/fade_control.h"

#include <algorithm>
#include <string>

#include "data/motion_setting.h"
#include "runtime/anim/controller.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"

namespace {

// The curtain reaches well past every screen shape the canvas can take.
constexpr float kCurtainW = 1700.0f;
constexpr float kCurtainH = 2700.0f;
// Where the curtain rests above the screen before it comes down, and below it once it is gone.
constexpr float kCurtainAway = kCurtainH + 60.0f;
constexpr rt::Color kCurtainColor = rt::Color::rgb(0xffe6d2);

constexpr int kPawsPerEdge = 4;
// Indices 0 to 3 are the paws of the lower edge, 4 to 7 those of the upper one.
constexpr int kPaws = 2 * kPawsPerEdge;

// The clips find the paws by these names, so the builder and the tracks must both take them from
// here.
std::string PawName(int i) {
    return "Paw" + std::to_string(i + 1);
}

// Every wipe clip writes the curtain's height and the opacity of its sheet and paws, so that the
// calm clips and the sweeping ones can stand in for each other.
void CurtainTracks(rt::AnimationClip& clip, rt::AnimationCurve y, const rt::AnimationCurve& alpha) {
    clip.curve("Curtain", rt::AnimProperty::PositionY, std::move(y));
    clip.curve("Curtain/Sheet", rt::AnimProperty::Alpha, alpha);
    for (int i = 0; i < kPaws; ++i)
        clip.curve("Curtain/" + PawName(i), rt::AnimProperty::Alpha, alpha);
}

std::shared_ptr<const rt::AnimatorController> WipeController() {
    static const std::shared_ptr<const rt::AnimatorController> controller = [] {
        using rt::AnimationCurve;
        const float t = FadeControl::kWipeHalfSeconds;
        // IN and OUT speak of the curtain, not of the screen: the IN clip plays for an Out kick
        // and covers, the OUT clip plays for an In kick and uncovers.
        auto in = std::make_shared<rt::AnimationClip>("ani_10_00_wip_00_IN", t, false);
        CurtainTracks(*in, AnimationCurve::ease_in_out(0.0f, kCurtainAway, t, 0.0f), AnimationCurve::constant(1.0f));
        auto out = std::make_shared<rt::AnimationClip>("ani_10_00_wip_00_OUT", t, false);
        CurtainTracks(*out, AnimationCurve::ease_in_out(0.0f, 0.0f, t, -kCurtainAway), AnimationCurve::constant(1.0f));
        // The covering state has no way on except the trigger, so the curtain holds at height 0
        // until the In kick sets it.
        return rt::AnimatorController::Builder()
            .trigger(FadeControl::kWipeTrigger)
            .layer(FadeControl::kWipeLayer)
            .state("ani_10_00_wip_00_IN", in)
            .state("ani_10_00_wip_00_OUT", out)
            .transition("ani_10_00_wip_00_IN", "ani_10_00_wip_00_OUT")
            .when_trigger(FadeControl::kWipeTrigger)
            .build();
    }();
    return controller;
}

// With reduced motion the curtain stays where it covers the screen and fades in, then out, in the
// same time.
const CalmClips::Swaps& CalmWipeClips() {
    // Each calm clip is keyed by the name of the clip it replaces. Equal names and lengths let
    // StepWipe follow either set without knowing which one plays.
    static const CalmClips::Swaps swaps = [] {
        using rt::AnimationCurve;
        const float t = FadeControl::kWipeHalfSeconds;
        auto in = std::make_shared<rt::AnimationClip>("ani_10_00_wip_00_IN", t, false);
        CurtainTracks(*in, AnimationCurve::constant(0.0f), AnimationCurve::linear(0.0f, 0.0f, t, 1.0f));
        auto out = std::make_shared<rt::AnimationClip>("ani_10_00_wip_00_OUT", t, false);
        CurtainTracks(*out, AnimationCurve::constant(0.0f), AnimationCurve::linear(0.0f, 1.0f, t, 0.0f));
        return CalmClips::Swaps{{in->name(), in}, {out->name(), out}};
    }();
    return swaps;
}

rt::Object* MakePaw(rt::Object* parent, int index, float x, float y, float size, float turn) {
    rt::Object* paw = parent->create_child(PawName(index));
    paw->set_local_position({x, y, 0});
    paw->set_local_rotation(turn);
    auto* image = paw->add<rt::UiImage>("logo/wipe_paw");
    image->raycast_target = false;
    image->rect()->size = {size, size};
    return paw;
}

void BuildCurtain(rt::Object* wipe) {
    rt::Object* curtain = wipe->create_child("Curtain");
    // At 2760 up, the lower edge of the sheet lies 2760 - 1350 = 1410 above the wipe's origin.
    curtain->set_local_position({0, kCurtainAway, 0});
    curtain->add<rt::UiRect>(rt::Vec2{kCurtainW, kCurtainH});
    rt::Object* sheet = curtain->create_child("Sheet");
    auto* fill = sheet->add<rt::UiImage>();
    fill->color = kCurtainColor;
    fill->raycast_target = false;
    fill->rect()->size = {kCurtainW, kCurtainH};
    // A row of paw prints along each edge: the leading one as it comes down, the trailing one as
    // it leaves.
    const float edge = kCurtainH * 0.5f;
    const float xs[] = {-315.0f, -105.0f, 105.0f, 315.0f};
    for (int i = 0; i < kPawsPerEdge; ++i) {
        // Neighbours are staggered by 30 either way and the two rows mirror each other: for i = 0
        // the paws sit at -1320 and 1320, for i = 1 at -1380 and 1380. The lower row gets a half
        // turn on top of its tilt.
        const float lift = (i % 2 == 0) ? 30.0f : -30.0f;
        const float turn = (i % 2 == 0) ? -14.0f : 12.0f;
        MakePaw(curtain, i, xs[i], -edge + lift, 230.0f, 180.0f + turn);
        MakePaw(curtain, kPawsPerEdge + i, xs[i], edge - lift, 230.0f, turn);
    }
}

}  // namespace

// The order follows the enum and the bound 6 is the number of names, so a new state changes both.
const char* FadeControl::FadeStateName(eFADE_STATE s) {
    static const char* const names[] = {"None", "FadeOut", "FadeOut_End", "FadeIn_CallWait", "FadeIn", "FadeIn_End"};
    const int i = static_cast<int>(s);
    return i >= 0 && i < 6 ? names[i] : "nMax";
}

const char* FadeControl::WipeStateName(eWIPE_STATE s) {
    static const char* const names[] = {"None", "WipeOut", "WipeIn_CallWait", "WipeIn"};
    const int i = static_cast<int>(s);
    return i >= 0 && i < 4 ? names[i] : "nMax";
}

// Returns the living instance or builds one that outlasts scene changes. The result is null if the
// new component finds itself a duplicate, so callers must check it.
FadeControl* FadeControl::Ensure(rt::World& world) {
    if (FadeControl* f = InstanceHandle(world).live()) return f;
    rt::Object* root = world.create("FadeControl");
    root->set_persistent(true);
    root->add<rt::Canvas>()->sorting_order = kSortingOrder;
    auto* fade = root->add<FadeControl>();
    if (fade->IsDuplicate()) return nullptr;

    rt::Object* image = root->create_child("FadeImage");
    fade->m_FadeImage = image->add<rt::TouchBlocker>(rt::Color::white());
    image->set_active(false);

    rt::Object* wipe = root->create_child("Wipe");
    // The curtain swallows touches while it moves or covers.
    wipe->create_child("Blocker")->add<rt::TouchBlocker>();
    BuildCurtain(wipe);
    // The animator sits on the parent of "Curtain", because the clip paths start with that name.
    fade->m_WipeAnimator = wipe->add<rt::Animator>(WipeController());
    wipe->add<CalmClips>(CalmWipeClips());
    wipe->set_active(false);
    return fade;
}

// The animator's handle also stands for the wipe object; once it is gone, Out wipes are refused.
rt::Object* FadeControl::WipeObject() const {
    const rt::Animator* a = m_WipeAnimator.get();
    return a ? a->object() : nullptr;
}

void FadeControl::Init() {
    SetFadeColorWhite();
    SetActiveImage(false);
}

void FadeControl::SetFadeColorWhite() {
    m_FadeColor = rt::Color::white();
    if (auto* img = m_FadeImage.get()) img->color = m_FadeColor;
}

// Holds for one fade: its end puts white back. The full alpha set here is replaced by the current
// fade value on the next step of a running fade.
void FadeControl::SetFadeColorBlack() {
    m_FadeColor = rt::Color(0, 0, 0, 1);
    if (auto* img = m_FadeImage.get()) img->color = m_FadeColor;
}

void FadeControl::SetActiveImage(bool isActive) {
    if (auto* img = m_FadeImage.get()) img->object()->set_active(isActive);
}

void FadeControl::SetImageAlpha(float alpha) {
    auto* img = m_FadeImage.get();
    if (!img) return;
    rt::Color c = img->color;
    c.a = std::clamp(alpha, 0.0f, 1.0f);
    img->color = c;
}

// The serial counts every store, even of an equal or empty handler, so CallHandler can tell that
// the slot was refilled.
void FadeControl::SetHandler(Handler h) {
    m_FadeControlEventHandler = std::move(h);
    ++m_HandlerSerial;
}

// Calls a copy, since the handler may kick a new transition and so replace the slot while it runs.
// If the serial went from 7 to 8 during the call, the new handler is kept; otherwise the slot is
// emptied and the old one cannot fire twice.
void FadeControl::CallHandler() {
    const std::uint64_t before = m_HandlerSerial;
    Handler h = m_FadeControlEventHandler;
    if (h) h();
    if (m_HandlerSerial == before) m_FadeControlEventHandler = nullptr;
}

// Uses the time and handler already stored. In is accepted only while the finished fade out is
// waiting for it.
bool FadeControl::_Kick(eFADE_TYPE type) {
    if (type == eFADE_TYPE::Out) {
        if (m_State != eFADE_STATE::None || m_WipeState != eWIPE_STATE::None) return false;
        m_State = eFADE_STATE::FadeOut;
        m_FadeVal = 0.0f;
        SetActiveImage(true);
        SetImageAlpha(0.0f);
        return true;
    }
    if (type == eFADE_TYPE::In) {
        if (m_State != eFADE_STATE::FadeIn_CallWait) return false;
        m_State = eFADE_STATE::FadeIn;
        return true;
    }
    return false;
}

// Tests first and stores afterwards, so that a refused kick leaves the handler and time of the
// running transition alone. fadeSpeed is a duration in seconds; a negative one counts as 0.
bool FadeControl::_Kick(eFADE_TYPE type, float fadeSpeed, Handler eventHandler) {
    const bool accepted = type == eFADE_TYPE::Out ? m_State == eFADE_STATE::None && m_WipeState == eWIPE_STATE::None
                                                  : type == eFADE_TYPE::In && m_State == eFADE_STATE::FadeIn_CallWait;
    if (!accepted) return false;
    m_FadeTime = m_FadeTimeEnd = std::max(0.0f, fadeSpeed);
    SetHandler(std::move(eventHandler));
    return _Kick(type);
}

bool FadeControl::_WipeKick(eFADE_TYPE type) {
    if (type == eFADE_TYPE::Out) {
        if (m_State != eFADE_STATE::None || m_WipeState != eWIPE_STATE::None) return false;
        rt::Object* wipe = WipeObject();
        if (!wipe) return false;
        m_WipeState = eWIPE_STATE::WipeOut;
        // A trigger left set would carry the covering animation straight on into the uncovering
        // one.
        if (auto* a = m_WipeAnimator.get()) a->reset_trigger(kWipeTrigger);
        // Activating the curtain starts its covering animation from the top.
        wipe->set_active(true);
        return true;
    }
    if (type == eFADE_TYPE::In) {
        if (m_State != eFADE_STATE::None || m_WipeState != eWIPE_STATE::WipeIn_CallWait) return false;
        m_WipeState = eWIPE_STATE::WipeIn;
        if (auto* a = m_WipeAnimator.get()) a->set_trigger(kWipeTrigger);
        return true;
    }
    return false;
}

bool FadeControl::_WipeKick(eFADE_TYPE type, Handler eventHandler) {
    // The wipe object is part of the test, so no handler is stored for a wipe that could not
    // start.
    const bool accepted =
        m_State == eFADE_STATE::None &&
        (type == eFADE_TYPE::Out ? m_WipeState == eWIPE_STATE::None && WipeObject()
                                 : type == eFADE_TYPE::In && m_WipeState == eWIPE_STATE::WipeIn_CallWait);
    if (!accepted) return false;
    SetHandler(std::move(eventHandler));
    return _WipeKick(type);
}

void FadeControl::on_step(float dt) {
    switch (m_State) {
        case eFADE_STATE::FadeOut:
            m_FadeTime -= dt;
            if (m_FadeTime <= 0.0f) {
                m_FadeTime = 0.0f;
                m_State = eFADE_STATE::FadeOut_End;
            }
            // With 0.35 s in all and 0.21 s left the cover is at 1 - 0.6 = 0.4. A zero duration
            // skips the division and covers at once.
            m_FadeVal = m_FadeTimeEnd > 0.0f ? 1.0f - m_FadeTime / m_FadeTimeEnd : 1.0f;
            break;
        case eFADE_STATE::FadeOut_End:
            // This state comes one step after full cover was set. Moving on before the call lets
            // the handler kick the fade in directly, and the reloaded time makes a kick without
            // its own duration last as long as the fade out.
            m_State = eFADE_STATE::FadeIn_CallWait;
            m_FadeTime = m_FadeTimeEnd;
            CallHandler();
            break;
        case eFADE_STATE::FadeIn:
            m_FadeTime -= dt;
            if (m_FadeTime <= 0.0f) {
                m_FadeTime = 0.0f;
                m_State = eFADE_STATE::FadeIn_End;
            }
            m_FadeVal = m_FadeTimeEnd > 0.0f ? m_FadeTime / m_FadeTimeEnd : 0.0f;
            break;
        case eFADE_STATE::FadeIn_End:
            // Idle before the handler runs, so that it may start the next transition at once.
            m_State = eFADE_STATE::None;
            m_FadeTime = 0.0f;
            m_FadeVal = 0.0f;
            SetFadeColorWhite();
            // Hidden before the handler runs: done afterwards, it would hide the image of a fade
            // the handler had just started.
            SetActiveImage(false);
            CallHandler();
            break;
        default:
            break;
    }
    // Also runs while waiting for the In kick, which keeps the cover at full opacity.
    if (m_State != eFADE_STATE::None) SetImageAlpha(m_FadeVal);
    if (m_State == eFADE_STATE::None) StepWipe();
}

void FadeControl::StepWipe() {
    if (m_WipeState != eWIPE_STATE::WipeOut && m_WipeState != eWIPE_STATE::WipeIn) return;
    const rt::Animator* a = m_WipeAnimator.get();
    if (!a) return;
    // A negative index, for a layer that is not found, falls back to layer 0.
    const int layer = std::max(0, a->layer_index(kWipeLayer));
    const rt::AnimatorStateInfo info = a->current_state(layer);
    if (m_WipeState == eWIPE_STATE::WipeOut) {
        // The clip must be past its end, so exactly 1.0 still waits for another step.
        if (!info.is_name(kWipeIn) || info.normalized_time <= 1.0f) return;
        m_WipeState = eWIPE_STATE::WipeIn_CallWait;
        CallHandler();
        return;
    }
    // The name matters here: just after the In kick the animator can still report the covering
    // state with a time beyond 1, which would end the wipe before the curtain moved.
    if (!info.is_name(kWipeOut) || info.normalized_time <= 1.0f) return;
    // Idle and hidden before the call, so a wipe kicked by the handler activates the curtain
    // afresh and stays visible.
    m_WipeState = eWIPE_STATE::None;
    if (rt::Object* wipe = WipeObject()) wipe->set_active(false);
    CallHandler();
}

void FadeControl::expose(rt::Exposed& out) const {
    out.add("m_State", FadeStateName(m_State));
    out.add("m_WipeState", WipeStateName(m_WipeState));
    out.add("m_FadeVal", m_FadeVal);
    out.add("m_FadeTime", m_FadeTime);
}
