/*
 * Runs one board panel and the cat on it: travel to another cell, fading, skill and entry
 * animations, the result sound and the glowing copies of the Back skill. The Set and Anim methods
 * mostly record a request in flags and countdowns, or set animator triggers. on_step then advances
 * these step by step and reports finished animations and merges through callbacks. A panel marked
 * for deletion destroys itself when its travel ends, and the rest of that step is skipped.
 */
#include "board/ornament_control.h"

#include <array>
#include <utility>

#include "runtime/world.h"

namespace {

constexpr std::string_view kTexLayer = "Tex Layer";
constexpr std::string_view kBaseLayer = "Base Layer";

// The base states at whose end a skill animation reports back to the board.
constexpr std::array<std::string_view, 4> kSkillOutStates = {
    "Base Layer.ani_pnl_skl_cng_OUT",
    "Base Layer.ani_pnl_skl_lup_OUT",
    "Base Layer.ani_pnl_skl_blm",
    "Base Layer.ani_pnl_skl_bac_OUT",
};
// The idle loop a panel settles in once its entry animation has played.
constexpr std::string_view kIdleState = "Base Layer.ani_pnl_LP";
// Entry triggers: while one of them waits on the base animator the panel has not started to appear.
constexpr std::array<std::string_view, 3> kEntryTriggers = {"IN", "Marge", "skill_lup_in"};

// A position of `target` in the local space of `space` (the world when space is null).
rt::Vec3 PositionIn(const rt::Object* space, const rt::Object* target) {
    const rt::Vec3 world = target->world_position();
    if (!space) return world;
    // Only x and y pass through the inverse matrix. Depth is a plain difference of world z, so the
    // scale and rotation of the space do not affect it.
    const rt::Vec2 xy = space->world_matrix().inverse().apply(world.xy());
    return {xy.x, xy.y, world.z - space->world_position().z};
}

// Whether the cat faces right, by cell (index = column * 4 + row).
constexpr std::array<bool, 16> kCatDir = {
    false, false, false, true,  // column 0 (left), top to bottom
    false, false, true,  true,  // column 1
    false, true,  true,  true,  // column 2
    false, true,  true,  true,  // column 3 (right)
};

}  // namespace

// ---- travel -----------------------------------------------------------------------------------

void scr_02_00_OrnamentControl::SetTransform(const rt::Object* trans) {
    // Both ends are kept in the parent's local space, the space in which MoveTransform writes, so
    // the travel stays right if the parent itself moves. A null trans renews the start and keeps
    // the previous target.
    m_SourceTrans = object()->local_position();
    if (trans) m_MoveTrans = PositionIn(object()->parent(), trans);
}

void scr_02_00_OrnamentControl::SetCallMove(const rt::Object* trans) {
    // A null or own target starts no travel, so StepTravel does nothing for it, and a deletion
    // that waits for the travel's end does not happen through this call.
    if (!trans || trans == object()) return;
    SetTransform(trans);
    m_IsMoving = true;
    m_MoveWaitTime = m_SetMoveWaitTime;
}

void scr_02_00_OrnamentControl::SetCallClearMove(float waitTime, EasingCurve zoominCurve) {
    // Call this after SetCallMove, which would otherwise overwrite the countdown with the ordinary
    // travel time. The clear length set here also times the fade, and this method alone does not
    // start a travel.
    m_MoveWaitTime = waitTime;
    m_SetClearWaitTime = waitTime;
    m_IsClear = true;
    m_ZoominCurve = std::move(zoominCurve);
}

