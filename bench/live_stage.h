// The game as the headless front end runs it, inside the benchmark process: the save store opened the way
// the game opens it (in a fresh folder under $QUILLORY_BENCH_DIR, else the system temp folder), real text
// metrics, the game's managers and a stage launched through the game's own set-up. The frame is the
// front end's frame: the input aged, the world stepped, the draw list built.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "app/options.h"
#include "app/save_notices.h"
#include "app/stage_launch.h"
#include "board/pnl_manager.h"
#include "data/save_data_control.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_text.h"
#include "runtime/clip_library.h"
#include "runtime/draw.h"
#include "runtime/prefs.h"
#include "runtime/world.h"
#include "stage/field_base_control.h"
#include "stage/stage_scenes.h"

namespace bench_support {

inline std::string bench_root() {
    const char* dir = std::getenv("QUILLORY_BENCH_DIR");
    return dir && *dir ? dir : std::filesystem::temp_directory_path().string();
}

// A fresh folder under the bench root, removed with the object.
struct TempDir {
    std::string path;
    explicit TempDir(const std::string& name) {
        std::filesystem::create_directories(bench_root());
        std::string tmpl = bench_root() + "/" + name + "_XXXXXX";
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

class LiveStage {
public:
    // Stage `stage`-1 on Normal, on a first run's save (or, with `on_disk` false, a store in memory, to
    // tell the frame's own work from the disk's), at `screen` pixels.
    explicit LiveStage(int stage = 1, rt::IntSize screen = rt::kReferenceScreen, bool on_disk = true)
        : dir_("live_stage") {
        options_.headless = true;
        options_.size = screen;
        options_.save_path = dir_.path + "/save.db";
        options_.seed = 7;
        options_.stage = app::StageChoice{stage, 1, 1};
        // Sounds are made as the game makes them: off the frame, asked for ahead of time.
        rt::ClipLibrary::shared().set_background(true);
        app::PrepareStageSounds(stage);
        if (on_disk) {
            store_ = app::OpenSaveStore(options_, status_);
        } else {
            store_ = std::make_unique<rt::MemoryPrefs>();
        }
        device_ = std::make_unique<rt::SdlDevice>(nullptr, screen);
        world_ = std::make_unique<rt::World>();
        world_->set_prefs(store_.get());
        world_->set_text_metrics(&metrics_);
        world_->set_device(device_.get());
        app::setup_game(*world_, app::GameSetup{options_, status_});
        for (int i = 0; i < 3; ++i)
            frame();
    }
    ~LiveStage() {
        world_->prefs().save();
        world_.reset();
        app::CloseSaveStore(*store_, status_);
        SaveDataControl::SetStore(nullptr, SaveDataControl::eSTORE_STATE::None);
        rt::ClipLibrary::shared().stop_background();
    }
    LiveStage(const LiveStage&) = delete;
    LiveStage& operator=(const LiveStage&) = delete;

    rt::World& world() { return *world_; }
    rt::DrawList& list() { return list_; }
    scr_02_00_FieldBaseControl* control() { return FindStageControl(*world_); }
    scr_02_00_PnlManager* board() {
        scr_02_00_FieldBaseControl* c = control();
        return c ? c->Board() : nullptr;
    }

    // One headless frame.
    void frame() {
        world_->input().begin_frame();
        world_->step(rt::kFrameSeconds);
        rt::build_draw_list(*world_, list_);
    }

    // A swipe from the screen centre toward `deg`, as the automation driver plays one.
    void swipe(float deg) {
        const rt::IntSize s = world_->screen_size();
        world_->input().queue_swipe({s.w * 0.5f, s.h * 0.5f}, deg, 200.0f, 4);
    }

    // Every row reads RANK1, RANK1, RANK2, RANK2 from the Left wall: a Left move sends all sixteen
    // panels travelling and merges eight of them. The panels play their entry before it returns.
    void fill_board() {
        scr_02_00_PnlManager* b = board();
        if (!b) return;
        b->DeleteAllPanels();
        for (int cell = 0; cell < 16; ++cell) {
            const ePANEL_LEVEL level = cell / 4 < 2 ? ePANEL_LEVEL::RANK1 : ePANEL_LEVEL::RANK2;
            b->MakeObj(level, cell, cell == 12);
        }
        b->m_Model.m_MaxObjType = ePANEL_LEVEL::RANK2;
        for (int i = 0; i < 20; ++i)
            frame();
    }

private:
    TempDir dir_;
    app::Options options_;
    app::StoreStatus status_;
    std::unique_ptr<rt::PreferenceStore> store_;
    rt::SdlTextMetrics metrics_;
    std::unique_ptr<rt::SdlDevice> device_;
    std::unique_ptr<rt::World> world_;
    rt::DrawList list_;
};

// The swipe direction that sends the panels to the Left wall (the lower-left diagonal).
inline constexpr float kLeftWallDeg = 225.0f;

}  // namespace bench_support
