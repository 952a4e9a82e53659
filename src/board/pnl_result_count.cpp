// The clear zoom and the result count of the normal board (scr_02_00_PnlManager).
//
// The zoom, from ClearSetting: the camera closes in on the cat's panel while the others fade (with
// reduced motion only the fade).
//
// The count, from SetResult:
//   0 s          the board fades out over `time` (each frame its sprites' alpha is multiplied by the
//                time left over the whole), then the camera is back at rest
//   1.3333 s     the board and every panel are shown again; the point display shows the score
//   2.8667 s     counting starts; the lowest panels go first, one every 0.2333 s for the first three
//                and every 0.1 s after that, each adding its value to the point display
//   +0.3667 s    at least, and once the last panel is counted: the coins are shown
//   +4 s         m_GetEffEndEvent, once
#include <algorithm>
#include <string>

#include "board/ornament_control.h"
#include "board/pnl_manager.h"
#include "data/game_data_control.h"
#include "data/motion_setting.h"
#include "runtime/world.h"
#include "sound/sound_manager.h"

namespace {

// This wait and kAlphaWait both start in SetResult and run side by side, so the board stands
// visible for about 1.5333 s before the counting begins.
constexpr float kCountUpWait = 2.8666666f;
constexpr float kAlphaWait = 1.3333334f;
constexpr float kEndWait = 0.36666667f;
constexpr float kSwellSlow = 0.23333333f;
constexpr float kSwellFast = 0.1f;
constexpr float kGetEffWait = 4.0f;
// Must equal the number of digit renderers in m_NumSpriteDigit, or AddPointScore leaves the
// display as it is.
constexpr int kPointDigits = 7;

void SetAlpha(rt::SpriteRenderer* s, float a) {
    if (!s) return;
    // The whole colour is read and written back so that only the alpha changes and a tint
    // survives.
    rt::Color c = s->material.get_color("_Color");
    c.a = a;
    s->material.set_color("_Color", c);
}

// A missing sprite counts as fully transparent, so the fade in StepResult passes over it.
float Alpha(const rt::SpriteRenderer* s) {
    return s ? s->material.get_color("_Color").a : 0.0f;
}

void PlayEffect(const rt::ClipRef& clip, bool loop = false) {
    if (!clip) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(clip, 0.0f, loop);
}

}  // namespace

// There is no default case, so a compiler can warn when a new state is left out. nMax and values
// outside the enum give "?".
const char* scr_02_00_PnlManager::ResultStateName(eRESULT_STATE state) {
    switch (state) {
        case eRESULT_STATE::None:
            return "None";
        case eRESULT_STATE::Liquidation_Before:
            return "Liquidation_Before";
        case eRESULT_STATE::Liquidation_After:
            return "Liquidation_After";
        case eRESULT_STATE::Counter_Stop:
            return "Counter_Stop";
        case eRESULT_STATE::End:
            return "End";
        case eRESULT_STATE::nMax:
            break;
    }
    return "?";
}

// Sets the cells fading and then treats the cat's cell apart. Without a cat there is no zoom, but
// the fade and the sound still run.
void scr_02_00_PnlManager::ClearSetting() {
    for (int i = 0; i < static_cast<int>(m_PnlCtrls.size()); ++i) {
        scr_02_00_PnlControl* cell = Cell(i);
        if (!cell) continue;
        cell->ClearMargeWaitTime(m_SetClearMoveWaitTime, m_ZoominCurve);
        cell->SetClearFade();
    }
    const int index = GetOnTheCatNum();
    if (scr_02_00_PnlControl* cell = index >= 0 ? Cell(index) : nullptr) {
        // Comes after the loop, because the loop has called SetClearFade on this cell too.
        cell->SetIsFade(true);
        // With reduced motion the camera stays: the other panels still fade away around this one.
        UtilsControl* utils = MotionSetting::IsReduced() ? nullptr : UtilsControl::Instance();
        if (utils) {
            const rt::Vec3 p = cell->object()->world_position();
            // The zoom takes the same time and curve as the cells were given above, so camera and
            // panels keep in step. Change them together.
            utils->ReqZoomScreen(m_SetClearMoveWaitTime, p.x, p.y, p.z, m_Magnification, m_ZoominCurve);
        }
    }
    PlaySE(m_SE_Zoom);
}

