// The gallery window as a player meets it: collecting a present and doubling it with a video, the
// hint of the first visit, a stage's lock opening, and the pieces a page builds.
#include "gallery/gallery_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "gallery/gallery_present_window.h"
#include "gallery/menu_world.h"
#include "services/analytics.h"

namespace {

using Window = scr_10_04_MsgWindowGalleryCtrl;
using Reward = AdsManager::eREWARD_RESULT;

// Runs the real gallery window with the rewarded video replaced by a stub. A test sets answer and
// presentKey first; Open then installs the stub, which counts the request, notes what the store
// holds and passes the answer back before the request returns.
class GalleryWindowTest : public MenuWorld {
protected:
    // Opens the gallery; the hint of the first visit counts as seen unless asked for.
    Window* Open(bool hintSeen = true) {
        // Written before the window is shown, because the flag decides whether the first visit's
        // hint appears.
        hub->SetIsEndGalleryFirst(hintSeen);
        scr_10_00_MsgWindowBaseControl::ShowMsgWindow_MenuGallery(w, nullptr);
        auto* g = dynamic_cast<Window*>(window("Gallery"));
        if (g) {
            // The stub belongs to one window, so it is installed again on every Open.
            g->m_RequestReward = [this](std::function<void(Reward)> done) {
                ++requests;
                // What the store held when the video was asked for.
                presentStoredAtRequest = stored_int(presentKey);
                // The answer comes at once, inside the request.
                if (answer) done(*answer);
            };
        }
        step(2);
        return g;
    }
    scr_10_04_MsgWindowGalleryGetItemCtrl* Present() {
        return dynamic_cast<scr_10_04_MsgWindowGalleryGetItemCtrl*>(window("GalleryGetItem"));
    }
    std::string Text(scr_10_00_MsgWindowBaseControl* win, const std::string& name) {
        rt::Object* o = part(win, name);
        auto* t = o ? o->get<rt::UiText>() : nullptr;
        return t ? t->text() : "<none>";
    }

    // Left empty, a request is counted but never answered.
    std::optional<Reward> answer;
    int requests = 0;
    std::string presentKey;
    // stored_int also gives -1 for a key that was never saved, so 1 can come only from a saved
    // present.
    int presentStoredAtRequest = -1;
};

TEST_F(GalleryWindowTest, APresentIsAddedAtOnceAndDoubledOnlyByAWatchedVideo) {
    const struct {
        const char* name;
        int level;  // of Stage1
        std::string key;
        bool coins;
        Reward result;
        int added;  // in all, after the video
        bool adsAfter;
    } cases[] = {
        {"100 coins, watched", 3, "IsPresent_Stage1_RANK3", true, Reward::SHOW, 200, false},
        {"100 coins, skipped", 3, "IsPresent_Stage1_RANK3", true, Reward::SKIP, 100, true},
        {"100 coins, failed", 3, "IsPresent_Stage1_RANK3", true, Reward::FAIL, 100, true},
        {"a Back item, watched", 1, "IsPresent_Stage1_RANK1", false, Reward::SHOW, 2, false},
        {"a Back item, skipped", 1, "IsPresent_Stage1_RANK1", false, Reward::SKIP, 1, true},
    };
    // The cases share one hub, so coins, items and the taken flag are put back at the start of
    // each pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hub->SetCoinPoint(1000);
        hub->SetBackSkillHave(5);
        hub->SetUnLockPanel(0, c.level, true);
        hub->SetIsPresent(0, c.level, false);
        presentKey = c.key;
        answer = c.result;
        requests = 0;
        AnalyticsRecorder analytics;
        // Read before the gallery opens. The lambda below reads the same counter again later, so
        // the checks compare differences, not fixed totals.
        const int before = c.coins ? hub->GetCoinPoint() : hub->GetBackSkillHave();
        auto stock = [&] { return c.coins ? hub->GetCoinPoint() : hub->GetBackSkillHave(); };

        Window* g = Open();
        ASSERT_NE(g, nullptr);
        click(g, "Piece" + std::to_string(c.level) + "/StarBtn");
        step();
        auto* present = Present();
        ASSERT_NE(present, nullptr);
        // The amount of a single present: a watched video has doubled the total, so 200 / 2 = 100
        // coins or 2 / 2 = 1 item, while a skipped or failed one leaves 100 / 1 = 100.
        const int once = c.added / (c.result == Reward::SHOW ? 2 : 1);
        EXPECT_EQ(stock(), before + once) << "added before any video";
        EXPECT_TRUE(hub->GetIsPresent(0, c.level));
        // Reads the store rather than the hub, so a present that was marked in memory but not
        // saved would fail here.
        EXPECT_EQ(stored_int(c.key), 1) << "taken and saved at once";
        EXPECT_EQ(Text(present, "BefNum"), std::to_string(before));
        EXPECT_EQ(Text(present, "AftNum"), std::to_string(before + once));
        EXPECT_TRUE(shown(present, "BtnAdsGroup"));
        EXPECT_EQ(present->AddNumCtrl->GetNumber(), once);

        click(present, "BtnAds");
        step();
        EXPECT_EQ(requests, 1);
        EXPECT_EQ(presentStoredAtRequest, 1);
        EXPECT_EQ(analytics.Texts("AdsReward"), std::vector<std::string>{"AdsReward(1)"});
        auto* again = Present();
        ASSERT_NE(again, nullptr) << "the present window comes back";
        // The window that comes back is a new object. The old pointer is compared but not
        // dereferenced once the video has been answered.
        EXPECT_NE(again, present);
        EXPECT_EQ(stock(), before + c.added);
        EXPECT_EQ(again->AddNumCtrl->GetNumber(), c.added);
        EXPECT_EQ(Text(again, "AftNum"), std::to_string(before + c.added));
        EXPECT_EQ(shown(again, "BtnAdsGroup"), c.adsAfter);
        click(again, "BtnOK");
        EXPECT_EQ(Present(), nullptr);
        EXPECT_EQ(stock(), before + c.added) << "closing adds nothing";
        // The gallery is closed before the next pass, so that Open's lookup by name finds the new
        // window.
        g->ReqClose(eCALLBACK_TYPE::Cancel);
        step();
    }
}