void scr_02_00_OrnamentControl::MoveTransform() {
    const rt::Vec3 d = m_MoveTrans - m_SourceTrans;
    // The target is the default result: once the countdown falls below 0, or when the length is 0,
    // the panel lands exactly on it, however large the last step was.
    rt::Vec3 p = m_MoveTrans;
    if (m_MoveWaitTime >= 0.0f) {
        if (m_IsClear && m_SetClearWaitTime > 0.0f) {
            // Progress c is multiplied by the eased value e, so the panel starts slowly. Without a
            // curve e equals c: halfway through, c = 0.5 and the panel has covered 0.5 * 0.5 =
            // 0.25 of the distance.
            const float c = 1.0f - m_MoveWaitTime / m_SetClearWaitTime;
            const float e = rt::clamp01(m_ZoominCurve ? m_ZoominCurve(c) : c);
            p = {m_SourceTrans.x + d.x * c * e, m_SourceTrans.y + d.y * c * e, m_SourceTrans.z + e * (d.z * c)};
        } else if (!m_IsClear && m_SetMoveWaitTime > 0.0f) {
            const float c = 1.0f - m_MoveWaitTime / m_SetMoveWaitTime;
            p = m_SourceTrans + d * c;
        }
    }
    object()->set_local_position(p);
}

// ---- fade -------------------------------------------------------------------------------------

void scr_02_00_OrnamentControl::SetCallFade() {
    m_IsFade = true;
    // The fade borrows the clear length, so SetCallClearMove has to set it first. With a length of
    // 0 SpriteFade leaves the sprites unchanged.
    m_ClearsWaitTime = m_SetClearWaitTime;
}

void scr_02_00_OrnamentControl::SpriteFade(rt::SpriteRenderer* sprite) const {
    if (!sprite || m_SetClearWaitTime <= 0.0f) return;
    const rt::Color own = sprite->color;
    // Alpha is the share of time left: 0.15 s left of 0.6 s gives 0.25. Red, green and blue come
    // from the sprite's own colour, so a tint written earlier by SetMatColor is replaced.
    sprite->material.set_color("_Color", {own.r, own.g, own.b, m_ClearsWaitTime / m_SetClearWaitTime});
}

// ---- life -------------------------------------------------------------------------------------

void scr_02_00_OrnamentControl::Delete() {
    m_IsDelete = false;
    object()->destroy();
}

void scr_02_00_OrnamentControl::SetIsMarge(bool isMarge) {
    // Every call with true raises the level by one, so mark a merge once. A call with false clears
    // the flag but keeps the raised level.
    if (isMarge) m_PanelLevel = static_cast<ePANEL_LEVEL>(ToInt(m_PanelLevel) + 1);
    m_IsMarge = isMarge;
}

// ---- colours ----------------------------------------------------------------------------------

void scr_02_00_OrnamentControl::SetMatColor(rt::SpriteRenderer* sprite, rt::Color color) {
    if (sprite) sprite->material.set_color("_Color", color);
}

void scr_02_00_OrnamentControl::SetPnlSpriteColor(rt::Color color) {
    SetMatColor(m_PnlSpriteRender.get(), color);
}

void scr_02_00_OrnamentControl::SetPnlBaseSpriteColor(rt::Color color) {
    SetMatColor(m_PnlBaseSpriteRender.get(), color);
}

void scr_02_00_OrnamentControl::SetCatSpriteColor(rt::Color color) {
    SetMatColor(m_CatSpriteRender.get(), color);
}

void scr_02_00_OrnamentControl::SetSpriteMatColor(rt::SpriteRenderer* sprite, rt::Color color) {
    if (!sprite) return;
    // Enabled on each write because BackSkill enables the keyword just for IN copies; OUT copies
    // get it here with their first ramp value.
    sprite->material.enable_keyword("_EMISSION");
    sprite->material.set_color("_EmissionColor", color);
}

// ---- animations -------------------------------------------------------------------------------

void scr_02_00_OrnamentControl::ReplayTexLayer(rt::Animator* anim, float animTime) {
    if (!anim) return;
    const int layer = anim->layer_index(kTexLayer);
    if (layer < 0) return;
    const rt::AnimatorStateInfo state = anim->current_state(layer);
    // Plays the state the layer is already in, from animTime, so the texture loop changes its
    // phase but not its state. An animator without this layer or without a valid state is left
    // alone.
    if (state.valid()) anim->play(state.full_name, layer, animTime);
}

