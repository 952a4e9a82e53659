/*
 * Builds the two sets of notice texts from the text manager and keeps one copy of each per world.
 * Get() fills an optional in the world's slot when it is empty and returns a reference into it;
 * Reset() only empties that optional, and the next Get() does the building.
 */
#include "base/notice_text.h"

#include <optional>

#include "base/text_manager.h"
#include "runtime/world.h"

namespace {

using ID = TextData_SCT::ID;

NoticeText BuildNotice() {
    NoticeText t;
    t.m_Title = {TextManager::Text(ID::NOTICE_00), TextManager::Text(ID::NOTICE_00)};
    t.m_TopMsg = {TextManager::Text(ID::NOTICE_03), TextManager::Text(ID::NOTICE_07)};
    t.m_URL = {NoticeSettings::kSocialPageUrl, ""};
    t.m_UndMsg = {TextManager::Text(ID::NOTICE_05), TextManager::Text(ID::NOTICE_09)};
    return t;
}

AdventNoticeText BuildAdvent() {
    AdventNoticeText t;
    t.m_Title = {TextManager::Text(ID::NOTICE_00), TextManager::Text(ID::SELSTAGE_42)};
    t.m_TopMsg = {"", TextManager::Text(ID::ADV_XMAS_07)};
    return t;
}

// The texts a world took on their first use.
struct NoticeTexts {
    std::optional<NoticeText> notice;
    std::optional<AdventNoticeText> advent;
};

// Null without a current world: Get() then falls back to a static copy and Reset() does nothing.
NoticeTexts* Slot() {
    rt::World* world = rt::World::current();
    return world ? &world->services().get<NoticeTexts>() : nullptr;
}

}  // namespace

const NoticeText& NoticeText::Get() {
    NoticeTexts* slot = Slot();
    if (!slot) {
        // Without a world: the texts in the language of no world, which never change.
        static const NoticeText worldless = BuildNotice();
        return worldless;
    }
    if (!slot->notice) slot->notice = BuildNotice();
    return *slot->notice;
}

void NoticeText::Reset() {
    // This ends the strings behind a reference from an earlier Get(), so a caller must not hold
    // one across a Reset().
    if (NoticeTexts* slot = Slot()) slot->notice.reset();
}

const AdventNoticeText& AdventNoticeText::Get() {
    NoticeTexts* slot = Slot();
    if (!slot) {
        static const AdventNoticeText worldless = BuildAdvent();
        return worldless;
    }
    if (!slot->advent) slot->advent = BuildAdvent();
    return *slot->advent;
}

void AdventNoticeText::Reset() {
    if (NoticeTexts* slot = Slot()) slot->advent.reset();
}
