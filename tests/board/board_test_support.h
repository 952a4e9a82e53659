// A stage board for tests: a world with the game data hub over an in-memory store, an audio
// device that records which board sounds start, and the board built by BuildStageBoard.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utils_control.h"
#include "board/ornament_control.h"
#include "board/pnl_control.h"
#include "board/pnl_manager.h"
#include "board/stage_board.h"
#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "runtime/audio.h"
#include "runtime/clip_library.h"
#include "runtime/prefs.h"
#include "runtime/world.h"

namespace board_test {

constexpr float kFrame = 1.0f / 30.0f;
constexpr int E = 0;  // an empty cell in a layout

// Remembers every clip a voice was started for, by its name in the shared clip library, and
// the volume it was started at.
class RecordingAudio : public rt::AudioDevice {
public:
    std::vector<std::string> started;
    std::vector<float> volumes;
    Voice start(const rt::ClipRef& clip, bool, float volume, float, double) override {
        volumes.push_back(volume);
        std::string name = "?";
        for (const std::string& n : rt::ClipLibrary::shared().names()) {
            if (rt::ClipLibrary::shared().is_built(n) && rt::ClipLibrary::shared().get(n) == clip) name = n;
        }
        started.push_back(name);
        return ++next_;
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const std::string& s : started)
            n += s == name ? 1 : 0;
        return n;
    }

private:
    Voice next_ = 0;
};

class BoardTest : public testing::Test {
protected:
    void SetUp() override {
        world.set_prefs(&prefs);
        world.set_audio(&audio);
        hub = world.create("GameData")->add<scr_GameDataControl>();
        hub->StartUpDataSet();
        SetPlay(0, 0, eDIFFICULT_LEVEL::Normal);
        UtilsControl::SetSeed(1234);
        mng = BuildStageBoard(world, nullptr);
        mng->SetMargeEvent();
        world.step(kFrame);
        audio.started.clear();
    }
    void SetPlay(int stage, int substage, eDIFFICULT_LEVEL dif) {
        hub->SetLastPlayStage(stage);
        hub->SetLastPlaySubStage(substage);
        hub->SetLastStageDif(stage, ToInt(dif));
    }
    int S() const { return hub->GetLastPlayStage(); }
    int U() const { return hub->GetLastPlaySubStage(); }
    int D() const { return hub->GetLastStageDif(S()); }

    scr_02_00_PnlControl* Cell(int i) const { return mng->m_PnlCtrls[static_cast<std::size_t>(i)].get(); }

    // Places panels by cell (0 = empty) and lets them start.
    void Place(const std::vector<int>& levels, int catCell = -1) {
        for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
            if (levels[static_cast<std::size_t>(i)] != E)
                mng->MakeObj(static_cast<ePANEL_LEVEL>(levels[static_cast<std::size_t>(i)]), i, i == catCell);
        }
        world.step(kFrame);
    }
    std::vector<int> Levels() const {
        std::vector<int> out;
        for (int i = 0; i < kSquareCount; ++i)
            out.push_back(ToInt(Cell(i)->GetObjType()));
        return out;
    }
    // Steps frames until the board reports the end of the move, as the stage controller does.
    // Returns the number of frames it took, or -1 when it never ended.
    int RunMove(int maxFrames = 120) {
        for (int f = 1; f <= maxFrames; ++f) {
            world.step(kFrame);
            if (mng->IsMoveEnd()) return f;
        }
        return -1;
    }
    // The cell whose panel shows the cat, or -1; fails when more than one does.
    int CatCell() const {
        int found = -1;
        for (int i = 0; i < kSquareCount; ++i) {
            const scr_02_00_OrnamentControl* orn = Cell(i)->Orn();
            if (orn && orn->GetActiveCatObj()) {
                EXPECT_EQ(found, -1) << "two panels show the cat";
                found = i;
            }
        }
        return found;
    }
    std::vector<int> Snapshot(ePREV_STATE prev) const {
        std::vector<int> out;
        for (int i = 0; i < kSquareCount; ++i)
            out.push_back(hub->GetObjectType(S(), U(), D(), ToInt(prev), i));
        return out;
    }
    int SnapshotCat(ePREV_STATE prev) const {
        for (int i = 0; i < kSquareCount; ++i) {
            if (hub->GetIsCat(S(), U(), D(), ToInt(prev), i)) return i;
        }
        return -1;
    }

    rt::MemoryPrefs prefs;
    RecordingAudio audio;
    rt::World world;
    scr_GameDataControl* hub = nullptr;
    scr_02_00_PnlManager* mng = nullptr;
};

}  // namespace board_test
