/*
 * Shows the goal and the quest's own skill items on top of the normal stage display, whose parts
 * it reuses and steps by hand. StartUp copies the quest's item counts into this display, and
 * SkillHaveCount turns those counts and the cooldown into button states. A press, a window's
 * answer or a menu choice goes out through the callbacks, which the stage controller sets. A skill
 * in use runs from Call_SkillMsg to MsgWindow_SkillPopUpEndEvent, with or without a selection
 * window between them.
 */
#include "daily/field_daily_ui_control.h"

#include <algorithm>

#include "data/game_data_control.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_items.h"

namespace {

using ID = TextData_SCT::ID;
using Window = scr_10_00_MsgWindowBaseControl;
using QUEST_TYPE = DailyQuest::QUEST_TYPE;

constexpr rt::Color kInk = rt::Color::rgb(0x5b3f3c);
// Reference pixels the skill buttons and the walking cats stand higher (100 pixels a world unit).
constexpr float kSkillLift = 90.0f;

std::string T(ID id) {
    return TextManager::Text(id);
}

// The requested size is only a lower wish: anything under kMinReadablePx is raised to it, so the
// box sizes given by the callers have to leave room for larger text. The face is chosen once, from
// the language current at the time of building.
rt::UiText* AddText(rt::Object* parent, const std::string& name, rt::Vec2 pos, rt::Vec2 size, float px, rt::Color color,
                    bool bold) {
    rt::Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    auto* t = o->add<rt::UiText>();
    t->font_px = std::max(px, rt::kMinReadablePx);
    t->color = color;
    t->halign = rt::HAlign::Center;
    t->bold = bold;
    t->wrap = true;
    t->raycast_target = false;
    t->face = TextManager::FontFaceFor(TextManager::CurrentLanguage());
    t->rect()->size = size;
    return t;
}

rt::UiImage* AddImage(rt::Object* parent, const std::string& name, const std::string& art, rt::Vec2 pos,
                      rt::Vec2 size) {
    rt::Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    auto* img = o->add<rt::UiImage>(art);
    img->rect()->size = size;
    img->raycast_target = false;
    return img;
}

}  // namespace

scr_02_12_FieldDailyUIControl* scr_02_12_FieldDailyUIControl::Build(rt::World& world, rt::Object* worldParent,
                                                                    const std::string& goalPlate) {
    scr_02_00_FieldUIControl* base = scr_02_00_FieldUIControl::Build(world, worldParent);
    // The stage display's own step would show the player's stock; this display drives it.
    base->set_enabled(false);
    // The daily display becomes a second component on this same object, so hiding or destroying
    // the object affects both displays.
    rt::Object* root = base->object();
    // No score and no substage label in a daily stage: the goal panel takes their place.
    for (const char* part : {"Score", "Goal"}) {
        if (rt::Object* o = root->find(part)) o->set_active(false);
    }
    // The skill buttons and the walking cats stand higher than on a normal stage, clear of the
    // banner strip at the bottom.
    for (const auto& item : base->m_SkillBtnPrfs) {
        if (!item) continue;
        rt::Object* slot = item->object();
        const rt::Vec3 at = slot->local_position();
        slot->set_local_position({at.x, at.y + kSkillLift, at.z});
    }
    // These positions are in world units, unlike the button slots above: 90 pixels / 100 = 0.9
    // units, the same height on screen.
    for (rt::Vec3& at : base->m_CatWalkTrans)
        at.y += kSkillLift / 100.0f;
    // The handles are copied so that this display and the base class reach the same buttons the
    // stage display built; nothing is created twice.
    auto* ui = root->add<scr_02_12_FieldDailyUIControl>();
    ui->m_Base = base;
    ui->m_HomeBtn = base->m_HomeBtn;
    ui->m_SkillBtnPrfs = base->m_SkillBtnPrfs;
    ui->m_MenuControl = base->m_MenuControl;

    rt::Object* panel = root->create_child("GoalPanel");
    // The plate is 740 x 270 art pixels shown at 0.75: its ribbon carries the title, its body the
    // sentence and the counter.
    // Drawn a little taller than that, for the smallest readable text.
    panel->set_local_position({80, 722, 0});
    // The width is 740 x 0.75 = 555. The height is 256 instead of 270 x 0.75 = 202.5, which gives
    // the three text boxes their room.
    AddImage(panel, "Plate", goalPlate, {0, 0}, {555, 256});
    ui->m_GoalPanel = panel;
    ui->m_QuestTitle = AddText(panel, "Title", {0, 98}, {300, 60}, 26, kInk, true);
    if (rt::UiText* t = ui->m_QuestTitle.get()) t->wrap = false;
    ui->m_QuestMsg = AddText(panel, "Msg", {0, 8}, {500, 100}, 26, kInk, true);
    ui->m_QuestTargetMsg = AddText(panel, "Target", {0, -78}, {360, 48}, 27, kInk, true);
    rt::UiImage* mark = AddImage(panel, "ClearMark", "daily/goal_done", {238, -64}, {96, 96});
    mark->object()->set_active(false);
    ui->m_ClearMark = mark->object();
    return ui;
}

