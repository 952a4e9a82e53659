// scr_01_00_AdventObjData: the event decoration of the home screen, the winter room with the stamps
// of the advent calendar entries the player has opened. Home creates it once and shows it on the
// event home (SetIsVisible(true, event)), hides it on the normal home.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "data/game_types.h"
#include "runtime/handle.h"
#include "runtime/object.h"
#include "runtime/ui/button.h"
#include "runtime/ui/text.h"

class scr_01_00_AdventObjData : public rt::Component {
public:
    static constexpr int kEntries = ToInt(eADVENT_ITEMTYPE::nMax);

    // One calendar entry: the stamp's objects, and objects hidden while the stamp shows.
    struct AdventObjData {
        std::vector<rt::Handle<rt::Object>> activeList;
        std::vector<rt::Handle<rt::Object>> notActiveList;
        void SetIsVisible(bool isVisible);
        static void SetIsActive(const std::vector<rt::Handle<rt::Object>>& objList, bool isVisible);
    };

    // Shown whenever the event home is shown (the winter room).
    std::vector<rt::Handle<rt::Object>> m_AdventActiveList;
    std::array<AdventObjData, kEntries> m_AdventObj;
    // Leaves the event home; may be absent.
    rt::Handle<rt::Button> m_BackBtn;
    // "Stamps 8/25": the entries opened so far, written each time the decoration is shown; may be
    // absent.
    rt::Handle<rt::UiText> m_StampCountText;

    // Shows or hides the decoration; shown, it has exactly the stamps of the opened entries of the
    // event `advent`. Without the hub the stamps stay as they are.
    void SetIsVisible(bool isVisible, int advent);
    static void SetIsActive(const std::vector<rt::Handle<rt::Object>>& objList, bool isVisible);
    void SetBackBtnEvent(std::function<void()> clickEvent);
    void expose(rt::Exposed& out) const override;
};
