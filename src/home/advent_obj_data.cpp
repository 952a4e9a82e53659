/*
 * Switches the objects of the event decoration on and off. The outer SetIsVisible toggles the
 * shared objects first, then asks the hub for each calendar entry whether it is opened in the
 * given event, and last rewrites the counter text. Every list passes through one static helper,
 * which skips handles that no longer resolve.
 */
#include "home/advent_obj_data.h"

#include <string>

#include "base/text_manager.h"
#include "data/game_data_control.h"

void scr_01_00_AdventObjData::AdventObjData::SetIsActive(const std::vector<rt::Handle<rt::Object>>& objList,
                                                         bool isVisible) {
    for (const auto& h : objList) {
        if (rt::Object* o = h.get()) o->set_active(isVisible);
    }
}

void scr_01_00_AdventObjData::AdventObjData::SetIsVisible(bool isVisible) {
    SetIsActive(activeList, isVisible);
    // Hiding the stamp does not bring these objects back: they stay off until something else
    // activates them.
    if (isVisible) SetIsActive(notActiveList, false);
}

void scr_01_00_AdventObjData::SetIsActive(const std::vector<rt::Handle<rt::Object>>& objList, bool isVisible) {
    AdventObjData::SetIsActive(objList, isVisible);
}

void scr_01_00_AdventObjData::SetIsVisible(bool isVisible, int advent) {
    SetIsActive(m_AdventActiveList, isVisible);
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    int opened = 0;
    for (int i = 0; i < kEntries; ++i) {
        AdventObjData& entry = m_AdventObj[static_cast<std::size_t>(i)];
        if (hub->GetAdventType(advent, i) != ToInt(eADVENT_STATE::None)) {
            entry.SetIsVisible(isVisible);
            ++opened;
        } else {
            // An unopened entry is switched off whatever isVisible says, and its notActiveList is
            // left alone, so the objects a stamp would replace stay in place.
            SetIsActive(entry.activeList, false);
        }
    }
    if (auto* count = m_StampCountText.get()) {
        count->set_text(TextManager::Text(TextData_SCT::ID::ADV_XMAS_08) + " " + std::to_string(opened) + "/" +
                        std::to_string(kEntries));
    }
}

void scr_01_00_AdventObjData::SetBackBtnEvent(std::function<void()> clickEvent) {
    if (auto* b = m_BackBtn.get()) b->on_click.add(std::move(clickEvent));
}

void scr_01_00_AdventObjData::expose(rt::Exposed& out) const {
    int shown = 0;
    for (const auto& e : m_AdventObj) {
        for (const auto& h : e.activeList) {
            if (const rt::Object* o = h.get(); o && o->active_self()) ++shown;
        }
    }
    out.add("stamps_shown", shown);
}