// The language is a parameter and not read from the current setting, so a sentence can be made for
// any language. No quest, or a type without a sentence, gives an empty string.
std::string scr_02_12_FieldDailyUIControl::QuestSentence(const std::optional<QuestData>& quest,
                                                         TextManager::LANGUAGE lang) {
    if (!quest) return "";
    switch (quest->m_QuestType) {
        case QUEST_TYPE::PanelCreate:
            return TextManager::PanelCreateGoal(lang, ToInt(quest->m_PanelLevel), quest->m_Num);
        case QUEST_TYPE::SkillUse:
            return TextManager::GetTextIn(ID::DAILYQUE_21, lang);
        case QUEST_TYPE::Marge:
            return TextManager::MergeGoal(lang, quest->m_Num);
        case QUEST_TYPE::WithinTurn:
            return TextManager::WithinTurnGoal(lang, quest->m_Num);
        default:
            return "";
    }
}

std::string scr_02_12_FieldDailyUIControl::TargetText(int num, TextManager::LANGUAGE lang) {
    return TextManager::GetTextIn(ID::DAILYQUE_22, lang) + " " + std::to_string(num);
}

// A Marge quest hands out Change items whatever its m_SkillType says; only a SkillUse quest reads
// that field. None means that no button belongs to the quest.
eSKILL_TYPE scr_02_12_FieldDailyUIControl::QuestSkill(const std::optional<QuestData>& quest) {
    if (!quest) return eSKILL_TYPE::None;
    if (quest->m_QuestType == QUEST_TYPE::SkillUse) return quest->m_SkillType;
    if (quest->m_QuestType == QUEST_TYPE::Marge) return eSKILL_TYPE::Change;
    return eSKILL_TYPE::None;
}

// Can be called again with another quest: the listeners are added on the first call only, while
// the counts, the texts and the buttons are set afresh each time.
void scr_02_12_FieldDailyUIControl::StartUp(const std::optional<QuestData>& data) {
    rt::Handle<scr_02_12_FieldDailyUIControl> self(this);
    // Without this flag a second call would add the listeners again, and one press would then
    // reach the controller twice.
    if (!m_IsBound) {
        m_IsBound = true;
        if (rt::Button* home = m_HomeBtn.get()) {
            m_ListUIBtn.emplace_back(home);
            home->on_click.add([self] {
                // The menu button shares the skill callback, with None as its value. The callback
                // is looked up at the press and not copied here, because the controller sets it
                // only after StartUp has returned.
                if (auto* ui = self.get(); ui && ui->m_SkillClickCallback) ui->m_SkillClickCallback(eSKILL_TYPE::None);
            });
        }
        // The loop starts at 1 because slot 0 is no skill. The type is captured by value, so each
        // listener keeps its own skill.
        for (int i = 1; i < ToInt(eSKILL_TYPE::nMax); ++i) {
            scr_02_00_FieldItemControl* item = m_SkillBtnPrfs[static_cast<std::size_t>(i)].get();
            rt::Button* btn = item ? item->GetSkillBtn() : nullptr;
            if (!btn) continue;
            m_ListUIBtn.emplace_back(btn);
            const auto type = static_cast<eSKILL_TYPE>(i);
            btn->on_click.add([self, type] {
                auto* ui = self.get();
                // A button that is not the quest's, or has nothing left, does nothing.
                if (ui && ui->IsSkillPressable(type) && ui->m_SkillClickCallback) ui->m_SkillClickCallback(type);
            });
        }
    }
    // The two stocks exclude each other. A SkillUse quest with m_Num 3 gives 3 items of its skill
    // and 0 Change items; a Marge quest takes its Change items from m_ChangeHaveNum, because there
    // m_Num is the number shown in the goal.
    m_QuestData = data;
    m_DailySkillHave = data && data->m_QuestType == QUEST_TYPE::SkillUse ? data->m_Num : 0;
    m_ChangeDailySkillHave = data && data->m_QuestType == QUEST_TYPE::Marge ? data->m_ChangeHaveNum : 0;
    if (scr_02_00_FieldUIControl* base = m_Base.get()) {
        if (rt::Object* walk = base->m_CatWalkPos.get()) walk->set_local_position(base->m_CatWalkTrans[0]);
    }
    SetDailyQuestUI();
    SkillHaveCount();
}

