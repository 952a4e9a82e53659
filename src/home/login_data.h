// LoginData: when a new login day begins. The login day runs from 04:00 to 04:00 device local
// time; the hub keeps the time of the last check ("yyyy/MM/dd HH:mm:ss").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/clock.h"

class scr_GameDataControl;

class LoginData {
public:
    enum class LOGIN_TYPE : int { None = 0, Login = 1, Already_Login = 2, Error = 3, nMax = 4 };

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
