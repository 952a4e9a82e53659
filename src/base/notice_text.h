// The texts of the home screen's notices and of the event notices, taken from the
// text table the first time they are used in a world and kept while the world lives.
#pragma once

#include <array>
#include <string>

namespace NoticeSettings {
// The address behind the first notice's link (the game's page on a social
// network). Empty: the notice shows no link.
inline constexpr const char* kSocialPageUrl = "";
}  // namespace NoticeSettings

// Indexed by eNOTICE_TYPE (Notice1 0, Notice2 1).
struct NoticeText {
    static constexpr int kCount = 2;
    std::array<std::string, kCount> m_Title;
    std::array<std::string, kCount> m_TopMsg;
    std::array<std::string, kCount> m_URL;
    std::array<std::string, kCount> m_UndMsg;

    // The texts, filled in the text manager's language on the first call.
    static const NoticeText& Get();
    // Forgets the world's texts so that the next Get() reads them again.
    static void Reset();
};

// Indexed by eADVENT_TYPE (None 0, Xmas21 1).
struct AdventNoticeText {
    static constexpr int kCount = 2;
    std::array<std::string, kCount> m_Title;
    std::array<std::string, kCount> m_TopMsg;

    static const AdventNoticeText& Get();
    static void Reset();
};
