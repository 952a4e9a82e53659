/*
 * Starts stages directly, without the way through the shell, and gives the automation driver
 * commands to act on them and to read their state. The three launchers share one sequence: the
 * save data hub first, then the persistent managers and the event system, then registration of the
 * scene's builder if it is not yet known, and last an optional load. The commands look up the
 * current stage controller on each call, since it changes with the scene. "state" gathers whatever
 * controllers exist into one JSON reply, in which later sections overwrite general fields set by
 * earlier ones.
 */
#include "app/stage_launch.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "app/driver.h"
#include "base/utils_control.h"
#include "board/board_sounds.h"
#include "board/flick_control.h"
#include "board/ornament_control.h"
#include "board/pnl_manager.h"
#include "daily/daily_scenes.h"
#include "daily/field_tuto_daily_control.h"
#include "daily/pnl_tuto_daily_manager.h"
#include "data/game_data_control.h"
#include "event/event_scenes.h"
#include "event/ex_base_control.h"
#include "home/home_control.h"
#include "home/home_scene.h"
#include "runtime/clip_library.h"
#include "runtime/ui/event_system.h"
#include "runtime/world.h"
#include "shell/company_logo.h"
#include "shell/system_base_control.h"
#include "sound/sound_bank.h"
#include "stage/field_base_control.h"
#include "stage/field_result_control.h"
#include "stage/field_ui_control.h"
#include "stage/stage_scenes.h"

namespace app {

namespace {

// Returns the manager already in this world, or creates it on a root object of its own. The root
// is persistent because the manager has to survive the scene loads that follow; calling this again
// creates nothing.
template <class T>
T* EnsureManager(rt::World& world, const char* name) {
    if (T* existing = T::Instance(world)) return existing;
    rt::Object* root = world.create(name);
    root->set_persistent(true);
    return root->add<T>();
}

// The store is attached and loaded only when the hub is first created. On later calls the hub is
// returned at once and storeState has no effect.
scr_GameDataControl* EnsureHub(rt::World& world, SaveDataControl::eSTORE_STATE storeState) {
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) return hub;
    // Comes before the hub is created, so the store is in place when the records are set up and
    // loaded. A world that was already given its preferences keeps them as they are.
    if (!world.prefs_given()) SaveDataControl::SetStore(world, &world.prefs(), storeState);
    auto* hub = EnsureManager<scr_GameDataControl>(world, "GameDataControl");
    // Fresh records with the first-run values (written on a first run), then what the store holds.
    hub->StartUpDataSet();
    hub->Load();
    return hub;
}

}  // namespace

// Stage and substage count from 1, difficulty from 0. Values out of range are clamped and not
// refused, so stage 0 starts the first stage. The function also changes the player's records: it
// opens what the chosen stage needs and notes it as last played, which is where the scene learns
// what to start.
void LaunchStage(rt::World& world, int stage, int substage, int difficulty, SaveDataControl::eSTORE_STATE storeState,
                 bool withSkillTutorial, bool load) {
    // From here on the numbers are indexes from 0: stage 3, substage 2 becomes s = 2, u = 1. The
    // hub and the scene names take these, not the caller's numbers.
    const int s = std::clamp(stage, 1, kMainStageCount) - 1;
    const int u = std::clamp(substage, 1, ToInt(eSUBSTAGE_ID::nMax)) - 1;
    const int d = std::clamp(difficulty, 0, ToInt(eDIFFICULT_LEVEL::nMax) - 1);

    scr_GameDataControl* hub = EnsureHub(world, storeState);
    EnsureManager<UtilsControl>(world, "UtilsControl");
    rt::EventSystem::ensure(world);
    EnsureManager<FlickControl>(world, "FlickControl");

    // Set when one of the steps below unlocks something, so that StageSave runs only for a new
    // unlock. Starting a stage that was already open at this difficulty does not call it.
    bool opened = false;
    if (!hub->GetStageOpen(s, u)) {
        hub->SetStageOpen(s, u, true);
        opened = true;
    }
    // Easy and Hard each have an unlock flag of their own beside the substage's; any other
    // difficulty needs only the substage to be open.
    if (d == ToInt(eDIFFICULT_LEVEL::Easy) && !hub->GetStageEasy(s, u)) {
        hub->SetStageEasy(s, u, true);
        opened = true;
    }
    if (d == ToInt(eDIFFICULT_LEVEL::Hard) && !hub->GetStageHard(s, u)) {
        hub->SetStageHard(s, u, true);
        opened = true;
    }
    hub->SetLastPlayStage(s);
    hub->SetLastPlaySubStage(u);
    hub->SetLastStageDif(s, d);
    if (opened) hub->StageSave(s, u, d);
    // Marking the tutorial of this substage as cleared is how it is skipped. With
    // withSkillTutorial set the flag is left as it was, not reset, so a tutorial already cleared
    // stays cleared.
    if (!withSkillTutorial) hub->SetSkillTutoClear(s, u, true);

    // Registration is skipped when this scene is already known, so a second launch in the same
    // world keeps the existing builders. With load false the scene is only made ready, and the
    // caller loads it when it wants.
    if (!world.scenes().has(StageSceneName(s))) RegisterStageScenes(world);
    if (load) world.scenes().load(StageSceneName(s));
}

