/*
 * Runs the home screen as a step machine. Init builds the screen, locks its buttons and sets
 * HomeWait; on_step then moves through notices, the daily prompt, the login bonus, stage select
 * and the roulette offer, until End unlocks the screen and the step becomes None. A step whose
 * name ends in _EndWait does nothing in the frame loop: the callback of the open window or video
 * sets the next step, so each callback path has to set one. The callbacks hold a handle to the
 * screen and do nothing once it no longer resolves. In None, StepIdle watches for a new login day
 * and carries the switch between normal and event home into its second half.
 */
#include "home/home_control.h"

#include <algorithm>

#include "base/notice_text.h"
#include "base/text_manager.h"
#include "base/utils_control.h"
#include "board/flick_control.h"
#include "daily/daily_quest.h"
#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "home/advent_obj_data.h"
#include "home/home_text.h"
#include "home/stage_select.h"
#include "runtime/world.h"
#include "services/analytics.h"
#include "services/utils_reward.h"
#include "shell/fade_control.h"
#include "shell/system_base_control.h"
#include "sound/sound_manager.h"
#include "windows/msg_window_frames.h"
#include "windows/msg_window_items.h"
#include "windows/msg_window_roulette.h"
#include "windows/pup_msg_bg.h"
#include "windows/window_kit.h"

using ID = TextData_SCT::ID;
using Home = scr_01_00_HomeControl;
using Base = scr_10_00_MsgWindowBaseControl;
using eREWARD_RESULT = AdsManager::eREWARD_RESULT;

namespace {

constexpr int kStages = kMainStageCount;

std::string T(ID id) {
    return TextManager::Text(id);
}

void PlaySE(const rt::ClipRef& clip) {
    if (!clip) return;
    if (auto* sm = SoundManager::Instance()) sm->PlaySE(clip);
}

// Sets the hub's swipe flag: false before the roulette offer opens, true again once the offer has
// been declined, skipped or paid out.
void SetSwipe(bool permitted) {
    if (auto* hub = scr_GameDataControl::Instance()) hub->SetStageSwipeNotLock(permitted);
}

// An entry of a list by a stored index; an empty value outside the list.
template <class A>
typename A::value_type At(const A& list, int index) {
    // Both bounds are tested on the signed index before the cast, since a stored -1 would
    // otherwise turn into a huge std::size_t.
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)]
                                                               : typename A::value_type{};
}

// The newest open window of a template kind, or none.
scr_10_00_MsgWindowBaseControl* NewestWindow(const rt::World& world, const std::string& kind) {
    // The scan runs to the end and keeps the last match, so with two open windows of one kind the
    // later root wins.
    scr_10_00_MsgWindowBaseControl* found = nullptr;
    for (rt::Object* root : world.roots()) {
        if (root->destroying()) continue;
        auto* w = root->get<scr_10_00_MsgWindowBaseControl>();
        if (w && w->m_Kind == kind && !w->IsClosed()) found = w;
    }
    return found;
}

// The four days of the bonus cycle above the bonus window: today's framed, the days before it in
// the cycle stamped as received.
void AttachLoginCard(scr_10_00_MsgWindowBaseControl* window, int today) {
    // Without an open bonus window there is nothing to hang the card on; the bonus itself is
    // granted by StepLogin and does not depend on the card.
    if (!window) return;
    rt::Object* card = window->object()->create_child("LoginCard");
    card->set_local_position({0, 640, 0});
    card->add<rt::UiRect>(rt::Vec2{720, 380});
    card->add<rt::UiImage>("home/login_card")->raycast_target = false;
    rt::Object* ribbon = card->create_child("Ribbon");
    ribbon->set_local_position({0, 142, 0});
    auto* text = ribbon->add<rt::UiText>(TextManager::Text(TextData_SCT::ID::LOGINBNS_04), 34.0f);
    text->rect()->size = {300, 50};
    text->bold = true;
    text->color = rt::Color::white();
    text->raycast_target = false;
    text->face = TextManager::FontFaceFor(TextManager::CurrentLanguage());
    window_kit::FitWidth(text);
    // The card is 720 by 380 with its origin in the middle, so slot 0 is centred at x = 48 + 69 -
    // 360 = -243 and y = 190 - 110 - 100 = -20. Each further slot lies 162 to the right, which
    // puts slot 3 at x = 243.
    for (int day = 0; day < ToInt(eLOGBONUS_TYPE::nMax); ++day) {
        // Slot `day` of the card's art: 138 x 200 with its top-left at (48 + 162 day, 110).
        const rt::Vec2 centre{-243.0f + 162.0f * static_cast<float>(day), -20.0f};
        // With today = 2, days 0 and 1 get the stamp, day 2 gets the frame, and day 3 has no art
        // and is skipped.
        const char* art = day == today ? "home/login_today" : (day < today ? "home/login_stamp" : nullptr);
        if (!art) continue;
        rt::Object* mark = card->create_child(day == today ? "Today" : "Received");
        mark->set_local_position({centre.x, centre.y, 0});
        mark->add<rt::UiRect>(day == today ? rt::Vec2{170, 232} : rt::Vec2{120, 120});
        mark->add<rt::UiImage>(art)->raycast_target = false;
    }
}

// Substage 1-4 has been cleared: the daily quests are there from then on.
bool DailyReleased(const scr_GameDataControl& hub) {
    // Both indices count from 0, so (0, 3) is the fourth substage of the first stage.
    return hub.GetStageClearCount(0, 3) > 0;
}

// A position of the four-day bonus cycle.
int PositiveCycle(int position) {
    // The remainder in C++ takes the sign of the dividend: with n = 4, -1 % 4 is -1, and adding 4
    // before the second remainder makes it 3. Position 5 gives 1. StepLogin passes the stored
    // position less one, which is -1 when that position is 0.
    const int n = ToInt(eLOGBONUS_TYPE::nMax);
    return ((position % n) + n) % n;
}

}  // namespace

Home::scr_01_00_HomeControl() = default;

// The name is looked up by the step's number, so the list must keep the order of eHOME_STEP; a
// step added to the enum but not here would shift the names after it. A value outside the enum
// gives "nMax".
const char* Home::StepName(eHOME_STEP step) {
    static const char* const names[] = {"None",
                                        "HomeWait",
                                        "Notice",
                                        "Notice_EndWait",
                                        "DailyNotice",
                                        "DailyNotice_EndWait",
                                        "Daily",
                                        "Daily_EndWait",
                                        "Login",
                                        "Login_EndWait",
                                        "ReleaseAnim",
                                        "ReleaseAnim_EndWait",
                                        "StageFailed",
                                        "StageClear",
                                        "EasyPopUp",
                                        "HardPopUp",
                                        "GetItemRoulatte_WaitTime",
                                        "GetItemRoulatte",
                                        "GetItemRoulatte_EndWait",
                                        "End"};
    const int i = ToInt(step);
    return i >= 0 && i < ToInt(eHOME_STEP::nMax) ? names[i] : "nMax";
}