void scr_02_12_FieldDailyUIControl::SetDailyQuestUI() {
    const TextManager::LANGUAGE lang = TextManager::CurrentLanguage();
    if (rt::UiText* t = m_QuestTitle.get()) t->set_text(TextManager::GetTextIn(ID::DAILYQUE_20, lang));
    if (rt::UiText* t = m_QuestMsg.get()) t->set_text(QuestSentence(m_QuestData, lang));
    SetTargetMsg(m_QuestData ? m_QuestData->m_Num : 0);
}

// Called with the quest's full number at the start and afterwards with each count the board's goal
// reports through the controller.
void scr_02_12_FieldDailyUIControl::SetTargetMsg(int num) {
    m_Counter = num;
    if (rt::UiText* t = m_QuestTargetMsg.get()) t->set_text(TargetText(num, TextManager::CurrentLanguage()));
}

void scr_02_12_FieldDailyUIControl::SetDailyClearMark(bool isSet) {
    if (rt::Object* m = m_ClearMark.get()) m->set_active(isSet);
}

void scr_02_12_FieldDailyUIControl::SetChallengeUI(bool isActive) {
    if (rt::Object* p = m_GoalPanel.get()) p->set_active(isActive);
}

// Reads the stock that matches the quest's type. Other types and a missing quest give 0, which
// also keeps the buttons off.
int scr_02_12_FieldDailyUIControl::GetSkillNum() const {
    if (!m_QuestData) return 0;
    if (m_QuestData->m_QuestType == QUEST_TYPE::Marge) return m_ChangeDailySkillHave;
    if (m_QuestData->m_QuestType == QUEST_TYPE::SkillUse) return m_DailySkillHave;
    return 0;
}

// The check against None matters: a quest without a skill yields None, and without the check a
// type of None would match it. With Change as the quest's skill and 2 items left, a cooldown of 0
// allows the press and a cooldown of 1 refuses it.
bool scr_02_12_FieldDailyUIControl::IsSkillPressable(eSKILL_TYPE type) const {
    const eSKILL_TYPE own = QuestSkill(m_QuestData);
    return own != eSKILL_TYPE::None && type == own && GetSkillNum() > 0 && m_CTNum <= 0;
}

// The one place that brings the buttons in line with the stock and the cooldown. It works from the
// stored values alone, so it can be repeated at will: the setters call it for an immediate change
// and on_step calls it each frame.
void scr_02_12_FieldDailyUIControl::SkillHaveCount() {
    const eSKILL_TYPE own = QuestSkill(m_QuestData);
    for (int i = 1; i < ToInt(eSKILL_TYPE::nMax); ++i) {
        scr_02_00_FieldItemControl* item = m_SkillBtnPrfs[static_cast<std::size_t>(i)].get();
        if (!item) continue;
        const auto type = static_cast<eSKILL_TYPE>(i);
        const bool isOwn = type == own && GetSkillNum() > 0;
        item->SetHaveSkillNum(type == own ? GetSkillNum() : 0);
        item->SetSkillCTMaxCount(m_CTMax);
        // Only the quest's own button with items left has a cooldown.
        item->SetCTNum(isOwn ? m_CTNum : 0);
        if (rt::Button* btn = item->GetSkillBtn()) btn->set_interactable(IsSkillPressable(type));
    }
}

void scr_02_12_FieldDailyUIControl::SetCTSkill(int num) {
    m_CTNum = std::max(0, num);
    SkillHaveCount();
}

