/*
 * Runs the score plate and menu of the two event stages on top of a stage display's parts. Build
 * strips that display, Attach copies its handles, and Init writes the captions and binds the menu
 * button, so Attach has to come first. Scores are clamped before they are stored and shown. A menu
 * press goes out through m_SkillClickCallback; Call_SkillMsg opens the menu, its answer leads to a
 * question, and the final choice leaves through m_MsgCallback or m_SkillEndCallback. The winter
 * display keeps its own total and hands calendar work to optional hooks, falling back to its own
 * target table.
 */
#include "event/ex_ui_control.h"

#include <algorithm>

#include "base/text_manager.h"
#include "data/game_data_control.h"
#include "windows/msg_window_base_control.h"

namespace {

using ID = TextData_SCT::ID;
using Window = scr_10_00_MsgWindowBaseControl;

std::string T(ID id) {
    return TextManager::Text(id);
}

}  // namespace

// ---- the refill display ---------------------------------------------------------------------------

scr_02_00_FieldUIControl* scr_02_10_ExUIControl::BuildBase(rt::World& world, rt::Object* worldParent) {
    scr_02_00_FieldUIControl* base = scr_02_00_FieldUIControl::Build(world, worldParent);
    // Its own step would show the skill stock; the event stages have no skills, goal or gauge.
    base->set_enabled(false);
    rt::Object* root = base->object();
    for (const char* part : {"Goal", "Gauge"}) {
        if (rt::Object* o = root->find(part)) o->set_active(false);
    }
    // The handles are emptied as well as the buttons hidden, so code that walks m_SkillBtnPrfs
    // later finds no button to show again.
    for (auto& item : base->m_SkillBtnPrfs) {
        if (item) item->object()->set_active(false);
        item = {};
    }
    // The kitten's parent is switched off, not the kitten alone, so whatever shares that side of
    // the display goes with it.
    if (rt::Object* kitten = base->m_Kitten ? base->m_Kitten->object() : nullptr) {
        if (rt::Object* side = kitten->parent()) side->set_active(false);
    }
    return base;
}

// Copies handles, not objects: this display and the base display write to the same texts and use
// the same button.
void scr_02_10_ExUIControl::Attach(scr_02_00_FieldUIControl* base) {
    m_Base = base;
    m_HomeBtn = base->m_HomeBtn;
    m_MenuControl = base->m_MenuControl;
    m_ScoreText = base->m_ScoreText;
    m_NumCtrl = base->m_NumCtrl;
    m_HighScore = base->m_HighScore;
}

std::string scr_02_10_ExUIControl::HighScoreLine(const std::string& caption, int highScore) {
    return caption + std::to_string(highScore);
}

// The flag keeps a second call from adding a second click listener, which would report one press
// twice. It is set before the parts are looked up, so a call made while the handles are still
// empty binds nothing and is not made up for later.
void scr_02_10_ExUIControl::BindHomeButton() {
    if (m_IsBound) return;
    m_IsBound = true;
    // The prompt once the result has been counted.
    if (scr_02_00_FieldUIControl* base = m_Base.get()) {
        if (rt::UiText* t = base->m_TouchText.get()) t->set_text(T(ID::TUTORIAL_15));
    }
    if (rt::Button* home = m_HomeBtn.get()) {
        m_ListUIBtn.emplace_back(home);
        // The listener holds a handle instead of a bare pointer, so a click that comes after this
        // display is gone finds null and does nothing.
        home->on_click.add([self = rt::Handle<scr_02_10_ExUIControl>(this)] {
            if (auto* ui = self.get()) ui->OnClick_Home();
        });
    }
}

// Skips Init if the owner has already called it. The winter display overrides this with an empty
// body, so there the owner has to call Init itself.
void scr_02_10_ExUIControl::on_start() {
    if (!m_IsInit) Init();
}

