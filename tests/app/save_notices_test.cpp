// The save notice strip in a running stage: saves that fail during play (a full disk, a locked file) are
// told to the player in their language, retried, and nothing is lost once the store takes writes again;
// no frame waits for the store. And every notice fits its strip at every window size.
#include "app/save_notices.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "app/stage_launch.h"
#include "base/text_manager.h"
#include "base/utils_control.h"
#include "data/save_data_control.h"
#include "platform/faulty_vfs.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sqlite_prefs.h"
#include "runtime/time.h"
#include "runtime/ui/text.h"
#include "runtime/world.h"
#include "stage/stage_scenes.h"

namespace {

namespace fs = std::filesystem;
using ID = SaveNoticeText::ID;

// Every row of the file as "kind|value", read with plain SQLite.
std::map<std::string, std::string> FileRows(const std::string& path) {
    // The rows come through a connection of its own, so they show what has been committed to the
    // file and not what the store under test has in memory. If the open or the prepare fails, stmt
    // stays null, the loop is skipped and the map comes back empty along with the recorded
    // failures.
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr), SQLITE_OK);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        const auto text = [&](int c) {
            const unsigned char* t = sqlite3_column_text(stmt, c);
            // SQLite gives a null pointer for a NULL column, and a std::string can't be built from
            // one.
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        std::string value = text(2);
        if (sqlite3_column_type(stmt, 2) == SQLITE_FLOAT) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.9g", sqlite3_column_double(stmt, 2));
            value = buf;
        }
        rows[text(0)] = text(1) + "|" + value;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// What the store holds in memory, in the same form.
std::map<std::string, std::string> MemoryRows(const rt::PreferenceStore& store) {
    // The digit before the bar has to equal the file's kind column, as the tests compare the two
    // maps whole. An int 7 becomes "0|7" here, and a row "1|7" in the file would count as a
    // difference.
    std::map<std::string, std::string> rows;
    for (const std::string& key : store.keys()) {
        switch (store.kind_of(key)) {
            case rt::PrefKind::Int:
                rows[key] = "0|" + std::to_string(store.get_int(key));
                break;
            case rt::PrefKind::Float: {
                char buf[64];
                // Nine significant digits are enough to tell any two floats apart, and FileRows
                // uses the same format. 0.1f, for example, prints as 0.100000001 on both sides.
                std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(store.get_float(key)));
                rows[key] = "1|" + std::string(buf);
                break;
            }
            case rt::PrefKind::String:
                rows[key] = "2|" + store.get_string(key);
                break;
            case rt::PrefKind::None:
                // A key without a kind gets no row, so it would show up as a difference if the
                // file had one for it.
                break;
        }
    }
    return rows;
}

// Stage 1-1 on a real store file, with the notice strip, in Japanese.
class SaveNoticesInPlay : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        dir_ = fs::path(testing::TempDir()) / ("save_notices_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "save.db").string();
        // Must come before Start, which opens the store through this file layer by its name.
        test_support::FaultyVfs::install();
    }
    void TearDown() override {
        // The flag is static and outlives the fixture: left set, it would make the next test's
        // writes fail too. It is cleared before the store closes.
        test_support::FaultyVfs::full = false;
        // The world holds a plain pointer to the store, so it has to go first; the store then
        // closes its file before the folder is deleted.
        world_.reset();
        store_.reset();
        fs::remove_all(dir_);
    }

    void Start() {
        rt::PrefsOpenReport report;
        store_ = rt::SqlitePrefs::open(path_, report, test_support::FaultyVfs::kName);
        ASSERT_TRUE(store_) << report.message;
        world_ = std::make_unique<rt::World>();
        world_->set_prefs(store_.get());
        TextManager::SetLanguageOverride("ja");
        // Seeded before the launch, so that the stage starts from the same random sequence on each
        // run.
        UtilsControl::SetSeed(3);
        app::LaunchStage(*world_, 1, 1, 1);
        app::StoreStatus status;
        status.path = path_;
        status.kept_file = path_ + ".notices";
        app::InstallSaveNotices(*world_, status);
        Frames(3);
        ASSERT_NE(FindStageControl(*world_), nullptr);
    }
    // Time here is simulated: each step advances the world by one fixed frame without sleeping. At
    // 30 frames to the second, 35 frames are a little over a second of play but take only as long
    // as their computation.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world_->input().begin_frame();
            world_->step(rt::kFrameSeconds);
        }
    }
    // A swipe that changes the board (each direction is tried until one does), and the frames after it.
    void Move() {
        // A swipe may leave the board as it is, so the board's number is compared after each
        // direction. The 20 frames let the move play out and reach the store before it is read.
        const int before = Board();
        for (float deg : {45.0f, 135.0f, 225.0f, 315.0f}) {
            world_->input().queue_swipe({414, 896}, deg, 200.0f);
            Frames(20);
            if (Board() != before) return;
        }
        FAIL() << "no swipe moved the board";
    }
    int Board() const {
        // Folds the 16 cells into one number, base 3, so that two boards can be compared as ints.
        // Cells starting 1, 0, 2 give 1, then 3, then 11. With cell values from 0 to 2 each board
        // has its own number, at most 43046720, which fits an int. The values come from the store
        // object, so a move is noticed even while the file refuses writes.
        int sum = 0;
        for (int n = 0; n < 16; ++n)
            sum =
                sum * 3 + store_->get_int("Stage0_SubStage0_Difficult1_Prev0_PanelNo" + std::to_string(n) + "_ObjType");
        return sum;
    }
    // Needs Start to have installed the strip: the result of find is dereferenced unchecked.
    const app::SaveNotices& Strip() const { return *world_->find("SaveNotice")->get<app::SaveNotices>(); }
    std::string StripText() const {
        const rt::Object* text = world_->find("SaveNotice/Strip/Text");
        return text && text->active_in_hierarchy() ? text->get<rt::UiText>()->text() : "";
    }

    fs::path dir_;
    std::string path_;
    std::unique_ptr<rt::SqlitePrefs> store_;
    std::unique_ptr<rt::World> world_;
};

