// The music and effects of the shell, the home screen, the windows and the menus, composed in
// code with rt::synth and registered by name. Every clip is built the first time it is asked for.
//
// Music (soft music box, marimba, kalimba and pads). A looping piece plays its theme in several
// voicings, with a bridge (B) and a quiet breakdown (C) between, for two minutes or more before it
// comes round; it loops from its last bar line back to its start, joining without a seam.
//   name              loop  length   key / tempo        sections            played as
//   bgm_home          yes   134.4 s  C major, 100       A A' B A''          home music (m_BGM_Home)
//   bgm_advent        yes   133.3 s  D major 3/4, 108   A A' B A'' C A'''   winter event home music (m_BGM_Advent)
//   bgm_stage1        yes   120.0 s  F major, 112       A A' B A''          stage music of stage 1 (m_BGM_Stage)
//   bgm_stage2        yes   152.7 s  G major 3/4, 132   A A' B A'' C A'''   stage music of stage 2
//   bgm_stage3        yes   129.2 s  A dorian, 104      A A' B A''          stage music of stage 3
//   bgm_stage4        yes   128.0 s  Bb major, 120      A A' B A'' C        stage music of stage 4
//   bgm_stage5        yes   135.7 s  E minor, 92        A A' B A'' C        stage music of stage 5
//   bgm_daily         yes   132.4 s  A major, 116       A A' B A'' C        daily quest and tutorial stages
//   bgm_refill        yes   123.9 s  Eb major, 124      A A' B A'' C        refill (endless score) stage
//   bgm_winter        yes   121.9 s  Ab major, 126      A A' B A'' C        winter event stage
//   bgm_op            yes   137.1 s  E major, 84        A A' B A'' C A'''   opening movie music (m_BGM_OP)
//   bgm_ed            no    24.8 s   F major, 88        A                   closing movie music (m_BGM_ED)
//   bgm_true_ed       no    39.2 s   D major, 80        A                   true ending music (m_BGM_TrueED)
//   bgm_finale        no    37.3 s   F major, 84        A                   last stage's closing movie (m_BGM_ED)
// Jingles (played as effects):
//   jingle_clear      no    3.7 s   stage clear fanfare (m_BGM_Clear)
//   jingle_failed     no    3.8 s   gentle failure phrase (m_BGM_Failed)
// Effects:
//   se_button         no    button tap
//   se_popup          no    a window opens (m_SE_Pupup)
//   se_popup_ok       no    a window's OK button (m_SE_PupupOK)
//   se_cancel         no    back / cancel / close buttons
//   se_tab            no    a tab or a page of a window is chosen
//   se_coin           no    coins paid or received (shop purchase, substage bought)
//   se_key            no    a substage's key unlocks (m_SE_Key)
//   se_stage_select   no    stage select slides to another stage (m_SE_SelStage)
//   se_difficulty     no    a difficulty button in stage select (m_SE_SelDificulty)
//   se_stage_in       no    a substage is started from stage select (m_SE_StageIn)
//   se_stage_start    no    a daily or refill stage starts (m_StageStartSE)
//   se_mode_home      no    back to the normal home (m_SE_ModeChange[0])
//   se_mode_event     no    into the event home (m_SE_ModeChange[1])
//   se_roulette_start no    the item roulette starts (m_SE_Start)
//   se_roulette_spin  yes   the roulette spinning fast (m_SE_Spin)
//   se_roulette_end   no    the roulette stops on an item (m_SE_End)
//   se_login_bonus    no    the login bonus window
//   se_cat_jump       no    the kitten jumps in the clear result (m_SE_CatJamp)
//   se_okawari        no    the rating picture of a refill run (m_SE_Okawari)
//   se_get_item       no    an advent calendar item is earned (m_SE_GetItem)
//   se_ufo            yes   the visiting UFO hovering (m_SE_Ufo)
//   se_green_cat      no    the green cat visits (m_SE_GreCat)
//   se_skill_back     no    the Back skill rewinds the board (m_SE_Back)
//   se_skill_change   no    the Change skill swaps panels (m_SE_Change)
//   se_skill_clean    no    the Clean skill sweeps panels away (m_SE_Clean)
//   se_skill_lvup     no    the LvUp skill raises a panel (m_SE_LvUp)
//   se_zoom           no    the board zooms onto the clearing panel (m_SE_Zoom)
//   se_count_up       yes   the result count running (m_SE_CountUp)
//   se_count_wheel    no    each panel counted in the result (m_SE_Whell)
//   se_count_end      no    the result count finishes (m_SE_CountEnd)
//   se_bonus          no    the result bonus (m_SE_Bonus)
//   se_movie_select   no    a theater movie is chosen (SelectMovSE)
//   se_consent_accept no    the consent window's accept button (SEBtnAccept)
#pragma once

#include <string_view>
#include <vector>

#include "runtime/clip_library.h"

// Every clip is brought to one of two loudness levels when it is built, so that effects sit
// just above the music instead of far over it, and a few effects over the music leave headroom
// for the mixer's limiter:
//   Music    the RMS of the whole piece is kMusicDb (pieces and jingles)
//   Effect   the RMS of its loudest tenth of a second is kEffectDb
// No sample of a levelled clip goes above kLevelPeak (kMusicPeak for music).
enum class SoundLevel { Music, Effect };
inline constexpr float kMusicDb = -18.0f;
inline constexpr float kEffectDb = -16.0f;
inline constexpr float kLevelPeak = 0.9f;
// Music stays further below full scale (-3.1 dBFS), so the effects played over it have room.
inline constexpr float kMusicPeak = 0.7f;

// A copy of `clip` at `level` (nullptr stays nullptr, silence stays silent).
rt::ClipRef AtMixLevel(const rt::ClipRef& clip, SoundLevel level);
// How loud `clip` is heard, in dB, measured the way `level` sets it.
float MixLoudnessDb(const rt::ClipRef& clip, SoundLevel level);

// The sections of a piece of music, in the order they play, and its length. A looping piece loops
// from its end (a bar line) back to its start.
struct MusicSection {
    std::string_view label;  // "A", "A'", "B", "A''", "C", "A'''"
    double start_seconds = 0.0;
    double seconds = 0.0;
};
struct MusicForm {
    double seconds = 0.0;
    double bar_seconds = 0.0;
    std::vector<MusicSection> sections;
};
// The form of a piece of music by name (nothing for a name that is not music).
MusicForm MusicFormOf(std::string_view name);

struct ShellSoundInfo {
    std::string_view name;
    bool loop;
};

// Every clip above, in table order.
const std::vector<ShellSoundInfo>& ShellSounds();

// Adds a builder for every clip above (nothing is rendered yet); the music and the jingles are
// built at the music level, the rest at the effect level.
void RegisterShellSounds(rt::ClipLibrary& library);