// Takes the raw stored number, which may be anything, and looks it up in the order of eHOME_STATE;
// a value outside the range gives "Unknown".
const char* Home::StateName(int homeState) {
    static const char* const names[] = {"Default",           "FailedStage",     "Stage",  "DailyItemGet",
                                        "ReleaseNormalAnim", "ReleaseHardAnim", "Refile", "BackGround"};
    return homeState >= 0 && homeState < ToInt(eHOME_STATE::nMax) ? names[homeState] : "Unknown";
}

// Turns the stored number into a state the sequence can start from. A stored -1 and BackGround,
// which lies beyond Refile, both become Default, and Default leads through the notices down to
// End.
Home::eHOME_STATE Home::ArrivalState(int stored) {
    // BackGround is set by nothing, and a value from nowhere must not leave the screen locked.
    if (stored < ToInt(eHOME_STATE::Default) || stored > ToInt(eHOME_STATE::Refile)) return eHOME_STATE::Default;
    return static_cast<eHOME_STATE>(stored);
}

bool Home::IsNotice2Season(const rt::DateTime& now) {
    return now.year == 2021 && now.month == 11;
}

// ---- building the screen -------------------------------------------------------------------------

void Home::PlayHomeBGM(const rt::ClipRef& clip, float fadeIn) {
    SoundManager* sm = SoundManager::Instance();
    if (!sm || !clip) return;
    // Music that already plays is left running, so a rebuild of the screen does not start the same
    // clip over.
    if (sm->IsPlayBGM(SoundManager::BGM_TYPE::BGM1) && sm->GetBGMClip() == clip) return;
    sm->PlayBGM(clip, fadeIn, true);
}

// Called from on_start, and again with isReload when StepIdle finds a new login day. Apart from
// the click handlers and the decoration, which are set up once, the screen is put together afresh,
// and it ends locked in HomeWait, so a reload goes through the whole arrival sequence again.
void Home::Init(bool isReload) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    const rt::Handle<Home> self(this);
    // Handlers are added to a button, not replaced. Without this guard a reload would make one tap
    // run its handler twice.
    const bool attach = !isReload && !m_Attached;
    if (FlickControl* flick = FlickControl::Instance()) flick->SetIsField(false);
    if (auto* o = m_CoinviewObj.get()) o->set_active(true);
    if (auto* b = m_RefillBtn.get()) {
        b->object()->set_active(true);
        if (attach)
            b->on_click.add([self] {
                if (auto* h = self.get()) h->OnClick_RefillBtn();
            });
    }
    if (hub) hub->Save();
    if (hub) PlayHomeBGM(hub->GetAdventHome() != 0 ? m_BGM_Advent : m_BGM_Home, 0.0f);

    // Created at most once while its handle resolves, by the factory of the current event. An
    // event type outside the list or an empty factory leaves home without a decoration, which
    // SetModeObj allows for.
    if (hub && !m_AdvInstantiate.get()) {
        const int type = hub->GetNowAdvType();
        if (type >= 0 && type < static_cast<int>(m_AdventDataList.size()) &&
            m_AdventDataList[static_cast<std::size_t>(type)]) {
            if (scr_01_00_AdventObjData* decoration =
                    m_AdventDataList[static_cast<std::size_t>(type)](m_AdventDataParent.get())) {
                m_AdvInstantiate = decoration;
                m_AdventActiveData = decoration->object();
                // Needs no attach check, because this branch runs only right after a decoration
                // has been created.
                decoration->SetBackBtnEvent([self] {
                    if (auto* h = self.get()) h->OnClick_AdventBtn();
                });
            }
        }
    }
    SetCoinView();
    if (hub) SetModeObj(hub->GetAdventHome());

    // The daily button and its "new" badge.
    rt::Object* badge = nullptr;
    if (auto* daily = m_DailyBtn.get()) {
        // The search starts at the button's parent, so the badge may also sit beside the button.
        // If there is none, badge stays null and is skipped below.
        if (rt::Object* parent = daily->object()->parent()) badge = parent->find_deep("new");
    }
    // The login check has to come before the daily button is set up, because the badge reads the
    // daily flags and a new day sets up the daily data first.
    m_LoginResult = LoginData::GameLogin(world()->clock().now());
    if (hub && m_LoginResult == LoginData::LOGIN_TYPE::Login) {
        hub->SetInitDailyData();
        DailyQuest().SetNewDailyData();
        // An arrival that goes to stage select or to the roulette does not clear this flag.
        // StepIdle then finds it on the idle screen and rebuilds home, so the new day's notices
        // and bonus still come.
        hub->SetIsNextDayNotice(true);
    }
    if (auto* daily = m_DailyBtn.get()) {
        const bool released = hub && DailyReleased(*hub);
        daily->object()->set_active(released);
        // released is false without the hub, so the short circuit keeps the null pointer from
        // being used.
        if (badge) badge->set_active(released && !hub->GetIsDailyPlay());
        if (attach)
            daily->on_click.add([self] {
                if (auto* h = self.get()) h->OnClick_DailyBtn();
            });
    }

    // The home cat: this visit's, and the next one's for the next visit.
    if (auto* old = m_CatTitleObj.get()) old->destroy();
    m_CatTitleObj = nullptr;
    if (hub) {
        // A stored type outside the list is moved to its nearest end. The list needs at least one
        // place, since the upper bound of clamp must not lie below 0.
        const int type = std::clamp(hub->GetHomeCatType(), 0, static_cast<int>(m_CatPlace.size()) - 1);
        const CCatPlace& place = m_CatPlace[static_cast<std::size_t>(type)];
        if (rt::Object* parent = m_InstanceCatTrans.get(); parent && !place.m_Art.empty()) {
            rt::Object* cat = parent->create_child("HomeCat");
            cat->set_local_position({place.m_Position.x, place.m_Position.y, 0});
            cat->add<rt::UiRect>(rt::Vec2{place.m_Size, place.m_Size});
            auto* image = cat->add<rt::UiImage>(place.m_Art);
            image->raycast_target = false;
            if (place.m_FlipX) cat->set_local_scale({-1, 1, 1});
            m_CatTitleObj = cat;
        }
        hub->SetNextCat();
    }
    if (attach) {
        if (auto* b = m_StageCharaIconBtn.get())
            b->on_click.add([self] {
                if (auto* h = self.get()) h->OnClick_StageBtn();
            });
        if (auto* b = m_AdventEventBtn.get())
            b->on_click.add([self] {
                if (auto* h = self.get()) h->OnClick_AdventBtn();
            });
    }
    // A stage counts as open once its first substage is open; without the hub all of them are
    // closed. A closed stage shows the locked picture and has its button switched off here, while
    // switching buttons on is left to SetIsEnableBtns, which makes the same test.
    for (int s = 0; s < kStages; ++s) {
        const bool open = hub && hub->GetStageOpen(s, 0);
        if (auto* image = m_StageImage[static_cast<std::size_t>(s)].get()) {
            image->set_image(open ? At(m_StageSprite, s) : m_UnlockSprite);
        }
        if (auto* b = m_StageBtn[static_cast<std::size_t>(s)].get()) {
            if (!open) b->set_enabled(false);
            if (attach)
                b->on_click.add([self, s] {
                    if (auto* h = self.get()) h->OnClick_StageBtn(s);
                });
        }
    }
    if (attach) m_Attached = true;
    if (AdsManager* ads = AdsManager::Instance()) ads->BannerShow();

    SetStep(eHOME_STEP::HomeWait);
    m_WaitTime = m_HomeWaitTime;
    // Copied now, because a later tap on a stage button overwrites the last played stage.
    if (hub && hub->GetEasyPopEnable()) {
        hub->SetEasyOpenStage(hub->GetLastPlayStage());
        hub->SetEasyOpenSubStage(hub->GetLastPlaySubStage());
    }
    // The hub's menu flag and the buttons are locked together. The tap handlers test the flag as
    // well, so a tap that still reaches one of them during the arrival sequence has no effect.
    if (hub) hub->SetIsEnableMenu(false);
    SetIsEnableBtns(false);
    if (hub) hub->Save();
    m_Built = true;
    if (auto* root = scr_00_00_SystemBaseControl::Instance()) root->SetIsEnableResumeProcess(true);
}

