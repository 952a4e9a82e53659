// The boost offer and the boosted starts, the visitors' rule, their item tables and the reward
// windows of both, on a real stage scene with a scripted random source for the visitors' draws.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/stage_launch.h"
#include "base/text_manager.h"
#include "base/utils_control.h"
#include "board/pnl_manager.h"
#include "data/game_data_control.h"
#include "runtime/prefs.h"
#include "runtime/time.h"
#include "runtime/world.h"
#include "services/ads_manager.h"
#include "shell/system_base_control.h"
#include "shell/system_boot.h"
#include "stage/field_base_control.h"
#include "stage/field_item_data.h"
#include "stage/field_visitor_art.h"
#include "stage/stage_scenes.h"
#include "windows/back_key.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_control.h"
#include "windows/msg_window_templates.h"

namespace {

using Control = scr_02_00_FieldBaseControl;
using eSTATE_LIST = Control::eSTATE_LIST;
using eREWARD_RESULT = AdsManager::eREWARD_RESULT;
constexpr int N = ToInt(eDIFFICULT_LEVEL::Normal);

// Hands out the values given, in order (min once they run out), and notes every draw asked for.
struct ScriptedRandom {
    std::deque<int> values;
    std::vector<std::pair<int, int>> draws;
    ItemRandom Source() {
        return [this](int min, int max) {
            draws.emplace_back(min, max);
            if (values.empty()) return min;
            const int v = values.front();
            values.pop_front();
            return v;
        };
    }
};

TEST(FieldItems, TablesAtTheirBoundaries) {
    using I = eITEM_TYPE;
    const ItemPresentTable normal = field_items::NormalTable();
    const std::pair<int, I> normalCases[] = {
        {0, I::CoinFew}, {14, I::CoinFew}, {15, I::Coin},   {44, I::Coin},   {45, I::CoinMany}, {64, I::CoinMany},
        {65, I::LvUp},   {69, I::LvUp},    {70, I::Change}, {76, I::Change}, {77, I::Back},     {86, I::Back},
        {87, I::Clean},  {99, I::Clean},   {100, I::None},  {-1, I::None},
    };
    for (const auto& [v, item] : normalCases)
        EXPECT_EQ(field_items::ItemAt(normal, v), item) << "normal " << v;
    const ItemPresentTable rare = field_items::RareTable();
    const std::pair<int, I> rareCases[] = {{0, I::LvUp}, {39, I::LvUp}, {40, I::Change}, {99, I::Change}};
    for (const auto& [v, item] : rareCases)
        EXPECT_EQ(field_items::ItemAt(rare, v), item) << "rare " << v;
    // Weight 0 is never drawn: the rare table brings no coins and no Back or Clean.
    for (int v = 0; v < 100; ++v) {
        const I item = field_items::ItemAt(rare, v);
        EXPECT_TRUE(item == I::LvUp || item == I::Change) << v;
    }
    // The draw asks for 0 .. sum; a table summing to 0 draws nothing and asks for nothing.
    ScriptedRandom random;
    random.values = {87};
    EXPECT_EQ(field_items::DrawItem(normal, random.Source()), I::Clean);
    ASSERT_EQ(random.draws.size(), 1u);
    EXPECT_EQ(random.draws[0], (std::pair<int, int>{0, 100}));
    ItemPresentTable empty = normal;
    for (GetItemPresent& e : empty)
        e.m_AppearanceProbability = 0;
    EXPECT_EQ(field_items::DrawItem(empty, random.Source()), I::None);
    EXPECT_EQ(random.draws.size(), 1u);
    // Amounts: 100, 300, 500 coins, one use of a skill.
    EXPECT_EQ(field_items::AmountOf(I::CoinFew), 100);
    EXPECT_EQ(field_items::AmountOf(I::CoinMany), 500);
    EXPECT_EQ(field_items::AmountOf(I::Back), 1);
    EXPECT_EQ(field_items::SkillOf(I::Change), eSKILL_TYPE::Change);
    EXPECT_EQ(field_items::SkillOf(I::Coin), eSKILL_TYPE::None);
}

class Visitors : public testing::Test {
protected:
    void TearDown() override { world.reset(); }

