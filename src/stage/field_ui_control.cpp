/*
 * Builds and drives the display around a stage's board: score, goal and gauge on a canvas, skill
 * buttons with their cooldowns, and cats standing in the world. Build creates the objects and
 * keeps handles to them; Init must follow, since it wires the clicks, fills in the captions and
 * loads the cooldowns and boosts. Clicks leave through one callback, and results come back through
 * the setters. Cooldown, boost and stock live in the game data hub under the key of the current
 * play, and the buttons only mirror them. The gauge holds one slot per panel level, at index level
 * - 1, and on_step runs the burst, the walking cats and the stock counts.
 */
#include "stage/field_ui_control.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/text_manager.h"
#include "data/game_data_control.h"
#include "data/motion_setting.h"
#include "runtime/world.h"
#include "stage/field_base_control.h"
#include "windows/menu_control.h"
#include "windows/window_kit.h"

namespace {

// The bottom of the display sits above the banner's strip: the menu bar as on home, the skill
// buttons just above it, and the walking cats beside the lower corner of the board (world units).
constexpr float kSkillRowY = kMenuBarY + 88.0f + 10.0f + 68.0f;
constexpr float kCatWalkY = -2.45f;

using ID = TextData_SCT::ID;

constexpr rt::Color kInk = rt::Color::rgb(0x5b3f3c);
constexpr rt::Color kCream = rt::Color::rgb(0xfff8ef);

// The gauge: 140 x 900 art shown at kGaugeScale; the rung of level L sits 840 - 60 (L - 1) art
// pixels below its top.
constexpr float kGaugeScale = 0.6f;
// The centre of the rail art in canvas units; RungY adds half the scaled height to it to find the
// top edge.
constexpr rt::Vec2 kGaugePos{-250.0f, 455.0f};

// With the values above the top edge is 455 + 270 = 725, so level 1 sits at 725 - 504 = 221 and
// each further level 36 higher, up to 689 for level 14. Level 15 would land on the edge itself,
// which is why callers cap the level at 14.
float RungY(int level) {
    const float top = kGaugePos.y + 450.0f * kGaugeScale;
    return top - (840.0f - 60.0f * static_cast<float>(level - 1)) * kGaugeScale;
}

rt::Object* Child(rt::Object* parent, const std::string& name, rt::Vec2 pos) {
    rt::Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    return o;
}

rt::UiImage* AddImage(rt::Object* parent, const std::string& name, const std::string& art, rt::Vec2 pos,
                      rt::Vec2 size) {
    rt::Object* o = Child(parent, name, pos);
    auto* img = o->add<rt::UiImage>(art);
    img->rect()->size = size;
    // Decoration must not take touches, or it would cover the buttons beneath it. AddButton leaves
    // this flag alone because its image has to be hit.
    img->raycast_target = false;
    return img;
}

rt::UiText* AddText(rt::Object* parent, const std::string& name, rt::Vec2 pos, rt::Vec2 size, float px, rt::Color color,
                    rt::HAlign align, bool bold = false) {
    rt::Object* o = Child(parent, name, pos);
    auto* t = o->add<rt::UiText>();
    // Sizes below the readable minimum are raised, so a small px value may come out larger than
    // asked.
    t->font_px = std::max(px, rt::kMinReadablePx);
    t->color = color;
    t->halign = align;
    t->bold = bold;
    t->raycast_target = false;
    // The face is chosen once, from the language in use when the display is built.
    t->face = TextManager::FontFaceFor(TextManager::CurrentLanguage());
    t->rect()->size = size;
    return t;
}

rt::Button* AddButton(rt::Object* parent, const std::string& name, const std::string& art, rt::Vec2 pos,
                      rt::Vec2 size) {
    rt::Object* o = Child(parent, name, pos);
    auto* img = o->add<rt::UiImage>(art);
    img->rect()->size = size;
    return o->add<rt::Button>();
}

// The path has to keep its nine-character prefix, because Build cuts that off to name the button's
// slot.
const char* SkillArt(eSKILL_TYPE type) {
    switch (type) {
        case eSKILL_TYPE::Back:
            return "ui/skill_back";
        case eSKILL_TYPE::Change:
            return "ui/skill_change";
        case eSKILL_TYPE::Clean:
            return "ui/skill_clean";
        case eSKILL_TYPE::LvUp:
            return "ui/skill_lvup";
        default:
            return "";
    }
}

// Pads to two digits to match the art and object names: 5 gives "05", 14 gives "14".
std::string Two(int n) {
    return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

// Read anew at each use rather than stored, so hub reads and writes go to the play that is current
// at that moment.
scr_02_00_FieldBaseControl::PlayKey Play() {
    return scr_02_00_FieldBaseControl::CurrentPlay();
}

}  // namespace

// ---- one skill button -----------------------------------------------------------------------------

float scr_02_00_FieldItemControl::CoolDownFill(int num, int max) {
    // The order of the two guards matters: a finished cooldown gives 0 even when no maximum is
    // known, while a running one without a maximum gives a full shade instead of a division by
    // zero. Otherwise 3 of 10 gives 0.3, and a count above the maximum stays at 1.
    if (num <= 0) return 0.0f;
    if (max <= 0) return 1.0f;
    return std::clamp(static_cast<float>(num) / static_cast<float>(max), 0.0f, 1.0f);
}

void scr_02_00_FieldItemControl::SetHaveSkillNum(int num) {
    m_HaveNum = num;
    // Only the text is floored at 0; m_HaveNum keeps the value as given, and expose reports that.
    if (rt::UiText* t = m_HaveSkillCmnNum.get()) t->set_text(std::to_string(std::max(0, num)));
}

// Does not redraw the shade: a new maximum shows from the next SetCTNum on.
void scr_02_00_FieldItemControl::SetSkillCTMaxCount(int num) {
    m_SkillMaxCTCount = num;
}

// Decides whether the skill can be pressed: 0 or less hides the shade and frees the button,
// anything above shades it in proportion and blocks it. The saved count is not touched here;
// SetCTSkill and SetCTSkillCountDown write the hub first and then call this.
void scr_02_00_FieldItemControl::SetCTNum(int num) {
    m_SkillCTNum = std::max(0, num);
    rt::Button* btn = m_BtnSkill.get();
    rt::UiImage* shade = m_CTSprite.get();
    if (num <= 0) {
        if (shade) shade->object()->set_active(false);
        if (btn) btn->set_interactable(true);
    } else {
        if (shade) {
            shade->object()->set_active(true);
            shade->fill_amount = CoolDownFill(m_SkillCTNum, m_SkillMaxCTCount);
        }
        if (btn) {
            btn->set_interactable(false);
            // Blocking is done by the interactable flag alone. Keeping the button enabled follows
            // the same rule as SetIsEnableBtns, which leaves blocked buttons enabled.
            btn->set_enabled(true);
        }
    }
    if (rt::UiText* t = m_CTCmnNum.get()) {
        t->set_text(std::to_string(m_SkillCTNum));
        t->object()->set_active(m_SkillCTNum > 0);
    }
}

void scr_02_00_FieldItemControl::SetBoostCTCount(int num) {
    if (rt::Object* mark = m_BoostIcon.get()) mark->set_active(num > 0);
}

void scr_02_00_FieldItemControl::expose(rt::Exposed& out) const {
    out.add("stock", m_HaveNum);
    out.add("cooldown", m_SkillCTNum);
    out.add("cooldownMax", m_SkillMaxCTCount);
    const rt::UiImage* shade = m_CTSprite.get();
    // A hidden shade keeps its last fill_amount, because SetCTNum does not reset it, so the fill
    // counts only while the shade is active.
    out.add("fill", shade && shade->object()->active_self() ? shade->fill_amount : 0.0f);
    const rt::Object* mark = m_BoostIcon.get();
    out.add("boost", mark && mark->active_self());
    const rt::Button* btn = m_BtnSkill.get();
    out.add("usable", btn && btn->interactable());
}

// ---- shared display base --------------------------------------------------------------------------

void scr_02_00_FieldUIBaseControl::SetIsEnableBtns(bool isEnable) {
    for (const auto& h : m_ListUIBtn) {
        rt::Button* btn = h.get();
        if (!btn) continue;
        // Locking switches off just the buttons that could be pressed. One that is cooling down is
        // already blocked by its interactable flag and stays enabled whichever way isEnable goes.
        btn->set_enabled(!btn->interactable() || isEnable);
    }
}

// ---- the kitten -----------------------------------------------------------------------------------

void StageKitten::SetPose(int pose) {
    // The pose is used as an index into the three rows of m_Frames, so it must stay within 0 to 2.
    m_Pose = std::clamp(pose, 0, 2);
}

void StageKitten::ShowAt(float phase) {
    rt::SpriteRenderer* s = m_Sprite.get();
    if (!s) return;
    // Only the fraction counts, so the phase may grow without limit or be negative: 2.7 gives 0.7
    // and the second frame, -0.75 gives 0.25 and the first.
    const float f = phase - std::floor(phase);
    const auto& frames = m_Frames[static_cast<std::size_t>(m_Pose)];
    const std::string& want = frames[f < 0.5f ? 0 : 1];
    // The image is set only when it changes, as this runs every frame.
    if (s->image() != want) s->set_image(want);
}

void StageKitten::on_late_step(float /*dt*/) {
    // The time comes from the m_Phase source instead of dt, so the kitten keeps step with whatever
    // supplies it. Without a source the phase is 0 and the first frame of the pose stays.
    m_AnimTime = m_Phase ? m_Phase() : 0.0f;
    ShowAt(m_AnimTime);
}

void StageKitten::expose(rt::Exposed& out) const {
    out.add("pose", m_Pose);
    if (const rt::SpriteRenderer* s = m_Sprite.get()) out.add("frame", s->image());
}

// ---- the display ----------------------------------------------------------------------------------

scr_02_00_FieldUIControl* scr_02_00_FieldUIControl::Build(rt::World& world, rt::Object* world_parent) {
    rt::Object* root = world.create("StageCanvas");
    auto* canvas = root->add<rt::Canvas>();
    canvas->sorting_order = 10;
    auto* ui = root->add<scr_02_00_FieldUIControl>();

    // Top: the home button, the score plate, the substage and its goal.
    ui->m_HomeBtn = AddButton(root, "HomeBtn", "stage/menu_btn", {-352, 818}, {104, 104});
    rt::Object* score = Child(root, "Score", {96, 806});
    AddImage(score, "Plate", "stage/score_plate", {0, 0}, {468, 162});
    ui->m_ScoreText = AddText(score, "Caption", {-120, 30}, {180, 50}, 30, kInk, rt::HAlign::Left, true);
    ui->m_NumCtrl = AddText(score, "Num", {70, 30}, {280, 64}, 50, kInk, rt::HAlign::Right, true);
    ui->m_HighScore = AddText(score, "HighScore", {60, -38}, {300, 44}, 26, kInk, rt::HAlign::Right);
    rt::Object* goal = Child(root, "Goal", {96, 672});
    AddImage(goal, "Plate", "home/banner_plate", {0, 0}, {400, 94});
    ui->m_StageText = AddText(goal, "Stage", {-110, 4}, {140, 56}, 40, kInk, rt::HAlign::Center, true);
    ui->m_GoalText = AddText(goal, "Caption", {12, 4}, {130, 44}, 28, kInk, rt::HAlign::Right);
    window_kit::FitWidth(ui->m_GoalText.get());
    ui->m_GoalPanel = AddImage(goal, "Panel", "board/pnl_face_05", {116, 4}, {78, 78});

    // Left: the tower and the gauge with its markers.
    rt::Object* gauge = Child(root, "Gauge", {0, 0});
    // Tower, rail, flags, cats and burst all hang under this object, so SetGaugeShown hides them
    // together. It sits at the origin, which lets kGaugePos and RungY be used unchanged for its
    // children.
    ui->m_GuageObj = gauge;
    ui->m_ToworSprite = AddImage(gauge, "Tower", "stage/tower_01", {-356, 455}, {200 * 0.6f, 900 * 0.6f});
    AddImage(gauge, "Rail", "stage/gauge", kGaugePos, {140 * kGaugeScale, 900 * kGaugeScale});
    rt::Object* catGoals = Child(gauge, "CatGoal", {0, 0});
    // A parent of their own lets SetClearObj hide the whole column of cats without touching the
    // flags.
    ui->m_CatGoalParent = catGoals;
    for (int level = 1; level <= 15; ++level) {
        // Level 15 has slots of its own but shares the rung of level 14.
        const float y = RungY(std::min(level, 14));
        rt::Object* g = Child(gauge, "Goal" + Two(level), {kGaugePos.x + 40, y + 30});
        auto* flag = g->add<rt::UiImage>("stage/gauge_goal");
        flag->rect()->size = {84, 84};
        flag->raycast_target = false;
        // No handle is kept to this image: SetClearObj finds it by the name "cat_goal", so the
        // name must stay the same in both places.
        AddImage(g, "cat_goal", "stage/gauge_goal_cat", {0, 0}, {84, 84})->object()->set_active(false);
        g->set_active(false);
        ui->m_GoalObj[static_cast<std::size_t>(level - 1)] = g;
        rt::UiImage* face = AddImage(catGoals, "Cat" + Two(level), "stage/gauge_cat", {kGaugePos.x - 30, y}, {62, 62});
        face->object()->set_active(false);
        ui->m_CatGoalObj[static_cast<std::size_t>(level - 1)] = face->object();
        ui->m_ToworSprites[static_cast<std::size_t>(level - 1)] = level <= 14 ? "stage/tower_" + Two(level) : "";
    }
    // Placed in the cats' column, at the same x. SetCatGoal later changes only its height.
    rt::UiImage* fx = AddImage(gauge, "MargeEff", "stage/gauge_fx", {kGaugePos.x - 30, RungY(2)}, {108, 108});
    fx->object()->set_active(false);
    ui->m_MargeEff = fx->object();

    // Bottom: the four skill buttons over the place of the menu bar.
    constexpr eSKILL_TYPE kTypes[] = {eSKILL_TYPE::Back, eSKILL_TYPE::Change, eSKILL_TYPE::Clean, eSKILL_TYPE::LvUp};
    for (int i = 0; i < 4; ++i) {
        const eSKILL_TYPE type = kTypes[i];
        // The x values are -261, -87, 87 and 261, centred on the canvas. The name is the art path
        // without its first nine characters: "ui/skill_back" becomes "Skill_back".
        rt::Object* slot =
            Child(root, "Skill_" + std::string(SkillArt(type)).substr(9), {-261.0f + 174.0f * i, kSkillRowY});
        auto* item = slot->add<scr_02_00_FieldItemControl>();
        item->m_SkillType = type;
        rt::Button* btn = AddButton(slot, "Button", "stage/skill_frame", {0, 0}, {150, 150});
        item->m_BtnSkill = btn;
        AddImage(btn->object(), "Icon", SkillArt(type), {0, 0}, {104, 104});
        rt::UiImage* shade = AddImage(btn->object(), "CoolDown", "stage/skill_cooldown", {0, 0}, {150, 150});
        // The shade is a pie whose open part grows as SetCTNum lowers fill_amount.
        shade->fill_method = rt::FillMethod::Radial360;
        shade->fill_origin = 2;
        shade->fill_clockwise = false;
        shade->object()->set_active(false);
        item->m_CTSprite = shade;
        item->m_CTCmnNum = AddText(btn->object(), "CT", {0, 0}, {120, 80}, 64, kCream, rt::HAlign::Center, true);
        AddImage(slot, "CountPlate", "stage/skill_count", {50, 58}, {76, 53});
        item->m_HaveSkillCmnNum = AddText(slot, "Count", {50, 58}, {76, 48}, 30, kInk, rt::HAlign::Center, true);
        rt::UiImage* boost = AddImage(slot, "Boost", "stage/skill_boost", {-54, 56}, {50, 50});
        boost->object()->set_active(false);
        item->m_BoostIcon = boost->object();
        // Stored by the type's value, not by the place in the row, so the order on screen can
        // change without disturbing the lookups by type.
        ui->m_SkillBtnPrfs[static_cast<std::size_t>(ToInt(type))] = item;
    }
    // The menu bar, where home has it: above the banner's strip.
    ui->m_MenuControl = AddMenuBar(root)->object();
    // The prompt after a clear: in the clear space between the board's top corner and the goal,
    // beside the gauge and under the kitten (the skill buttons and the menu bar fill the bottom).
    ui->m_TouchText = AddText(root, "TouchPrompt", {0, 362}, {400, 56}, 34, kInk, rt::HAlign::Center, true);
    window_kit::FitWidth(ui->m_TouchText.get());
    ui->m_TouchText->object()->set_active(false);

    // Beside the board, in the world: the kitten and the two walking cats.
    rt::Object* side = world_parent ? world_parent->create_child("StageCats") : world.create("StageCats");
    rt::Object* kitten = side->create_child("Kitten");
    kitten->set_local_position({2.78f, 5.0f, 1.0f});
    auto* k = kitten->add<StageKitten>();
    k->m_Sprite = kitten->add<rt::SpriteRenderer>("stage/kitten_idle_a", rt::Vec2{2.3f, 2.3f});
    // One row per pose and two frames in each: 0 idle, 1 cheer, 2 hype. The row count must match
    // the clamp in StageKitten::SetPose.
    k->m_Frames = {{{"stage/kitten_idle_a", "stage/kitten_idle_b"},
                    {"stage/kitten_cheer_a", "stage/kitten_cheer_b"},
                    {"stage/kitten_hype_a", "stage/kitten_hype_b"}}};
    ui->m_Kitten = k;
    // Both cats hang under this object, so Init can shift the pair sideways by moving it alone.
    rt::Object* walk = side->create_child("CatWalk");
    ui->m_CatWalkPos = walk;
    ui->m_CatWalkTrans = {{{0.0f, kCatWalkY, 1.0f},
                           {-0.4f, kCatWalkY, 1.0f},
                           {0.4f, kCatWalkY, 1.0f},
                           {-0.8f, kCatWalkY, 1.0f},
                           {0.8f, kCatWalkY, 1.0f}}};
    rt::Object* left = walk->create_child("WalkL");
    left->set_local_position({-3.05f, 0, 0});
    ui->m_StageCatWalkL = left->add<rt::SpriteRenderer>("stage/cat_walk_r_a", rt::Vec2{1.35f, 1.35f});
    rt::Object* right = walk->create_child("WalkR");
    right->set_local_position({3.05f, 0, 0});
    ui->m_StageCatWalkR = right->add<rt::SpriteRenderer>("stage/cat_walk_l_a", rt::Vec2{1.35f, 1.35f});
    return ui;
}

void scr_02_00_FieldUIControl::Init() {
    // The click handlers hold a handle rather than a raw pointer, so a click that arrives after
    // the display is gone finds nothing and does nothing. Init should run once per display, since
    // each run adds the handlers and list entries again.
    rt::Handle<scr_02_00_FieldUIControl> self(this);
    if (rt::Button* home = m_HomeBtn.get()) {
        m_ListUIBtn.emplace_back(home);
        home->on_click.add([self] {
            if (auto* ui = self.get()) ui->OnClick_Home();
        });
    }
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    const auto play = Play();
    // Without the hub the skill buttons get neither a click handler nor a place in m_ListUIBtn;
    // only the home button is wired.
    if (hub) {
        for (int i = 0; i < ToInt(eSKILL_TYPE::nMax); ++i) {
            scr_02_00_FieldItemControl* item = m_SkillBtnPrfs[static_cast<std::size_t>(i)].get();
            if (!item) continue;
            if (rt::Button* btn = item->GetSkillBtn()) {
                m_ListUIBtn.emplace_back(btn);
                const auto type = static_cast<eSKILL_TYPE>(i);
                btn->on_click.add([self, type] {
                    if (auto* ui = self.get()) ui->OnClick_SkillBtn(type);
                });
            }
            // The values come from the hub, so they go straight to the button. SetCTSkill and
            // SetCTBoostSkill would write them back.
            item->SetCTNum(hub->GetSkillCTCount(play.s, play.u, play.d, i));
            item->SetBoostCTCount(hub->GetBoostCount(play.s, play.u, play.d, i));
        }
    }
    if (rt::Object* walk = m_CatWalkPos.get()) {
        // The index is clamped to the five positions. Index 3 shifts the pair by -0.8, which puts
        // the left cat at -3.85 and the right one at 2.25.
        walk->set_local_position(m_CatWalkTrans[static_cast<std::size_t>(std::clamp(play.u, 0, 4))]);
    }
    if (rt::UiText* t = m_HighScore.get()) {
        t->set_text(TextManager::Text(ID::OKAWARI_02) +
                    std::to_string(hub ? hub->GetHighScore(play.s, play.u, play.d) : 0));
    }
    if (rt::UiText* t = m_ScoreText.get()) t->set_text(TextManager::Text(ID::STAGE_16));
    if (rt::UiText* t = m_GoalText.get()) t->set_text(TextManager::Text(ID::SELSTAGE_15));
    if (rt::UiText* t = m_TouchText.get()) t->set_text(TextManager::Text(ID::TUTORIAL_15));
    ShowScore();
    SkillHaveCount();
}

void scr_02_00_FieldUIControl::SetStageLabel(int stage, int substage) {
    // Both numbers count from 0 inside and from 1 on screen: 0 and 2 show as "1-3".
    if (rt::UiText* t = m_StageText.get()) t->set_text(std::to_string(stage + 1) + "-" + std::to_string(substage + 1));
}

void scr_02_00_FieldUIControl::ShowScore() {
    if (rt::UiText* t = m_NumCtrl.get()) t->set_text(std::to_string(m_Score));
}

void scr_02_00_FieldUIControl::SetSaveDataScore(int score) {
    m_Score = std::clamp(score, 0, kScoreMax);
    ShowScore();
}

void scr_02_00_FieldUIControl::AddScore(int addScore) {
    // The sum is made in long long, because adding to a score near the int limit could overflow
    // before the clamp. A negative addScore is allowed and stops at 0: 50 with -80 gives 0.
    m_Score = static_cast<int>(
        std::clamp(static_cast<long long>(m_Score) + addScore, 0LL, static_cast<long long>(kScoreMax)));
    ShowScore();
}

void scr_02_00_FieldUIControl::SetGoal(ePANEL_LEVEL panel) {
    // Panel levels count from 1 and slots from 0: level 5 lights the flag at index 4 and shows
    // "board/pnl_face_05". A level outside the slots turns every flag off.
    const int index = ToInt(panel) - 1;
    for (int i = 0; i < static_cast<int>(m_GoalObj.size()); ++i) {
        if (rt::Object* o = m_GoalObj[static_cast<std::size_t>(i)].get()) o->set_active(i == index);
    }
    // Faces are picked for levels 1 to 14; for other values the plate keeps the face it had.
    if (rt::UiImage* face = m_GoalPanel.get(); face && index >= 0 && index < 14) {
        face->set_image("board/pnl_face_" + Two(index + 1));
    }
}

void scr_02_00_FieldUIControl::SetCatGoal(ePANEL_LEVEL panel) {
    const int index = ToInt(panel) - 1;
    for (int i = 0; i < static_cast<int>(m_CatGoalObj.size()); ++i) {
        if (rt::Object* o = m_CatGoalObj[static_cast<std::size_t>(i)].get()) o->set_active(i == index);
    }
    if (rt::UiImage* tower = m_ToworSprite.get()) {
        // The tower is drawn only when the level has a slot that names an image. Otherwise it is
        // hidden and keeps its old image until a later call.
        const bool has = index >= 0 && index < static_cast<int>(m_ToworSprites.size()) &&
                         !m_ToworSprites[static_cast<std::size_t>(index)].empty();
        if (has) tower->set_image(m_ToworSprites[static_cast<std::size_t>(index)]);
        tower->object()->set_active(has);
    }
    if (rt::Object* fx = m_MargeEff.get(); fx && index >= 0) {
        const rt::Vec3 p = fx->local_position();
        // Moves the burst to the cat's new rung, so call this before CallMargeEff for the burst to
        // appear there. Level 6 gives 725 - 324 = 401.
        fx->set_local_position({p.x, RungY(std::min(index + 1, 14)), p.z});
    }
}

// Puts the cat on the goal: the cat image inside that level's flag goes on and the climbing cats
// go off. The flag itself is not switched on here, so SetGoal must already have shown the same
// level.
void scr_02_00_FieldUIControl::SetClearObj(ePANEL_LEVEL panel) {
    const int index = ToInt(panel) - 1;
    if (index >= 0 && index < static_cast<int>(m_GoalObj.size())) {
        if (rt::Object* g = m_GoalObj[static_cast<std::size_t>(index)].get()) {
            if (rt::Object* cat = g->find("cat_goal")) cat->set_active(true);
        }
    }
    if (rt::Object* p = m_CatGoalParent.get()) p->set_active(false);
}

void scr_02_00_FieldUIControl::CallMargeEff() {
    if (rt::Object* fx = m_MargeEff.get()) {
        fx->set_active(false);
        fx->set_active(true);
        // A call during a running burst starts it over, since on_step derives size and opacity
        // from this time alone.
        m_MargeEffTime = kMargeEffSeconds;
    }
}

void scr_02_00_FieldUIControl::SetSkillCTMaxCount(eSKILL_TYPE type, int num) {
    const int i = ToInt(type);
    // The type is used as an array index, so values outside the skills, such as a None below 0,
    // are dropped. The cooldown and boost setters below guard in the same way.
    if (i < 0 || i >= ToInt(eSKILL_TYPE::nMax)) return;
    if (auto* item = m_SkillBtnPrfs[static_cast<std::size_t>(i)].get()) item->SetSkillCTMaxCount(num);
}

void scr_02_00_FieldUIControl::SetCTSkill(eSKILL_TYPE type, int num) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    const int i = ToInt(type);
    if (!hub || i < 0 || i >= ToInt(eSKILL_TYPE::nMax)) return;
    const auto play = Play();
    // The hub is written along with the button so that the next Init restores the same cooldown.
    // With no hub the method has already returned, and neither of them changes.
    hub->SetSkillCTCount(play.s, play.u, play.d, num, i);
    if (auto* item = m_SkillBtnPrfs[static_cast<std::size_t>(i)].get()) item->SetCTNum(num);
}

