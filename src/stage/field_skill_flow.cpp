// The stage controller's part of a skill use: from the button to the confirmation window, the
// selection, the cooldown and its boost uses, and back to play once the board has done its work;
// and what a skill tutorial drives on the stage.
#include <algorithm>

#include "base/text_manager.h"
#include "board/pnl_manager.h"
#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "runtime/world.h"
#include "services/analytics.h"
#include "stage/field_base_control.h"
#include "stage/field_ui_control.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_items.h"

namespace {

using ID = TextData_SCT::ID;
using Analytics = AnalyticsController;

std::string T(ID id) {
    return TextManager::Text(id);
}

// Calls a hook through a copy: the hook may rebind or clear itself while it runs.
void Invoke(const std::function<void()>& hook) {
    if (!hook) return;
    auto copy = hook;
    copy();
}

// Calls a hook once and forgets it.
void InvokeOnce(std::function<void()>& hook) {
    if (!hook) return;
    auto once = std::move(hook);
    hook = nullptr;
    once();
}

}  // namespace

int scr_02_00_FieldBaseControl::SkillCoolDown() const {
    return m_CTDifList[static_cast<std::size_t>(std::clamp(CurrentPlay().d, 0, 2))];
}

void scr_02_00_FieldBaseControl::StartSkill(eSKILL_TYPE skillType) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    scr_02_00_PnlManager* board = Board();
    m_State = eSTATE_LIST::SKILL;
    m_SkillType = skillType;
    bool ok = board && board->IsClickSkill(skillType);
    SetUfoSpeed(0.0f);
    if (hub) hub->SetSkillType(ToInt(skillType));
    if (m_IsSkillTuto) {
        Invoke(m_SkillBtnClickCallBack);
        ok = true;
    }
    if (!world()->templates().has(MsgWindowTemplateName("ItemEtc"))) {
        // Without its window the confirmation could never be answered.
        MsgWindow_UseItemMsgEndEvent(m_IsSkillTuto ? eCALLBACK_TYPE::Ok : eCALLBACK_TYPE::Cancel);
        return;
    }
    const int stock = hub ? hub->GetSkillHave(ToInt(skillType)) : 0;
    const std::string name = hub ? hub->GetSkillName(ToInt(skillType)) : std::string();
    const std::string comment = hub ? hub->GetSkillComment(ToInt(skillType)) : std::string();
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    scr_10_00_MsgWindowBaseControl::ShowMsgWindow_ItemEtc(
        *world(),
        [self](scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE type) {
            if (auto* c = self.get()) c->MsgWindow_UseItemMsgEndEvent(type);
        },
        CMsgWinItemEtcPrm::Message(name, comment, eROULATTE_TYPE::Shop, stock, T(ID::SKILL_08), false), T(ID::OK),
        m_IsSkillTuto ? MsgText() : MsgText(T(ID::CANCEL)), ok);
}

void scr_02_00_FieldBaseControl::MsgWindow_UseItemMsgEndEvent(eCALLBACK_TYPE cbType) {
    if (m_State != eSTATE_LIST::SKILL) return;
    if (!m_IsSkillTuto) {
        if (cbType == eCALLBACK_TYPE::Ok) {
            CallSkillEvent();
            return;
        }
        // Cancel, the close button, the back key or anything else: back to play, nothing spent.
        SetUfoSpeed(1.0f);
        m_SkillType = eSKILL_TYPE::None;
        SetStateFromCallback(eSTATE_LIST::MOVE);
        return;
    }
    // A tutorial goes on whatever the answer.
    if (m_SkillType == eSKILL_TYPE::LvUp || m_SkillType == eSKILL_TYPE::Change) InvokeOnce(m_SkillStartCallBack);
    CallSkillEvent();
}

void scr_02_00_FieldBaseControl::CallSkillEvent() {
    const eSKILL_TYPE type = m_SkillType;
    // The board knows the skill before anything can end it: Back and Clean run through to their
    // board work at once.
    if (scr_02_00_PnlManager* board = Board()) {
        board->m_IsSkillTuto = m_IsSkillTuto;
        board->SkillCallEvent(type);
    }
    if (scr_02_00_FieldUIControl* ui = UI()) {
        ui->Call_SkillMsg(type, m_IsSkillTuto);
    } else {
        SkillEndCallBack(eCALLBACK_TYPE::Ok, type);
    }
    // The visitor stays where it is until the skill is over.
    if (m_State == eSTATE_LIST::SKILL) SetUfoSpeed(0.0f);
}