    // A fresh play of 1-1 (the seed's boost roll starts it plainly), with the windows and the
    // system root in place.
    void Open() {
        world.reset();
        world = std::make_unique<rt::World>();
        world->set_prefs(&store);
        UtilsControl::SetSeed(7);
        RegisterMsgWindowTemplates(*world);
        app::LaunchStage(*world, 1, 1, N);
        EnsureSystemManagers(*world)->StartAnswered();
        Frames(3);
        ASSERT_NE(C(), nullptr);
        ASSERT_EQ(C()->m_State, eSTATE_LIST::MOVE);
        C()->m_ItemRandom = random.Source();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world->input().begin_frame();
            world->step(rt::kFrameSeconds);
        }
    }
    Control* C() const { return world ? FindStageControl(*world) : nullptr; }
    scr_GameDataControl& Hub() const { return *scr_GameDataControl::Instance(); }
    scr_10_00_MsgWindowBaseControl* Top() const { return TopMsgWindow(*world); }
    std::string TopKind() const { return Top() ? Top()->m_Kind : "-"; }
    std::string TopText() const {
        const auto* w = dynamic_cast<const scr_10_00_MsgWindowControl*>(Top());
        return w && w->m_MainMsg ? *w->m_MainMsg : "";
    }
    // Closes the top window as its button would.
    void Answer(eCALLBACK_TYPE type) {
        ASSERT_NE(Top(), nullptr);
        Top()->ReqClose(type);
        Frames(2);
    }
    std::vector<int> Cells() const { return C()->Board()->m_Model.Levels(); }
    std::vector<int> Snapshot(ePREV_STATE prev) const {
        const auto play = Control::CurrentPlay();
        std::vector<int> out;
        for (int i = 0; i < kSquareCount; ++i)
            out.push_back(Hub().GetObjectType(play.s, play.u, play.d, ToInt(prev), i));
        return out;
    }
    float UfoSpeed() const { return C()->m_UfoAnimator.get()->get_float(visitor_art::kMovingSpeed); }
    float UfoFlight() const { return C()->m_UfoAnimator.get()->current_state(0).normalized_time; }
    // Sends the UFO (carrying Change) and lets it fly a moment.
    void CallUfo() {
        random.values = {50};
        C()->m_ItemUfoValue = eITEM_VALUE::Rare;
        C()->CallUfo();
        Frames(5);
        ASSERT_TRUE(C()->IsUfoPresent());
    }
    // The green cat with the item drawn by `value` from the normal table, sitting.
    void CallCat(int value) {
        random.values = {value};
        C()->m_ItemCatValue = eITEM_VALUE::Normal;
        C()->CallGreCat();
        Frames(static_cast<int>(visitor_art::kCatInSeconds * 30) + 5);
        ASSERT_TRUE(C()->IsGreCatPresent());
    }

    rt::MemoryPrefs store;
    std::unique_ptr<rt::World> world;
    ScriptedRandom random;
};

// Every 20th move draws whether a visitor comes (40 %) and which (60 % the green cat with a normal
// item, else the UFO with a rare one); one already present blocks its kind.
TEST_F(Visitors, ComeOnTheTwentiethMovesByPassRateAndSplit) {
    Open();
    struct Case {
        int pass, split;
        bool cat, ufo;
    } cases[] = {
        {39, 59, true, false},  // both below: the green cat
        {39, 60, false, true},  // the split at 60: the UFO
        {40, 0, false, false},  // the pass rate at 40: nobody
    };
    for (const Case& c : cases) {
        C()->SetDisableItemCatUfo();
        C()->m_CatUfoCnt = C()->m_CatUfoCountBase;
        random.draws.clear();
        for (int move = 1; move < 20; ++move)
            C()->ItemOccurrence();
        EXPECT_TRUE(random.draws.empty()) << "moves 1 to 19 draw nothing";
        random.values = {c.pass, c.split, 0};
        C()->ItemOccurrence();
        EXPECT_EQ(C()->IsGreCatPresent(), c.cat) << c.pass << " " << c.split;
        EXPECT_EQ(C()->IsUfoPresent(), c.ufo) << c.pass << " " << c.split;
        EXPECT_EQ(C()->m_ItemCatValue, c.cat ? eITEM_VALUE::Normal : eITEM_VALUE::None);
        EXPECT_EQ(C()->m_ItemUfoValue, c.ufo ? eITEM_VALUE::Rare : eITEM_VALUE::None);
        EXPECT_EQ(C()->m_CatUfoCnt, 20);
    }

    // Moves 20, 40 and 60 with the green cat staying: at 40 a second cat is blocked (no item is
    // drawn for it), at 60 the UFO comes all the same.
    C()->SetDisableItemCatUfo();
    C()->m_CatUfoCnt = 1;
    random.values = {0, 0, 87};
    C()->ItemOccurrence();
    ASSERT_TRUE(C()->IsGreCatPresent());
    EXPECT_EQ(C()->m_ItemTypeCat, eITEM_TYPE::Clean);
    for (int move = 21; move < 40; ++move)
        C()->ItemOccurrence();
    random.draws.clear();
    random.values = {0, 0, 0};
    C()->ItemOccurrence();
    EXPECT_EQ(random.draws.size(), 2u) << "move 40: no item is drawn for the blocked cat";
    EXPECT_EQ(C()->m_ItemTypeCat, eITEM_TYPE::Clean);
    for (int move = 41; move < 60; ++move)
        C()->ItemOccurrence();
    random.values = {0, 99, 40};
    C()->ItemOccurrence();
    EXPECT_TRUE(C()->IsGreCatPresent());
    EXPECT_TRUE(C()->IsUfoPresent());
    EXPECT_EQ(C()->m_ItemTypeUfo, eITEM_TYPE::Change);
}

