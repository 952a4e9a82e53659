#include "services/utils_reward.h"

#include <memory>
#include <utility>

#include "base/text_manager.h"
#include "runtime/world.h"
#include "sound/sound_manager.h"
#include "windows/net_connect_control.h"
#include "windows/pup_msg_bg.h"
#include "windows/result_log.h"

namespace {

using eREWARD_RESULT = AdsManager::eREWARD_RESULT;
using ID = TextData_SCT::ID;

// Held by the answer handler of the dialog a request waits on. The window owns its handler, so
// the ticket goes with the window: a dialog that disappears without an answer (its scene was
// unloaded) leaves an expired ticket behind.
struct DialogTicket {};

// The request's state beside the utilities, kept in their world.
struct RewardRequest {
    rt::Handle<UtilsControl> owner;
    // m_OnEndRewardEventCallback: the handler the next request answers.
    RewardResultHandler stored;
    // The handler of the running request, taken when it started.
    RewardResultHandler handler;
    bool running = false;
    // An attempt is on screen: overlay up, sound paused, the ads manager asked.
    bool attempt = false;
    // The dialog the request waits on, until it answers.
    std::weak_ptr<DialogTicket> dialog;
    bool awaiting_dialog = false;
};

RewardRequest& StateOf(const UtilsControl& utils) {
    RewardRequest& state = utils.world()->services().get<RewardRequest>();
    if (state.owner.get() != &utils) {
        state = RewardRequest{};
        state.owner = const_cast<UtilsControl*>(&utils);
    }
    return state;
}

void Finish(UtilsControl& utils, eREWARD_RESULT result) {
    RewardRequest& st = StateOf(utils);
    if (!st.running) return;
    st.running = false;
    const RewardResultHandler handler = std::move(st.handler);
    st.handler = nullptr;
    ResultLog::Append("Reward", AdsManager::RewardResultName(result));
    if (handler) handler(result);
}

void StartAttempt(UtilsControl& utils) {
    RewardRequest& st = StateOf(utils);
    rt::World& world = *utils.world();
    const rt::Handle<UtilsControl> self(&utils);
    st.attempt = true;

    AdsManager* ads = AdsManager::Instance();
    if (ads) {
        ads->m_RewardEventCallback = [self](eREWARD_RESULT result) {
            if (auto* u = self.get()) UtilsReward::OnEndRewardShow(*u, result);
        };
    }

    PupMsgBG::Ensure(world);
    std::string prefab = utils.PrfNetConnect;
    if (prefab.empty() || !world.templates().has(prefab)) {
        scr_10_00_NetConnectControl::RegisterTemplate(world);
        prefab = scr_10_00_NetConnectControl::kTemplateName;
    }
    // A leftover overlay of an earlier attempt would block the screen for good.
    if (rt::Object* old = utils.m_obj_netConnect.get()) old->destroy();
    utils.m_obj_netConnect = world.instantiate(prefab, nullptr);
    if (rt::Object* layer = utils.m_TransparentCanvas.get()) layer->set_active(true);
    if (auto* sound = SoundManager::Instance()) {
        sound->PauseAllBGM();
        sound->SuspendAllSE_Ads(0.0f);
    }

    // The answer may come before this call returns (no service: FAIL at once).
    if (ads) {
        ads->RewardShow();
    } else {
        UtilsReward::OnEndRewardShow(utils, eREWARD_RESULT::FAIL);
    }
}

// Ends a request whose dialog went without answering, on the step after it went: never from
// inside the teardown of a scene, whose objects the caller's handler may still reach.
class RewardDialogWatch : public rt::Component {
public:
    void on_step(float /*dt*/) override {
        auto* utils = object()->get<UtilsControl>();
        if (!utils) return;
        RewardRequest& st = StateOf(*utils);
        if (!st.running || !st.awaiting_dialog || !st.dialog.expired()) return;
        st.awaiting_dialog = false;
        Finish(*utils, eREWARD_RESULT::FAIL);
    }
};

bool CanOpenDialog(rt::World& world) {
    return world.templates().has(MsgWindowTemplateName("MsgCom"));
}

using DialogHandler = void (*)(UtilsControl&, scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE);

// Opens a common message window whose answer goes to `next`; the window's texts and
// flags follow. Without the window the request ends at once, as a failure.
template <class... WindowArgs>
void OpenDialog(UtilsControl& utils, DialogHandler next, WindowArgs&&... args) {
    rt::World& world = *utils.world();
    if (!CanOpenDialog(world)) {
        Finish(utils, eREWARD_RESULT::FAIL);
        return;
    }
    const rt::Handle<UtilsControl> self(&utils);
    auto ticket = std::make_shared<DialogTicket>();
    RewardRequest& st = StateOf(utils);
    st.dialog = ticket;
    st.awaiting_dialog = true;
    if (!utils.object()->get<RewardDialogWatch>()) utils.object()->add<RewardDialogWatch>();
    scr_10_00_MsgWindowBaseControl::ShowMsgWindow_MsgCom(
        world,
        [self, next, ticket](scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE cbType) {
            auto* u = self.get();
            if (!u) return;
            if (RewardRequest& now = StateOf(*u); now.dialog.lock() == ticket) now.awaiting_dialog = false;
            next(*u, window, cbType);
        },
        std::forward<WindowArgs>(args)...);
}

}  // namespace