void scr_02_00_PnlManager::TriggerBoardAnim(std::string_view trigger) {
    if (rt::Animator* anim = m_PnlBaseAnim.get()) anim->set_trigger(trigger);
}

// Only sets up the clocks, the display and the sprite lists; StepResult does the rest frame by
// frame. SetPnlDelOrder has to fill the count order separately before the counting starts.
void scr_02_00_PnlManager::SetResult(float time, const std::vector<rt::Handle<rt::SpriteRenderer>>& sprites) {
    m_IsFade = true;
    // The first value runs down and the second keeps the full length for the ratio. The fade
    // should end before kAlphaWait: a longer one would go on dimming sprites that PnlReleaseResult
    // has just shown again.
    m_FadeTime = time;
    m_FadeWaitTime = time;
    m_IsCountUpWait = true;
    m_CountUpWaitTime = kCountUpWait;
    m_IsAlphaRelease = true;
    m_AlphaWaitTime = kAlphaWait;
    TriggerBoardAnim("IN");
    // The parent becomes active now, so the digits and the coins have to be switched off one by
    // one below.
    if (rt::Object* bonus = m_BonusObj.get()) bonus->set_active(true);
    // The point display stays blank until the board comes back.
    for (auto& h : m_NumSpriteDigit) {
        if (rt::SpriteRenderer* s = h.get()) s->object()->set_active(false);
    }
    if (scr_02_00_GetPrefabControl* coins = m_GetPref.get()) coins->SetActivePref(false);

    // This list holds the board's own sprites: faces, bases, the cat and the tray.
    // PnlReleaseResult brings them back to full alpha, while the sprites passed in go to the other
    // list, which fades but is not restored there.
    m_SpriteList.clear();
    for (int i = 0; i < static_cast<int>(m_PnlCtrls.size()); ++i) {
        const scr_02_00_PnlControl* cell = Cell(i);
        scr_02_00_OrnamentControl* orn = cell ? cell->Orn() : nullptr;
        if (!orn) continue;
        if (orn->m_PnlSpriteRender) m_SpriteList.push_back(orn->m_PnlSpriteRender);
        if (orn->m_PnlBaseSpriteRender) m_SpriteList.push_back(orn->m_PnlBaseSpriteRender);
    }
    if (const scr_02_00_OrnamentControl* cat = CatOrn(); cat && cat->m_CatSpriteRender) {
        m_SpriteList.push_back(cat->m_CatSpriteRender);
    }
    for (const auto& s : m_BaseField)
        m_SpriteList.push_back(s);
    for (const auto& s : sprites)
        m_CatWalkSpriteList.push_back(s);

    if (rt::Object* eff = m_CatEffectObj.get()) eff->set_active(false);
    m_ResState = eRESULT_STATE::Liquidation_Before;
}

// Must run before the counting phase. With an empty list that phase counts nothing and goes on to
// the coins after kEndWait.
void scr_02_00_PnlManager::SetPnlDelOrder() {
    m_OrnList.clear();
    for (int i = 0; i < static_cast<int>(m_PnlCtrls.size()); ++i) {
        const scr_02_00_PnlControl* cell = Cell(i);
        if (scr_02_00_OrnamentControl* orn = cell ? cell->Orn() : nullptr) m_OrnList.emplace_back(orn);
    }
    // Highest first; the count takes from the back. Equal levels keep their cell order.
    std::stable_sort(m_OrnList.begin(), m_OrnList.end(), [](const auto& a, const auto& b) {
        const scr_02_00_OrnamentControl* x = a.get();
        const scr_02_00_OrnamentControl* y = b.get();
        return ToInt(x ? x->m_PanelLevel : ePANEL_LEVEL::NONE) > ToInt(y ? y->m_PanelLevel : ePANEL_LEVEL::NONE);
    });
}

// Sets the alpha outright, since a sprite faded to 0 cannot be brought back by multiplying. Adding
// 0 then draws the current score and switches on the digits that SetResult hid.
void scr_02_00_PnlManager::PnlReleaseResult() {
    for (const auto& h : m_SpriteList)
        SetAlpha(h.get(), 1.0f);
    if (scr_02_00_OrnamentControl* cat = CatOrn()) cat->SetActiveCatObj(false);
    m_PointScore = m_Model.m_Score;
    AddPointScore(0);
}

