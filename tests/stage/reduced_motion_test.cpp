// Reduced motion across the game's big effects: each is played from the same start with motion
// reduced and in full, and its moving object is watched frame by frame. Reduced, nothing grows,
// shrinks, travels or turns (a calm roulette is set to its prize once, while faded down); what is
// left is a fade, the effect takes as many frames and ends the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/text_manager.h"
#include "base/utils_control.h"
#include "board/board_visuals.h"
#include "board/ornament_control.h"
#include "board/pnl_control.h"
#include "board/pnl_manager.h"
#include "board/stage_board.h"
#include "data/game_data_control.h"
#include "data/motion_setting.h"
#include "runtime/draw.h"
#include "runtime/prefs.h"
#include "runtime/sprite.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"
#include "shell/fade_control.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_roulette.h"
#include "windows/msg_window_templates.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

// What one object did over an effect.
struct Seen {
    float scale = 0.0f;       // largest difference of its scale from where it started
    float move = 0.0f;        // farthest it went from where it started
    int turns = 0;            // frames in which its rotation changed
    float leastAlpha = 1.0f;  // its lowest opacity
    int frames = 0;           // until the effect ended
    int result = -1;          // how it ended, where it has an outcome
};

class Watch {
public:
    explicit Watch(const rt::Object* o)
        : o_(o), pos_(o->local_position()), scale_(o->local_scale()), turn_(o->local_rotation()) {}
    void Frame(Seen& s, float alpha) {
        const rt::Vec3 p = o_->local_position();
        const rt::Vec3 k = o_->local_scale();
        s.move = std::max({s.move, std::abs(p.x - pos_.x), std::abs(p.y - pos_.y)});
        s.scale = std::max({s.scale, std::abs(k.x - scale_.x), std::abs(k.y - scale_.y)});
        if (std::abs(o_->local_rotation() - turn_) > 1e-3f) ++s.turns;
        turn_ = o_->local_rotation();
        s.leastAlpha = std::min(s.leastAlpha, alpha);
    }

private:
    const rt::Object* o_;
    rt::Vec3 pos_;
    rt::Vec3 scale_;
    float turn_;
};

// A world whose save holds the reduced-motion choice.
struct MotionWorld {
    explicit MotionWorld(bool reduced) {
        prefs.set_int(MotionSetting::kKey, static_cast<int>(reduced ? eMOTION_SETTING::Reduce : eMOTION_SETTING::Full));
        w.set_prefs(&prefs);
    }
    void step() {
        w.input().begin_frame();
        w.step(kDt);
    }
    rt::MemoryPrefs prefs;
    rt::World w;
};

// A clear on the stage board: the camera is the moving object, a panel beside the cat's fades.
Seen ClearZoom(bool reduced) {
    MotionWorld m(reduced);
    rt::World& w = m.w;
    const rt::WorldScope scope(w);
    rt::Object* cam = w.create("Main Camera");
    cam->set_local_position({0, 0, -10});
    auto* camera = cam->add<rt::Camera>();
    auto* utils = w.create("UtilsControl")->add<UtilsControl>();
    utils->m_Camera = camera;
    auto* hub = w.create("GameData")->add<scr_GameDataControl>();
    hub->StartUpDataSet();
    UtilsControl::SetSeed(1234);
    scr_02_00_PnlManager* mng = BuildStageBoard(w, nullptr);
    mng->SetMargeEvent();
    m.step();
    // Two RANK4 under the cat in column 0 (1-1 clears at RANK5), a RANK2 on cell 5.
    mng->MakeObj(ePANEL_LEVEL::RANK4, 0, true);
    mng->MakeObj(ePANEL_LEVEL::RANK4, 1, false);
    mng->MakeObj(ePANEL_LEVEL::RANK2, 5, false);
    mng->m_Model.m_MaxObjType = ePANEL_LEVEL::RANK4;
    m.step();
    Seen s;
    if (!mng->MovePosition(scr_02_00_PnlControl::eDIR_LIST::Up) || !mng->m_IsClear) return s;
    mng->ResettingCat();
    mng->ClearSetting();
    const float restSize = camera->size;
    Watch watch(cam);
    for (; s.frames < 25; ++s.frames) {
        m.step();
        const scr_02_00_OrnamentControl* beside = mng->m_PnlCtrls[4]->Orn();
        watch.Frame(s, beside ? beside->m_PnlSpriteRender->material.get_color("_Color").a : 1.0f);
        s.scale = std::max(s.scale, std::abs(camera->size - restSize));
    }
    s.result = ToInt(mng->m_PnlCtrls[0]->GetObjType());
    return s;
}