void scr_02_00_OrnamentControl::AnimPnl(std::string_view triggerName, float animTime) {
    // Raised even when both animators are missing, and lowered again in on_late_step. The panel
    // and its base get the same trigger and time so that they stay in step.
    m_IsUpDatePnlAnim = true;
    for (rt::Animator* anim : {m_PnlAnim.get(), m_PnlBaseAnim.get()}) {
        if (!anim) continue;
        anim->set_trigger(triggerName);
        ReplayTexLayer(anim, animTime);
    }
}

void scr_02_00_OrnamentControl::SetPnlObjAnim(bool isMarge, float animTime, eSKILL_TYPE type) {
    // A merge wins over the skill type, which is then ignored.
    if (isMarge) {
        AnimPnl("Marge", animTime);
        return;
    }
    switch (type) {
        case eSKILL_TYPE::None:
        case eSKILL_TYPE::Change:
            AnimPnl("IN", animTime);
            break;
        case eSKILL_TYPE::LvUp:
            AnimPnl("skill_lup_in", animTime);
            break;
        case eSKILL_TYPE::Back:
            // Back sets no entry trigger. The appearance comes from the glowing copies made by
            // BackSkill, and without an active ramp this call returns at once.
            UpDateColor();
            break;
        default:
            break;
    }
}

void scr_02_00_OrnamentControl::SetPnlSkillAnim(eSKILL_TYPE type, std::function<void(eSKILL_TYPE)> callback) {
    // The callback and type are stored before the trigger is set; StepSkillEnds needs both to
    // report the end. A second call before that end replaces the waiting callback without running
    // it.
    m_SkillEndCallback = std::move(callback);
    m_SkillType = type;
    auto show = [](const rt::Handle<rt::Object>& obj) {
        if (rt::Object* o = obj.get()) o->set_active(true);
    };
    switch (type) {
        case eSKILL_TYPE::Back:
            AnimPnl("skill_bac_out", 0.0f);
            break;
        case eSKILL_TYPE::Change:
            AnimPnl("skill_cng", 0.0f);
            show(m_ChangeObj);
            break;
        case eSKILL_TYPE::Clean:
            AnimPnl("skill_blm", 0.0f);
            show(m_CleanObj);
            break;
        case eSKILL_TYPE::LvUp:
            AnimPnl("skill_lup_out", 0.0f);
            show(m_LvUpObj);
            break;
        default:
            break;
    }
}

void scr_02_00_OrnamentControl::SetResultAnim(const rt::Material& mat, rt::ClipRef audio) {
    if (m_PnlAnim) AnimPnl("Result", 0.0f);
    if (rt::Object* eff = m_ResultEff.get()) eff->set_active(true);
    // The whole material is replaced, so tints and emission written to the earlier one no longer
    // show.
    if (auto* s = m_PnlSpriteRender.get()) s->material = mat;
    if (auto* s = m_PnlBaseSpriteRender.get()) s->material = mat;
    m_Audio = std::move(audio);
    m_IsReleaseSE = true;
    // A zero wait lets the sound play at the next StepResultSound.
    m_RelWaitTime = 0.0f;
}

// ---- cat --------------------------------------------------------------------------------------

rt::Object* scr_02_00_OrnamentControl::CatObject() const {
    // The explicit cat object comes first, then the animator's object, then the sprite's. Showing,
    // hiding and querying the cat all go through this lookup and so agree on one object.
    if (rt::Object* o = m_CatObj.get()) return o;
    if (rt::Animator* a = m_CatAnim.get()) return a->object();
    if (rt::SpriteRenderer* s = m_CatSpriteRender.get()) return s->object();
    return nullptr;
}