// Counts one panel per call. The value goes to the display only; the model's score is not changed.
void scr_02_00_PnlManager::PnlResult() {
    // A panel destroyed meanwhile is skipped; an empty list counts nothing.
    while (!m_OrnList.empty() && !m_OrnList.back().get())
        m_OrnList.pop_back();
    if (m_OrnList.empty()) return;
    scr_02_00_OrnamentControl* orn = m_OrnList.back().get();
    orn->SetResultAnim(m_WhiteMaterial, m_SE_Whell);
    AddPointScore(BoardModel::PanelScore(orn->m_PanelLevel));
    m_OrnList.pop_back();
    m_SpeedUpCnt = std::max(0, m_SpeedUpCnt - 1);
}

int scr_02_00_PnlManager::Digit(int num) {
    return scr_02_00_GetPrefabControl::Digit(num);
}

// Adds to the shown score, which stops at kScoreMax, and redraws it without leading zeros. A score
// of 1250 becomes "0001250"; with four digits to show, shownFrom is 3 and places 3 to 6 are lit.
void scr_02_00_PnlManager::AddPointScore(int num) {
    m_PointScore = std::min(m_PointScore + num, kScoreMax);
    std::string text = std::to_string(m_PointScore);
    if (text.size() < static_cast<std::size_t>(kPointDigits)) {
        text.insert(0, static_cast<std::size_t>(kPointDigits) - text.size(), '0');
    }
    // Each character needs its own renderer. On a mismatch only the drawing is skipped, as
    // m_PointScore has already been updated.
    if (text.size() != m_NumSpriteDigit.size() || text.empty()) return;
    const int shownFrom = kPointDigits - Digit(m_PointScore);
    // The digits shown stand in the middle of the display.
    if (rt::SpriteRenderer* first = m_NumSpriteDigit.front().get()) {
        // The group is moved only when it is a separate object: shifting the bonus object itself
        // would move everything else under it too.
        if (rt::Object* group = first->object()->parent(); group && group != m_BonusObj.get()) {
            const float pitch =
                m_NumSpriteDigit.size() > 1 && m_NumSpriteDigit[1]
                    ? m_NumSpriteDigit[1]->object()->local_position().x - first->object()->local_position().x
                    : 0.0f;
            const rt::Vec3 p = group->local_position();
            // Hidden places on the left push the visible digits to the right, and half their width
            // brings them back. With a pitch of 0.56 and three hidden places the group moves to
            // -0.84.
            group->set_local_position({-0.5f * pitch * static_cast<float>(shownFrom), p.y, p.z});
        }
    }
    for (int i = 0; i < kPointDigits; ++i) {
        rt::SpriteRenderer* s = m_NumSpriteDigit[static_cast<std::size_t>(i)].get();
        if (!s) continue;
        s->set_image(m_NumSpriteList[static_cast<std::size_t>(text[static_cast<std::size_t>(i)] - '0')]);
        s->object()->set_active(i >= shownFrom);
    }
}

// Reads the number back from what is shown instead of from m_PointScore: the last character of an
// image name such as "ui/num_5" is the digit. It looks at the digit's own active flag, so a hidden
// parent makes no difference.
std::string scr_02_00_PnlManager::PointText() const {
    std::string out;
    for (const auto& h : m_NumSpriteDigit) {
        const rt::SpriteRenderer* s = h.get();
        if (!s || !s->object()->active_self()) continue;
        const std::string& image = s->image();
        if (!image.empty()) out += image.back();
    }
    return out;
}

// The score plus the value of the panels still on the board, divided by ten and rounded down: 1250
// and 37 give 128. It is worked out from the model, so the limit on the point display does not
// enter into it.
int scr_02_00_PnlManager::GetCoinBonus() const {
    long long total = m_Model.m_Score;
    for (const BoardModel::Square& sq : m_Model.m_Squares) {
        if (sq.m_Level != ePANEL_LEVEL::NONE) total += BoardModel::PanelScore(sq.m_Level);
    }
    return static_cast<int>(total / 10);
}