namespace UtilsReward {

void SetOnEndRewardEventCallback(UtilsControl& utils, RewardResultHandler ev) {
    StateOf(utils).stored = std::move(ev);
}

bool IsRequestRunning(const UtilsControl& utils) {
    return StateOf(utils).running;
}

void ReqCallReward(UtilsControl& utils) {
    RewardRequest& st = StateOf(utils);
    if (st.running) {
        // One request at a time: this one ends at once, the running one goes on.
        ResultLog::Append("Reward", AdsManager::RewardResultName(eREWARD_RESULT::FAIL));
        if (const RewardResultHandler handler = st.stored) handler(eREWARD_RESULT::FAIL);
        return;
    }
    st.running = true;
    st.handler = st.stored;
    StartAttempt(utils);
}

void OnEndRewardShow(UtilsControl& utils, eREWARD_RESULT result) {
    RewardRequest& st = StateOf(utils);
    if (!st.attempt) return;
    st.attempt = false;

    if (auto* ads = AdsManager::Instance()) ads->m_RewardEventCallback = nullptr;
    if (rt::Object* layer = utils.m_TransparentCanvas.get()) layer->set_active(false);
    if (auto* sound = SoundManager::Instance()) {
        sound->ResumeAllBGM();
        sound->ResumeSuspend();
    }
    if (rt::Object* overlay = utils.m_obj_netConnect.get()) overlay->destroy();
    utils.m_obj_netConnect.reset();

    switch (result) {
        case eREWARD_RESULT::SHOW:
        case eREWARD_RESULT::SKIP:
            Finish(utils, result);
            return;
        case eREWARD_RESULT::FAIL:
            break;
        default:
            // Nothing was shown and nothing more will come: end the request.
            Finish(utils, eREWARD_RESULT::FAIL);
            return;
    }
    OpenDialog(utils, OnCloseRewardNetworkErr, false, std::nullopt, TextManager::Text(ID::AWAKE_10),
               TextManager::Text(ID::AWAKE_11), TextManager::Text(ID::CANCEL), true, true);
}

void OnCloseRewardNetworkErr(UtilsControl& utils, scr_10_00_MsgWindowBaseControl* /*window*/, eCALLBACK_TYPE cbType) {
    if (!StateOf(utils).running) return;
    if (cbType == eCALLBACK_TYPE::Ok) {
        StartAttempt(utils);
        return;
    }
    // CANCEL, and any other way out of the dialog, leads to the error notice: the
    // request must still end in its one result.
    OpenDialog(utils, OnCloseRewardNetworkErr2, true, TextManager::Text(ID::AWAKE_12), TextManager::Text(ID::AWAKE_13),
               TextManager::Text(ID::OK), std::string(), true, true);
}

void OnCloseRewardNetworkErr2(UtilsControl& utils, scr_10_00_MsgWindowBaseControl* /*window*/,
                              eCALLBACK_TYPE /*cbType*/) {
    Finish(utils, eREWARD_RESULT::FAIL);
}

}  // namespace UtilsReward