// Lowers the cooldown by num, starting from the hub's count and not from the button's copy: 3 less
// 1 leaves 2, and 1 less 2 leaves 0, at which SetCTNum frees the button.
void scr_02_00_FieldUIControl::SetCTSkillCountDown(eSKILL_TYPE type, int num) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    const int i = ToInt(type);
    if (!hub || i < 0 || i >= ToInt(eSKILL_TYPE::nMax)) return;
    const auto play = Play();
    // A cooldown that has run out stays at 0; it never counts on below.
    const int now = std::max(0, hub->GetSkillCTCount(play.s, play.u, play.d, i) - num);
    hub->SetSkillCTCount(play.s, play.u, play.d, now, i);
    if (auto* item = m_SkillBtnPrfs[static_cast<std::size_t>(i)].get()) item->SetCTNum(now);
}

void scr_02_00_FieldUIControl::SetCTBoostSkill(eSKILL_TYPE type, int num) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    const int i = ToInt(type);
    if (!hub || i < 0 || i >= ToInt(eSKILL_TYPE::nMax)) return;
    const auto play = Play();
    // Here num is the new boost count, not a change to it; the mark stays visible while it is
    // above 0.
    hub->SetBoostCount(play.s, play.u, play.d, num, i);
    if (auto* item = m_SkillBtnPrfs[static_cast<std::size_t>(i)].get()) item->SetBoostCTCount(num);
}