// Runs every frame, so the digits are rewritten only when the coin count has changed. The IsInit
// test covers a display that has not been set up yet but already reports the right number, for
// instance 0 with no coins.
void Home::SetCoinView() {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    auto* num = m_NumCtrl.get();
    if (!hub || !num) return;
    if (num->GetNumber() != hub->GetCoinPoint() || !num->IsInit) num->SetNumber(hub->GetCoinPoint());
}

// Dresses the screen for the normal home (advent 0) or for the event home. It only sets visibility
// and pictures; the music and the stored mode are the callers' business. Without the hub the event
// type falls back to Xmas21.
void Home::SetModeObj(int advent) {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    const int now = hub ? hub->GetNowAdvType() : ToInt(eADVENT_TYPE::Xmas21);
    for (const auto& h : m_HomeActiveList) {
        if (rt::Object* o = h.get()) o->set_active(advent == 0);
    }
    // When hiding, advent is 0 and names no event, so the current event is passed instead: the
    // decoration asks the hub about its entries even while it is being hidden.
    if (auto* decoration = m_AdvInstantiate.get()) decoration->SetIsVisible(advent != 0, advent != 0 ? advent : now);
    if (auto* image = m_RefillBtnImage.get()) {
        const int icon =
            hub ? std::clamp(hub->GetRefileIconType(), 0, static_cast<int>(m_RefillBtnImageList.size()) - 1) : 0;
        // At gives an empty name for an index outside its list, and the button then keeps the
        // picture it has.
        const std::string art = advent != 0 ? At(m_AdvRefillBtnImage, now) : At(m_RefillBtnImageList, icon);
        if (!art.empty()) image->set_image(art);
    }
    if (auto* image = m_AdventBtnImage.get()) {
        // The picture stands for the home a tap leads to: entry 0 while the event home is shown,
        // the entry of the current event while the normal home is shown.
        const std::string art = advent != 0 ? At(m_AdventBtnImageList, 0) : At(m_AdventBtnImageList, now);
        if (!art.empty()) image->set_image(art);
    }
}

// Leaves the hub's menu flag alone, so callers set that next to this call. The event button and
// the character icon are not switched here; their handlers go by the flag.
void Home::SetIsEnableBtns(bool isEnable) {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (auto* b = m_DailyBtn.get()) b->set_enabled(isEnable);
    if (auto* b = m_RefillBtn.get()) b->set_enabled(isEnable);
    for (int s = 0; s < kStages; ++s) {
        auto* b = m_StageBtn[static_cast<std::size_t>(s)].get();
        if (!b) continue;
        // A closed stage's button stays off.
        b->set_enabled(isEnable && hub && hub->GetStageOpen(s, 0));
    }
    if (auto* menu = m_MenuControl.get()) menu->SetEnableAll(isEnable);
}

// ---- the frame -----------------------------------------------------------------------------------

void Home::on_start() {
    Init(false);
}

// Covers three separate things that can lie over the screen: the background of a message window,
// the system's scene fade and the fade control's own wipe. StepIdle and OnBackKey hold back while
// one of them is up.
bool Home::WindowsOrFadeUp() const {
    const PupMsgBG* bg = PupMsgBG::Instance();
    const FadeControl* fade = FadeControl::Instance();
    return (bg && bg->IsEnable()) || scr_00_00_SystemBaseControl::IsFading() || (fade && fade->IsEnable());
}

void Home::on_step(float dt) {
    StepMachine(dt);
    SetCoinView();
    if (auto* root = scr_00_00_SystemBaseControl::Instance()) {
        const PupMsgBG* bg = PupMsgBG::Instance();
        // Worked out anew each frame from the current step, the window background and the fade, so
        // a step that opens a window does not have to switch the resume process off and on itself.
        root->SetIsEnableResumeProcess(Step() == eHOME_STEP::None && !(bg && bg->IsEnable()) && !root->m_IsFade);
    }
    if (Step() == eHOME_STEP::None) StepIdle();
}

