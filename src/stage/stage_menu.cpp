/*
 * Shows the stage's menu window and, for going home or restarting, a second window that asks
 * first. A confirmed answer reaches the stage through MsgEndCallBack, while a refusal calls Open
 * again, so the two windows can alternate until the player confirms or closes the menu.
 */
#include "stage/stage_menu.h"

#include "base/text_manager.h"
#include "runtime/handle.h"
#include "stage/field_base_control.h"
#include "windows/msg_window_base_control.h"

namespace {

using ID = TextData_SCT::ID;
using Window = scr_10_00_MsgWindowBaseControl;
using eMSG_TYPE = StageMenu::eMSG_TYPE;

std::string T(ID id) {
    return TextManager::Text(id);
}

// A menu choice asks before it happens: Yes confirms, No or closing comes back to the menu.
void Ask(const rt::Handle<scr_02_00_FieldBaseControl>& stage, ID question, eMSG_TYPE confirmed) {
    scr_02_00_FieldBaseControl* control = stage.get();
    if (!control) return;
    Window::ShowMsgWindow_MsgCom(
        *control->world(),
        [stage, confirmed](Window*, eCALLBACK_TYPE type) {
            // The callback keeps a handle, not the pointer from above, and looks the stage up
            // again; when get() gives null, the answer is dropped.
            scr_02_00_FieldBaseControl* c = stage.get();
            if (!c) return;
            if (type == eCALLBACK_TYPE::Ok) {
                c->MsgEndCallBack(confirmed);
            } else if (type == eCALLBACK_TYPE::Back || type == eCALLBACK_TYPE::Cancel) {
                StageMenu::Open(*c);
            }
        },
        false, T(ID::REWARD_00), T(question), T(ID::DAILYQUE_10), T(ID::DAILYQUE_14));
}

}  // namespace

void StageMenu::Open(scr_02_00_FieldBaseControl& control) {
    const rt::Handle<scr_02_00_FieldBaseControl> stage(&control);
    Window::ShowMsgWindow_FieldMenu(
        *control.world(),
        [stage](Window*, eCALLBACK_TYPE type) {
            if (type == eCALLBACK_TYPE::FieldBack) Ask(stage, ID::STAGE_05, eMSG_TYPE::GoHome);
            if (type == eCALLBACK_TYPE::FieldReset) Ask(stage, ID::STAGE_06, eMSG_TYPE::ReStart);
            // Runs for every menu result: after FieldBack or FieldReset, Ask has already been
            // called when the stage hears of the choice.
            if (auto* c = stage.get()) c->SkillEndCallBack(type, eSKILL_TYPE::None);
        },
        true, T(ID::STAGE_01), T(ID::STAGE_02), T(ID::STAGE_03), T(ID::STAGE_00));
}
