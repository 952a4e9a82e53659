#include "base/notice_text.h"

#include <optional>

#include "base/text_manager.h"

namespace {

using ID = TextData_SCT::ID;

std::optional<NoticeText>& notice_slot() {
    static std::optional<NoticeText> slot;
    return slot;
}

std::optional<AdventNoticeText>& advent_slot() {
    static std::optional<AdventNoticeText> slot;
    return slot;
}

}  // namespace

const NoticeText& NoticeText::Get() {
    std::optional<NoticeText>& slot = notice_slot();
    if (!slot) {
        NoticeText t;
        t.m_Title = {TextManager::Text(ID::NOTICE_00), TextManager::Text(ID::NOTICE_00)};
        t.m_TopMsg = {TextManager::Text(ID::NOTICE_03), TextManager::Text(ID::NOTICE_07)};
        t.m_URL = {NoticeSettings::kSocialPageUrl, ""};
        t.m_UndMsg = {TextManager::Text(ID::NOTICE_05), TextManager::Text(ID::NOTICE_09)};
        slot = std::move(t);
    }
    return *slot;
}

void NoticeText::Reset() {
    notice_slot().reset();
}

const AdventNoticeText& AdventNoticeText::Get() {
    std::optional<AdventNoticeText>& slot = advent_slot();
    if (!slot) {
        AdventNoticeText t;
        t.m_Title = {TextManager::Text(ID::NOTICE_00), TextManager::Text(ID::SELSTAGE_42)};
        t.m_TopMsg = {"", TextManager::Text(ID::ADV_XMAS_07)};
        slot = std::move(t);
    }
    return *slot;
}

void AdventNoticeText::Reset() {
    advent_slot().reset();
}