// Handles one step per call; a step set here is acted on in the next frame. Where a step opens
// something that may answer at once, the waiting step is set before the call, since setting it
// afterwards would overwrite the answer and leave the sequence stuck.
void Home::StepMachine(float dt) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    // Without the hub the steps that need it wait where they are.
    if (!hub) return;
    switch (Step()) {
        case eHOME_STEP::HomeWait: {
            m_WaitTime -= dt;
            if (m_WaitTime > 0.0f) break;
            // The stored state decides where the sequence begins. A failed stage opens stage
            // select and ends; a played stage opens it and goes on to the roulette; the two
            // release states wait for the unlock animation first; Refile goes straight to the
            // roulette. Only the default case runs the notices, the daily prompt and the login
            // bonus.
            switch (ArrivalState(hub->GetHomeState())) {
                case eHOME_STATE::FailedStage:
                    SetStep(eHOME_STEP::StageFailed);
                    break;
                case eHOME_STATE::Stage:
                    SetStep(eHOME_STEP::StageClear);
                    break;
                case eHOME_STATE::ReleaseNormalAnim:
                case eHOME_STATE::ReleaseHardAnim:
                    SetStep(eHOME_STEP::ReleaseAnim);
                    break;
                case eHOME_STATE::Refile:
                    SetStep(eHOME_STEP::GetItemRoulatte);
                    break;
                default:
                    SetStep(eHOME_STEP::Notice);
                    // This arrival shows the notices and the bonus itself, so StepIdle must not
                    // rebuild the screen for them afterwards.
                    hub->SetIsNextDayNotice(false);
                    break;
            }
            break;
        }
        case eHOME_STEP::Notice:
            // Once a login day; each notice the player switched off is skipped by the sequence
            // itself, so a notice never shown is never hidden for good.
            if (hub->GetNoticeTodayView()) {
                SetStep(eHOME_STEP::DailyNotice);
            } else {
                // Has to precede ShowNews, which moves on to DailyNotice at once when there is no
                // notice left to show.
                SetStep(eHOME_STEP::Notice_EndWait);
                hub->SetNoticeTodayView(true);
                ShowNews(ToInt(eNOTICE_TYPE::nMax));
            }
            break;
        case eHOME_STEP::DailyNotice:
            if (hub->GetDailyOpen()) {
                SetStep(eHOME_STEP::DailyNotice_EndWait);
                ShowDailyReleased([h = rt::Handle<Home>(this)](Base* w, eCALLBACK_TYPE r) {
                    if (auto* self = h.get()) self->MsgWindow_DailyOpenEndEvent(w, r);
                });
            } else {
                SetStep(eHOME_STEP::Daily);
            }
            break;
        case eHOME_STEP::Daily:
            // DailyPopUp sets the viewed flag, so the prompt opens by itself only once until that
            // flag is reset. The daily button opens it regardless of the flag.
            if (hub->GetIsDailyView() || !DailyReleased(*hub)) {
                SetStep(eHOME_STEP::Login);
            } else {
                DailyPopUp();
            }
            hub->DailySave();
            break;
        case eHOME_STEP::Login:
            StepLogin();
            break;
        case eHOME_STEP::ReleaseAnim:
            // Set first, because OpenStageSelect calls KeyOpenEndEvent directly when no window
            // could be opened, and the step chosen there must stand.
            SetStep(eHOME_STEP::ReleaseAnim_EndWait);
            OpenStageSelect(true);
            break;
        case eHOME_STEP::StageFailed:
            OpenStageSelect(false);
            // End runs while stage select is still open, so home is unlocked behind the window.
            // Closing the window sets End once more, which only repeats the unlock and the save.
            SetStep(eHOME_STEP::End);
            break;
        case eHOME_STEP::StageClear:
            OpenStageSelect(false);
            // Does not wait for stage select to close: the roulette is drawn in the next frame,
            // and its offer opens over the window.
            SetStep(eHOME_STEP::GetItemRoulatte);
            break;
        case eHOME_STEP::GetItemRoulatte_WaitTime:
            m_WaitTime -= dt;
            if (m_WaitTime <= 0.0f) SetStep(eHOME_STEP::GetItemRoulatte);
            break;
        case eHOME_STEP::GetItemRoulatte:
            StepRoulette();
            break;
        case eHOME_STEP::End:
            // Unlocks the menu flag and the buttons, saves and goes idle. Callbacks that may have
            // run under the lock leave through End instead of setting None, which would keep the
            // buttons off.
            hub->SetIsEnableMenu(true);
            hub->Save();
            SetIsEnableBtns(true);
            SetStep(eHOME_STEP::None);
            break;
        default:
            break;
    }
}

// Runs only in step None. It restarts the arrival sequence for a new login day, or starts the
// second half of a switch between the two homes.
void Home::StepIdle() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    const bool newDay = LoginData::UpdatedData(world()->clock().now()) == LoginData::LOGIN_TYPE::Login;
    // Catches both a day that changes while home stays open and one that an arrival from a stage
    // has left pending. The rebuild waits until no window or fade is up, and the condition holds
    // until then, so the new day is not missed.
    if ((newDay || hub->GetIsNextDayNotice()) && !WindowsOrFadeUp()) {
        // Makes HomeWait take the branch with the notices, whatever the last arrival was.
        hub->SetHomeState(ToInt(eHOME_STATE::Default));
        hub->SetIsNextDayNotice(false);
        Init(true);
        return;
    }
    // WipeOutEvent raises this flag at the end of the closing wipe, and the opening wipe starts
    // here. If the fade control is absent or does not take the request, ModeChange is called
    // directly, since otherwise nothing would unlock the screen.
    if (m_IsModeChange) {
        m_IsModeChange = false;
        FadeControl* fade = FadeControl::Instance();
        const rt::Handle<Home> self(this);
        if (!fade || !fade->_WipeKick(FadeControl::eFADE_TYPE::In, [self] {
                if (auto* h = self.get()) h->ModeChange();
            })) {
            ModeChange();
        }
    }
}

// ---- notices -------------------------------------------------------------------------------------

void Home::ShowNews(int noticeType) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    const rt::DateTime now = world()->clock().now();
    const int first = noticeType >= ToInt(eNOTICE_TYPE::nMax) ? 0 : noticeType + 1;
    for (int n = first; hub && n < ToInt(eNOTICE_TYPE::nMax); ++n) {
        if (hub->GetNoticeNotView(n)) continue;
        if (n == ToInt(eNOTICE_TYPE::Notice2) && !IsNotice2Season(now)) {
            // The winter notice of 2021 is over for good once its month has passed.
            const bool past = now.year > 2021 || (now.year == 2021 && now.month > 11);
            if (past) hub->SetNoticeNotView(n, true);
            break;
        }
        const NoticeText& texts = NoticeText::Get();
        const auto i = static_cast<std::size_t>(n);
        Base::ShowMsgWindow_MsgNotice(
            *world(),
            [h = rt::Handle<Home>(this)](Base* w, eCALLBACK_TYPE r) {
                if (auto* self = h.get()) self->_ShowInfoWinowExitCallBackFunc(w, r);
            },
            n, T(ID::OK), texts.m_Title[i], texts.m_TopMsg[i], texts.m_URL[i], texts.m_UndMsg[i], T(ID::NOTICE_01));
        return;
    }
    SetStep(eHOME_STEP::DailyNotice);
}

void Home::_ShowInfoWinowExitCallBackFunc(Win* window, eCALLBACK_TYPE /*result*/) {
    auto* info = dynamic_cast<scr_10_00_MsgWindowInfoCtrl*>(window);
    const int type = info ? info->m_NoticeType : ToInt(eNOTICE_TYPE::nMax);
    // A ticked box hides this notice from later searches and is saved at once. The next notice is
    // looked for whether the box was ticked or not.
    if (info && info->IsCheck()) {
        if (auto* hub = scr_GameDataControl::Instance()) {
            hub->SetNotice(type);
            hub->SetNoticeNotView(type, true);
            hub->Save();
        }
    }
    ShowNews(type);
}