void scr_02_00_OrnamentControl::AnimCat(std::string_view triggerName, std::string_view resetTrigger, float animTime) {
    rt::Animator* anim = m_CatAnim.get();
    if (!anim) return;
    anim->set_trigger(triggerName);
    // Only the two entry triggers restart the texture layer at once and raise the update flag;
    // swings and OUT leave both alone.
    if (triggerName == "IN_L" || triggerName == "IN_R") {
        ReplayTexLayer(anim, animTime);
        m_IsUpDateCatAnim = true;
    }
    if (!resetTrigger.empty()) anim->reset_trigger(resetTrigger);
    // Kept for every trigger, because StepCatPhase replays the texture layer from this time on
    // each step while the cat is shown.
    m_IsUpDateCatAnimTime = animTime;
}

void scr_02_00_OrnamentControl::SetActiveCatAnimObj(bool isActive, float animTime, int pnlNum) {
    if (!m_CatSpriteRender) return;
    if (!isActive) {
        // The cat jumps off; its object stays as the animation leaves it.
        AnimCat("OUT", "", 0.0f);
        return;
    }
    SetActiveCatObj(true);
    // Cell 12 is false in kCatDir and gives IN_L; cell 15 is true and gives IN_R.
    AnimCat(CatDir(pnlNum) ? "IN_R" : "IN_L", "", animTime);
}

void scr_02_00_OrnamentControl::MoveSwingAnim(int pnlNum) {
    if (CatDir(pnlNum)) {
        // The opposite trigger is cleared so that a swing still waiting from an earlier move
        // cannot play after this one.
        AnimCat("R", "L", 0.0f);
    } else {
        AnimCat("L", "R", 0.0f);
    }
}

bool scr_02_00_OrnamentControl::CatDir(int pnlNum) {
    // A cell outside 0 to 15, such as -1, counts as facing left.
    return pnlNum >= 0 && pnlNum < static_cast<int>(kCatDir.size()) && kCatDir[static_cast<std::size_t>(pnlNum)];
}

bool scr_02_00_OrnamentControl::GetActiveCatObj() const {
    // Reads the cat's own active flag, not that of its parents; without a cat the result is false.
    const rt::Object* cat = CatObject();
    return cat && cat->active_self();
}

void scr_02_00_OrnamentControl::SetActiveCatObj(bool isActive) {
    if (rt::Object* cat = CatObject()) cat->set_active(isActive);
}

// ---- Back skill copies ------------------------------------------------------------------------

rt::SpriteRenderer* scr_02_00_OrnamentControl::SetDummySprRen(rt::SpriteRenderer* spr,
                                                              rt::Handle<rt::Object>& dummyObj) {
    if (!spr) return nullptr;
    rt::Object* source = spr->object();
    rt::Object* parent = source->parent();
    if (!parent) return nullptr;
    // The slot's previous copy goes first, so repeated Back skills do not pile up copies.
    if (rt::Object* old = dummyObj.get()) old->destroy();
    rt::Object* dummy = parent->create_child(source->name() + "_dummy");
    // The holder carries the depth offset and the child keeps the source's local transform, so the
    // copy covers the source exactly while lying 0.15 apart in z.
    dummy->set_local_position({0.0f, 0.0f, -0.15f});
    rt::Object* copy = dummy->create_child(source->name());
    copy->set_local_position(source->local_position());
    copy->set_local_rotation(source->local_rotation());
    copy->set_local_scale(source->local_scale());
    copy->set_active(source->active_self());
    auto* ren = copy->add<rt::SpriteRenderer>(spr->image(), spr->size);
    ren->pivot = spr->pivot;
    ren->color = spr->color;
    ren->material = spr->material;
    ren->sorting_order = spr->sorting_order;
    ren->flip_x = spr->flip_x;
    ren->flip_y = spr->flip_y;
    dummyObj = dummy;
    return ren;
}

