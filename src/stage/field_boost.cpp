// The boost chance at the start of a new play and the board build with a boost.
//
// The offer (a common window) leads to a rewarded video; only a watched video (SHOW) spins the
// stage roulette, which stores the boost in the hub; a window tells the boost (coins are added at
// once) and closing it builds the board with the boost. Every other answer, and a window that
// cannot be opened, builds the plain start, so the offer always ends in play.
#include <string>

#include "base/text_manager.h"
#include "base/utils_control.h"
#include "board/pnl_manager.h"
#include "data/game_data_control.h"
#include "runtime/world.h"
#include "services/ads_manager.h"
#include "services/analytics.h"
#include "services/utils_reward.h"
#include "stage/field_base_control.h"
#include "stage/field_ui_control.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_items.h"

namespace {

using ID = TextData_SCT::ID;
using Window = scr_10_00_MsgWindowBaseControl;
using eREWARD_RESULT = AdsManager::eREWARD_RESULT;

constexpr int kBoostCoins = 500;
constexpr eSKILL_TYPE kSkills[] = {eSKILL_TYPE::Back, eSKILL_TYPE::Change, eSKILL_TYPE::Clean, eSKILL_TYPE::LvUp};

std::string T(ID id) {
    return TextManager::Text(id);
}

bool CanOpen(rt::World& world, const char* kind) {
    return world.templates().has(MsgWindowTemplateName(kind));
}

}  // namespace

void scr_02_00_FieldBaseControl::BoostChance() {
    m_State = eSTATE_LIST::BOOST;
    if (!CanOpen(*world(), "MsgCom")) {
        MsgWindow_GetMsgEndEvent();
        return;
    }
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    Window::ShowMsgWindow_MsgCom(
        *world(),
        [self](Window*, eCALLBACK_TYPE type) {
            if (auto* c = self.get()) c->MsgWindow_BoostPopUpEndEvent(type);
        },
        false, T(ID::STAGE_08), T(ID::STAGE_09), T(ID::REWARD_06), T(ID::REWARD_11));
}

void scr_02_00_FieldBaseControl::MsgWindow_BoostPopUpEndEvent(eCALLBACK_TYPE cbType) {
    if (cbType != eCALLBACK_TYPE::Ok) {
        MsgWindow_GetMsgEndEvent();
        return;
    }
    AnalyticsController::AdsReward(AnalyticsController::eREWARD_AREA::MainBoost);
    UtilsControl* utils = UtilsControl::Instance();
    if (!utils) {
        // No video can be asked for: the play starts plainly rather than offering again forever.
        MsgWindow_BoostChanceEndEvent(ToInt(eREWARD_RESULT::SKIP));
        return;
    }
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    UtilsReward::SetOnEndRewardEventCallback(*utils, [self](eREWARD_RESULT result) {
        if (auto* c = self.get()) c->MsgWindow_BoostChanceEndEvent(ToInt(result));
    });
    UtilsReward::ReqCallReward(*utils);
}

void scr_02_00_FieldBaseControl::MsgWindow_BoostChanceEndEvent(int eResult) {
    if (m_State != eSTATE_LIST::BOOST) return;
    const auto result = static_cast<eREWARD_RESULT>(eResult);
    if (result == eREWARD_RESULT::FAIL) {
        // The video could not be shown: the offer comes again.
        BoostChance();
        return;
    }
    if (result != eREWARD_RESULT::SHOW || !CanOpen(*world(), "Roulatte")) {
        MsgWindow_GetMsgEndEvent();
        return;
    }
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    Window::ShowMsgWindow_RouLatte(
        *world(),
        [self](Window*, eCALLBACK_TYPE type) {
            if (auto* c = self.get()) c->MsgWindow_RoulatteEndEvent(type);
        },
        ToInt(eROULATTE_TYPE::Field));
}