// Used by the arrival sequence and on leaving stage select, each with its own handler. The flag is
// cleared and saved as soon as the window has been asked for, so an app that ends while it is open
// does not show the message again.
void Home::ShowDailyReleased(MessageWindowResultHandller handler) {
    Base::ShowMsgWindow_MsgCom(*world(), std::move(handler), true, T(ID::HOME_11), T(ID::HOME_10), T(ID::OK),
                               std::string());
    if (auto* hub = scr_GameDataControl::Instance()) {
        hub->SetDailyOpen(false);
        hub->DailySave();
    }
}

void Home::MsgWindow_DailyOpenEndEvent(Win* /*window*/, eCALLBACK_TYPE /*result*/) {
    const eHOME_STEP now = Step();
    // Only an answer given at the notice stage goes on to the daily prompt. From another step the
    // sequence is already past it, so the screen is unlocked through End.
    SetStep(now == eHOME_STEP::DailyNotice || now == eHOME_STEP::DailyNotice_EndWait ? eHOME_STEP::Daily
                                                                                     : eHOME_STEP::End);
}

// ---- the daily prompt ----------------------------------------------------------------------------

void Home::DailyPopUp() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    // Opened from the idle screen this also leaves None, so StepIdle does not run while the prompt
    // waits. Both end handlers therefore have to set a step again.
    SetStep(eHOME_STEP::Daily_EndWait);
    const rt::Handle<Home> self(this);
    if (hub->GetIsDailyClear()) {
        Base::ShowMsgWindow_DailyMsg(
            *world(),
            [self](Base* w, eCALLBACK_TYPE r) {
                if (auto* h = self.get()) h->MsgWindow_ClearDailyPopUpEndEvent(w, r);
            },
            true, T(ID::OK), std::string(), T(ID::DAILYQUE_00), T(ID::DAILYQUE_01), T(ID::DAILYQUE_02),
            T(ID::DAILYQUE_07), hub->GetDailyItemType(), hub->GetHowManyNum());
    } else {
        Base::ShowMsgWindow_DailyMsg(
            *world(),
            [self](Base* w, eCALLBACK_TYPE r) {
                if (auto* h = self.get()) h->MsgWindow_LoginDailyPopUpEndEvent(w, r);
            },
            false, T(ID::DAILYQUE_05), T(ID::DAILYQUE_06), T(ID::DAILYQUE_00), T(ID::DAILYQUE_01), T(ID::DAILYQUE_02),
            T(ID::DAILYQUE_04), hub->GetDailyItemType(), hub->GetHowManyNum());
    }
    if (!hub->GetIsDailyView()) {
        hub->SetIsDailyView(true);
        hub->DailySave();
    }
}

void Home::MsgWindow_ClearDailyPopUpEndEvent(Win* /*window*/, eCALLBACK_TYPE /*result*/) {
    // Opened from the idle screen the prompt returns there; in the middle of the arrival sequence
    // the sequence goes on, so that the screen is unlocked at its end.
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    // The menu flag tells the two cases apart: Init clears it for the arrival sequence and End
    // sets it for the idle screen.
    SetStep(hub && hub->GetIsEnableMenu() ? eHOME_STEP::None : eHOME_STEP::Login);
}

void Home::MsgWindow_LoginDailyPopUpEndEvent(Win* /*window*/, eCALLBACK_TYPE result) {
    if (result == eCALLBACK_TYPE::Ok) {
        DailyStageStart();
    } else {
        // Also taken when the prompt came from the idle screen. If the day's bonus has been
        // received, StepLogin then passes straight to End.
        SetStep(eHOME_STEP::Login);
    }
}

// The checks run in order with the wipe request last, as it is the one that starts the scene
// change. Sound and analytics follow only once the request is accepted, and the step stays at
// Daily_EndWait so that the sequence rests during the change.
void Home::DailyStageStart() {
    const int scene = DailyQuest::CallDailyStage();
    auto* root = scr_00_00_SystemBaseControl::Instance();
    const auto type = static_cast<eSCENE_TYPE>(scene);
    // A daily scene that cannot be opened leaves the player on home with the sequence going on.
    if (!root || !world()->scenes().has(SceneNameOf(type)) || !root->ReqestSceneWipe(type, false)) {
        SetStep(eHOME_STEP::Login);
        return;
    }
    PlaySE(m_StageStartSE);
    AnalyticsController::DailyStagePlay();
}

// ---- the login bonus -----------------------------------------------------------------------------

void Home::SaveLoginGrant() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    // The cycle position, the day's flags and the stock reach the store together: a process that
    // ends while the bonus window is open neither loses this bonus nor gets it again.
    hub->SaveLogBonusType();
    hub->SaveDailyData();
    hub->SaveLoginDate();
    hub->ShopSave();
}

// Grants the day's bonus before the window is answered; the video offered there can only add the
// same amount again. A bonus already received goes straight to End.
void Home::StepLogin() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub->GetIsGetDailyBonus()) {
        // The bonus is read at the stored position before that position moves on; in the other
        // order the player would get the next day's item.
        m_LoginBonus = LoginData::LoginBonusItem(hub->GetLogBonusType());
        hub->SetNextLogBonusType();
    }
    if (hub->GetIsGetDailyBonus()) {
        SetStep(eHOME_STEP::End);
    } else {
        SetStep(eHOME_STEP::Login_EndWait);
        // The position has already moved on, so the card needs the one before it. From position 2
        // it becomes 3 and today is 2. After position 3 today is 3, whether the stored value has
        // gone to 4 or back to 0.
        const int today = PositiveCycle(hub->GetLogBonusType() - 1);
        const int skill = ToInt(m_LoginBonus.m_SkillType);
        hub->SetSkillType(skill);
        m_LoginStockBefore = hub->GetSkillHave(skill);
        // The return value is what really went into the stock, which the cap can make smaller than
        // the bonus. A bonus of 3 with room for 1 gives 1, and a failed video later takes back 1.
        m_LoginGranted = hub->SetSkillHave(skill, m_LoginBonus.m_Num);
        const CMsgWinItemEtcPrm prm(T(ID::LOGINBNS_00), hub->GetSkillName(skill), eROULATTE_TYPE::Shop,
                                    m_LoginBonus.m_Num, m_LoginStockBefore, hub->GetSkillHave(skill), true, true);
        Base::ShowMsgWindow_ItemEtcAds(
            *world(),
            [h = rt::Handle<Home>(this)](Base* w, eCALLBACK_TYPE r) {
                if (auto* self = h.get()) self->MsgWindow_LoginPopUpNotAdsEndEvent(w, r);
            },
            prm, T(ID::LOGINBNS_08), T(ID::OK));
        // The show call hands no window back to this code, so the card finds it by its kind right
        // after it has been opened.
        AttachLoginCard(NewestWindow(*world(), "ItemEtc_Ads"), today);
        hub->SetIsGetDailyBonus(true);
    }
    // Follows the grant and the received flag, so that the position, the flag and the stock go to
    // the store in their final state while the window is still open.
    SaveLoginGrant();
}