// The controller calls this once for each completed move. After SetCTSkill(4) the button is free
// again after four moves. With no items left the cooldown stands still.
void scr_02_12_FieldDailyUIControl::SetCTSkillCountDown() {
    if (GetSkillNum() > 0 && m_CTNum > 0) --m_CTNum;
    SkillHaveCount();
}

// Takes one item from the stock that fits the quest's type and stops at 0. The player's own stock
// in the hub is left alone.
void scr_02_12_FieldDailyUIControl::UseSkillItem() {
    if (!m_QuestData) return;
    if (m_QuestData->m_QuestType == QUEST_TYPE::Marge && m_ChangeDailySkillHave > 0) --m_ChangeDailySkillHave;
    if (m_QuestData->m_QuestType == QUEST_TYPE::SkillUse && m_DailySkillHave > 0) --m_DailySkillHave;
    SkillHaveCount();
}

void scr_02_12_FieldDailyUIControl::SetGoal(ePANEL_LEVEL panel) {
    if (auto* b = m_Base.get()) b->SetGoal(panel);
}
void scr_02_12_FieldDailyUIControl::SetCatGoal(ePANEL_LEVEL panel) {
    if (auto* b = m_Base.get()) b->SetCatGoal(panel);
}
void scr_02_12_FieldDailyUIControl::SetClearObj(ePANEL_LEVEL panel) {
    if (auto* b = m_Base.get()) b->SetClearObj(panel);
}
void scr_02_12_FieldDailyUIControl::CallMargeEff() {
    if (auto* b = m_Base.get()) b->CallMargeEff();
}
void scr_02_12_FieldDailyUIControl::SetGaugeShown(bool shown) {
    if (auto* b = m_Base.get()) b->SetGaugeShown(shown);
}

// ---- a skill in use -------------------------------------------------------------------------------

void scr_02_12_FieldDailyUIControl::Call_SkillMsg(eSKILL_TYPE skillType) {
    // Stored first, because the end event below reads it to tell the controller which skill has
    // ended.
    m_SkillType = skillType;
    // Nothing in this class turns the buttons on again: the controller does so in its MOVE state,
    // once the skill is over.
    SetIsEnableBtns(false);
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) hub->SetIsEnableMenu(false);
    // A skill without a selection ends inside this call, so the controller's end callback has
    // already run when Call_SkillMsg returns.
    if (skillType != eSKILL_TYPE::Change && skillType != eSKILL_TYPE::LvUp) {
        MsgWindow_SkillPopUpEndEvent(eCALLBACK_TYPE::Ok);
        return;
    }
    if (scr_02_00_FieldUIControl* base = m_Base.get()) base->ShowBlackBourd(true);
    SetChallengeUI(false);
    rt::Handle<scr_02_12_FieldDailyUIControl> self(this);
    scr_10_00_MsgWindowFieldItem* w = Window::ShowMsgWindow_UseItem(
        *world(),
        [self](Window*, eCALLBACK_TYPE type) {
            if (auto* ui = self.get()) ui->MsgWindow_SkillPopUpEndEvent(type);
        },
        ToInt(skillType), false);
    if (!w) {
        // Without its window the selection could never end: the use is given up.
        MsgWindow_SkillPopUpEndEvent(eCALLBACK_TYPE::Cancel);
        return;
    }
    // Nothing is picked yet.
    w->m_IsNotEnableOk = true;
    w->m_OkBtnText = T(ID::OK);
    w->m_CancelBtnText = T(ID::CANCEL);
    // Kept so that the board's reports about the picks can reach the OK button through
    // SetInteractableOKBtn while the window is open.
    m_FieldItemMsg = w;
}

// Ends a use for every kind of answer, also when no window was opened. The skill is copied and its
// field cleared before the callback, so the controller finds this display already free.
void scr_02_12_FieldDailyUIControl::MsgWindow_SkillPopUpEndEvent(eCALLBACK_TYPE cbType) {
    const eSKILL_TYPE type = m_SkillType;
    m_SkillType = eSKILL_TYPE::None;
    // The item is spent before the callback, in which the controller restarts the cooldown and
    // counts the use. Any other answer leaves the stock as it was.
    if (cbType == eCALLBACK_TYPE::Ok) UseSkillItem();
    m_FieldItemMsg.reset();
    if (scr_02_00_FieldUIControl* base = m_Base.get()) base->ShowBlackBourd(false);
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) hub->SetIsEnableMenu(true);
    if (m_SkillEndCallback) {
        // The call runs on a copy, so a handler that replaces m_SkillEndCallback does not destroy
        // the function it is running in.
        auto callback = m_SkillEndCallback;
        callback(cbType, type);
    }
}