void scr_02_00_FieldUIControl::SkillHaveCount() {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    for (int i = 0; i < ToInt(eSKILL_TYPE::nMax); ++i) {
        if (auto* item = m_SkillBtnPrfs[static_cast<std::size_t>(i)].get()) {
            // Without a hub the buttons show a stock of 0.
            item->SetHaveSkillNum(hub ? hub->GetSkillHave(i) : 0);
        }
    }
}

void scr_02_00_FieldUIControl::ShowTouchPrompt(bool show) {
    if (rt::UiText* t = m_TouchText.get()) t->object()->set_active(show);
}

// Missing sprites are left out, so the list may be shorter than three and a position in it does
// not identify a cat.
std::vector<rt::Handle<rt::SpriteRenderer>> scr_02_00_FieldUIControl::CatWalkSprites() const {
    std::vector<rt::Handle<rt::SpriteRenderer>> out;
    if (m_StageCatWalkL) out.push_back(m_StageCatWalkL);
    if (m_StageCatWalkR) out.push_back(m_StageCatWalkR);
    if (const StageKitten* k = m_Kitten.get(); k && k->m_Sprite) out.push_back(k->m_Sprite);
    return out;
}

void scr_02_00_FieldUIControl::SetGaugeShown(bool shown) {
    if (rt::Object* g = m_GuageObj.get()) g->set_active(shown);
}

