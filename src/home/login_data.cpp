/*
 * Decides whether a check falls on a new login day and records the time of the check in the hub.
 * Evaluate holds the rule and changes nothing; UpdatedData only asks, GameLogin also stores the
 * new time, and LogoLoginCheck acts on the answer and saves.
 */
#include "home/login_data.h"

#include <cstdio>

#include "daily/daily_quest.h"
#include "data/game_data_control.h"

namespace {

constexpr std::int64_t kDaySeconds = 24 * 60 * 60;
constexpr std::int64_t kDayStartSeconds = 4 * 60 * 60;

// The calendar day number of a time.
std::int64_t DayOf(std::int64_t seconds) {
    // Rounds down for negative times too: -1 gives day -1, where plain division would give 0.
    return seconds >= 0 ? seconds / kDaySeconds : (seconds - kDaySeconds + 1) / kDaySeconds;
}

}  // namespace

std::string LoginData::FormatTime(const rt::DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

std::optional<rt::DateTime> LoginData::ParseTime(std::string_view text) {
    // The same fields as the ISO form, with slashes in the date.
    if (text.size() != 19 || text[4] != '/' || text[7] != '/') return std::nullopt;
    std::string iso(text);
    iso[4] = '-';
    iso[7] = '-';
    return rt::DateTime::parse_iso(iso);
}

LoginData::LOGIN_TYPE LoginData::Evaluate(std::string_view lastLogin, const rt::DateTime& now) {
    const std::int64_t n = now.to_seconds();
    const std::optional<rt::DateTime> stored = ParseTime(lastLogin);
    const std::int64_t last = stored ? stored->to_seconds() : n - kDaySeconds;
    const std::int64_t lastDay = DayOf(last - kDayStartSeconds);
    if (DayOf(n - kDayStartSeconds) > lastDay) return LOGIN_TYPE::Login;
    // After a check on the 3rd at 10:00, the 4th at 02:00 is still login day 3 but calendar day 4,
    // so the answer is None; from 04:00 on it is Login.
    return DayOf(n) == lastDay ? LOGIN_TYPE::Already_Login : LOGIN_TYPE::None;
}

LoginData::LOGIN_TYPE LoginData::UpdatedData(const rt::DateTime& now) {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    return hub ? Evaluate(hub->GetLoginDate(), now) : LOGIN_TYPE::None;
}

LoginData::LOGIN_TYPE LoginData::GameLogin(const rt::DateTime& now) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return LOGIN_TYPE::None;
    const LOGIN_TYPE type = Evaluate(hub->GetLoginDate(), now);
    // Stored whatever the answer, so a second call on the same login day no longer gives Login.
    hub->SetLoginDate(FormatTime(now));
    return type;
}

LoginData::LoginBonus LoginData::LoginBonusItem(int bonusType) {
    if (bonusType < 0 || bonusType >= static_cast<int>(m_LoginBonus.size())) return {};
    return m_LoginBonus[static_cast<std::size_t>(bonusType)];
}

const char* LoginData::TypeName(LOGIN_TYPE type) {
    switch (type) {
        case LOGIN_TYPE::None:
            return "None";
        case LOGIN_TYPE::Login:
            return "Login";
        case LOGIN_TYPE::Already_Login:
            return "Already_Login";
        case LOGIN_TYPE::Error:
            return "Error";
        default:
            return "nMax";
    }
}

void LoginData::LogoLoginCheck(const rt::DateTime& now) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    if (GameLogin(now) == LOGIN_TYPE::Login) {
        hub->SetInitDailyData();
        DailyQuest().SetNewDailyData();
    }
    // Outside the condition, because GameLogin has changed the stored time in either case.
    hub->DailySave();
}
