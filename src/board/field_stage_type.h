// The kind of board a cell belongs to. The daily and tutorial stage controller re-declares it as
// its own member type (scr_02_11_FieldTutoDailyControl::eSTAGE_TYPE).
#pragma once

enum class eSTAGE_TYPE : int { NONE = 0, TUTO = 1, DAILY = 2, nMax = 3 };