// Reads the level back from the flags themselves, as index + 1, so it reports what SetGoal really
// switched on; 0 means no flag is on.
int scr_02_00_FieldUIControl::ShownGoal() const {
    for (std::size_t i = 0; i < m_GoalObj.size(); ++i) {
        if (const rt::Object* o = m_GoalObj[i].get(); o && o->active_self()) return static_cast<int>(i) + 1;
    }
    return 0;
}

int scr_02_00_FieldUIControl::ShownCatGoal() const {
    for (std::size_t i = 0; i < m_CatGoalObj.size(); ++i) {
        // active_self ignores the parent, so the cat's level is still reported after SetClearObj
        // has hidden the whole column.
        if (const rt::Object* o = m_CatGoalObj[i].get(); o && o->active_self()) return static_cast<int>(i) + 1;
    }
    return 0;
}

void scr_02_00_FieldUIControl::OnClick_Home() {
    // Home shares the callback with the skills, and None is what tells it apart, so a receiver has
    // to handle None as the home button.
    if (m_SkillClickCallback) m_SkillClickCallback(eSKILL_TYPE::None);
}

void scr_02_00_FieldUIControl::OnClick_SkillBtn(eSKILL_TYPE skillType) {
    // No cooldown or stock is checked here. The cooldown is held back by the button's interactable
    // flag; the stock is left to the receiver.
    if (m_SkillClickCallback) m_SkillClickCallback(skillType);
}