void scr_02_00_FieldBaseControl::MsgWindow_RoulatteEndEvent(eCALLBACK_TYPE cbType) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (cbType != eCALLBACK_TYPE::Ok || !hub) {
        MsgWindow_GetMsgEndEvent();
        return;
    }
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    auto done = [self](Window*, eCALLBACK_TYPE) {
        if (auto* c = self.get()) c->MsgWindow_GetMsgEndEvent();
    };
    const auto boost = static_cast<eBOOST_TYPE>(hub->GetBoostType());
    if (boost == eBOOST_TYPE::Coin) {
        const int before = hub->GetCoinPoint();
        hub->AddCoinPoint(kBoostCoins);
        hub->ShopSave();
        if (!CanOpen(*world(), "ItemEtc")) {
            MsgWindow_GetMsgEndEvent();
            return;
        }
        const CMsgWinItemEtcPrm prm(T(ID::TUTORIAL_05), T(ID::GALLERY_38), eROULATTE_TYPE::Field, kBoostCoins, before,
                                    hub->GetCoinPoint(), false, false);
        Window::ShowMsgWindow_ItemEtc(*world(), done, prm, T(ID::OK));
        return;
    }
    std::string msg;
    switch (boost) {
        case eBOOST_TYPE::MaxPanel:
            msg = T(ID::STAGE_12);
            break;
        case eBOOST_TYPE::PrevPanel: {
            const PlayKey play = CurrentPlay();
            const scr_02_00_PnlManager* board = Board();
            const int level = board ? board->GetFourPanelMaxLv(play.s, play.u) : 0;
            msg = T(ID::STAGE_13) + std::to_string(level) + T(ID::STAGE_17);
            break;
        }
        case eBOOST_TYPE::SkillHaste:
            msg = T(ID::STAGE_14);
            break;
        case eBOOST_TYPE::GreenCat:
            msg = T(ID::STAGE_15);
            break;
        default:
            // Nothing the roulette gives: a plain start.
            hub->SetBoostType(ToInt(eBOOST_TYPE::None));
            MsgWindow_GetMsgEndEvent();
            return;
    }
    if (!CanOpen(*world(), "Check")) {
        MsgWindow_GetMsgEndEvent();
        return;
    }
    Window::ShowMsgWindow_Check(*world(), done, T(ID::STAGE_11), msg);
}

void scr_02_00_FieldBaseControl::MsgWindow_GetMsgEndEvent() {
    if (m_State != eSTATE_LIST::BOOST) return;
    InitGameStart(false);
}

void scr_02_00_FieldBaseControl::FieldObjSetUp(bool continueData) {
    scr_02_00_PnlManager* board = Board();
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!board || !hub) return;
    if (continueData) {
        // A play left before its board was ever saved (the offer was still open) has nothing to
        // resume: it starts afresh instead of on an empty board.
        const PlayKey play = CurrentPlay();
        bool any = false;
        for (int i = 0; i < kSquareCount && !any; ++i)
            any = hub->GetObjectType(play.s, play.u, play.d, ToInt(ePREV_STATE::Prev0), i) > 0;
        board->FieldObjSetUp(false, any);
        return;
    }
    const auto boost = static_cast<eBOOST_TYPE>(hub->GetBoostType());
    switch (boost) {
        case eBOOST_TYPE::MaxPanel:
        case eBOOST_TYPE::PrevPanel:
            board->FieldObjSetUp(true, false);
            break;
        case eBOOST_TYPE::SkillHaste:
            // Before the build, whose save takes the cooldowns and the boost uses along.
            for (eSKILL_TYPE type : kSkills) {
                SetCTSkillCountDown(type, 3);
                if (scr_02_00_FieldUIControl* ui = UI()) {
                    ui->SetCTBoostSkill(type, 4);
                } else {
                    const PlayKey play = CurrentPlay();
                    hub->SetBoostCount(play.s, play.u, play.d, 4, ToInt(type));
                }
            }
            board->FieldObjSetUp(false, false);
            break;
        case eBOOST_TYPE::GreenCat:
            board->FieldObjSetUp(false, false);
            m_ItemCatValue = eITEM_VALUE::Rare;
            CallGreCat();
            break;
        default:
            // None, and Coin (its coins were added when the roulette stopped).
            board->FieldObjSetUp(false, false);
            break;
    }
}
