// The backdrop of the message windows: one dim full-screen layer that lies
// directly below the top window and swallows every touch meant for what is under
// it. Each open window pushes an entry (its sorting order and what a tap on the
// backdrop does); the top entry decides where the layer sits.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/scene_singleton.h"
#include "runtime/ui/touch_blocker.h"

struct PupMsgBGData {
    std::string m_Key;                   // the window's object name
    int m_SortOrder = 0;                 // where the backdrop is drawn for this window
    std::function<void()> m_ev_onClick;  // a tap on the backdrop while this entry is on top
    int m_Id = 0;                        // unique per entry
    // The object the entry belongs to, when one was given; the entry goes away with it.
    rt::Handle<rt::Object> m_Owner;
    bool m_HasOwner = false;
};

class PupMsgBG : public SceneSingleton<PupMsgBG> {
public:
    static constexpr rt::Color kDimColor{0.17f, 0.1f, 0.09f, 0.58f};

    rt::Handle<rt::TouchBlocker> m_BlackBourdImage;
    rt::Handle<rt::Canvas> m_Canvas;
    // While true, taps on the backdrop are ignored.
    bool m_b_cancelOnClick = false;
    std::vector<PupMsgBGData> m_TranslucentDataList;

    // The world's backdrop, created (persistent, hidden) when there is none.
    static PupMsgBG* Ensure(rt::World& world);

    // Pushes an entry and returns its id. With an owner, the entry is dropped as soon
    // as the owner is destroyed, however it goes.
    int ReqTranslucent(const std::string& key, int sortOrder, std::function<void()> onClickOtherSide,
                       rt::Object* owner = nullptr);
    // Removes the topmost entry with this key; an unknown key changes nothing.
    void DelTranslucent(const std::string& key);
    // Removes the entry with this id; an unknown id changes nothing.
    void DelTranslucentEntry(int id);
    void SetCancelOnClick(bool bFlag) { m_b_cancelOnClick = bFlag; }
    // True while at least one entry is on the stack (a window is open).
    bool IsEnable() const { return !m_TranslucentDataList.empty(); }
    // The sorting order of the top entry, or `fallback` when the stack is empty.
    int TopSortOrder(int fallback = 0) const;

    // What the layer does on a tap: the top entry's callback.
    void OnClickBackdrop();

    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    void Refresh();
    bool DropOrphans();
    int m_NextId = 1;
};