void Home::MsgWindow_LoginPopUpNotAdsEndEvent(Win* /*window*/, eCALLBACK_TYPE result) {
    // Any answer but Ok declines the video. The single bonus is already in the stock and saved, so
    // nothing is left to do but unlock.
    if (result != eCALLBACK_TYPE::Ok) {
        SetStep(eHOME_STEP::End);
        return;
    }
    AnalyticsController::AdsReward(AnalyticsController::eREWARD_AREA::Login);
    RequestReward([h = rt::Handle<Home>(this)](eREWARD_RESULT r) {
        if (auto* self = h.get()) self->MsgWindow_AdsEndEvent(r);
    });
}

// Asks for a rewarded video for the login bonus and the roulette alike. A request set in
// m_RewardRequest takes precedence over the utilities. The handler has to be called on each path,
// because the sequence waits for it in an _EndWait step.
void Home::RequestReward(std::function<void(eREWARD_RESULT)> handler) {
    if (m_RewardRequest) {
        m_RewardRequest(std::move(handler));
        return;
    }
    UtilsControl* utils = UtilsControl::Instance();
    // Without the utilities no video can be shown.
    if (!utils) {
        handler(eREWARD_RESULT::FAIL);
        return;
    }
    // The callback is registered before the request goes out, so an answer that comes at once
    // still finds it.
    UtilsReward::SetOnEndRewardEventCallback(*utils, std::move(handler));
    UtilsReward::ReqCallReward(*utils);
}

// SHOW adds the bonus a second time, FAIL takes the first one back and offers it again, and any
// other result leaves the single bonus as it is.
void Home::MsgWindow_AdsEndEvent(eREWARD_RESULT result) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) {
        SetStep(eHOME_STEP::End);
        return;
    }
    const int skill = ToInt(m_LoginBonus.m_SkillType);
    if (result == eREWARD_RESULT::SHOW) {
        hub->SetSkillType(skill);
        m_LoginGranted += hub->SetSkillHave(skill, m_LoginBonus.m_Num);
        // Shows both grants as one: with a bonus of 2, 5 in stock beforehand and room for all, the
        // window gets the number 4, the old stock 5 and the new stock 9.
        const CMsgWinItemEtcPrm prm(T(ID::LOGINBNS_07), hub->GetSkillName(skill), std::string(), eROULATTE_TYPE::Shop,
                                    m_LoginBonus.m_Num * 2, m_LoginStockBefore, hub->GetSkillHave(skill), true);
        Base::ShowMsgWindow_ItemEtc(
            *world(),
            [h = rt::Handle<Home>(this)](Base* w, eCALLBACK_TYPE r) {
                if (auto* self = h.get()) self->MsgWindow_LoginPopUpAdsEndEvent(w, r);
            },
            prm, T(ID::OK));
        SaveLoginGrant();
    } else if (result == eREWARD_RESULT::FAIL) {
        // The grant is taken back exactly (at the stock cap it added less), and the same bonus is
        // offered again.
        hub->SetSkillHave(skill, -m_LoginGranted);
        m_LoginGranted = 0;
        // Clearing the flag lets StepLogin grant again, and moving the position back makes it
        // choose the same bonus. Nothing is saved here; the store keeps the first grant until
        // StepLogin saves the new one in the next pass.
        hub->SetIsGetDailyBonus(false);
        hub->SetBeforeLogBonusType();
        SetStep(eHOME_STEP::Login);
    } else {
        SetStep(eHOME_STEP::End);
    }
}

void Home::MsgWindow_LoginPopUpAdsEndEvent(Win* /*window*/, eCALLBACK_TYPE /*result*/) {
    SetStep(eHOME_STEP::End);
}

// ---- stage select --------------------------------------------------------------------------------

void Home::OpenStageSelect(bool withKeyCallback) {
    const rt::Handle<Home> self(this);
    scr_10_00_MsgWindowStageSelect* window =
        Base::ShowMsgWindow_StageSelect(*world(), [self](Base* w, eCALLBACK_TYPE r) {
            if (auto* h = self.get()) h->MsgWindow_StagePopUpEndEvent(w, r);
        });
    // Kept so that the roulette steps can block and release touches on the open window.
    m_StageSelect = window;
    if (!window) {
        // No stage select to wait for: the sequence goes on as after its unlock.
        if (withKeyCallback) KeyOpenEndEvent();
        return;
    }
    if (withKeyCallback) {
        window->m_KeyOpenEndCallBack = [self] {
            if (auto* h = self.get()) h->KeyOpenEndEvent();
        };
    }
    if (auto* select = dynamic_cast<scr_01_00_StageSelectWindow*>(window))
        select->m_CoinViewCallBack = [self] {
            if (auto* h = self.get()) h->SetCoinView();
        };
}

void Home::MsgWindow_StagePopUpEndEvent(Win* /*window*/, eCALLBACK_TYPE result) {
    // Only Back and Cancel count as leaving stage select; other results change neither the handle
    // nor the step.
    if (result != eCALLBACK_TYPE::Back && result != eCALLBACK_TYPE::Cancel) return;
    m_StageSelect = nullptr;
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    // Arrivals from a stage skip the DailyNotice step, so a release message still pending is shown
    // here, and End waits until it is closed.
    if (hub && hub->GetDailyOpen()) {
        ShowDailyReleased([h = rt::Handle<Home>(this)](Base*, eCALLBACK_TYPE) {
            if (auto* self = h.get()) self->SetStep(eHOME_STEP::End);
        });
    } else {
        SetStep(eHOME_STEP::End);
    }
}

// Reached when the unlock animation has ended, or directly when stage select could not be opened.
// In the review state the sequence ends without a roulette offer.
void Home::KeyOpenEndEvent() {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (hub && hub->GetReviewState() == ToInt(eREVIEW_STATE::Review)) {
        SetStep(eHOME_STEP::End);
        return;
    }
    // Touches and swiping stay blocked during the short wait, so the player cannot leave the
    // window just before the offer opens. StepRoulette gives the touches back.
    if (auto* window = m_StageSelect.get()) window->StageSelectTouchEnable(false);
    // The timer that HomeWait has used up serves again here; the step counts it down by dt and
    // draws for the roulette when it reaches 0.
    m_WaitTime = 0.5f;
    SetStep(eHOME_STEP::GetItemRoulatte_WaitTime);
    SetSwipe(false);
}

// ---- the roulette chance -------------------------------------------------------------------------

