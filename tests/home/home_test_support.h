// A world with the home scene and everything its arrival meets: the hub on a recording store, the
// window templates, the backdrop, the fade overlay and a scripted rewarded video. Restart() ends
// the "process" (the world goes, nothing is flushed) and starts a new one on the same store.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/text_manager.h"
#include "data/data_test_support.h"
#include "data/game_data_control.h"
#include "home/home_control.h"
#include "home/home_scene.h"
#include "home/login_data.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"
#include "shell/fade_control.h"
#include "shell/system_base_control.h"
#include "shell/system_boot.h"
#include "windows/msg_window_control.h"
#include "windows/msg_window_templates.h"
#include "windows/pup_msg_bg.h"
#include "windows/result_log.h"

// A store that keeps only what was flushed when its process ends: writes wait until save().
class DurablePrefs : public rt::PreferenceStore {
public:
    void set_int(const std::string& key, int value) override { live_.set_int(key, value); }
    void set_float(const std::string& key, float value) override { live_.set_float(key, value); }
    void set_string(const std::string& key, const std::string& value) override { live_.set_string(key, value); }
    int get_int(const std::string& key, int def = 0) const override { return live_.get_int(key, def); }
    float get_float(const std::string& key, float def = 0.0f) const override { return live_.get_float(key, def); }
    std::string get_string(const std::string& key, const std::string& def = "") const override {
        return live_.get_string(key, def);
    }
    bool has_key(const std::string& key) const override { return live_.has_key(key); }
    rt::PrefKind kind_of(const std::string& key) const override { return live_.kind_of(key); }
    void delete_key(const std::string& key) override { live_.delete_key(key); }
    void delete_all() override { live_.delete_all(); }
    bool save() override {
        durable_ = live_;
        ++saves;
        return true;
    }
    std::vector<std::string> keys() const override { return live_.keys(); }
    // The process ended: what was not flushed is gone.
    void discard_unsaved() { live_ = durable_; }
    // What the store holds for good.
    int durable_int(const std::string& key, int def = 0) const { return durable_.get_int(key, def); }
    std::string durable_string(const std::string& key) const { return durable_.get_string(key, ""); }

    int saves = 0;

private:
    rt::MemoryPrefs live_;
    rt::MemoryPrefs durable_;
};

class HomeWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 30.0f;
    using Step = scr_01_00_HomeControl::eHOME_STEP;
    using Reward = AdsManager::eREWARD_RESULT;

    HomeWorld() { Open(); }
    ~HomeWorld() override { w.reset(); }

    // A process start on the store: the hub loads what was flushed.
    void Open() {
        w = std::make_unique<rt::World>();
        w->set_prefs(&prefs);
        TextManager::SetLanguageOverride("en");  // on the new world, which is the current one
        w->clock().set(now);
        RegisterMsgWindowTemplates(*w);
        RegisterHomeWindows(*w);
        // The managers the system scene brings, with the boot's questions answered.
        root = EnsureSystemManagers(*w);
        root->StartAnswered();
        hub = scr_GameDataControl::Instance();
        hub->StartUpDataSet();
        hub->Load();
        step(2);
        home = nullptr;
        w->scenes().add("scn_01_00_home", [this](rt::World& world) {
            home = BuildHomeScene(world);
            home->m_RewardRequest = [this](std::function<void(Reward)> done) {
                ++rewardRequests;
                const Reward r = rewards.empty() ? Reward::SKIP : rewards.front();
                if (!rewards.empty()) rewards.pop_front();
                done(r);
            };
        });
    }
    // The process ends without another flush, and a new one starts.
    void Restart() {
        w.reset();
        prefs.discard_unsaved();
        Open();
    }
    // Loads the home scene and steps until its controller runs.
    void LoadHome() {
        home = nullptr;
        w->scenes().load("scn_01_00_home");
        step(2);
        ASSERT_NE(home, nullptr);
    }
    // Stands in for a scene the home may open; records the scenes opened.
    void Stub(eSCENE_TYPE type) {
        w->scenes().add(SceneNameOf(type), [this, type](rt::World& world) {
            world.create("Scene");
            opened.push_back(type);
        });
    }
    void SetNow(const char* text) {
        now = *LoginData::ParseTime(text);
        w->clock().set(now);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            w->input().begin_frame();
            w->step(kDt);
        }
    }
    bool RunUntil(const std::function<bool()>& done, float seconds = 10.0f) {
        for (float t = 0.0f; t < seconds; t += kDt) {
            if (done()) return true;
            step();
        }
        return done();
    }
    Step HomeStep() const { return home ? home->Step() : Step::nMax; }

    // The newest open window of a template kind.
    scr_10_00_MsgWindowBaseControl* Window(const std::string& kind) const {
        scr_10_00_MsgWindowBaseControl* found = nullptr;
        for (rt::Object* r : w->roots()) {
            if (r->destroying()) continue;
            if (auto* win = r->get<scr_10_00_MsgWindowBaseControl>(); win && win->m_Kind == kind && !win->IsClosed())
                found = win;
        }
        return found;
    }
    std::string TopKind() const {
        std::string kind;
        int order = -1;
        for (rt::Object* r : w->roots()) {
            if (r->destroying()) continue;
            auto* win = r->get<scr_10_00_MsgWindowBaseControl>();
            if (!win || win->IsClosed() || !win->m_Canvas.get()) continue;
            if (win->m_Canvas->sorting_order >= order) {
                order = win->m_Canvas->sorting_order;
                kind = win->m_Kind;
            }
        }
        return kind;
    }
    // Waits for a window of the kind (it starts on the next frame); none after the time.
    scr_10_00_MsgWindowBaseControl* WaitWindow(const std::string& kind, float seconds = 5.0f) {
        scr_10_00_MsgWindowBaseControl* found = nullptr;
        RunUntil(
            [&] {
                found = Window(kind);
                return found && found->started();
            },
            seconds);
        return found && found->started() ? found : nullptr;
    }
    // Closes the newest window of a kind with a result, as its button would.
    void Answer(const std::string& kind, eCALLBACK_TYPE result) {
        scr_10_00_MsgWindowBaseControl* win = WaitWindow(kind);
        ASSERT_NE(win, nullptr) << "no " << kind << " window";
        win->ReqClose(result);
        step(2);
    }
    // Clicks a button of a window as the player would.
    void Click(rt::Button* button) {
        ASSERT_NE(button, nullptr);
        button->click();
        step(2);
    }
    // Runs the arrival until home is idle or a window is waiting for an answer.
    void RunArrival(float seconds = 10.0f) {
        RunUntil([this] { return HomeStep() == Step::None || !TopKind().empty(); }, seconds);
        step(2);
    }
    // Answers every arrival window with its plain way out until home is idle.
    void RunArrivalToTheEnd() {
        for (int i = 0; i < 12 && HomeStep() != Step::None; ++i) {
            RunArrival();
            const std::string kind = TopKind();
            if (kind.empty()) continue;
            Answer(kind, kind == "ItemEtc_Ads" ? eCALLBACK_TYPE::Cancel : eCALLBACK_TYPE::Ok);
        }
    }
    int Stock(eSKILL_TYPE s) const { return hub->GetSkillHave(ToInt(s)); }

    DurablePrefs prefs;
    rt::DateTime now = *LoginData::ParseTime("2024/05/10 12:00:00");
    std::unique_ptr<rt::World> w;
    scr_GameDataControl* hub = nullptr;
    scr_00_00_SystemBaseControl* root = nullptr;
    scr_01_00_HomeControl* home = nullptr;
    std::deque<Reward> rewards;
    std::vector<eSCENE_TYPE> opened;
    int rewardRequests = 0;
};