void scr_02_00_PnlManager::CallBonusSE() {
    PlaySE(m_SE_Bonus);
}

// Handles one state per call, so a change of state takes effect with the next frame.
void scr_02_00_PnlManager::StepResult(float dt) {
    switch (m_ResState) {
        case eRESULT_STATE::Liquidation_Before: {
            if (m_IsFade) {
                m_FadeTime -= dt;
                if (m_FadeTime <= 0.0f) {
                    m_IsFade = false;
                    m_FadeTime = 0.0f;
                    if (UtilsControl* utils = UtilsControl::Instance()) utils->CameraReset();
                }
                // The factor is applied to the alpha already reached, so the fade is faster than
                // linear. Over 1 s in steps of 0.25 s the factors 0.75, 0.5, 0.25 and 0 give
                // alphas of 0.75, 0.375, 0.094 and 0. A zero length gives 0 at once.
                const float k = m_FadeWaitTime > 0.0f ? m_FadeTime / m_FadeWaitTime : 0.0f;
                for (const auto* list : {&m_SpriteList, &m_CatWalkSpriteList}) {
                    for (const auto& h : *list) {
                        rt::SpriteRenderer* s = h.get();
                        if (Alpha(s) > 0.0f) SetAlpha(s, Alpha(s) * k);
                    }
                }
            }
            if (m_IsCountUpWait) {
                m_CountUpWaitTime -= dt;
                if (m_IsAlphaRelease) {
                    m_AlphaWaitTime -= dt;
                    if (m_AlphaWaitTime <= 0.0f) {
                        // Cleared so that the board is released once, although the count-up wait
                        // goes on after it.
                        m_IsAlphaRelease = false;
                        PnlReleaseResult();
                    }
                }
                if (m_CountUpWaitTime <= 0.0f) {
                    m_IsCountUpWait = false;
                    m_ResState = eRESULT_STATE::Liquidation_After;
                    m_EndWaitTime = kEndWait;
                    // The first panel waits a full slow step after this change of state, not just
                    // one frame.
                    m_PnlSwellWaitTime = kSwellSlow;
                    PlayEffect(m_SE_CountUp, true);
                }
            }
            break;
        }
        case eRESULT_STATE::Liquidation_After:
            m_EndWaitTime = std::max(0.0f, m_EndWaitTime - dt);
            m_PnlSwellWaitTime -= dt;
            if (m_PnlSwellWaitTime <= 0.0f) {
                // The next wait is chosen before PnlResult lowers m_SpeedUpCnt, so it depends on
                // the count as it stood before this panel.
                m_PnlSwellWaitTime = m_SpeedUpCnt != 0 ? kSwellSlow : kSwellFast;
                PnlResult();
            }
            // Tested after the count above, so the frame that takes the last panel can also show
            // the coins. kEndWait only matters when there are very few panels.
            if (m_OrnList.empty() && m_EndWaitTime <= 0.0f) {
                if (SoundManager* sound = SoundManager::Instance(); sound && m_SE_CountUp) sound->StopSE(m_SE_CountUp);
                m_ResState = eRESULT_STATE::Counter_Stop;
                TriggerBoardAnim("OUT");
                if (rt::Animator* anim = m_ScoreAnim.get()) anim->set_trigger("OUT");
                PlayEffect(m_SE_CountEnd);
                if (scr_02_00_GetPrefabControl* coins = m_GetPref.get()) {
                    coins->SetActivePref(true);
                    coins->SetNum(GetCoinBonus());
                }
                m_GetEffWaitTime = kGetEffWait;
            }
            break;
        case eRESULT_STATE::Counter_Stop:
            m_GetEffWaitTime -= dt;
            if (m_GetEffWaitTime <= 0.0f) {
                m_ResState = eRESULT_STATE::End;
                // The event is moved out and cleared before the call, so it runs once, and a new
                // event set from inside it is not wiped out.
                auto done = std::move(m_GetEffEndEvent);
                m_GetEffEndEvent = nullptr;
                if (done) done();
            }
            break;
        case eRESULT_STATE::None:
        case eRESULT_STATE::End:
        case eRESULT_STATE::nMax:
            break;
    }
}