TEST_F(SaveNoticesInPlay, AFullDiskIsToldAndNothingIsLostOnceThereIsRoom) {
    Start();
    Move();
    EXPECT_EQ(Strip().Showing(), ID::UNKNOWN);
    // The last good state of the file, taken before writes start to fail; the file must still
    // equal it after the refused saves.
    const auto saved = FileRows(path_);

    test_support::FaultyVfs::full = true;
    // Keeps what the failing saves print out of the test log. Each capture has to be ended by
    // GetCapturedStderr before another can begin.
    testing::internal::CaptureStderr();
    Move();
    EXPECT_TRUE(SaveDataControl::IsSaveFailing());
    EXPECT_EQ(Strip().Showing(), ID::SAVE_RETRY_FULL);
    EXPECT_EQ(StripText(), SaveNoticeText::Get(ID::SAVE_RETRY_FULL, TextData_SCT::LANGUAGE::JAPANESE));
    // A second move during the failure, so that more than one save's changes have to be caught up
    // later.
    Move();
    // Without any move the strip keeps trying, about once a second.
    const int refused = test_support::FaultyVfs::refused;
    // 95 frames are about 3.2 seconds, room for three tries at one a second.
    Frames(95);
    EXPECT_GE(test_support::FaultyVfs::refused - refused, 3);
    EXPECT_EQ(FileRows(path_), saved) << "the file keeps the last completed save";
    EXPECT_EQ(Strip().Showing(), ID::SAVE_RETRY_FULL);

    test_support::FaultyVfs::full = false;
    // Just over a second, so at least one retry falls after the disk has room again. No move is
    // made: the retry alone has to write the missed changes.
    Frames(35);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(SaveDataControl::IsSaveFailing());
    EXPECT_EQ(Strip().Showing(), ID::SAVE_RESUMED);
    EXPECT_EQ(FileRows(path_), MemoryRows(*store_)) << "every change made meanwhile is in the file";
    // The two extra frames make up for the fraction lost in the cast and for the frame on which
    // the notice goes.
    Frames(static_cast<int>(app::kResumedSeconds * 30) + 2);
    EXPECT_EQ(Strip().Showing(), ID::UNKNOWN);
}

TEST_F(SaveNoticesInPlay, ALockedStoreIsToldAndNoFrameWaitsForIt) {
    Start();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would lock nothing until its first
    // statement.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The lock goes on its own after a while: a frame that waited for it would outlast it.
    std::atomic<bool> released{false};
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        // Set before the rollback: a frame that was held up by the lock can only go on after it,
        // and so finds the flag already true.
        released = true;
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    testing::internal::CaptureStderr();
    Move();
    Move();
    // With up to 80 frames for each move, this makes at most 195 frames, which must be computed
    // within the holder's one second of real time.
    Frames(35);  // and a retry
    // Read before the join, which returns only once the flag is set and would make it true in any
    // case.
    const bool waited = released;
    // The thread uses the connection and this function's locals by reference, so it has to end
    // before the connection is closed.
    holder.join();
    sqlite3_close(other);
    EXPECT_FALSE(waited) << "a frame waited for the locked file";
    // The lock is gone by now, but no frame has run since, so the strip still shows what it did
    // during the lock.
    EXPECT_EQ(Strip().Showing(), ID::SAVE_RETRY_BUSY);
    EXPECT_EQ(StripText(), SaveNoticeText::Get(ID::SAVE_RETRY_BUSY, TextData_SCT::LANGUAGE::JAPANESE));

    Frames(35);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Strip().Showing(), ID::SAVE_RESUMED);
    EXPECT_EQ(FileRows(path_), MemoryRows(*store_));
}