TEST_F(Visitors, AResumedPlayCountsFromTwentyAgain) {
    Open();
    for (int move = 0; move < 15; ++move)
        C()->ItemOccurrence();
    EXPECT_EQ(C()->m_CatUfoCnt, 5);
    Open();  // the same store: the play resumes
    EXPECT_EQ(C()->m_CatUfoCnt, 20);
    for (int move = 1; move < 20; ++move)
        C()->ItemOccurrence();
    EXPECT_TRUE(random.draws.empty());
    C()->ItemOccurrence();
    EXPECT_FALSE(random.draws.empty());
}

TEST_F(Visitors, ATableThatSumsToZeroSendsNobody) {
    Open();
    for (GetItemPresent& e : C()->m_GetItemPresentTable)
        e.m_AppearanceProbability = 0;
    C()->m_ItemCatValue = eITEM_VALUE::Normal;
    C()->CallGreCat();
    Frames(2);
    EXPECT_FALSE(C()->IsGreCatPresent());
    EXPECT_EQ(C()->m_ItemCatValue, eITEM_VALUE::None) << "a later chance may send one again";
}

// The green cat's window: Receive grants the item and the cat walks off; anything else keeps it.
TEST_F(Visitors, TheGreenCatGivesItsItemOnReceiveOnly) {
    Open();
    CallCat(45);  // CoinMany
    EXPECT_EQ(C()->m_ItemTypeCat, eITEM_TYPE::CoinMany);
    // Not while the panels travel.
    C()->m_State = eSTATE_LIST::MOVE_WAIT;
    C()->OnClick_Cat();
    EXPECT_EQ(TopKind(), "-");
    C()->m_State = eSTATE_LIST::MOVE;

    const int coins = Hub().GetCoinPoint();
    C()->OnClick_Cat();
    EXPECT_EQ(C()->m_State, eSTATE_LIST::ITEM);
    ASSERT_EQ(TopKind(), "ItemRwd");
    Answer(eCALLBACK_TYPE::Back);
    EXPECT_EQ(C()->m_State, eSTATE_LIST::MOVE);
    EXPECT_TRUE(C()->IsGreCatPresent());
    EXPECT_EQ(Hub().GetCoinPoint(), coins);

    C()->OnClick_Cat();
    Answer(eCALLBACK_TYPE::Ok);
    EXPECT_EQ(Hub().GetCoinPoint(), coins + 500);
    ASSERT_EQ(TopKind(), "ItemEtc");
    EXPECT_EQ(C()->m_State, eSTATE_LIST::ITEM);
    Answer(eCALLBACK_TYPE::Ok);
    EXPECT_EQ(C()->m_State, eSTATE_LIST::MOVE);
    C()->OnClick_Cat();
    EXPECT_EQ(TopKind(), "-") << "a collected cat gives nothing more";
    Frames(static_cast<int>(visitor_art::kCatOutSeconds * 30) + 5);
    EXPECT_FALSE(C()->IsGreCatPresent()) << "it walks off";
    Open();  // the coins were saved
    EXPECT_EQ(Hub().GetCoinPoint(), coins + 500);
}