TEST_F(GalleryWindowTest, OnlyAStarThatIsThereGivesAPresent) {
    // Starting from zero, a present paid twice would show as 200 instead of 100.
    hub->SetCoinPoint(0);
    hub->SetUnLockPanel(0, 3, true);   // 100 coins
    hub->SetUnLockPanel(0, 10, true);  // holds nothing
    Window* g = Open();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(shown(g, "Piece10/StarBtn"));
    // Two taps in one frame, and taps on pieces without a star.
    g->OnClickGetPresent_Pieace(0, 2);
    // The calls take a piece index counted from 0, so 2 is level 3. No frame passes between the
    // two taps, so the first must already have marked the present as taken.
    g->OnClickGetPresent_Pieace(0, 2);
    g->OnClickGetPresent_Pieace(0, 9);
    g->OnClickGetPresent_Pieace(0, 4);   // locked
    g->OnClickGetPresent_Pieace(0, 14);  // no such piece
    g->OnClickGetPresent_Pieace(7, 0);
    step();
    EXPECT_EQ(hub->GetCoinPoint(), 100);
    int presents = 0;
    // Present() would return a single window even if two had opened, so the open ones are counted.
    for (auto* win : open_windows())
        presents += win->m_Kind == "GalleryGetItem" && !win->IsClosed() ? 1 : 0;
    EXPECT_EQ(presents, 1);
}

