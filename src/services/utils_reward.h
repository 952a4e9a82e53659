// The rewarded-video request of the utilities. Every screen that offers a video in
// exchange for a reward asks for it the same way:
//
//     UtilsReward::SetOnEndRewardEventCallback(utils, handler);
//     UtilsReward::ReqCallReward(utils);
//
// While the request runs, the "connecting" overlay covers the screen, the music is
// paused and the effects are suspended; the ads manager shows the video. A video
// that cannot be shown opens the retry dialog (RETRY asks again, CANCEL leads to
// an error notice). Each request ends in exactly one call of its handler: SHOW or
// SKIP after a shown video, FAIL after the player gave up. The result is also
// written to the shared results log as ("Reward", "SHOW" | "SKIP" | "FAIL").
//
// A dialog that goes without an answer (a scene change takes it) ends the request with
// FAIL on the next step, so a later request starts afresh.
//
// A request made while another is running is answered FAIL at once; the running
// one goes on and answers the handler it was started with.
#pragma once

#include <functional>

#include "base/utils_control.h"
#include "services/ads_manager.h"
#include "windows/msg_window_base_control.h"

using RewardResultHandler = std::function<void(AdsManager::eREWARD_RESULT)>;

namespace UtilsReward {

// Stores the caller's end handler (kept until replaced).
void SetOnEndRewardEventCallback(UtilsControl& utils, RewardResultHandler ev);
// Requests a rewarded video; the result goes to the stored handler.
void ReqCallReward(UtilsControl& utils);
// From ReqCallReward until the handler has been called.
bool IsRequestRunning(const UtilsControl& utils);

// The steps of the request, reached through the ads manager and the dialogs.
void OnEndRewardShow(UtilsControl& utils, AdsManager::eREWARD_RESULT result);
void OnCloseRewardNetworkErr(UtilsControl& utils, scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE cbType);
void OnCloseRewardNetworkErr2(UtilsControl& utils, scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE cbType);

}  // namespace UtilsReward