// The UFO's video: only SHOW grants; every result ends in a window or in MOVE.
TEST_F(Visitors, TheUfoRewardMatrix) {
    Open();
    struct Case {
        eREWARD_RESULT result;
        int stock;
        const char* top;
        eSTATE_LIST state;
        bool ufo;
    } cases[] = {
        {eREWARD_RESULT::SHOW, 1, "ItemEtc", eSTATE_LIST::ITEM, false},
        {eREWARD_RESULT::SKIP, 0, "-", eSTATE_LIST::MOVE, true},
        {eREWARD_RESULT::FAIL, 0, "ItemRwd", eSTATE_LIST::ITEM, true},
        {eREWARD_RESULT::NONE, 0, "-", eSTATE_LIST::MOVE, true},
    };
    const int change = ToInt(eSKILL_TYPE::Change);
    for (const Case& c : cases) {
        const std::string name = AdsManager::RewardResultName(c.result);
        C()->SetDisableItemCatUfo();
        const int before = Hub().GetSkillHave(change);
        CallUfo();
        C()->OnClick_Ufo();
        ASSERT_EQ(TopKind(), "ItemRwd") << name;
        Frames(2);
        EXPECT_EQ(UfoSpeed(), 0.0f) << "the UFO hovers under its offer";
        // The player chose to watch: the window has gone, and the video answers.
        Top()->ReqClose(eCALLBACK_TYPE::Cancel);
        Frames(1);
        C()->m_State = eSTATE_LIST::ITEM;
        C()->MsgWindow_ItemGetEndEvent(ToInt(c.result));
        Frames(2);
        EXPECT_EQ(Hub().GetSkillHave(change) - before, c.stock) << name;
        EXPECT_EQ(TopKind(), c.top) << name;
        EXPECT_EQ(C()->m_State, c.state) << name;
        EXPECT_EQ(C()->IsUfoPresent(), c.ufo) << name;
        if (c.ufo) {
            EXPECT_EQ(UfoSpeed(), c.state == eSTATE_LIST::MOVE ? 1.0f : 0.0f) << name;
        }
        while (Top())
            Answer(eCALLBACK_TYPE::Cancel);
        EXPECT_EQ(C()->m_State, eSTATE_LIST::MOVE) << name;
    }
}

// The UFO hovers under every window the stage opens, outside play and while the game is away, and
// goes on when play comes back; left alone it leaves by itself.
TEST_F(Visitors, TheUfoHoldsUnderWindowsAndAcrossAPause) {
    Open();
    CallUfo();
    const float t0 = UfoFlight();
    Frames(10);
    EXPECT_GT(UfoFlight(), t0);

    C()->SkillCallBack(eSKILL_TYPE::None);  // the stage menu
    Frames(2);
    ASSERT_EQ(TopKind(), "FieldMenu");
    EXPECT_EQ(UfoSpeed(), 0.0f);
    const float held = UfoFlight();
    Frames(10);
    EXPECT_FLOAT_EQ(UfoFlight(), held);
    Answer(eCALLBACK_TYPE::Cancel);
    Frames(1);
    EXPECT_EQ(C()->m_State, eSTATE_LIST::MOVE);
    EXPECT_EQ(UfoSpeed(), 1.0f);

    // Away while a window is open: back, it still hovers until the window closes.
    scr_00_00_SystemBaseControl* root = scr_00_00_SystemBaseControl::Instance();
    ASSERT_NE(root, nullptr);
    root->OnApplicationPause(true);
    Frames(1);
    EXPECT_EQ(UfoSpeed(), 0.0f);
    C()->OnClick_Ufo();
    root->OnApplicationPause(false);
    Frames(5);
    EXPECT_EQ(UfoSpeed(), 0.0f);
    Answer(eCALLBACK_TYPE::Cancel);
    Frames(1);
    EXPECT_EQ(C()->m_State, eSTATE_LIST::MOVE);
    EXPECT_EQ(UfoSpeed(), 1.0f);
    // Away and back in play: it flies on.
    root->OnApplicationPause(true);
    Frames(2);
    EXPECT_EQ(UfoSpeed(), 0.0f);
    root->OnApplicationPause(false);
    Frames(1);
    EXPECT_EQ(UfoSpeed(), 1.0f);

    Frames(static_cast<int>(visitor_art::kUfoFlightSeconds * 30));
    EXPECT_FALSE(C()->IsUfoPresent());
    EXPECT_EQ(C()->m_ItemUfoValue, eITEM_VALUE::None);
}