// Each text fits its strip in every language, measured with the game's fonts at the sizes it is drawn
// at in windows from a small phone to a large desktop.
TEST(SaveNoticeStrip, EveryTextFitsAtEveryWindowSize) {
    rt::SdlTextMetrics metrics;
    rt::World world;
    world.set_text_metrics(&metrics);
    const rt::IntSize screens[] = {{360, 640}, {828, 1792}, {1280, 720}, {1440, 3200}, {2560, 1440}};
    for (int lang = 0; lang < TextData_SCT::kLanguageCount; ++lang) {
        const auto language = static_cast<TextData_SCT::LANGUAGE>(lang);
        const rt::FontFace face = TextManager::FontFaceFor(language);
        for (int i = 0; i < SaveNoticeText::kIdCount; ++i) {
            const ID id = static_cast<ID>(i);
            const std::string text = SaveNoticeText::Get(id, language);
            SCOPED_TRACE(std::string(SaveNoticeText::NameOf(id)) + " in " +
                         std::string(TextData_SCT::LanguageCode(language)));
            // The size is in the units of an 828 by 1792 layout, in which the strip's text area is
            // 780 by 224; the loop below scales both to each window.
            const float px = app::SaveNotices::FitFontPx(world, text, face);
            EXPECT_GE(px, rt::kMinReadablePx) << "too small to read";
            for (const rt::IntSize screen : screens) {
                // The tighter side decides. For 360 by 640 the ratios are 0.435 and 0.357, so the
                // scale is 0.357 and the text has about 279 by 80 pixels.
                const float scale = std::min(screen.w / 828.0f, screen.h / 1792.0f);
                // Measured anew for each window, since text at another pixel size may break into
                // lines differently.
                const rt::Vec2 size = metrics.measure(text, px * scale, face, 780.0f * scale);
                EXPECT_LE(size.x, 780.0f * scale) << screen.w << "x" << screen.h;
                EXPECT_LE(size.y, 224.0f * scale) << screen.w << "x" << screen.h;
            }
        }
    }
}

}  // namespace

// Every notice over the stage, for looking at by eye: set QUILLORY_NOTICE_SHOTS=<folder>. English and
// Japanese at three window sizes, the other languages at the phone's.
TEST(SaveNoticePreview, WritesEveryNotice) {
    const char* folder = std::getenv("QUILLORY_NOTICE_SHOTS");
    if (!folder) GTEST_SKIP() << "set QUILLORY_NOTICE_SHOTS=<folder> to write every notice";
    fs::create_directories(folder);
    rt::SdlTextMetrics metrics;
    for (const char* lang : {"en", "ja", "es", "ko", "zh-Hans", "zh-Hant"}) {
        const bool all_sizes = std::string(lang) == "en" || std::string(lang) == "ja";
        for (const rt::IntSize screen : {rt::IntSize{828, 1792}, rt::IntSize{360, 640}, rt::IntSize{1280, 720}}) {
            // Leaves ten pictures for each notice: three sizes for two languages and one for the
            // other four.
            if (!all_sizes && screen.w != 828) continue;
            for (int i = 0; i < SaveNoticeText::kIdCount; ++i) {
                // A fresh store for each picture, so that nothing saved under one notice carries
                // over to the next.
                rt::MemoryPrefs store;
                rt::SdlDevice device(nullptr, screen);
                {
                    // The inner block destroys the world before the store and the device it points
                    // to.
                    rt::World world;
                    TextManager::SetLanguageOverride(lang);
                    world.set_prefs(&store);
                    world.set_device(&device);
                    world.set_text_metrics(&metrics);
                    UtilsControl::SetSeed(3);
                    app::LaunchStage(world, 1, 1, 1);
                    app::StoreStatus status;
                    // The notice is handed over as one known at the start, so no save has to fail
                    // to bring it up.
                    status.notices = {static_cast<ID>(i)};
                    app::InstallSaveNotices(world, status);
                    // Lets the stage and the strip run for two thirds of a second before the
                    // picture is taken.
                    for (int f = 0; f < 20; ++f)
                        world.step(rt::kFrameSeconds);
                    rt::DrawList list;
                    rt::build_draw_list(world, list);
                    rt::OffscreenRenderer renderer(world.images());
                    // Language, size and notice name are all in the file name, so no picture of a
                    // run overwrites another.
                    const std::string path = std::string(folder) + "/" + lang + "-" + std::to_string(screen.w) + "x" +
                                             std::to_string(screen.h) + "-" +
                                             std::string(SaveNoticeText::NameOf(static_cast<ID>(i))) + ".png";
                    std::string err;
                    EXPECT_TRUE(renderer.save_png(list, path, err)) << err;
                }
            }
        }
    }
}