// Stage indices count from 0 while part names and keys count from 1: clearing 1-5 and 2-5 opens
// indices 1 and 2, shown as Stage2 and Stage3.
TEST_F(GalleryWindowTest, TheFirstVisitHintComesOnceAndHoldsTheLockAnimation) {
    hub->SetStageClearCount(0, 4, 1);
    hub->SetStageClearCount(1, 4, 1);
    hub->SetIsUnLockAnim(1, true);
    hub->SetIsUnLockAnim(2, true);
    hub->SetUnLockPanel(0, 1, true);
    // Forgets sounds started during setup, so the key sound is counted from the opening on.
    audio.started.clear();
    Window* g = Open(false);
    ASSERT_NE(g, nullptr);
    auto* hint = window("MsgCom");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(label(hint, "OkBtn"), "OK");
    EXPECT_FALSE(shown(hint, "BatsuButton"));
    // The locks wait for the hint.
    step(40);
    // The forty frames waited here are as many as the animation gets further down, so a lock that
    // ignored the hint would already have opened.
    EXPECT_TRUE(hub->GetIsUnLockAnim(1));
    EXPECT_TRUE(shown(g, "Stage2/Lock"));
    click(hint, "OkBtn");
    step(2);
    // The flags drop as the animation starts, while the lock pictures are still shown. The tab
    // buttons stay disabled until it has ended.
    EXPECT_FALSE(hub->GetIsUnLockAnim(1));
    EXPECT_FALSE(hub->GetIsUnLockAnim(2));
    EXPECT_EQ(audio.count("se_key"), 1) << "one sound for both locks";
    EXPECT_FALSE(g->SelPieceTabCtrl.SelectBtn->interactable());
    EXPECT_TRUE(shown(g, "Stage3/Lock"));
    step(40);
    EXPECT_FALSE(shown(g, "Stage2/Lock"));
    EXPECT_FALSE(shown(g, "Stage3/Lock"));
    EXPECT_TRUE(shown(g, "Stage3/Unlock"));
    EXPECT_TRUE(g->SelThaterTabCtrl.SelectBtn->interactable());
    g->ReqClose(eCALLBACK_TYPE::Cancel);
    step();
    EXPECT_EQ(stored_int("EndGalleryFirst"), 1) << "kept when the window closes";
    EXPECT_EQ(stored_int("UnLockAnim_Stage2"), 0);

    // Passes the hub's own value, since Open's default would write true and hide a flag that had
    // not been set.
    Open(hub->GetIsEndGalleryFirst());
    step(5);
    EXPECT_EQ(window("MsgCom"), nullptr) << "never again";
}

TEST_F(GalleryWindowTest, APageBuildsItsStagesPiecesAndNoFifteenth) {
    // Clearing 1-5 opens Stage2. Of its two unlocked levels the first is already taken, so level 2
    // holds the one star.
    hub->SetStageClearCount(0, 4, 1);
    hub->SetUnLockPanel(1, 1, true);
    hub->SetUnLockPanel(1, 2, true);
    hub->SetIsPresent(1, 1, true);
    scr_10_00_MsgWindowBaseControl::ShowMsgWindow_MenuGallery(w, nullptr);
    auto* g = dynamic_cast<Window*>(window("Gallery"));
    ASSERT_NE(g, nullptr);
    // A picture given to the fifteenth slot has no level of its own.
    g->PieceTabCtrl.StagePanelCtrls[1].LvPanelSprs[14] = "gallery/star";
    step(2);
    // The stage with the star is current; its button takes no taps.
    EXPECT_EQ(g->PieceTabCtrl.m_e_nowStage, eSTAGE_ID::Stage2);
    EXPECT_FALSE(g->PieceTabCtrl.StagePanelCtrls[1].SelectStgBtn->graphic()->raycast_target);
    EXPECT_FALSE(g->PieceTabCtrl.StagePanelCtrls[2].SelectStgBtn->graphic()->raycast_target) << "locked";
    EXPECT_TRUE(g->PieceTabCtrl.StagePanelCtrls[0].SelectStgBtn->graphic()->raycast_target);
    using PS = Window::PANEL_STATE;
    // Takes the piece index, one below its level. A slot without a piece reads as NONE.
    auto state = [&](int i) {
        auto* p = g->PieceTabCtrl.m_aryStgPnlCtrl[static_cast<std::size_t>(i)].get();
        return p ? p->GetState() : PS::NONE;
    };
    EXPECT_EQ(state(0), PS::PRESENTED);
    EXPECT_EQ(state(1), PS::UNLOCK);
    EXPECT_EQ(state(13), PS::LOCK);
    EXPECT_EQ(g->PieceTabCtrl.m_aryStgPnlCtrl[14].get(), nullptr);
    EXPECT_EQ(part(g, "Piece15"), nullptr);
    // Levels 13 and 14 are both locked here, yet level 13 keeps its number.
    EXPECT_EQ(Text(g, "Piece14/Label"), "???");
    EXPECT_EQ(Text(g, "Piece13/Label"), "Lv.13");
    // Another stage: rebuilt on the next frame.
    click(g, "Stage1");
    step();
    EXPECT_EQ(g->PieceTabCtrl.m_e_nowStage, eSTAGE_ID::Stage1);
    // Index 1 was UNLOCK on Stage2 and nothing is unlocked on Stage1, so LOCK shows the pieces now
    // belong to the new stage.
    EXPECT_EQ(state(1), PS::LOCK);
    // The mark stays with the stage that still holds a star, even when another stage is current.
    EXPECT_TRUE(shown(g, "Stage2/NewMark"));
    EXPECT_FALSE(shown(g, "Stage1/NewMark"));
}

}  // namespace