// The boost offer: only a watched video spins the roulette; every other answer starts plainly,
// and a failed video offers again.
TEST_F(Visitors, TheBoostOfferEndsInAWindowOrInPlay) {
    Open();
    struct Case {
        const char* name;
        std::function<void(Control&)> act;
        const char* top;
        eSTATE_LIST state;
    } cases[] = {
        {"offer declined", [this](Control&) { Answer(eCALLBACK_TYPE::Back); }, "-", eSTATE_LIST::MOVE},
        {"offer closed", [this](Control&) { Answer(eCALLBACK_TYPE::Cancel); }, "-", eSTATE_LIST::MOVE},
        {"SHOW", [](Control& c) { c.MsgWindow_BoostChanceEndEvent(ToInt(eREWARD_RESULT::SHOW)); }, "Roulatte",
         eSTATE_LIST::BOOST},
        {"SKIP", [](Control& c) { c.MsgWindow_BoostChanceEndEvent(ToInt(eREWARD_RESULT::SKIP)); }, "-",
         eSTATE_LIST::MOVE},
        {"FAIL", [](Control& c) { c.MsgWindow_BoostChanceEndEvent(ToInt(eREWARD_RESULT::FAIL)); }, "MsgCom",
         eSTATE_LIST::BOOST},
        {"NONE", [](Control& c) { c.MsgWindow_BoostChanceEndEvent(ToInt(eREWARD_RESULT::NONE)); }, "-",
         eSTATE_LIST::MOVE},
        {"roulette not Ok", [](Control& c) { c.MsgWindow_RoulatteEndEvent(eCALLBACK_TYPE::Cancel); }, "-",
         eSTATE_LIST::MOVE},
    };
    for (const Case& c : cases) {
        while (Top()) {
            Top()->m_AtachCallBackHandller = nullptr;
            Top()->ReqClose(eCALLBACK_TYPE::Cancel);
            Frames(1);
        }
        C()->m_State = eSTATE_LIST::MOVE;
        const int coins = Hub().GetCoinPoint();
        C()->BoostChance();
        Frames(1);
        ASSERT_EQ(TopKind(), "MsgCom") << c.name;
        ASSERT_EQ(C()->m_State, eSTATE_LIST::BOOST);
        if (std::string(c.name).rfind("offer", 0) != 0) {
            // The video was asked for: the offer has gone.
            Top()->m_AtachCallBackHandller = nullptr;
            Top()->ReqClose(eCALLBACK_TYPE::Ok);
            Frames(1);
        }
        c.act(*C());
        Frames(3);
        EXPECT_EQ(TopKind(), c.top) << c.name;
        EXPECT_EQ(C()->m_State, c.state) << c.name;
        EXPECT_EQ(Hub().GetCoinPoint(), coins) << c.name << ": nothing is granted before the roulette";
        if (c.state == eSTATE_LIST::MOVE) {
            EXPECT_EQ(Hub().GetBoostType(), ToInt(eBOOST_TYPE::None)) << c.name;
            int panels = 0;
            for (int level : Cells())
                panels += level > 0;
            EXPECT_EQ(panels, 2) << c.name << ": the plain start";
        }
    }
}