void scr_02_00_FieldUIControl::on_step(float dt) {
    // Polled every step, so a stock changed elsewhere, such as by a gift, shows without anyone
    // telling the display.
    SkillHaveCount();
    // The burst at a new height pops up and goes.
    if (m_MargeEffTime > 0.0f) {
        m_MargeEffTime -= dt;
        if (rt::Object* fx = m_MargeEff.get()) {
            // k falls from 1 to 0 over the burst and serves directly as the opacity. Halfway, at
            // 0.5, the scale is 0.6 + 0.6 * 0.5 = 0.9, on its way from 0.6 to 1.2.
            const float k = std::clamp(m_MargeEffTime / kMargeEffSeconds, 0.0f, 1.0f);
            // With reduced motion it stays its size and only fades.
            const float scale = MotionSetting::IsReduced() ? 0.9f : 0.6f + 0.6f * (1.0f - k);
            fx->set_local_scale({scale, scale, 1.0f});
            if (auto* img = fx->get<rt::UiImage>()) img->color.a = k;
            if (m_MargeEffTime <= 0.0f) fx->set_active(false);
        }
    }
    // The walking cats step in turn.
    m_WalkTime += dt;
    // A full cycle takes 0.8 seconds: at 0.5 the second half is on, and at 1.0 the remainder is
    // 0.2 and the first half is back.
    const bool second = std::fmod(m_WalkTime, 0.8f) >= 0.4f;
    if (rt::SpriteRenderer* l = m_StageCatWalkL.get())
        l->set_image(second ? "stage/cat_walk_r_b" : "stage/cat_walk_r_a");
    // The right cat takes the opposite frame to the left one, "b" while the left shows "a", so the
    // two never step alike.
    if (rt::SpriteRenderer* r = m_StageCatWalkR.get())
        r->set_image(second ? "stage/cat_walk_l_a" : "stage/cat_walk_l_b");
}

void scr_02_00_FieldUIControl::expose(rt::Exposed& out) const {
    out.add("score", m_Score);
    // This is the shown text, caption included, not a bare number.
    if (const rt::UiText* t = m_HighScore.get()) out.add("highScore", t->text());
    out.add("goal", ShownGoal());
    out.add("catGoal", ShownCatGoal());
}