// The paw curtain covering the screen between scenes.
Seen Wipe(bool reduced) {
    MotionWorld m(reduced);
    FadeControl* fade = FadeControl::Ensure(m.w);
    m.step();
    Seen s;
    bool covered = false;
    if (!fade || !fade->_WipeKick(FadeControl::eFADE_TYPE::Out, [&covered] { covered = true; })) return s;
    rt::Object* curtain = m.w.find("FadeControl/Wipe/Curtain");
    const rt::UiImage* sheet = m.w.find("FadeControl/Wipe/Curtain/Sheet")->get<rt::UiImage>();
    m.step();
    // From the curtain's first pose on.
    Watch watch(curtain);
    for (; s.frames < 60 && !covered; ++s.frames) {
        m.step();
        watch.Frame(s, sheet->color.a);
    }
    s.move = std::max(s.move, std::abs(curtain->local_position().y));
    s.result = covered ? 1 : 0;
    return s;
}

// The home screen's item roulette, on a drawn prize.
Seen Roulette(bool reduced) {
    MotionWorld m(reduced);
    TextManager::SetLanguageOverride("en");
    rt::EventSystem::ensure(m.w);
    RegisterMsgWindowTemplates(m.w);
    auto* hub = m.w.create("GameDataControl")->add<scr_GameDataControl>();
    hub->SetSkillType(-1);
    bool closed = false;
    scr_10_00_MsgWindowBaseControl::ShowMsgWindow_RouLatte(
        m.w,
        [&closed](scr_10_00_MsgWindowBaseControl*, scr_10_00_MsgWindowBaseControl::eCALLBACK_TYPE) { closed = true; },
        ToInt(eROULATTE_TYPE::Shop));
    Seen s;
    scr_10_00_RoulatteItemControl* wheel = nullptr;
    for (rt::Object* r : m.w.roots()) {
        if (auto* win = r->get<scr_10_00_MsgWindowRoulatteControl>()) wheel = win->m_Roulatte.get();
    }
    if (!wheel) return s;
    wheel->m_Random = [](int min, int max) { return min + 37 % (max - min); };
    const rt::Handle<scr_10_00_RoulatteItemControl> alive(wheel);
    rt::Object* disc = wheel->m_RectTrans.get();
    const rt::UiImage* art = wheel->m_WheelImages.front().get();
    m.step();
    Watch watch(disc);
    for (; s.frames < 600 && !closed; ++s.frames) {
        m.step();
        if (alive.get()) watch.Frame(s, art->color.a);
        // A full spin turns a quarter of the wheel or more in the frames it runs fast.
    }
    s.result = hub->GetSkillType();
    return s;
}

// A panel popping in where it appears, then bouncing as a merge makes it.
Seen PanelBounce(bool reduced) {
    MotionWorld m(reduced);
    rt::Object* root = m.w.create("Panel");
    const PanelVisual v = BuildPanelVisual(m.w, root, 3);
    m.step();
    Seen s;
    rt::Animator* face = v.face_anim.get();
    const rt::SpriteRenderer* sprite = v.face_sprite.get();
    Watch watch(v.face.get());
    for (const char* trigger : {"IN", "Marge"}) {
        face->set_trigger(trigger);
        const int layer = face->layer_index("Base Layer");
        for (int f = 0; f < 30; ++f, ++s.frames) {
            m.step();
            watch.Frame(s, sprite->color.a);
            if (face->current_state(layer).is_name("ani_pnl_LP")) break;
        }
    }
    return s;
}

TEST(ReducedMotion, EveryBigEffectOnlyFadesAndKeepsItsTimeAndOutcome) {
    const struct {
        const char* name;
        std::function<Seen(bool)> run;
        int cuts;  // rotations a calm effect may still jump by (the roulette set to its prize)
    } effects[] = {
        {"clear zoom", ClearZoom, 0},
        {"wipe", Wipe, 0},
        {"roulette", Roulette, 1},
        {"panel pop and bounce", PanelBounce, 0},
    };
    for (const auto& e : effects) {
        SCOPED_TRACE(e.name);
        const Seen full = e.run(false);
        const Seen calm = e.run(true);
        EXPECT_GT(full.scale + full.move + static_cast<float>(full.turns), 0.05f) << "in full it moves";
        EXPECT_LT(calm.scale, 1e-3f);
        EXPECT_LT(calm.move, 1e-3f);
        EXPECT_LE(calm.turns, e.cuts);
        EXPECT_LT(calm.leastAlpha, 0.9f) << "a fade stands in";
        EXPECT_EQ(calm.frames, full.frames) << "as long either way";
        EXPECT_EQ(calm.result, full.result);
        EXPECT_GT(calm.frames, 0);
    }
}

}  // namespace