void scr_02_12_FieldDailyUIControl::SetInteractableOKBtn(bool isInteractable) {
    scr_10_00_MsgWindowFieldItem* w = m_FieldItemMsg.get();
    if (!w) return;
    // The two flags say the same thing with opposite sense and have to be set together.
    w->m_IsEnableOKBtn = isInteractable;
    // Before the window has started, its start applies this.
    w->m_IsNotEnableOk = !isInteractable;
    w->SetInteractableOkBtn(isInteractable);
}

// ---- the menu -------------------------------------------------------------------------------------

void scr_02_12_FieldDailyUIControl::OpenMenu() {
    // The controller holds its state at SKILL while this window is open. The answer goes to
    // MsgWindow_HomePopUpEndEvent, which either asks for confirmation or reports the closing.
    rt::Handle<scr_02_12_FieldDailyUIControl> self(this);
    Window::ShowMsgWindow_FieldMenu(
        *world(),
        [self](Window*, eCALLBACK_TYPE type) {
            if (auto* ui = self.get()) ui->MsgWindow_HomePopUpEndEvent(type);
        },
        true, T(ID::STAGE_01), T(ID::STAGE_02), std::string(), T(ID::STAGE_00));
}

// Asks before the stage is left or restarted. Yes sends the confirmed message to the controller;
// No or the back key opens the menu again, so the player returns to where the question came from.
void scr_02_12_FieldDailyUIControl::Ask(ID question, eMSG_TYPE confirmed) {
    rt::Handle<scr_02_12_FieldDailyUIControl> self(this);
    Window::ShowMsgWindow_MsgCom(
        *world(),
        [self, confirmed](Window*, eCALLBACK_TYPE type) {
            auto* ui = self.get();
            if (!ui) return;
            if (type == eCALLBACK_TYPE::Ok) {
                if (ui->m_MsgCallback) ui->m_MsgCallback(confirmed);
            } else if (type == eCALLBACK_TYPE::Back || type == eCALLBACK_TYPE::Cancel) {
                ui->OpenMenu();
            }
        },
        false, T(ID::DAILYQUE_08), T(question), T(ID::DAILYQUE_10), T(ID::DAILYQUE_14), true);
}

// A restart or a way home first opens its question and then reports too. The controller ignores
// those two types when the skill is None, so play stays held until the question or the reopened
// menu is answered.
void scr_02_12_FieldDailyUIControl::MsgWindow_HomePopUpEndEvent(eCALLBACK_TYPE cbType) {
    if (cbType == eCALLBACK_TYPE::FieldReset) Ask(ID::DAILYQUE_15, eMSG_TYPE::ReStart);
    if (cbType == eCALLBACK_TYPE::FieldBack) Ask(ID::DAILYQUE_12, eMSG_TYPE::GoHome);
    if (m_SkillEndCallback) m_SkillEndCallback(cbType, eSKILL_TYPE::None);
}

void scr_02_12_FieldDailyUIControl::on_step(float dt) {
    // The meter's burst and the walking cats, without the stage display's stock.
    if (scr_02_00_FieldUIControl* base = m_Base.get()) base->on_step(dt);
    SkillHaveCount();
}

// A text whose object is gone leaves its key out instead of reporting an empty string, while the
// mark, the items and the cooldown are reported in any case.
void scr_02_12_FieldDailyUIControl::expose(rt::Exposed& out) const {
    if (const rt::UiText* t = m_QuestTitle.get()) out.add("goalTitle", t->text());
    if (const rt::UiText* t = m_QuestMsg.get()) out.add("goalText", t->text());
    if (const rt::UiText* t = m_QuestTargetMsg.get()) out.add("goalCounter", t->text());
    out.add("goalMet", m_ClearMark.get() && m_ClearMark->active_self());
    out.add("skillItems", GetSkillNum());
    out.add("skillCooldown", m_CTNum);
}