void scr_02_00_FieldBaseControl::SkillUseEnd(eCALLBACK_TYPE type, eSKILL_TYPE skillType) {
    scr_02_00_PnlManager* board = Board();
    const bool isOk = type == eCALLBACK_TYPE::Ok;
    if (board) {
        rt::Handle<scr_02_00_FieldBaseControl> self(this);
        board->m_SkillAnimEndCallBack = [self] {
            if (auto* c = self.get()) c->SkillAnimEnd();
        };
        // The item and the cooldown are written with the board the skill leaves, in one save.
        board->m_SkillSaveCallBack = [] {
            if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) hub->ShopSave();
        };
    }
    if (isOk) {
        if (!m_IsSkillTuto) Analytics::SkillUse(GetAnalyticsId());
        InvokeOnce(m_SkillStartCallBack);
        SetCTSkill(skillType, SkillCoolDown());
        scr_02_00_FieldUIControl* ui = UI();
        if (!ui || ui->SetCTBoostSkillCountDown(skillType)) SetCTSkillCountDown(skillType, 3);
        Invoke(m_SkillEndCallBack);
    }
    if (board) {
        board->SkillMsgCloseEvent(isOk, skillType);
    } else {
        SkillAnimEnd();
    }
}

void scr_02_00_FieldBaseControl::SkillAnimEnd() {
    const bool inSkill =
        m_State == eSTATE_LIST::SKILL || (m_State == eSTATE_LIST::OPTION && m_OptionReturnState == eSTATE_LIST::SKILL);
    if (!inSkill) return;
    m_SkillType = eSKILL_TYPE::None;
    SetStateFromCallback(m_IsSkillTuto ? eSTATE_LIST::NONE : eSTATE_LIST::MOVE);
    if (scr_02_00_PnlManager* board = Board()) board->SkillAnimEnd();
    if (scr_02_00_FieldUIControl* ui = UI()) ui->SetIsEnableBtns(true);
    PlaceKitten();
    SetUfoSpeed(1.0f);
    Invoke(m_SkillEndCallBack);
}

// ---- what a skill tutorial drives ----------------------------------------------------------------

void scr_02_00_FieldBaseControl::SetSkillTouchEnableTuto(bool isEnable) {
    m_IsSkillTuto = isEnable;
    if (scr_02_00_PnlManager* board = Board()) board->m_IsSkillTuto = isEnable;
}

void scr_02_00_FieldBaseControl::TouchSkillEnable() {
    if (scr_02_00_FieldUIControl* ui = UI()) ui->SetIsEnableBtns(true);
}

void scr_02_00_FieldBaseControl::SetOverrideSortSkill(eSKILL_TYPE type) {
    if (scr_02_00_FieldUIControl* ui = UI()) ui->SetOverrideSortSkill(type, true);
}

void scr_02_00_FieldBaseControl::FieldObjSkillTutoSetUp(const scr_02_00_FieldSetteingPnlData::Layout& pnlData) {
    scr_02_00_PnlManager* board = Board();
    if (!board) return;
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    board->m_PnlTouchCallBack = [self](bool isLeftPnl) {
        auto* c = self.get();
        if (c && c->m_PnlTouchCallBack) {
            auto hook = c->m_PnlTouchCallBack;
            hook(isLeftPnl);
        }
    };
    board->FieldObjSkillTutoSetUp(pnlData);
    PlaceKitten();
}

void scr_02_00_FieldBaseControl::FieldSetTouchEnableObj(const std::vector<int>* enableList) {
    if (scr_02_00_PnlManager* board = Board()) board->SetTutoTouchEnableObj(enableList);
}

void scr_02_00_FieldBaseControl::MakeObj(ePANEL_LEVEL panel, int objPlace, bool isCat) {
    if (scr_02_00_PnlManager* board = Board()) board->MakeFieldObj(panel, objPlace, isCat);
}
