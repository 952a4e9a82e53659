// scr_02_00_OrnamentControl: one panel piece on the board. It carries the panel's level, travels
// from cell to cell when the board moves (and completes a merge when its travel ends), fades during
// the clear zoom, plays its entry, merge, skill and result animations, reports the end of a skill
// animation, draws the cat while it carries it, and shows the white copies of the Back skill.
//
// One frame of a panel, in this order: skill and appear ends, fade, travel (a panel deleted at the
// end of its travel does nothing more), result sound, Back copies, then, while the cat is shown, the
// shared phase from the board and the cat replayed at it. The late step clears the "restarted this
// frame" flags.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/utils_control.h"
#include "board/step_groups.h"
#include "data/game_types.h"
#include "runtime/anim/animator.h"
#include "runtime/audio.h"
#include "runtime/component.h"
#include "runtime/draw.h"
#include "runtime/handle.h"
#include "runtime/object.h"
#include "runtime/sprite.h"

class scr_02_00_OrnamentControl : public rt::Component {
public:
    enum class eINOUT_TYPE : int { NONE = 0, IN = 1, OUT = 2, nMax = 3 };

    // ---- level and flags ----
    ePANEL_LEVEL m_PanelLevel = ePANEL_LEVEL::NONE;
    bool m_IsMarge = false;   // survivor of a merge in the current move
    bool m_IsDelete = false;  // destroyed when the current travel ends

    // ---- visual parts (set by the template) ----
    rt::Handle<rt::Animator> m_PnlAnim;
    rt::Handle<rt::SpriteRenderer> m_PnlSpriteRender;
    rt::Handle<rt::Animator> m_PnlBaseAnim;
    rt::Handle<rt::SpriteRenderer> m_PnlBaseSpriteRender;
    rt::Handle<rt::Animator> m_CatAnim;
    rt::Handle<rt::SpriteRenderer> m_CatSpriteRender;
    // The object switched on while this panel carries the cat; the cat animator's object when unset.
    rt::Handle<rt::Object> m_CatObj;
    rt::Handle<rt::Object> m_CleanObj;
    rt::Handle<rt::Object> m_ChangeObj;
    rt::Handle<rt::Object> m_LvUpObj;
    rt::Handle<rt::Object> m_ResultEff;

    // ---- travel ----
    bool m_IsMoving = false;
    float m_MoveWaitTime = 0.0f;
    float m_SetMoveWaitTime = 0.1f;
    rt::Vec3 m_SourceTrans{};
    rt::Vec3 m_MoveTrans{};
    bool m_IsClear = false;
    float m_SetClearWaitTime = 1.0f;
    EasingCurve m_ZoominCurve;

    // ---- clear fade ----
    bool m_IsFade = false;
    float m_ClearsWaitTime = 0.0f;

    // ---- skills ----
    eSKILL_TYPE m_SkillType = eSKILL_TYPE::None;
    std::function<void(eSKILL_TYPE)> m_SkillEndCallback;
    std::function<void()> m_ChangeInEndCallback;

    // ---- merge ----
    std::function<void(ePANEL_LEVEL)> m_PlayCallback;

    // ---- Back skill copies ----
    eINOUT_TYPE m_eBackSkill = eINOUT_TYPE::NONE;
    float m_BackSkillTime = 0.0f;
    float m_BackSkillWaitTime = 0.0f;
    rt::Handle<rt::Object> m_DummyPnlObj;
    rt::Handle<rt::Object> m_DummyBasePnlObj;
    rt::Handle<rt::Object> m_DummyCatObj;
    rt::Handle<rt::SpriteRenderer> m_DummyPnlRen;
    rt::Handle<rt::SpriteRenderer> m_DummyBasePnlRen;
    rt::Handle<rt::SpriteRenderer> m_DummyCatRen;

    // ---- result sound ----
    rt::ClipRef m_Audio;
    bool m_IsReleaseSE = false;
    float m_RelWaitTime = 0.0f;
    // How this panel plays a sound; the board binds it to its own sound output.
    std::function<void(const rt::ClipRef&)> m_PlaySE;

    // ---- shared animation phase ----
    bool m_IsUpDateCatAnim = false;
    bool m_IsUpDatePnlAnim = false;
    float m_IsUpDateCatAnimTime = 0.0f;  // the phase the shown cat is replayed at
    // Asks the board for its phase (through DummyAnimTime); called each frame while the cat is shown.
    std::function<void(scr_02_00_OrnamentControl*)> m_CatAnimTimeEvent;

    // ---- travel ----
    void SetTransform(const rt::Object* trans);
    void SetCallMove(const rt::Object* trans);
    void SetCallClearMove(float waitTime, EasingCurve zoominCurve);
    void MoveTransform();
    void SetIsMoving(bool isMoving) { m_IsMoving = isMoving; }
    bool GetIsMoving() const { return m_IsMoving; }

    // ---- fade ----
    void SetCallFade();
    void SetIsFade(bool isFade) { m_IsFade = isFade; }
    void SpriteFade(rt::SpriteRenderer* sprite) const;

    // ---- life ----
    void SetCallDelete() { m_IsDelete = true; }
    void Delete();
    // Raises the level by one when set.
    void SetIsMarge(bool isMarge);
    bool GetIsMarge() const { return m_IsMarge; }

    // ---- colours ----
    void SetPnlSpriteColor(rt::Color color);
    void SetPnlBaseSpriteColor(rt::Color color);
    void SetCatSpriteColor(rt::Color color);
    // Switches the emission on and sets its colour.
    static void SetSpriteMatColor(rt::SpriteRenderer* sprite, rt::Color color);

    // ---- animations ----
    void AnimPnl(std::string_view triggerName, float animTime);
    void SetPnlObjAnim(bool isMarge, float animTime, eSKILL_TYPE type);
    void SetPnlSkillAnim(eSKILL_TYPE type, std::function<void(eSKILL_TYPE)> callback);
    void SetResultAnim(const rt::Material& mat, rt::ClipRef audio);

    // ---- cat ----
    void AnimCat(std::string_view triggerName, std::string_view resetTrigger, float animTime);
    void SetAnimCat(rt::Animator* catAnim) { m_CatAnim = catAnim; }
    rt::Animator* GetAnimCat() const { return m_CatAnim.get(); }
    void SetActiveCatAnimObj(bool isActive, float animTime, int pnlNum);
    void MoveSwingAnim(int pnlNum);
    // Whether the cat faces right on a cell.
    static bool CatDir(int pnlNum);
    bool GetActiveCatObj() const;
    void SetActiveCatObj(bool isActive);

    // ---- Back skill copies ----
    void BackSkill(float time, eINOUT_TYPE type, const rt::Material& mat);
    // A copy of a sprite's object, 0.15 in front of it, in a new object under the sprite's parent.
    rt::SpriteRenderer* SetDummySprRen(rt::SpriteRenderer* spr, rt::Handle<rt::Object>& dummyObj);
    void UpDateColor(float dt = 0.0f);

    void DummyAnimTime(float animTime) { m_IsUpDateCatAnimTime = animTime; }

    int step_group() const override { return kStepPieces; }
    void on_step(float dt) override;
    void on_late_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    rt::Object* CatObject() const;
    void StepSkillEnds();
    void StepFade(float dt);
    // True when the panel was deleted at the end of its travel.
    bool StepTravel(float dt);
    void StepResultSound(float dt);
    void StepCatPhase();
    void SetBackCopyEmission(float a, float alpha);
    static void ReplayTexLayer(rt::Animator* anim, float animTime);
    static void SetMatColor(rt::SpriteRenderer* sprite, rt::Color color);
};