void Home::StepRoulette() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    // Done before the branches, since each of them leaves this step and KeyOpenEndEvent may have
    // blocked the touches.
    if (auto* window = m_StageSelect.get(); window && !window->IsClosed()) window->StageSelectTouchEnable(true);
    // With the easy popup flag off this is true without a look at the clear count. With it on, the
    // last played substage must have been cleared at least once.
    const bool easyOk =
        !hub->GetEasyPopEnable() || hub->GetStageClearCount(hub->GetLastPlayStage(), hub->GetLastPlaySubStage()) > 0;
    if (hub->GetHardPopEnable() || !easyOk) {
        SetStep(eHOME_STEP::End);
        return;
    }
    // The chance is compared with a draw that starts at 0: a chance of 30 lets the draws 0 to 29
    // through, and a chance of 0 lets none through.
    if (UtilsControl::RandomRange(0, 100) < hub->m_RoulatteChance) {
        SetStep(eHOME_STEP::GetItemRoulatte_EndWait);
        SetSwipe(false);
        ShowRouletteChance();
    } else {
        SetSwipe(true);
        SetStep(eHOME_STEP::End);
    }
}

// Leaves the step alone, so it can be opened again after a failed video while the sequence stays
// in GetItemRoulatte_EndWait with swiping still blocked.
void Home::ShowRouletteChance() {
    Base::ShowMsgWindow_MsgCom(
        *world(),
        [h = rt::Handle<Home>(this)](Base* w, eCALLBACK_TYPE r) {
            if (auto* self = h.get()) self->MsgWindow_GetItemPopUpEndEvent(w, r);
        },
        false, T(ID::HOME_00), T(ID::HOME_01), T(ID::REWARD_06), T(ID::REWARD_07), true, false);
}

void Home::MsgWindow_GetItemPopUpEndEvent(Win* /*window*/, eCALLBACK_TYPE result) {
    if (result != eCALLBACK_TYPE::Ok) {
        // StepRoulette blocked swiping before the offer, so each way out of the offer has to
        // permit it again before End.
        SetSwipe(true);
        SetStep(eHOME_STEP::End);
        return;
    }
    AnalyticsController::AdsReward(AnalyticsController::eREWARD_AREA::Roulatte);
    RequestReward([h = rt::Handle<Home>(this)](eREWARD_RESULT r) {
        if (auto* self = h.get()) self->MsgWindow_ItemChanceEndEvent(r);
    });
}

void Home::MsgWindow_ItemChanceEndEvent(eREWARD_RESULT result) {
    if (result == eREWARD_RESULT::SHOW) {
        Base::ShowMsgWindow_RouLatte(
            *world(),
            [h = rt::Handle<Home>(this)](Base* w, eCALLBACK_TYPE r) {
                if (auto* self = h.get()) self->MsgWindow_RoulatteEndEvent(w, r);
            },
            ToInt(eROULATTE_TYPE::Shop));
        // Without the template no roulette window can open and none will call back, so the wait is
        // ended here.
        if (!world()->templates().has(MsgWindowTemplateName("Roulatte"))) {
            SetSwipe(true);
            SetStep(eHOME_STEP::End);
        }
    } else if (result == eREWARD_RESULT::FAIL) {
        // A failed video brings the same offer back, and the player may try again or decline.
        ShowRouletteChance();
    } else {
        SetSwipe(true);
        SetStep(eHOME_STEP::End);
    }
}

// The prize is taken from the hub's skill type, and one piece of it is added. A roulette closed
// with anything but Ok gives nothing.
void Home::MsgWindow_RoulatteEndEvent(Win* /*window*/, eCALLBACK_TYPE result) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (result != eCALLBACK_TYPE::Ok || !hub) {
        SetSwipe(true);
        SetStep(eHOME_STEP::End);
        return;
    }
    const int skill = hub->GetSkillType();
    // Read before the grant, because the result window shows the stock before and after it.
    const int before = hub->GetSkillHave(skill);
    hub->SetSkillHave(skill, 1);
    const CMsgWinItemEtcPrm prm(T(ID::TUTORIAL_05), hub->GetSkillName(skill), std::string(), eROULATTE_TYPE::Shop, 1,
                                before, hub->GetSkillHave(skill), true);
    Base::ShowMsgWindow_ItemEtc(
        *world(),
        [h = rt::Handle<Home>(this)](Base* w, eCALLBACK_TYPE r) {
            if (auto* self = h.get()) self->MsgWindow_RoulettePopUpAdsEndEvent(w, r);
        },
        prm, T(ID::OK));
    // Saved while the result window is still open, so the prize does not depend on the player
    // closing it.
    hub->ShopSave();
}

void Home::MsgWindow_RoulettePopUpAdsEndEvent(Win* /*window*/, eCALLBACK_TYPE /*result*/) {
    SetSwipe(true);
    SetStep(eHOME_STEP::End);
}

// ---- buttons -------------------------------------------------------------------------------------

void Home::OnClick_StageBtn(int stageId) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub || !hub->GetIsEnableMenu() || stageId < 0 || stageId >= kStages) return;
    // OpenStageSelect takes no stage number, so the tapped stage is left in the hub as the last
    // played one.
    hub->SetLastPlayStage(stageId);
    OpenStageSelect(false);
}

// The character icon follows the home that is shown: the refill window on the event home, stage
// select at the last played stage on the normal one. The stored stage is clamped, as the numbered
// handler ignores an index outside the range.
void Home::OnClick_StageBtn() {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub || !hub->GetIsEnableMenu()) return;
    if (hub->GetAdventHome() != 0) {
        OnClick_RefillBtn();
    } else {
        OnClick_StageBtn(std::clamp(hub->GetLastPlayStage(), 0, kStages - 1));
    }
}

void Home::OnClick_DailyBtn() {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub || !hub->GetIsEnableMenu()) return;
    DailyPopUp();
}

// ---- the refill stage ----------------------------------------------------------------------------

bool Home::IsPlayData() const {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return false;
    return hub->GetAdventHome() != 0 ? hub->GetAdventStagePlay(hub->GetNowAdvType()) : hub->GetRefPlayFlag();
}

// Fills all three texts in both cases, so nothing the caller had in them remains. On the event
// home only the middle one has content; on the normal home the last one is the high score, or 0
// without the hub.
void Home::SetOkawariText(std::string& titleMsg, std::string& maxScoreText, std::string& scoreNumText) const {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (hub && hub->GetAdventHome() != 0) {
        titleMsg.clear();
        maxScoreText = T(ID::ADV_XMAS_03);
        scoreNumText.clear();
    } else {
        titleMsg = T(ID::OKAWARI_01);
        maxScoreText = T(ID::OKAWARI_02);
        scoreNumText = std::to_string(hub ? hub->GetRefHighScore() : 0);
    }
}