// Unlike a normal stage, this changes no stage records; the season alone picks the scene.
void LaunchEventStage(rt::World& world, bool winter, SaveDataControl::eSTORE_STATE storeState, bool load) {
    EnsureHub(world, storeState);
    EnsureManager<UtilsControl>(world, "UtilsControl");
    rt::EventSystem::ensure(world);
    EnsureManager<FlickControl>(world, "FlickControl");
    const std::string& scene = SceneNameOf(winter ? eSCENE_TYPE::StageEX_Xmas : eSCENE_TYPE::StageEX);
    if (!world.scenes().has(scene)) {
        // The builder runs when the scene is loaded, which can be after this function has
        // returned, so the flag is captured by value.
        world.scenes().add(scene, [winter](rt::World& w) { BuildEventScene(w, winter); });
    }
    if (load) world.scenes().load(scene);
}

// An index of -1 means the tutorial, 0 to 4 one of the five daily stages. Values outside are
// clamped: 7 starts daily stage 4 and -5 the tutorial.
void LaunchTutoDailyStage(rt::World& world, int dailyIndex, SaveDataControl::eSTORE_STATE storeState, bool load) {
    EnsureHub(world, storeState);
    EnsureManager<UtilsControl>(world, "UtilsControl");
    rt::EventSystem::ensure(world);
    EnsureManager<FlickControl>(world, "FlickControl");
    const int daily = std::clamp(dailyIndex, -1, 4);
    // The daily scene type is found by counting on from Stage1Daily, so index 2 gives the second
    // type after it. This relies on the five daily types standing next to each other in
    // eSCENE_TYPE; putting another type between them would start the wrong scene.
    const eSCENE_TYPE type =
        daily < 0 ? eSCENE_TYPE::StageTuto : static_cast<eSCENE_TYPE>(ToInt(eSCENE_TYPE::Stage1Daily) + daily);
    const std::string& scene = SceneNameOf(type);
    if (!world.scenes().has(scene)) {
        world.scenes().add(scene, [daily](rt::World& w) {
            if (daily < 0) {
                BuildTutoScene(w);
            } else {
                BuildDailyScene(w, daily);
            }
        });
    }
    if (load) world.scenes().load(scene);
}

// One clip name stands for each set of sounds: if it is present, the whole set is taken as
// registered. Registration has to come before the prefetch, which asks for the clips by name.
void PrepareStageSounds(int stage) {
    rt::ClipLibrary& clips = rt::ClipLibrary::shared();
    if (!clips.contains("se_slide")) RegisterBoardSounds(clips);
    if (!clips.contains("bgm_home")) RegisterShellSounds(clips);
    std::vector<std::string> names = BoardSoundNames();
    // The music the stage scene plays (its builder asks for it by this name).
    names.push_back("bgm_stage" + std::to_string(std::clamp(stage, 1, kMainStageCount)));
    clips.prefetch(names);
}