void scr_02_10_ExUIControl::Init() {
    m_IsInit = true;
    BindHomeButton();
    // Without the data hub both texts keep what they had. The best score is read once here;
    // AddScore leaves its line alone.
    if (const scr_GameDataControl* hub = scr_GameDataControl::Instance()) {
        if (rt::UiText* t = m_HighScore.get()) t->set_text(HighScoreLine(T(ID::OKAWARI_02), hub->GetRefHighScore()));
        if (rt::UiText* t = m_ScoreText.get()) t->set_text(T(ID::STAGE_16));
    }
}

void scr_02_10_ExUIControl::ShowNumber(int n) {
    if (rt::UiText* t = m_NumCtrl.get()) t->set_text(std::to_string(n));
}

void scr_02_10_ExUIControl::SetSaveDataScore(int score) {
    // Stored values may be damaged; the display shows what a score can be.
    m_Score = std::clamp(score, 0, kScoreMax);
    ShowNumber(m_Score);
}

void scr_02_10_ExUIControl::AddScore(int addScore) {
    // The sum is made in long long so that it cannot overflow int before the clamp. A negative
    // addScore stops at zero: 50 plus -80 gives -30, which is stored as 0.
    m_Score = static_cast<int>(std::clamp<long long>(static_cast<long long>(m_Score) + addScore, 0, kScoreMax));
    ShowNumber(m_Score);
}

// Opens nothing itself. The press is reported as skill None, and the menu appears once
// Call_SkillMsg is called with that same value.
void scr_02_10_ExUIControl::OnClick_Home() {
    if (m_SkillClickCallback) m_SkillClickCallback(eSKILL_TYPE::None);
}

void scr_02_10_ExUIControl::OnClick_SkillBtn(eSKILL_TYPE skillType) {
    if (m_SkillClickCallback) m_SkillClickCallback(skillType);
}

// The type is stored in any case, but None alone has a window. Another type returns here without a
// window and without a callback.
void scr_02_10_ExUIControl::Call_SkillMsg(eSKILL_TYPE skillType) {
    m_SkillType = skillType;
    if (skillType != eSKILL_TYPE::None || !world()) return;
    rt::Handle<scr_02_10_ExUIControl> self(this);
    Window::ShowMsgWindow_FieldMenu(
        *world(),
        [self](Window*, eCALLBACK_TYPE type) {
            if (auto* ui = self.get()) ui->MsgWindow_HomePopUpEndEvent(type);
        },
        true, T(ID::STAGE_01), T(ID::STAGE_03), std::string(), T(ID::STAGE_00));
}

// The end callback receives the menu's answer even when a question has just been opened.
// FieldReset and FieldBack therefore mean "asked", not "decided"; the decision follows through one
// of the two handlers below.
void scr_02_10_ExUIControl::MsgWindow_HomePopUpEndEvent(eCALLBACK_TYPE cbType) {
    rt::Handle<scr_02_10_ExUIControl> self(this);
    // The window answers after this function has returned, so its callback copies the handle and
    // the member pointer instead of referring to these locals.
    auto ask = [&](ID question, void (scr_02_10_ExUIControl::*answer)(eCALLBACK_TYPE)) {
        Window::ShowMsgWindow_MsgCom(
            *world(),
            [self, answer](Window*, eCALLBACK_TYPE type) {
                if (auto* ui = self.get()) (ui->*answer)(type);
            },
            false, T(ID::REWARD_00), T(question), T(ID::DAILYQUE_10), T(ID::DAILYQUE_14), false, false);
    };
    if (world() && cbType == eCALLBACK_TYPE::FieldReset)
        ask(ID::STAGE_07, &scr_02_10_ExUIControl::MsgWindow_ReStartEndEvent);
    if (world() && cbType == eCALLBACK_TYPE::FieldBack)
        ask(ID::STAGE_05, &scr_02_10_ExUIControl::MsgWindow_BreakEndEvent);
    if (m_SkillEndCallback) m_SkillEndCallback(cbType, eSKILL_TYPE::None);
}