void Home::OnClick_RefillBtn() {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub || !hub->GetIsEnableMenu()) return;
    std::string msg, maxScore, score;
    SetOkawariText(msg, maxScore, score);
    // With a board in progress the window gets two labels, since Ok goes on with that board and
    // Back clears it first. Without one the second label is empty, as there is nothing to clear.
    const bool playing = IsPlayData();
    const std::string ok = playing ? T(ID::SELSTAGE_54) : T(ID::DAILYQUE_05);
    const std::string back = playing ? T(ID::SELSTAGE_53) : std::string();
    const auto handler = [h = rt::Handle<Home>(this)](Base* w, eCALLBACK_TYPE r) {
        if (auto* self = h.get()) self->MsgWindow_RefillPopUpEndEvent(w, r);
    };
    if (hub->GetAdventHome() != 0) {
        Base::ShowMsgWindow_OkawariEvent(*world(), handler, T(ID::OKAWARI_00), std::nullopt, ok, back, maxScore, score,
                                         false);
    } else {
        Base::ShowMsgWindow_Okawari(*world(), handler, T(ID::OKAWARI_00), msg, ok, back, maxScore, score, false);
    }
}

// Ok starts with the board as it is kept, Back clears it and then starts, and other answers return
// to the idle screen through End.
void Home::MsgWindow_RefillPopUpEndEvent(Win* /*window*/, eCALLBACK_TYPE result) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (result == eCALLBACK_TYPE::Cancel || !hub) {
        SetStep(eHOME_STEP::End);
        return;
    }
    if (result == eCALLBACK_TYPE::Back) {
        if (hub->GetAdventHome() != 0) {
            const int type = hub->GetNowAdvType();
            hub->SetClearAdventPlayData(type);
            hub->Save();
            // The event board itself is kept by the event save, not by the hub's.
            hub->AdventSave(type);
        } else {
            // Cleared in memory and written at once, so the discarded board cannot come back from
            // the store after a restart.
            hub->ClearRefPlayData();
            hub->RefileStageSave();
        }
    } else if (result != eCALLBACK_TYPE::Ok) {
        SetStep(eHOME_STEP::End);
        return;
    }
    PlaySE(m_StageStartSE);
    ReqStageRefill();
}

void Home::ReqStageRefill() {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    auto* root = scr_00_00_SystemBaseControl::Instance();
    if (!hub) return;
    const bool event = hub->GetAdventHome() != 0;
    const eSCENE_TYPE scene = event ? eSCENE_TYPE::StageEX_Xmas : eSCENE_TYPE::StageEX;
    // A refill scene that cannot be opened leaves the player on the idle home.
    if (!root || !world()->scenes().has(SceneNameOf(scene))) {
        SetStep(eHOME_STEP::End);
        return;
    }
    // Asked again here, after a possible clear by the Back answer. A board that is continued is
    // not counted, while a first start or a restart is.
    if (!IsPlayData()) {
        if (event) {
            AnalyticsController::RefillAdvStagePlay(hub->GetNowAdvType());
        } else {
            AnalyticsController::RefillStagePlay();
        }
    }
    if (!root->ReqestSceneWipe(scene, false)) SetStep(eHOME_STEP::End);
}

// ---- the event home ------------------------------------------------------------------------------

void Home::OnClick_AdventBtn() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub || !hub->GetIsEnableMenu() || m_IsModeSwitching) return;
    // The screen stays locked for the whole switch: a tap during either half of the wipe must not
    // take the wipe's end for itself.
    m_IsModeSwitching = true;
    hub->SetIsEnableMenu(false);
    SetIsEnableBtns(false);
    const rt::Handle<Home> self(this);
    FadeControl* fade = FadeControl::Instance();
    if (auto* sm = SoundManager::Instance()) sm->StopBGM(0.4f);
    // Entry 0 is the sound for going back to the normal home; on the way in, the current event's
    // number picks the entry.
    PlaySE(hub->GetAdventHome() != 0 ? m_SE_ModeChange[0] : At(m_SE_ModeChange, hub->GetNowAdvType()));
    if (!fade || !fade->_WipeKick(FadeControl::eFADE_TYPE::Out, [self] {
            if (auto* h = self.get()) h->WipeOutEvent();
        })) {
        // Without a fade the swap happens at once, so that the lock set above is still undone at
        // the end of the chain.
        WipeOutEvent();
    }
}

// Swaps music, stored mode and objects at the end of the closing wipe, before the opening one
// starts. The new mode must be stored before SetModeObj, which is handed the value read back from
// the hub.
void Home::WipeOutEvent() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    if (hub->GetAdventHome() != 0) {
        PlayHomeBGM(m_BGM_Home, 0.4f);
        hub->SetAdventHome(0);
    } else {
        PlayHomeBGM(m_BGM_Advent, 0.4f);
        hub->SetAdventHome(hub->GetNowAdvType());
    }
    SetModeObj(hub->GetAdventHome());
    // Leaves the opening half to StepIdle, which looks at the flag only in step None.
    m_IsModeChange = true;
    hub->Save();
}

void Home::ModeChange() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    // Cleared ahead of the hub check, so the event button does not stay dead if the hub is gone.
    m_IsModeSwitching = false;
    if (!hub) return;
    const int type = hub->GetNowAdvType();
    constexpr int kRoomDecorate = ToInt(eADVENT_MSG::Room_Decorate);
    // The greeting on the event home is shown once per event. Its flag is set and saved when the
    // window opens, without waiting for the answer.
    if (hub->GetAdventHome() != 0 && !hub->GetAdventMsgType(type, kRoomDecorate)) {
        Base::ShowMsgWindow_MsgCom(*world(), nullptr, true, T(ID::ADV_XMAS_06), T(ID::ADV_XMAS_01), T(ID::OK),
                                   std::string());
        hub->SetAdventMsgType(type, kRoomDecorate);
        hub->Save();
    }
    // If an arrival sequence is running by now, the screen stays locked and the End step unlocks
    // it.
    if (Step() == eHOME_STEP::None) {
        hub->SetIsEnableMenu(true);
        SetIsEnableBtns(true);
    }
}

// ---- the back key --------------------------------------------------------------------------------

void Home::OnBackKey() {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    // Only the idle screen asks; during the arrival sequence its own windows come first.
    if (Step() != eHOME_STEP::None || !hub || !hub->GetIsEnableMenu() || WindowsOrFadeUp()) return;
    Base::ShowMsgWindow_MsgCom(
        *world(),
        [h = rt::Handle<Home>(this)](Base*, eCALLBACK_TYPE r) {
            auto* self = h.get();
            if (!self || r != eCALLBACK_TYPE::Ok) return;
            // All data is saved before the quit is requested, since nothing after that request can
            // be counted on to run.
            if (auto* data = scr_GameDataControl::Instance()) data->AllSave();
            self->world()->device().request_quit();
        },
        false, T(ID::REWARD_00), HomeText::Get(HomeText::kQuitQuestion), T(ID::DAILYQUE_10), T(ID::DAILYQUE_14));
}

void Home::expose(rt::Exposed& out) const {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    out.add("m_HomeStep", StepName(Step()));
    out.add("m_HomeState", hub ? StateName(hub->GetHomeState()) : "");
    out.add("m_WaitTime", m_WaitTime);
    out.add("login", LoginData::TypeName(m_LoginResult));
    out.add("m_IsModeChange", m_IsModeChange);
}
