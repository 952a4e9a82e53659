// scr_02_00_GetPrefabControl: the coin number shown once the result count has finished. SetNum lays
// one digit image per decimal digit next to each other, from a hidden digit template; the display
// as a whole is shown and hidden with SetActivePref.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "board/step_groups.h"
#include "runtime/component.h"
#include "runtime/handle.h"
#include "runtime/object.h"
#include "runtime/sprite.h"

class scr_02_00_GetPrefabControl : public rt::Component {
public:
    // Digit art 0 ... 9.
    std::array<std::string, 10> m_NumSpriteList{};
    // One digit image: copies are made beside it, it stays hidden.
    rt::Handle<rt::SpriteRenderer> m_NumObj;
    // The digit images of the number shown, left to right.
    std::vector<rt::Handle<rt::SpriteRenderer>> m_NumImageList;
    bool m_IsSort = false;

    void SetActivePref(bool isActive);
    void SetNum(int num);
    // Number of decimal digits of num (1 for 0 ... 9; a negative number counts its digits).
    static int Digit(int num);
    // The number the digits show, or -1 when none is shown (for tests and the driver).
    int ShownNumber() const;

    int step_group() const override { return kStepDisplay; }
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    int m_Shown = -1;
};