// Ok asks for the restart. Back and Cancel reopen the stage menu, so the player returns to where
// the question was raised.
void scr_02_10_ExUIControl::MsgWindow_ReStartEndEvent(eCALLBACK_TYPE cbType) {
    if (cbType == eCALLBACK_TYPE::Ok) {
        if (m_MsgCallback) m_MsgCallback(eMSG_TYPE::ReStart);
    } else if (cbType == eCALLBACK_TYPE::Back || cbType == eCALLBACK_TYPE::Cancel) {
        Call_SkillMsg(eSKILL_TYPE::None);
    } else if (m_SkillEndCallback) {
        // Any other answer closes the question without a choice: play goes on.
        m_SkillEndCallback(eCALLBACK_TYPE::Cancel, eSKILL_TYPE::None);
    }
}

// Follows the restart question step for step, with GoHome as the message for Ok.
void scr_02_10_ExUIControl::MsgWindow_BreakEndEvent(eCALLBACK_TYPE cbType) {
    if (cbType == eCALLBACK_TYPE::Ok) {
        if (m_MsgCallback) m_MsgCallback(eMSG_TYPE::GoHome);
    } else if (cbType == eCALLBACK_TYPE::Back || cbType == eCALLBACK_TYPE::Cancel) {
        Call_SkillMsg(eSKILL_TYPE::None);
    } else if (m_SkillEndCallback) {
        // Cancel is passed in place of cbType, so the receiver sees one known ending whatever the
        // window answered.
        m_SkillEndCallback(eCALLBACK_TYPE::Cancel, eSKILL_TYPE::None);
    }
}

void scr_02_10_ExUIControl::expose(rt::Exposed& out) const {
    out.add("score", m_Score);
    if (const rt::UiText* t = m_HighScore.get()) out.add("highScoreLine", t->text());
    if (const rt::UiText* t = m_NumCtrl.get()) out.add("scoreText", t->text());
}

// ---- the winter display ---------------------------------------------------------------------------

const std::array<int, scr_02_10_ExAdvUIControl::kItemCount>& scr_02_10_ExAdvUIControl::Targets() {
    // The values must stay in ascending order, because EarnedCount stops at the first target that
    // is not reached.
    static constexpr std::array<int, kItemCount> kTargets = {
        300,   600,   900,   1500,   2100,   3200,   4500,   6500,   10000,  14000,  20000,  28000,   38000,
        53000, 73000, 98000, 138000, 178000, 233000, 288000, 358000, 428000, 513000, 598000, 1000000,
    };
    return kTargets;
}

// Counts on from advNum and does not go back, so entries already open stay open if the total is
// lower. A total of 1000 from entry 0 passes 300, 600 and 900 and stops at 1500, giving 3; a total
// of exactly 300 gives 1.
int scr_02_10_ExAdvUIControl::EarnedCount(int totalScore, int advNum) {
    advNum = std::max(advNum, 0);
    while (advNum < kItemCount && Targets()[static_cast<std::size_t>(advNum)] <= totalScore)
        ++advNum;
    return advNum;
}

// Replaces the refill Init without calling it, as the best-score line is hidden here. The calendar
// hooks must be filled in beforehand: one set later misses its Init call or the binding of the end
// event.
void scr_02_10_ExAdvUIControl::Init() {
    m_IsInit = true;
    BindHomeButton();
    if (scr_GameDataControl::Instance()) {
        if (rt::UiText* t = m_ScoreText.get()) t->set_text(T(ID::ADV_XMAS_04));
    }
    if (rt::UiText* t = m_HighScore.get()) t->object()->set_active(false);
    if (m_AdventCalendar.Init) m_AdventCalendar.Init();
    if (m_AdventCalendar.BindAnimEndEvent) {
        m_AdventCalendar.BindAnimEndEvent([self = rt::Handle<scr_02_10_ExAdvUIControl>(this)](int advNum) {
            if (auto* ui = self.get()) ui->SetAdvNextScore(advNum);
        });
    }
    // The calendar beside the board is a miniature without texts of its own: the next target stays
    // in the panel.
}