namespace {

// The visitors present, each with the grade and kind of its item (the UFO with its speed).
Json VisitorsJson(const scr_02_00_FieldBaseControl& control) {
    Json out = Json::array();
    if (control.IsGreCatPresent()) {
        out.push_back({{"kind", "Cat"},
                       {"grade", ItemValueName(control.m_ItemCatValue)},
                       {"item", ItemTypeName(control.m_ItemTypeCat)},
                       {"collected", control.m_ItemCatValue == eITEM_VALUE::None}});
    }
    if (control.IsUfoPresent()) {
        out.push_back({{"kind", "Ufo"},
                       {"grade", ItemValueName(control.m_ItemUfoValue)},
                       {"item", ItemTypeName(control.m_ItemTypeUfo)},
                       {"speed", control.m_UfoSpeed}});
    }
    return out;
}

}  // namespace

// The commands keep a reference to the world, so the world must outlive their use. Wrong
// arguments, or a stage that is missing or busy, are reported by throwing CommandError.
void AddStageCommands(rt::World& world, AutomationDriver& driver) {
    // Calls a visitor as a visitor chance would: the green cat with a normal item, the UFO with a
    // rare one.
    driver.add_command("visitor", [&world](const std::vector<std::string>& args) {
        scr_02_00_FieldBaseControl* control = FindStageControl(world);
        if (!control) throw AutomationDriver::CommandError("there is no stage");
        const std::string kind = args.empty() ? "" : args[0];
        if (kind == "cat") {
            // A grade is filled in only when there is none, so an item the stage has already
            // chosen keeps its grade. It is set before the call so that the visitor arrives with
            // an item.
            if (control->m_ItemCatValue == eITEM_VALUE::None) control->m_ItemCatValue = eITEM_VALUE::Normal;
            control->CallGreCat();
        } else if (kind == "ufo") {
            if (control->m_ItemUfoValue == eITEM_VALUE::None) control->m_ItemUfoValue = eITEM_VALUE::Rare;
            control->CallUfo();
        } else {
            throw AutomationDriver::CommandError("visitor wants cat or ufo");
        }
        Json reply;
        reply["visitors"] = VisitorsJson(*control);
        return reply;
    });
    // On an event stage: `event result` lays out two RANK10 panels that the next swipe toward the
    // lower left merges into a RANK11, `event stuck` a board without a move, `event score` adds
    // 10 000 points (each only while the stage waits for a swipe).
    driver.add_command("event", [&world](const std::vector<std::string>& args) {
        scr_02_10_ExBaseControl* ex = FindEventControl(world);
        if (!ex) throw AutomationDriver::CommandError("there is no event stage");
        const std::string what = args.empty() ? "" : args[0];
        // Checked before the word itself, so during an animation even an unknown word gets the
        // "not waiting" answer.
        if (ex->m_StateEx != scr_02_10_ExBaseControl::eSTATE_LIST::MOVE) {
            throw AutomationDriver::CommandError("the event stage is not waiting for a swipe");
        }
        if (what == "result") {
            ex->ResultTest();
        } else if (what == "stuck") {
            ex->FailedTest();
        } else if (what == "score") {
            ex->ScoreUp();
        } else {
            throw AutomationDriver::CommandError("event wants result, stuck or score");
        }
        return Json::object();
    });
    // `board L0 ... L15`: on a normal stage waiting for a swipe, lays out the 16 cells in the order
    // `state` lists them (0 an empty cell, 1 to 14 a level), the cat on the first highest panel, and
    // keeps that board as the stage's snapshot. For looking at panels side by side.
    driver.add_command("board", [&world](const std::vector<std::string>& args) {
        // An event stage is ruled out first and counts here as no normal stage, whatever
        // FindStageControl would return for it.
        scr_02_00_FieldBaseControl* control = FindEventControl(world) ? nullptr : FindStageControl(world);
        scr_02_00_PnlManager* board = control ? control->Board() : nullptr;
        if (!board) throw AutomationDriver::CommandError("there is no normal stage");
        if (control->m_State != scr_02_00_FieldBaseControl::eSTATE_LIST::MOVE) {
            throw AutomationDriver::CommandError("the stage is not waiting for a swipe");
        }
        if (args.size() != static_cast<std::size_t>(kSquareCount)) {
            throw AutomationDriver::CommandError("board wants 16 levels, 0 (empty) to 14");
        }
        // All words are parsed into this array before the board is touched, so a bad word leaves
        // the current panels in place.
        std::array<int, kSquareCount> levels{};
        int cat = -1;
        for (int i = 0; i < kSquareCount; ++i) {
            const std::string& w = args[static_cast<std::size_t>(i)];
            int v = -1;
            const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
            // The end check refuses words that only begin with a number, such as "3x". An empty
            // word fails through ec, and "15" through the range.
            if (ec != std::errc() || end != w.data() + w.size() || v < 0 || v > ToInt(ePANEL_LEVEL::RANK14)) {
                throw AutomationDriver::CommandError("board wants 16 levels, 0 (empty) to 14: not " + w);
            }
            levels[static_cast<std::size_t>(i)] = v;
            // The strict comparison keeps the first of equal levels: for 0 5 3 5 the cat goes to
            // cell 1, not 3. Empty cells are never chosen, so cat stays -1 on an all-empty board,
            // which is refused below.
            if (v > 0 && (cat < 0 || v > levels[static_cast<std::size_t>(cat)])) cat = i;
        }
        if (cat < 0) throw AutomationDriver::CommandError("board wants at least one panel");
        board->DeleteAllPanels();
        for (int i = 0; i < kSquareCount; ++i) {
            const int v = levels[static_cast<std::size_t>(i)];
            if (v > 0) board->MakeObj(static_cast<ePANEL_LEVEL>(v), i, i == cat);
        }
        // The cat's cell holds the highest level by construction, so it also supplies the board's
        // maximum.
        board->m_Model.m_MaxObjType = static_cast<ePANEL_LEVEL>(levels[static_cast<std::size_t>(cat)]);
        // The snapshot comes after the panels and the maximum are set, so that it records the new
        // board and not the old one.
        board->SavePnlData(false);
        control->SetKitPos();
        return Json{{"cat", cat}};
    });
    driver.add_command("state", [&world](const std::vector<std::string>& /*args*/) {
        Json reply;
        reply["scene"] = world.scenes().current();
        // The event stages report under "event" (below), not as a normal stage.
        const scr_02_00_FieldBaseControl* control = FindEventControl(world) ? nullptr : FindStageControl(world);
        // Starts as an empty string off a normal stage; the home, logo, boot, event and daily
        // sections below replace it when they apply.
        reply["state"] = control ? ToString(control->m_State) : "";
        // Off the stage: the state of the system root's boot, or of the logo scene.
        const auto* root = scr_00_00_SystemBaseControl::Instance();
        if (root) {
            reply["boot"] = scr_00_00_SystemBaseControl::BootStateName(root->m_State);
            reply["fade"] = root->m_IsFade;
            // The scene asked for last, and why it could not be loaded.
            reply["request"] = SceneTypeName(root->m_ReqScene);
            if (!root->m_LastSceneError.empty()) reply["sceneError"] = root->m_LastSceneError;
        }
        // On home: its step and the home state it arrived with, the coins, the day's login check and
        // the login bonus cycle.
        if (const scr_01_00_HomeControl* home = FindHomeControl(world)) {
            const scr_GameDataControl* hub = scr_GameDataControl::Instance();
            reply["state"] = scr_01_00_HomeControl::StepName(home->Step());
            Json h = Json::object();
            h["step"] = scr_01_00_HomeControl::StepName(home->Step());
            h["home_state"] = hub ? scr_01_00_HomeControl::StateName(hub->GetHomeState()) : "";
            // The hub can be absent, in which case each value taken from it falls back to zero,
            // false or an empty string, and the reply keeps its shape.
            h["coins"] = hub ? hub->GetCoinPoint() : 0;
            h["login"] = LoginData::TypeName(home->m_LoginResult);
            h["bonus_cycle"] = hub ? hub->GetLogBonusType() : 0;
            h["bonus_taken"] = hub && hub->GetIsGetDailyBonus();
            Json skills = Json::array();
            for (int skill = ToInt(eSKILL_TYPE::Back); skill <= ToInt(eSKILL_TYPE::LvUp); ++skill)
                skills.push_back(hub ? hub->GetSkillHave(skill) : 0);
            h["skills"] = std::move(skills);
            h["menu_enabled"] = hub && hub->GetIsEnableMenu();
            h["advent_home"] = hub ? hub->GetAdventHome() : 0;
            reply["home"] = std::move(h);
        }
        // Reached only with neither a normal stage nor home. The logo's state is preferred; the
        // boot state is used only while the system root's own scene is the current one.
        if (!control && !reply.contains("home")) {
            const rt::Object* logoRoot = world.find("CompanyLogo");
            const auto* logo = logoRoot ? logoRoot->get<scr_00_10_CompanyLogo>() : nullptr;
            if (logo) {
                reply["state"] = scr_00_10_CompanyLogo::StateName(logo->m_State);
            } else if (root && world.scenes().current() == SceneNameOf(eSCENE_TYPE::SystemBaseControl)) {
                reply["state"] = scr_00_00_SystemBaseControl::BootStateName(root->m_State);
            }
        }
        Json cells = Json::array();
        int cat = -1;
        // Without a normal board, "cells" stays an empty array and "cat" -1, until an event or
        // daily section fills them in.
        const scr_02_00_PnlManager* board = control ? control->Board() : nullptr;
        if (board) {
            for (std::size_t i = 0; i < board->m_PnlCtrls.size(); ++i) {
                const scr_02_00_PnlControl* cell = board->m_PnlCtrls[i].get();
                const scr_02_00_OrnamentControl* orn = cell ? cell->Orn() : nullptr;
                // A missing cell is written as 0, like an empty one, so that position i in the
                // array is still cell i of the board.
                cells.push_back(cell ? ToInt(cell->GetObjType()) : 0);
                // The cat rides the panel that shows it; that is also what the snapshot records.
                if (cat < 0 && orn && orn->GetActiveCatObj()) cat = static_cast<int>(i);
            }
        }
        reply["cells"] = cells;
        reply["cat"] = cat;
        reply["score"] = control ? control->GetScore() : 0;
        if (const scr_GameDataControl* hub = scr_GameDataControl::Instance()) {
            reply["coins"] = hub->GetCoinPoint();
            reply["homeState"] = hub->GetHomeState();
        }
        if (control) {
            // One stage address (stage, substage, difficulty) serves the goal, the high score and
            // the boost counts, so they all describe the same game.
            const auto play = scr_02_00_FieldBaseControl::CurrentPlay();
            reply["goal"] = ToInt(control->m_FieldClearData.GetClearPanel(play.s, play.u));
            const scr_GameDataControl* hub = scr_GameDataControl::Instance();
            reply["highScore"] = hub ? hub->GetHighScore(play.s, play.u, play.d) : 0;
            // The skill buttons by skill (Back, Change, Clean, LvUp): stock and cooldown as shown.
            Json skills = Json::array();
            if (const scr_02_00_FieldUIControl* ui = control->UI()) {
                for (int i = ToInt(eSKILL_TYPE::Back); i < ToInt(eSKILL_TYPE::nMax); ++i) {
                    const scr_02_00_FieldItemControl* item = ui->m_SkillBtnPrfs[static_cast<std::size_t>(i)].get();
                    // A button that does not exist adds no entry, so the array can be shorter than
                    // the list of skills.
                    if (!item) continue;
                    skills.push_back({{"stock", hub ? hub->GetSkillHave(i) : 0},
                                      {"cooldown", item->GetCTNum()},
                                      {"boost", hub ? hub->GetBoostCount(play.s, play.u, play.d, i) : 0}});
                }
            }
            reply["skills"] = skills;
            // The skill in use (None outside one) and the cells picked for it, in the order picked.
            static constexpr const char* kSkillNames[] = {"None", "Back", "Change", "Clean", "LvUp"};
            // Outside the SKILL state the index is forced to 0, so a type left in m_SkillType is
            // not reported as in use. The clamp keeps the index within the five names.
            const int inUse = control->m_State == scr_02_00_FieldBaseControl::eSTATE_LIST::SKILL
                                  ? std::clamp(ToInt(control->m_SkillType), 0, 4)
                                  : 0;
            reply["skill"] = kSkillNames[inUse];
            reply["selected"] = board ? Json(board->SelectedCells()) : Json::array();
            reply["result"] = board ? scr_02_00_PnlManager::ResultStateName(board->m_ResState) : "";
            // The points and the coin bonus appear only once the board has a result, so a script
            // can wait for these keys.
            if (board && board->m_ResState != scr_02_00_PnlManager::eRESULT_STATE::None) {
                reply["points"] = board->m_PointScore;
                reply["coinBonus"] = board->GetCoinBonus();
            }
            // The key is present only after the stage has asked for home; its value then tells
            // whether an interstitial goes with it.
            if (control->m_HasRequestedHome) reply["homeInterstitial"] = control->m_HomeWithInterstitial;
            reply["visitors"] = VisitorsJson(*control);
            if (const scr_02_00_FieldResultControl* result = control->Result()) {
                reply["resultDisplay"] = scr_02_00_FieldResultControl::StateName(result->m_State);
                reply["movie"] = result->m_MovieName;
            }
        }
        // On an event stage: the controller's state, the scores, the paw's queue and the board.
        if (const scr_02_10_ExBaseControl* ex = FindEventControl(world)) {
            // The cast tells the two kinds of event stage apart: it gives null for the one that is
            // not a scr_02_10_ExAdvControl, and the winter-only fields then fall back to 0.
            const auto* adv = dynamic_cast<const scr_02_10_ExAdvControl*>(ex);
            const scr_GameDataControl* hub = scr_GameDataControl::Instance();
            reply["state"] = scr_02_10_ExBaseControl::StateName(ex->m_StateEx);
            Json e = Json::object();
            e["winter"] = adv != nullptr;
            e["state"] = scr_02_10_ExBaseControl::StateName(ex->m_StateEx);
            // On the winter stage this is the controller's own score, which can differ from the
            // displayed one under "shown". On the other event stage both keys hold the displayed
            // score.
            e["score"] = adv ? adv->m_Score : ex->DisplayScore();
            e["shown"] = ex->DisplayScore();
            e["best"] = hub ? hub->GetRefHighScore() : 0;
            e["eventTotal"] = hub && adv ? hub->GetAdventTotalScore(adv->m_AdventType) : 0;
            e["advItemNo"] = adv ? adv->m_AdvItemNo : 0;
            e["resultGrade"] = ex->m_ResultGrade;
            e["coinBonus"] = ex->m_CoinBonus;
            Json ecells = Json::array();
            Json queue = Json::array();
            // The paw, result and score fields need the event board. Without it they are left out
            // or keep their earlier value, and the cells and queue are empty.
            if (const scr_02_10_ExPnlManager* eb = ex->ExBoard()) {
                int ecat = -1;
                for (std::size_t i = 0; i < eb->m_PnlCtrls.size(); ++i) {
                    const scr_02_00_PnlControl* cell = eb->m_PnlCtrls[i].get();
                    const scr_02_00_OrnamentControl* orn = cell ? cell->Orn() : nullptr;
                    ecells.push_back(cell ? ToInt(cell->GetObjType()) : 0);
                    if (ecat < 0 && orn && orn->GetActiveCatObj()) ecat = static_cast<int>(i);
                }
                reply["cat"] = ecat;
                for (int c : eb->m_MakeRankMaxPnl)
                    queue.push_back(c);
                e["pawCell"] = eb->m_HandCell;
                e["pawOut"] = eb->m_IsCatHand;
                e["pawCat"] = eb->m_HandCnt;
                e["result"] = scr_02_00_PnlManager::ResultStateName(eb->m_ResState);
                reply["score"] = eb->GetScore();
            }
            e["pawQueue"] = std::move(queue);
            if (ex->m_HasRequestedHome) e["homeInterstitial"] = ex->m_HomeWithInterstitial;
            // Replaces the empty list written earlier, so a reader finds the board under the same
            // key on every kind of stage.
            reply["cells"] = ecells;
            reply["event"] = std::move(e);
        }
        // On a daily or tutorial scene: the controller's state (the script's in the tutorial), the
        // board, and under "daily" the quest, its goal and counter.
        if (const scr_02_11_FieldTutoDailyControl* daily = FindTutoDailyControl(world)) {
            const bool tuto = daily->m_StageType == eSTAGE_TYPE::TUTO;
            // The tutorial is driven by its script, so that state goes to the top level; the
            // "daily" object carries both states whichever kind of scene it is.
            reply["state"] = tuto ? scr_02_11_FieldTutoDailyControl::TutoStateName(daily->m_TutoState)
                                  : scr_02_11_FieldTutoDailyControl::StateName(daily->m_State);
            Json d = Json::object();
            d["stageType"] = tuto ? "TUTO" : "DAILY";
            d["state"] = scr_02_11_FieldTutoDailyControl::StateName(daily->m_State);
            d["tutoState"] = scr_02_11_FieldTutoDailyControl::TutoStateName(daily->m_TutoState);
            // Without quest data the type is -1, while the goal number and level are 0. The type
            // is therefore the one to test for a missing quest.
            d["questType"] = daily->m_QuestData ? ToInt(daily->m_QuestData->m_QuestType) : -1;
            d["goalNum"] = daily->m_QuestData ? daily->m_QuestData->m_Num : 0;
            d["goalLevel"] = daily->m_QuestData ? ToInt(daily->m_QuestData->m_PanelLevel) : 0;
            d["goalMet"] = daily->m_IsDailyClear;
            Json dcells = Json::array();
            int dcat = -1;
            // The counter, the skill, the picked cells and the goal all come from the board's
            // manager, so these are not written here while it is absent.
            if (const scr_02_11_PnlTutoDailyManager* db = daily->m_PnlTutoDailyMng.get()) {
                d["counter"] = db->GetClearCountDown();
                // The skill in use and the cells picked for it, as on a normal stage.
                static constexpr const char* kDailySkillNames[] = {"None", "Back", "Change", "Clean", "LvUp"};
                const bool inSkill = daily->m_State == scr_02_11_FieldTutoDailyControl::eSTATE_LIST::SKILL;
                reply["skill"] = kDailySkillNames[inSkill ? std::clamp(ToInt(daily->m_SkillType), 0, 4) : 0];
                reply["selected"] = Json(db->SelectedCells());
                reply["goal"] = ToInt(db->StageClearPanel());
                for (std::size_t i = 0; i < db->m_PnlCtrls.size(); ++i) {
                    const scr_02_00_PnlControl* cell = db->m_PnlCtrls[i].get();
                    const scr_02_00_OrnamentControl* orn = cell ? cell->Orn() : nullptr;
                    dcells.push_back(cell ? ToInt(cell->GetObjType()) : 0);
                    if (dcat < 0 && orn && orn->GetActiveCatObj()) dcat = static_cast<int>(i);
                }
            }
            if (const scr_02_12_FieldDailyUIControl* ui = daily->m_FieldUIControl.get()) {
                // The text as the label holds it, so a script can compare what the player reads
                // with the numbers above. A label that is gone leaves its key out.
                if (const rt::UiText* t = ui->m_QuestMsg.get()) d["goalText"] = t->text();
                if (const rt::UiText* t = ui->m_QuestTargetMsg.get()) d["counterText"] = t->text();
                d["skillItems"] = ui->GetSkillNum();
                // The cooldown number counts only while there are skill items; with none left, 0
                // is reported whatever m_CTNum holds.
                d["skillCooldown"] = ui->GetSkillNum() > 0 ? ui->m_CTNum : 0;
            }
            // As on the event stages, the shared keys are overwritten, here with the daily board.
            // If the board is absent they become an empty array and -1.
            reply["cells"] = dcells;
            reply["cat"] = dcat;
            reply["daily"] = std::move(d);
        }
        return reply;
    });
}

}  // namespace app
