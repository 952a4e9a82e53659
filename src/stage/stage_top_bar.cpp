/*
 * Builds a strip with stage, goal and score texts across the top of a stage and keeps them in step
 * with the game. Build creates the objects, keeps handles to the three changing texts and
 * refreshes once, so the bar is filled before its first step; on_step then refreshes it again.
 * Refresh polls the stage controller and the data hub, and rewrites a text only when its value
 * differs from the one last shown.
 */
#include "stage/stage_top_bar.h"

#include <string>

#include "data/game_data_control.h"
#include "runtime/ui/image.h"
#include "runtime/world.h"
#include "stage/field_base_control.h"

namespace {

constexpr rt::Color kBarColor = rt::Color::rgb(0x4a3b52, 0.88f);
constexpr rt::Color kLabelColor = rt::Color::rgb(0xffe3c9);
constexpr rt::Color kValueColor = rt::Color::rgb(0xfff6e8);

rt::UiText* AddText(rt::Object* parent, const char* name, rt::Vec2 pos, rt::Vec2 size, float px, rt::Color color,
                    rt::HAlign align) {
    rt::Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    auto* t = o->add<rt::UiText>();
    t->font_px = px;
    t->color = color;
    t->halign = align;
    // Texts let presses through, so a touch on one reaches the strip behind it.
    t->raycast_target = false;
    t->rect()->size = size;
    return t;
}

}  // namespace

StageTopBar* StageTopBar::Build(rt::World& world, scr_02_00_FieldBaseControl* field) {
    rt::Object* root = world.create("StageCanvas");
    auto* canvas = root->add<rt::Canvas>();
    canvas->sorting_order = 10;

    // The bar hangs from the top edge of the canvas; its strip takes presses so that a swipe
    // starting on it does not move the board.
    rt::Object* bar = root->create_child("TopBar");
    auto* barRect = bar->add<rt::UiRect>();
    barRect->size = {828, 176};
    barRect->pivot = {0.5f, 1.0f};
    // 896 is half the 1792-high reference screen. With the pivot on its top edge the strip reaches
    // down from 896 to 720, and -88 below is its middle.
    bar->set_local_position({0, 896, 0});
    auto* strip = bar->add<rt::UiImage>();
    strip->color = kBarColor;

    auto* self = bar->add<StageTopBar>();
    self->m_Field = field;
    self->m_StageText = AddText(bar, "Stage", {-200, -88}, {380, 80}, 52, kValueColor, rt::HAlign::Center);
    self->m_StageText->bold = true;
    AddText(bar, "GoalLabel", {130, -58}, {150, 40}, 26, kLabelColor, rt::HAlign::Center)->set_text("GOAL");
    self->m_GoalText = AddText(bar, "Goal", {130, -110}, {150, 56}, 40, kValueColor, rt::HAlign::Center);
    AddText(bar, "ScoreLabel", {310, -58}, {190, 40}, 26, kLabelColor, rt::HAlign::Center)->set_text("SCORE");
    self->m_ScoreText = AddText(bar, "Score", {310, -110}, {190, 56}, 40, kValueColor, rt::HAlign::Center);
    self->Refresh();
    return self;
}

void StageTopBar::on_step(float /*dt*/) {
    Refresh();
}

void StageTopBar::Refresh() {
    const scr_02_00_FieldBaseControl* field = m_Field.get();
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    // Without a live controller the stage falls back to the hub's last play, and without a hub to
    // 0. The substage comes from the hub in either case.
    const int stage = field ? ToInt(field->m_StageID) : (hub ? hub->GetLastPlayStage() : 0);
    const int substage = hub ? hub->GetLastPlaySubStage() : 0;
    // One key for both indices, unique while the substage stays below 10: stage 2, substage 3
    // gives 23 and shows "STAGE 3-4".
    const int stageKey = stage * 10 + substage;
    if (stageKey != m_ShownStage) {
        m_ShownStage = stageKey;
        if (auto* t = m_StageText.get()) {
            t->set_text("STAGE " + std::to_string(stage + 1) + "-" + std::to_string(substage + 1));
        }
    }
    // The goal is a power of two given by its exponent: 11 shows 2048. Zero, also used without a
    // controller, shows a dash.
    const int goal = field ? ToInt(field->m_FieldClearData.GetClearPanel(stage, substage)) : 0;
    if (goal != m_ShownGoal) {
        m_ShownGoal = goal;
        if (auto* t = m_GoalText.get()) t->set_text(goal > 0 ? std::to_string(1 << goal) : "-");
    }
    const int score = field ? field->GetScore() : 0;
    if (score != m_ShownScore) {
        m_ShownScore = score;
        if (auto* t = m_ScoreText.get()) t->set_text(std::to_string(score));
    }
}

void StageTopBar::expose(rt::Exposed& out) const {
    if (auto* t = m_StageText.get()) out.add("stage", t->text());
    if (auto* t = m_GoalText.get()) out.add("goal", t->text());
    if (auto* t = m_ScoreText.get()) out.add("score", t->text());
}