// Restores a stored state without playing an earned effect. advNum serves both as the number of
// entries open and as the index of the next target.
void scr_02_10_ExAdvUIControl::SetSaveData(int score, int advNum) {
    SetSaveDataScore(score);
    SetAdvNextScore(advNum);
    SetAdvGetItem(advNum);
}

void scr_02_10_ExAdvUIControl::SetSaveDataScore(int score) {
    m_TotalScore = std::clamp(score, 0, kScoreMax);
    ShowNumber(m_TotalScore);
}

void scr_02_10_ExAdvUIControl::AddScore(int addScore) {
    m_TotalScore =
        static_cast<int>(std::clamp<long long>(static_cast<long long>(m_TotalScore) + addScore, 0, kScoreMax));
    ShowNumber(m_TotalScore);
}

// Raises advNum in place and leaves the display unchanged. With a total of 2100 and advNum 4 the
// own rule gives 5; from 25 on there is no target left and the value stays.
void scr_02_10_ExAdvUIControl::RefSetAdvNextScore(int& advNum) {
    if (advNum > kItemCount - 1) return;
    if (m_AdventCalendar.RefSetAdvNum) {
        m_AdventCalendar.RefSetAdvNum(m_TotalScore, advNum);
    } else {
        advNum = EarnedCount(m_TotalScore, advNum);
    }
}

void scr_02_10_ExAdvUIControl::SetAdvNextScore(int advNum) {
    m_ShownAdvNum = advNum;
    if (m_AdventCalendar.SetCmnNumText) m_AdventCalendar.SetCmnNumText(advNum);
    // At 25 the table has no further entry, so this test must guard the lookup below. A negative
    // advNum is looked up as 0 and shows 300.
    const bool complete = advNum >= kItemCount;
    if (rt::UiText* t = m_NextText.get()) t->set_text(complete ? T(ID::ADV_XMAS_11) : T(ID::ADV_XMAS_10));
    if (rt::UiText* t = m_NextNum.get()) {
        t->object()->set_active(!complete);
        if (!complete) t->set_text(std::to_string(Targets()[static_cast<std::size_t>(std::max(advNum, 0))]));
    }
}

void scr_02_10_ExAdvUIControl::SetAdvGetItem(int advNum) {
    if (m_AdventCalendar.ActiveAdventObj) m_AdventCalendar.ActiveAdventObj(advNum);
}

// advNum is the entry just earned, so 24 is the last one accepted. With a calendar effect the next
// target waits for the end event bound in Init.
void scr_02_10_ExAdvUIControl::ActiveGetItem(int advNum) {
    if (advNum > kItemCount - 1) return;
    if (m_AdventCalendar.ActiveGetItem) {
        m_AdventCalendar.ActiveGetItem(advNum);
    } else {
        // Without a calendar effect the target moves on at once.
        SetAdvNextScore(advNum + 1);
    }
}

void scr_02_10_ExAdvUIControl::SetNotActiveGameEnd() {
    if (m_AdventCalendar.SetIsActive) m_AdventCalendar.SetIsActive(false);
    if (rt::Object* o = m_NextPanel.get()) o->set_active(false);
}

void scr_02_10_ExAdvUIControl::expose(rt::Exposed& out) const {
    scr_02_10_ExUIControl::expose(out);
    out.add("totalScore", m_TotalScore);
    out.add("nextItem", m_ShownAdvNum);
    // Left out while the number is hidden, since its text still holds the last target shown before
    // completion.
    if (const rt::UiText* t = m_NextNum.get(); t && t->object()->active_self()) out.add("nextTarget", t->text());
}
