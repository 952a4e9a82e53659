// LoginData: when a new login day begins, and the login bonus of each day. The login day runs from
// 04:00 to 04:00 device local time; the hub keeps the time of the last check ("yyyy/MM/dd HH:mm:ss").
// The bonus is one skill item a day in a four-day cycle (Back, Change, Clean, LvUp), whatever the
// gaps between the days; the hub keeps the cycle position.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "data/game_types.h"
#include "runtime/clock.h"

class scr_GameDataControl;

class LoginData {
public:
    enum class LOGIN_TYPE : int { None = 0, Login = 1, Already_Login = 2, Error = 3, nMax = 4 };

    struct LoginBonus {
        eSKILL_TYPE m_SkillType = eSKILL_TYPE::None;
        int m_Num = 0;
    };
    // By cycle position (eLOGBONUS_TYPE).
    static constexpr std::array<LoginBonus, 4> m_LoginBonus{{
        {eSKILL_TYPE::Back, 1},
        {eSKILL_TYPE::Change, 1},
        {eSKILL_TYPE::Clean, 1},
        {eSKILL_TYPE::LvUp, 1},
    }};
    // The bonus of a cycle position; an empty one (None, 0) outside the table.
    static LoginBonus LoginBonusItem(int bonusType);

    // The login day of `now` against the stored last check: Login when a new login day has begun
    // since, Already_Login on the same login day and calendar date, None on the same login day
    // after midnight. An empty or unreadable stored time counts as a day before now.
    static LOGIN_TYPE Evaluate(std::string_view lastLogin, const rt::DateTime& now);
    // Evaluates against the hub's last check without recording anything; None without a hub.
    static LOGIN_TYPE UpdatedData(const rt::DateTime& now);
    // Evaluates, then stores `now` as the last check in the hub (not yet saved).
    static LOGIN_TYPE GameLogin(const rt::DateTime& now);

    // "yyyy/MM/dd HH:mm:ss", and back; nullopt for text of another form or an impossible date.
    static std::string FormatTime(const rt::DateTime& t);
    static std::optional<rt::DateTime> ParseTime(std::string_view text);
    static const char* TypeName(LOGIN_TYPE type);

    // The check the company logo runs at its start: on the first login of a new login day the
    // day's records are reset and a new daily quest is drawn; the check is saved either way.
    static void LogoLoginCheck(const rt::DateTime& now);
};
