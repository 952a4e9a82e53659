// The theater's playback as a player meets it: a movie plays over everything with its music on the
// second channel and is skipped; a movie that is not there, or whose preparation never reports,
// still ends with the screen back and a word to the player; the window going away mid-movie; and
// every way leaves the home music as it found it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gallery/gallery_window.h"
#include "gallery/menu_world.h"
#include "runtime/clip_library.h"
#include "runtime/synth.h"
#include "runtime/video.h"

namespace {

using Window = scr_10_04_MsgWindowGalleryCtrl;
using BGM = SoundManager::BGM_TYPE;

rt::ClipRef Music(const std::string& name) {
    return rt::synth::make_clip(name, rt::synth::Samples(rt::synth::seconds_to_samples(4.0), 0.1f));
}

class TheaterTest : public MenuWorld {
protected:
    TheaterTest() {
        auto clip = std::make_shared<rt::VideoClip>();
        clip->name = "mov_op";
        clip->duration = 3.0;
        clip->add_fill(rt::Color{1, 1, 1, 1});
        w.videos().add(clip->name, clip);
        // "mov_ed_1" is left unregistered.
        rt::ClipLibrary::shared().add("bgm_op", Music("bgm_op"));
        home = Music("bgm_home_test");
        sound->PlayBGM(home, 0.0f, true, BGM::BGM1);
        hub->SetIsTutoClear(true);         // the opening movie
        hub->SetStageClearCount(0, 4, 1);  // the first stage's ending
        hub->SetIsGalleryGetMovPresent(0, true);
        hub->SetIsGalleryGetMovPresent(1, true);
        hub->SetIsEndGalleryFirst(true);
        scr_10_00_MsgWindowBaseControl::ShowMsgWindow_MenuGallery(w, nullptr);
        g = dynamic_cast<Window*>(window("Gallery"));
        step(2);
        click(g, "SelTheaterTab");
        step();
    }
    ~TheaterTest() override { rt::ClipLibrary::shared().remove("bgm_op"); }

    CTheaterTabCtrl& theater() { return g->TheaterTabCtrl; }
    // The home music back on the first channel, heard, and nothing on the second.
    void ExpectHomeMusicBack() {
        EXPECT_EQ(sound->GetBGMClip(BGM::BGM1), home);
        EXPECT_TRUE(sound->IsPlayBGM(BGM::BGM1));
        EXPECT_GT(sound->m_BgmPlayerList[0].GetCulVolume(), 0.9f);
        EXPECT_FALSE(sound->IsPlayBGM(BGM::BGM2));
    }
    int Backgrounds() {
        int n = 0;
        for (rt::Object* o = g->object()->find_deep("GalleryMovieBg"); o; o = nullptr)
            n += o->destroying() ? 0 : 1;
        return n;
    }

    rt::ClipRef home;
    Window* g = nullptr;
};

TEST_F(TheaterTest, AMoviePlaysWithItsOwnMusicAndIsSkipped) {
    ASSERT_NE(g, nullptr);
    click(g, "Movie1/SelectBtn");
    EXPECT_TRUE(theater().IsBusy());
    // A second selection while it starts is not taken.
    click(g, "Movie1/SelectBtn");
    theater().OnClick_SelMovie(0);
    step(30);
    ASSERT_TRUE(theater().IsPlaying());
    EXPECT_EQ(Backgrounds(), 1);
    EXPECT_EQ(sound->GetBGMClip(BGM::BGM2)->name, "bgm_op");
    EXPECT_TRUE(sound->IsPlayBGM(BGM::BGM2));
    EXPECT_EQ(audio.count("bgm_op"), 1);
    EXPECT_LT(sound->m_BgmPlayerList[0].GetCulVolume(), 0.01f) << "the home music is muted";
    EXPECT_TRUE(shown(g, "BtnSkip"));
    // The movie has the whole screen, and the skip button is clear of the banner's strip.
    const rt::VideoPlayer* player = VideoControl::Instance()->m_VideoPlayer.get();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->target, rt::VideoTarget::Rect);
    EXPECT_NEAR(player->target_rect.x, 828.0f, 1.0f);
    EXPECT_NEAR(player->target_rect.y, 1792.0f, 1.0f);
    const rt::IntSize screen = w.screen_size();
    const float skipY = rt::ui_to_screen(*theater().SkipButton()->object(), screen).apply({0, 0}).y;
    EXPECT_GT(skipY, static_cast<float>(screen.h) * 160.0f / 1080.0f + 40.0f);

    // The back key skips a playing movie.
    std::vector<rt::Button*> back;
    g->BackKeyButtons(back);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], theater().SkipButton());
    back[0]->click();
    step(60);
    EXPECT_EQ(theater().m_i_playMovState, 0x00);
    EXPECT_FALSE(theater().IsBusy());
    EXPECT_EQ(Backgrounds(), 0);
    EXPECT_EQ(window("MsgCom"), nullptr) << "a skip is no failure";
    ExpectHomeMusicBack();
    EXPECT_FALSE(g->IsClosed());
}

TEST_F(TheaterTest, AMovieThatIsNotThereStillEndsAndSaysSo) {
    ASSERT_NE(g, nullptr);
    theater().OnClick_SelMovie(1);
    step(60);
    EXPECT_EQ(theater().m_i_playMovState, 0x00);
    EXPECT_FALSE(theater().IsBusy());
    EXPECT_EQ(Backgrounds(), 0);
    EXPECT_NE(window("MsgCom"), nullptr);
    ExpectHomeMusicBack();
}

TEST_F(TheaterTest, APreparationThatNeverReportsIsGivenUp) {
    ASSERT_NE(g, nullptr);
    theater().OnClick_SelMovie(0);
    // The report of the preparation never comes.
    VideoControl::Instance()->m_VideoPrepareEventHandler = nullptr;
    step(static_cast<int>(CTheaterTabCtrl::kPreparePatience / kDt) + 60);
    EXPECT_EQ(theater().m_i_playMovState, 0x00);
    EXPECT_FALSE(theater().IsBusy());
    EXPECT_NE(window("MsgCom"), nullptr);
    ExpectHomeMusicBack();
}

TEST_F(TheaterTest, ClosingTheWindowMidMovieLeavesTheMusicAsItWas) {
    ASSERT_NE(g, nullptr);
    theater().OnClick_SelMovie(0);
    step(30);
    ASSERT_TRUE(theater().IsPlaying());
    g->ReqClose(eCALLBACK_TYPE::Cancel);
    step(30);
    EXPECT_EQ(window("Gallery"), nullptr);
    EXPECT_FALSE(VideoControl::Instance()->IsPlaying());
    ExpectHomeMusicBack();
}

}  // namespace