void scr_02_00_OrnamentControl::BackSkill(float time, eINOUT_TYPE type, const rt::Material& mat) {
    m_BackSkillTime = time;
    // The total is kept beside the running countdown because UpDateColor divides one by the other.
    m_BackSkillWaitTime = time;
    m_eBackSkill = type;
    rt::Material copyMat = mat;
    if (type == eINOUT_TYPE::IN) {
        // An IN copy starts fully white, before the first step of its ramp has run.
        copyMat.enable_keyword("_EMISSION");
        copyMat.set_color("_EmissionColor", {1, 1, 1, 1});
    }
    m_DummyPnlRen = SetDummySprRen(m_PnlSpriteRender.get(), m_DummyPnlObj);
    m_DummyBasePnlRen = SetDummySprRen(m_PnlBaseSpriteRender.get(), m_DummyBasePnlObj);
    m_DummyCatRen = SetDummySprRen(m_CatSpriteRender.get(), m_DummyCatObj);
    // Every copy gets a material of its own, so the ramps of the copies never mix.
    for (rt::SpriteRenderer* ren : {m_DummyPnlRen.get(), m_DummyBasePnlRen.get(), m_DummyCatRen.get()}) {
        if (ren) ren->material = copyMat;
    }
}

void scr_02_00_OrnamentControl::SetBackCopyEmission(float a, float alpha) {
    for (rt::SpriteRenderer* ren : {m_DummyPnlRen.get(), m_DummyBasePnlRen.get(), m_DummyCatRen.get()}) {
        SetSpriteMatColor(ren, {a, a, a, alpha});
    }
}

void scr_02_00_OrnamentControl::UpDateColor(float dt) {
    if (m_eBackSkill == eINOUT_TYPE::NONE) return;
    m_BackSkillTime -= dt;
    const float duration = m_BackSkillWaitTime;
    if (m_BackSkillTime > 0.0f && duration > 0.0f) {
        // With 0.1 s left of 0.4 s the share is 0.25: IN glows at 0.25, OUT at 0.75.
        const float left = m_BackSkillTime / duration;
        if (m_eBackSkill == eINOUT_TYPE::IN) {
            SetBackCopyEmission(left, 1.0f);  // fading from white
        } else {
            SetBackCopyEmission(1.0f - left, 0.0f);  // rising to white
        }
        return;
    }
    SetBackCopyEmission(1.0f, 0.0f);
    // IN ends by removing the copies, which uncovers the real sprites. OUT keeps its white copies;
    // a later BackSkill replaces them.
    if (m_eBackSkill == eINOUT_TYPE::IN) {
        for (rt::Handle<rt::Object>* h : {&m_DummyPnlObj, &m_DummyBasePnlObj, &m_DummyCatObj}) {
            if (rt::Object* o = h->get()) o->destroy();
            h->reset();
        }
        m_DummyPnlRen.reset();
        m_DummyBasePnlRen.reset();
        m_DummyCatRen.reset();
    }
    m_eBackSkill = eINOUT_TYPE::NONE;
}

// ---- the frame --------------------------------------------------------------------------------

void scr_02_00_OrnamentControl::StepSkillEnds() {
    // Two waits share this check: the end of a skill animation and the end of an entry. With
    // neither pending the animator is not queried.
    if (m_SkillType == eSKILL_TYPE::None && !m_ChangeInEndCallback) return;
    rt::Animator* base = m_PnlBaseAnim.get();
    if (!base) return;
    const int layer = base->layer_index(kBaseLayer);
    if (layer < 0) return;
    const rt::AnimatorStateInfo state = base->current_state(layer);
    bool inSkillOut = false;
    for (std::string_view name : kSkillOutStates)
        inSkillOut = inSkillOut || state.is_name(name);
    if (inSkillOut) {
        // A normalized time above 1 means the state has played through once.
        if (state.normalized_time > 1.0f && m_SkillType != eSKILL_TYPE::None) {
            // The callback is moved out and the members are cleared before it runs. It can
            // therefore start another skill on this panel without that request being wiped
            // afterwards, and it fires once.
            auto callback = std::move(m_SkillEndCallback);
            const eSKILL_TYPE type = m_SkillType;
            m_SkillEndCallback = nullptr;
            m_SkillType = eSKILL_TYPE::None;
            if (callback) callback(type);
        }
        // While a skill state is current the entry wait is not examined, even if that skill has
        // already reported.
        return;
    }
    if (state.is_name(kIdleState) && m_ChangeInEndCallback) {
        // An entry trigger still waiting means the entry has not begun: the idle state is the old one.
        for (std::string_view trigger : kEntryTriggers) {
            if (base->get_trigger(trigger)) return;
        }
        // Cleared before the call for the same reason: the callback may register a new one.
        auto callback = std::move(m_ChangeInEndCallback);
        m_ChangeInEndCallback = nullptr;
        callback();
    }
}

