// The music and effects of the shell, the home screen, the windows and the menus, composed in
// code with rt::synth and registered by name. Every clip is built the first time it is asked for.
//
// Music (looped pieces join seamlessly; soft music box, marimba, kalimba and pads):
//   name              loop  length  key / tempo        played as
//   bgm_home          yes   38.4 s  C major, 100       home music (m_BGM_Home)
//   bgm_advent        yes   26.7 s  D major 3/4, 108   winter event home music (m_BGM_Advent)
//   bgm_stage1        yes   34.3 s  F major, 112       stage music of stage 1 (m_BGM_Stage)
//   bgm_stage2        yes   32.7 s  G major 3/4, 132   stage music of stage 2
//   bgm_stage3        yes   36.9 s  A dorian, 104      stage music of stage 3
//   bgm_stage4        yes   32.0 s  Bb major, 120      stage music of stage 4
//   bgm_stage5        yes   31.3 s  E minor, 92        stage music of stage 5
//   bgm_daily         yes   33.1 s  A major, 116       daily quest and tutorial stages
//   bgm_refill        yes   31.0 s  Eb major, 124      refill (endless score) stage
//   bgm_winter        yes   30.5 s  Ab major, 126      winter event stage
//   bgm_op            yes   22.9 s  E major, 84        opening movie music (m_BGM_OP)
//   bgm_ed            no    24.8 s  F major, 88        closing movie music (m_BGM_ED)
//   bgm_true_ed       no    39.2 s  D major, 80        true ending music (m_BGM_TrueED)
//   bgm_finale        no    37.3 s  F major, 84        closing movie of the last stage (m_BGM_ED there)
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
// No sample of a levelled clip goes above kLevelPeak.
enum class SoundLevel { Music, Effect };
inline constexpr float kMusicDb = -18.0f;
inline constexpr float kEffectDb = -16.0f;
inline constexpr float kLevelPeak = 0.9f;

// A copy of `clip` at `level` (nullptr stays nullptr, silence stays silent).
rt::ClipRef AtMixLevel(const rt::ClipRef& clip, SoundLevel level);
// How loud `clip` is heard, in dB, measured the way `level` sets it.
float MixLoudnessDb(const rt::ClipRef& clip, SoundLevel level);

struct ShellSoundInfo {
    std::string_view name;
    bool loop;
};

// Every clip above, in table order.
const std::vector<ShellSoundInfo>& ShellSounds();

// Adds a builder for every clip above (nothing is rendered yet); the music and the jingles are
// built at the music level, the rest at the effect level.
void RegisterShellSounds(rt::ClipLibrary& library);
