// The gallery's tables and tests on a hub: every present of the pieces and the movies, when a
// stage, a piece and a movie are unlocked, the star test behind the menu's mark and the first page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gallery/gallery_window.h"
#include "gallery/menu_world.h"

namespace {

using Window = scr_10_04_MsgWindowGalleryCtrl;
using PANEL_STATE = Window::PANEL_STATE;
using STAGE_STATE = Window::STAGE_STATE;
using MOVIE_STATE = CTheaterTabCtrl::PANEL_STATE;

std::string Describe(const Window::CPresentInfo& p) {
    static const char* const kSkills[] = {"None", "Back", "Change", "Clean", "LvUp"};
    switch (p.m_e_presentType) {
        case Window::PRESENT_TYPE::SKILL:
            return std::string(kSkills[p.m_e_skillType]) + " x" + std::to_string(p.m_i_num);
        case Window::PRESENT_TYPE::COIN:
            return std::to_string(p.m_i_num) + " coins";
        default:
            return p.m_i_num == 0 ? "none" : "none x" + std::to_string(p.m_i_num);
    }
}

TEST(GalleryPresents, TheTableOfEveryPieceAndMovie) {
    // Levels 1 .. 14 of each stage, as the game's table gives them; index 0 holds nothing.
    const std::vector<std::vector<std::string>> pieces = {
        {"Back x1", "Clean x1", "100 coins", "Clean x1", "200 coins", "Change x1", "300 coins", "LvUp x1", "Change x1",
         "none", "none", "none", "none", "none"},
        {"300 coins", "Back x1", "Clean x1", "400 coins", "Change x1", "500 coins", "LvUp x1", "Change x1", "LvUp x1",
         "Change x1", "none", "none", "none", "none"},
        {"Back x1", "Clean x1", "400 coins", "Clean x1", "400 coins", "Change x1", "500 coins", "LvUp x1", "Change x1",
         "LvUp x1", "Change x1", "none", "none", "none"},
        {"500 coins", "Clean x1", "Change x1", "600 coins", "Change x1", "700 coins", "LvUp x1", "Change x1", "LvUp x1",
         "Change x1", "LvUp x1", "Change x1", "none", "none"},
        {"Clean x1", "Change x1", "600 coins", "LvUp x1", "800 coins", "Clean x1", "900 coins", "LvUp x1", "Change x1",
         "LvUp x1", "Change x1", "LvUp x1", "Change x1", "none"},
        {"Back x1", "Clean x1", "300 coins", "Clean x1", "600 coins", "Clean x1", "900 coins", "Change x1", "LvUp x1",
         "Change x1", "LvUp x1", "None x0", "None x0", "none"},
    };
    for (int s = 0; s < Window::kStageCount; ++s) {
        EXPECT_EQ(Describe(Window::aryPresentInfo_Pieace[static_cast<std::size_t>(s)][0]), "none") << "stage " << s;
        for (int level = 1; level <= 14; ++level) {
            EXPECT_EQ(
                Describe(Window::aryPresentInfo_Pieace[static_cast<std::size_t>(s)][static_cast<std::size_t>(level)]),
                pieces[static_cast<std::size_t>(s)][static_cast<std::size_t>(level - 1)])
                << "stage " << s << " level " << level;
        }
    }
    const std::vector<std::string> movies = {"LvUp x1", "Change x1",  "LvUp x1",   "Change x1",
                                             "LvUp x1", "6000 coins", "9000 coins"};
    for (int m = 0; m < 7; ++m)
        EXPECT_EQ(Describe(Window::aryPresentInfo_Theater[static_cast<std::size_t>(m)]),
                  movies[static_cast<std::size_t>(m)])
            << "movie " << m;
}

class GalleryRules : public MenuWorld {
protected:
    void Clear(int stage, int count = 1) { hub->SetStageClearCount(stage, 4, count); }
    void Unlock(int stage, int level) { hub->SetUnLockPanel(stage, level, true); }
};

TEST_F(GalleryRules, StagesOpenWithTheFifthSubstageBeforeThem) {
    const struct {
        const char* name;
        std::vector<int> cleared;  // stages whose fifth substage has a clear
        std::vector<STAGE_STATE> expected;
    } cases[] = {
        {"nothing cleared",
         {},
         {STAGE_STATE::UNLOCK, STAGE_STATE::LOCK, STAGE_STATE::LOCK, STAGE_STATE::LOCK, STAGE_STATE::LOCK,
          STAGE_STATE::UNLOCK}},
        {"1-5",
         {0},
         {STAGE_STATE::UNLOCK, STAGE_STATE::UNLOCK, STAGE_STATE::LOCK, STAGE_STATE::LOCK, STAGE_STATE::LOCK,
          STAGE_STATE::UNLOCK}},
        {"3-5 alone",
         {2},
         {STAGE_STATE::UNLOCK, STAGE_STATE::LOCK, STAGE_STATE::LOCK, STAGE_STATE::UNLOCK, STAGE_STATE::LOCK,
          STAGE_STATE::UNLOCK}},
        {"1-5 .. 4-5",
         {0, 1, 2, 3},
         {STAGE_STATE::UNLOCK, STAGE_STATE::UNLOCK, STAGE_STATE::UNLOCK, STAGE_STATE::UNLOCK, STAGE_STATE::UNLOCK,
          STAGE_STATE::UNLOCK}},
    };
    for (const auto& c : cases) {
        for (int s = 0; s < 5; ++s)
            hub->SetStageClearCount(s, 4, 0);
        for (int s : c.cleared)
            Clear(s);
        for (int s = 0; s < Window::kStageCount; ++s)
            EXPECT_EQ(Window::StageStateOf(*hub, s), c.expected[static_cast<std::size_t>(s)])
                << c.name << " stage " << s;
    }
    // Another substage's clears count for nothing.
    for (int s = 0; s < 5; ++s)
        hub->SetStageClearCount(s, 4, 0);
    hub->SetStageClearCount(0, 3, 5);
    EXPECT_EQ(Window::StageStateOf(*hub, 1), STAGE_STATE::LOCK);
}

TEST_F(GalleryRules, PiecesAreLockedUnlockedOrPresented) {
    Unlock(0, 1);
    Unlock(0, 2);
    hub->SetIsPresent(0, 2, true);
    Unlock(0, 10);  // a level whose present holds nothing
    Unlock(5, 12);  // the refill stage's empty skill present
    Unlock(1, 3);   // a stage the gallery does not show yet
    const struct {
        int stage, pnlLv;
        PANEL_STATE expected;
    } cases[] = {
        {0, 0, PANEL_STATE::UNLOCK},    {0, 1, PANEL_STATE::PRESENTED},  {0, 2, PANEL_STATE::LOCK},
        {0, 9, PANEL_STATE::PRESENTED}, {5, 11, PANEL_STATE::PRESENTED}, {1, 2, PANEL_STATE::PRESENTED},
        {0, 13, PANEL_STATE::LOCK},  // level 14
        {0, 14, PANEL_STATE::NONE},  // no fifteenth piece: no level 15 is read
        {0, -1, PANEL_STATE::NONE},     {6, 0, PANEL_STATE::NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Window::PieceStateOf(*hub, c.stage, c.pnlLv), c.expected) << c.stage << "/" << c.pnlLv;
}

TEST_F(GalleryRules, MoviesUnlockWithTheProgressTheyBelongTo) {
    for (int m = 0; m < 7; ++m)
        EXPECT_EQ(CTheaterTabCtrl::MovieStateOf(*hub, m), MOVIE_STATE::LOCK) << m;
    hub->SetIsTutoClear(true);
    Clear(4);  // 5-5 on any difficulty
    EXPECT_EQ(CTheaterTabCtrl::MovieStateOf(*hub, 0), MOVIE_STATE::UNLOCK);
    EXPECT_EQ(CTheaterTabCtrl::MovieStateOf(*hub, 1), MOVIE_STATE::LOCK);
    EXPECT_EQ(CTheaterTabCtrl::MovieStateOf(*hub, 5), MOVIE_STATE::UNLOCK);
    EXPECT_EQ(CTheaterTabCtrl::MovieStateOf(*hub, 6), MOVIE_STATE::LOCK) << "the true ending wants 5-5 on Hard";
    hub->SetIsLastStageClear(true);
    hub->SetIsGalleryGetMovPresent(0, true);
    EXPECT_EQ(CTheaterTabCtrl::MovieStateOf(*hub, 6), MOVIE_STATE::UNLOCK);
    EXPECT_EQ(CTheaterTabCtrl::MovieStateOf(*hub, 0), MOVIE_STATE::PRESENTED);
    EXPECT_EQ(CTheaterTabCtrl::MovieStateOf(*hub, 7), MOVIE_STATE::NONE);
    EXPECT_EQ(CTheaterTabCtrl::MovieStateOf(*hub, -1), MOVIE_STATE::NONE);
}

TEST_F(GalleryRules, TheStarTestAndTheFirstPage) {
    using TAB = Window::TAB_PAGE;
    // Nothing to collect.
    EXPECT_FALSE(Window::IsExistStar(*hub));
    EXPECT_EQ(Window::FirstTabPage(*hub), TAB::PIECE);
    // A present behind a locked movie is no star.
    EXPECT_FALSE(hub->GetIsGalleryGetMovPresent(3));
    EXPECT_FALSE(Window::IsExistStar(*hub));
    // Only the refill stage's empty presents and a level without present: still no star.
    Unlock(5, 12);
    Unlock(5, 13);
    Unlock(0, 10);
    EXPECT_FALSE(Window::IsExistStar(*hub));
    // A movie star alone opens the theater.
    hub->SetIsTutoClear(true);
    EXPECT_TRUE(Window::IsExistStar(*hub));
    EXPECT_EQ(Window::FirstTabPage(*hub), TAB::THEATER);
    // A piece star wins.
    Unlock(0, 3);
    EXPECT_EQ(Window::FirstTabPage(*hub), TAB::PIECE);
    // Taken, they are gone.
    hub->SetIsPresent(0, 3, true);
    hub->SetIsGalleryGetMovPresent(0, true);
    EXPECT_FALSE(Window::IsExistStar(*hub));
    // The menu's version reads the hub in the world.
    Unlock(4 + 1, 1);
    EXPECT_TRUE(Window::IsExistStar());
}

}  // namespace