void scr_02_00_OrnamentControl::StepFade(float dt) {
    if (!m_IsFade) return;
    m_ClearsWaitTime -= dt;
    if (m_ClearsWaitTime < 0.0f) {
        // Clamped so that the last write gives alpha 0 rather than a negative value.
        m_ClearsWaitTime = 0.0f;
        m_IsFade = false;
    }
    SpriteFade(m_PnlSpriteRender.get());
    SpriteFade(m_PnlBaseSpriteRender.get());
    SpriteFade(m_CatSpriteRender.get());
}

bool scr_02_00_OrnamentControl::StepTravel(float dt) {
    if (!m_IsMoving) return false;
    m_MoveWaitTime -= dt;
    MoveTransform();
    // At exactly 0 the panel is already at its target, but the travel ends one step later, when
    // the countdown is negative.
    if (m_MoveWaitTime >= 0.0f) return false;
    m_IsMoving = false;
    if (!m_IsDelete) return false;
    // A merge survivor hands its raised level to its cell, which creates the merged panel.
    if (m_IsMarge && m_PlayCallback) {
        // Called through a copy, so the callback stays alive even if the receiver replaces
        // m_PlayCallback while it runs.
        auto callback = m_PlayCallback;
        callback(m_PanelLevel);
    }
    Delete();
    // True tells on_step that the panel has asked for its own destruction, so sound, colour and
    // cat are not stepped after it.
    return true;
}

void scr_02_00_OrnamentControl::StepResultSound(float dt) {
    if (!m_IsReleaseSE) return;
    m_RelWaitTime -= dt;
    if (m_RelWaitTime > 0.0f) return;
    // Lowered before playing, so the sound is requested once; without a clip or a player the
    // request lapses silently.
    m_IsReleaseSE = false;
    if (m_Audio && m_PlaySE) m_PlaySE(m_Audio);
}

void scr_02_00_OrnamentControl::StepCatPhase() {
    if (!m_CatSpriteRender || !m_CatAnim) return;
    const rt::Object* cat = CatObject();
    if (!cat || !cat->active_self()) return;
    // Only a shown cat needs the board's phase, so the board is asked by one panel a frame, not all.
    if (m_CatAnimTimeEvent) m_CatAnimTimeEvent(this);
    // The event runs before this replay, so a time it stores on this panel takes effect in the
    // same step.
    ReplayTexLayer(m_CatAnim.get(), m_IsUpDateCatAnimTime);
}

void scr_02_00_OrnamentControl::on_step(float dt) {
    // Finished skills are reported first, so a travel or fade that their callback requests already
    // advances in this step.
    StepSkillEnds();
    StepFade(dt);
    if (StepTravel(dt)) return;
    StepResultSound(dt);
    UpDateColor(dt);
    StepCatPhase();
}

void scr_02_00_OrnamentControl::on_late_step(float /*dt*/) {
    // Both flags last from the animation call until this late step, so code that reads them has to
    // run in between.
    m_IsUpDatePnlAnim = false;
    m_IsUpDateCatAnim = false;
}

void scr_02_00_OrnamentControl::expose(rt::Exposed& out) const {
    out.add("level", ToInt(m_PanelLevel));
    out.add("moving", m_IsMoving);
    out.add("marge", m_IsMarge);
    out.add("cat", GetActiveCatObj());
}
