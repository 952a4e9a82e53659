// AdventCalendar: the advent calendar of the winter event. The event total opens its 25 entries
// one after another (the earning rule, RefSetAdvNum); the panel on the winter stage shows the
// entries opened so far as stamps, the next target (or "COMPLETE!") and the effect of an entry just
// earned. The rule and the start count are static: the winter stage keeps earning entries even on
// a scene without the panel.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/game_types.h"
#include "runtime/handle.h"
#include "runtime/object.h"
#include "runtime/ui/image.h"
#include "runtime/ui/text.h"

class scr_10_00_CmnNumImageControl;
namespace rt {
class Animator;
class World;
}  // namespace rt

class AdventCalendar : public rt::Component {
public:
    static constexpr int kEntries = ToInt(eADVENT_ITEMTYPE::nMax);  // 25
    // The event total at which each entry opens, Item1 first.
    static constexpr std::array<int, kEntries> kAdventEventItem = {
        300,   600,   900,   1500,   2100,   3200,   4500,   6500,   10000,  14000,  20000,  28000,  38000,
        53000, 73000, 98000, 138000, 178000, 233000, 288000, 358000, 428000, 513000, 598000, 1000000};
    // The effect's animation: its layer and state, and how long it plays.
    static constexpr const char* kEffectLayer = "Base Layer";
    static constexpr const char* kEffectState = "Base Layer.ani_02_10_itemetc_eve";
    static constexpr float kEffectSeconds = 1.8f;
    // An effect that has not reported its end by then (its animation missing or stuck) ends anyway,
    // so the next target shown always moves on.
    static constexpr float kEffectFallbackSeconds = 4.0f;

    // ---- the rule, on the hub ----
    // The earning rule: raises advNum (the number of open entries) past every target totalScore has
    // reached; entries open strictly in order and one gain may open several.
    static void RefSetAdvNum(int totalScore, int& advNum);
    // The number of open entries of the event when a stage starts: from Item1 on, the entries whose
    // stored state is not None, up to the first None. 0 without the hub.
    static int CountAdvItem(int advType);
    // Stores every entry from `fromNum` up to `toNum` - 1 as earned (Get_End) for the event; the
    // caller saves (AdventSave writes the entries with the total). Returns the entries stored, in
    // order.
    static std::vector<int> StoreAdvItems(int advType, int fromNum, int toNum);
    // The event's "target score" message at the start of a winter stage. When the player has
    // switched it off before (or advType is None), opens nothing and returns false; otherwise opens
    // the message with its "Don't show anymore" toggle and returns true: closing it with the toggle
    // on switches the message off for good (saved), and onClosed runs in every case.
    static bool ShowTargetScoreMsg(rt::World& world, int advType, std::function<void()> onClosed);

    // ---- the panel ----
    int m_AdventType = ToInt(eADVENT_TYPE::Xmas21);
    // One stamp object per entry (absent ones are skipped).
    std::array<rt::Handle<rt::Object>, kEntries> m_AdventObj;
    rt::Handle<scr_10_00_CmnNumImageControl> m_NumCtrl;
    rt::Handle<rt::UiText> m_NextText;
    rt::Handle<rt::UiText> m_CompleteText;
    // The plate behind the next target and the ribbon of the completed state, shown with them.
    rt::Handle<rt::Object> m_NextPlate;
    rt::Handle<rt::Object> m_CompleteObj;
    // The earned-entry effect: its object, animator and picture.
    rt::Handle<rt::Object> m_GetItemObj;
    rt::Handle<rt::Animator> m_GetItemAnim;
    rt::Handle<rt::UiImage> m_GetItemImage;
    std::vector<std::string> m_SpriteList;
    // Called with the entry after the one whose effect ended (the number of entries it stands for).
    std::function<void(int)> m_AnimEndEvent;
    bool m_IsGetAnim = false;
    int m_ItemTypeNo = 0;

    // Sets the next-target label.
    void Init();
    // Shows the next target for advNum open entries, or the completed state from 25 on.
    void SetCmnNumText(int advNum);
    // Shows the stamps of entries 0 .. itemType that are open, hides the others among them.
    void ActiveAdventObj(int itemType);
    // Starts the earned effect of an entry. An effect still playing is cut short (its end is
    // reported at once). Without an effect object the end is reported at once too.
    void ActiveGetItem(int itemType);
    void SetComplete();
    void SetNotActiveCmnNum();
    static void SetProgressText(rt::UiText* textData, const std::string& text);
    static void SetIsActive(rt::Object* obj, bool isActive);

    // The next target shown, 0 when the completed state shows.
    int NextTargetShown() const { return m_NextShown; }

    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    void EndGetAnim();
    int m_NextShown = 0;
    float m_AnimTime = 0.0f;
};

// The calendar panel in the game's look, built under `parent` at `pos` (canvas pixels) and
// `width` wide (the panel is 640 x 820 at width 640: the board of 25 boxes, the next target
// below it, the earned effect over it). Returns its component.
AdventCalendar* BuildAdventCalendar(rt::Object* parent, rt::Vec2 pos, float width,
                                    int advType = ToInt(eADVENT_TYPE::Xmas21));

// A scene that shows the calendar on the winter backdrop with the stored entries, for looking at
// the panel on its own.
inline constexpr const char* kAdventCalendarScene = "scn_02_10_advent_calendar";
void BuildAdventCalendarScene(rt::World& world);
