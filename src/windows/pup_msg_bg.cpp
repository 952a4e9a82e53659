/*
 * Keeps a stack of backdrop entries and holds one canvas and touch blocker in step with its last
 * element. Pushes and removals end in Refresh, which hides the image for an empty stack and
 * otherwise copies the top entry's sorting order to the canvas. Entries whose owner has died are
 * swept out on each step and once more before a tap is handled.
 */
#include "windows/pup_msg_bg.h"

#include <algorithm>

#include "runtime/world.h"

PupMsgBG* PupMsgBG::Ensure(rt::World& world) {
    if (auto* bg = InstanceHandle(world).live()) return bg;
    rt::Object* root = world.create("PupMsgBG");
    root->set_persistent(true);
    auto* canvas = root->add<rt::Canvas>();
    canvas->sorting_order = 0;
    auto* bg = root->add<PupMsgBG>();
    // Nothing is wired up for a component that reports itself a duplicate, so callers must be
    // ready for null.
    if (bg->IsDuplicate()) return nullptr;
    rt::Object* image = root->create_child("BlackBourdImage");
    auto* blocker = image->add<rt::TouchBlocker>(kDimColor);
    // The callback holds a handle, not the raw pointer, so a click that comes after the component
    // is gone does nothing.
    blocker->on_click.add([h = rt::Handle<PupMsgBG>(bg)] {
        if (auto* self = h.get()) self->OnClickBackdrop();
    });
    bg->m_Canvas = canvas;
    bg->m_BlackBourdImage = blocker;
    // The stack is still empty here, so this hides the new image.
    bg->Refresh();
    return bg;
}

int PupMsgBG::ReqTranslucent(const std::string& key, int sortOrder, std::function<void()> onClickOtherSide,
                             rt::Object* owner) {
    PupMsgBGData data;
    data.m_Key = key;
    data.m_SortOrder = sortOrder;
    data.m_ev_onClick = std::move(onClickOtherSide);
    data.m_Id = m_NextId++;
    data.m_Owner = owner;
    // A dead handle alone looks the same as one never set; without this flag DropOrphans would
    // also remove entries pushed without an owner.
    data.m_HasOwner = owner != nullptr;
    m_TranslucentDataList.push_back(std::move(data));
    Refresh();
    return m_TranslucentDataList.back().m_Id;
}

void PupMsgBG::DelTranslucent(const std::string& key) {
    for (auto it = m_TranslucentDataList.rbegin(); it != m_TranslucentDataList.rend(); ++it) {
        if (it->m_Key == key) {
            // A reverse iterator's base lies one element past the one it denotes, so it is
            // advanced first to erase the match itself.
            m_TranslucentDataList.erase(std::next(it).base());
            break;
        }
    }
    Refresh();
}

void PupMsgBG::DelTranslucentEntry(int id) {
    auto it = std::find_if(m_TranslucentDataList.begin(), m_TranslucentDataList.end(),
                           [id](const PupMsgBGData& d) { return d.m_Id == id; });
    if (it != m_TranslucentDataList.end()) m_TranslucentDataList.erase(it);
    Refresh();
}

int PupMsgBG::TopSortOrder(int fallback) const {
    return m_TranslucentDataList.empty() ? fallback : m_TranslucentDataList.back().m_SortOrder;
}

bool PupMsgBG::DropOrphans() {
    const auto before = m_TranslucentDataList.size();
    std::erase_if(m_TranslucentDataList, [](const PupMsgBGData& d) { return d.m_HasOwner && !d.m_Owner.live(); });
    return before != m_TranslucentDataList.size();
}

void PupMsgBG::OnClickBackdrop() {
    if (m_b_cancelOnClick) return;
    auto* image = m_BlackBourdImage.get();
    if (!image || !image->active_and_enabled()) return;
    // An owner may have died since the last step; without this sweep the tap could run a closed
    // window's callback.
    DropOrphans();
    if (m_TranslucentDataList.empty()) {
        Refresh();
        return;
    }
    // Copy: the callback usually closes the window, which edits the stack.
    const auto cb = m_TranslucentDataList.back().m_ev_onClick;
    if (cb) cb();
}

void PupMsgBG::Refresh() {
    auto* image = m_BlackBourdImage.get();
    if (!image) return;
    if (m_TranslucentDataList.empty()) {
        image->object()->set_active(false);
        return;
    }
    image->object()->set_active(true);
    if (auto* canvas = m_Canvas.get()) canvas->sorting_order = m_TranslucentDataList.back().m_SortOrder;
}

void PupMsgBG::on_step(float /*dt*/) {
    if (DropOrphans()) Refresh();
}

void PupMsgBG::expose(rt::Exposed& out) const {
    out.add("entries", static_cast<int>(m_TranslucentDataList.size()));
    out.add("top_order", TopSortOrder());
    out.add("m_b_cancelOnClick", m_b_cancelOnClick);
}