// The roulette's boost, its window, and the board it builds; the start is in both snapshots.
TEST_F(Visitors, BoostDispatchTable) {
    struct Case {
        eBOOST_TYPE boost;
        const char* window;
        TextData_SCT::ID text;
    } cases[] = {
        {eBOOST_TYPE::MaxPanel, "Check", TextData_SCT::ID::STAGE_12},
        {eBOOST_TYPE::PrevPanel, "Check", TextData_SCT::ID::STAGE_17},
        {eBOOST_TYPE::Coin, "ItemEtc", TextData_SCT::ID::UNKNOWN},
        {eBOOST_TYPE::SkillHaste, "Check", TextData_SCT::ID::STAGE_14},
        {eBOOST_TYPE::GreenCat, "Check", TextData_SCT::ID::STAGE_15},
    };
    for (const Case& c : cases) {
        world.reset();
        store = rt::MemoryPrefs();
        Open();
        const int name = ToInt(c.boost);
        const int coins = Hub().GetCoinPoint();
        C()->m_State = eSTATE_LIST::BOOST;
        Hub().SetBoostType(ToInt(c.boost));
        C()->MsgWindow_RoulatteEndEvent(eCALLBACK_TYPE::Ok);
        Frames(1);
        ASSERT_EQ(TopKind(), c.window) << name;
        if (c.text != TextData_SCT::ID::UNKNOWN) {
            EXPECT_NE(TopText().find(TextManager::Text(c.text)), std::string::npos) << name << " " << TopText();
        }
        EXPECT_EQ(Hub().GetCoinPoint() - coins, c.boost == eBOOST_TYPE::Coin ? 500 : 0) << name;
        Answer(eCALLBACK_TYPE::Ok);
        Frames(2);
        EXPECT_EQ(C()->m_State, eSTATE_LIST::MOVE) << name;
        EXPECT_EQ(Hub().GetBoostType(), ToInt(eBOOST_TYPE::None)) << name << ": one start only";
        EXPECT_EQ(Hub().GetCoinPoint() - coins, c.boost == eBOOST_TYPE::Coin ? 500 : 0) << name << ": once";

        const std::vector<int> cells = Cells();
        EXPECT_EQ(Snapshot(ePREV_STATE::Prev0), cells) << name;
        EXPECT_EQ(Snapshot(ePREV_STATE::Prev1), cells) << name << ": the start in both generations";
        const auto play = Control::CurrentPlay();
        const int four = C()->Board()->GetFourPanelMaxLv(play.s, play.u);
        int panels = 0;
        for (int level : cells)
            panels += level > 0;
        switch (c.boost) {
            case eBOOST_TYPE::MaxPanel:
                EXPECT_EQ(panels, 2) << name;
                EXPECT_EQ(cells[9], 1) << name;
                EXPECT_GE(cells[12], 2) << name;
                EXPECT_EQ(C()->Board()->CatPositionType(), 12) << name;
                break;
            case eBOOST_TYPE::PrevPanel:
                EXPECT_EQ(panels, 4) << name;
                for (int cell : {8, 9, 12, 13})
                    EXPECT_EQ(cells[static_cast<std::size_t>(cell)], four) << name << " cell " << cell;
                EXPECT_EQ(C()->Board()->CatPositionType(), 12) << name;
                break;
            default:
                EXPECT_EQ(panels, 2) << name;
                break;
        }
        for (int type = 1; type <= 4; ++type) {
            const bool haste = c.boost == eBOOST_TYPE::SkillHaste;
            EXPECT_EQ(Hub().GetSkillCTCount(play.s, play.u, play.d, type), haste ? 1 : 4) << name;
            EXPECT_EQ(Hub().GetBoostCount(play.s, play.u, play.d, type), haste ? 4 : 0) << name;
        }
        EXPECT_EQ(C()->IsGreCatPresent(), c.boost == eBOOST_TYPE::GreenCat) << name;
        if (c.boost == eBOOST_TYPE::GreenCat) {
            EXPECT_EQ(C()->m_ItemCatValue, eITEM_VALUE::Rare);
            EXPECT_TRUE(C()->m_ItemTypeCat == eITEM_TYPE::LvUp || C()->m_ItemTypeCat == eITEM_TYPE::Change);
        }
        // What the boost built is what a resume finds.
        const std::vector<int> built = cells;
        Open();
        EXPECT_EQ(Cells(), built) << name;
    }
}

}  // namespace

namespace {

// A play marked in progress whose board was never saved (left while the offer was open) starts
// afresh instead of on an empty board that admits no move.
TEST_F(Visitors, APlayLeftBeforeItsBoardWasBuiltStartsAfresh) {
    store.set_int("Stage0_SubStage0_Difficult1_PlayFlag", 1);
    Open();
    int panels = 0;
    for (int level : Cells())
        panels += level > 0;
    EXPECT_EQ(panels, 2);
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev0), Cells());
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev1), Cells());
}

}  // namespace
