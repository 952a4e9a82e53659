/*
 * Keeps a table of ready-made calls that open the game's message windows with fixed example
 * arguments, and finds an entry by its request name. A caller takes an entry from the list or the
 * search and runs its function with a world and a result handler, which are passed on unchanged to
 * the window's own show function. The table holds no state of an open window, so an entry can be
 * run repeatedly.
 */
#include "windows/msg_window_samples.h"

#include "base/text_manager.h"
#include "data/game_types.h"
#include "windows/msg_window_frames.h"
#include "windows/msg_window_items.h"

using ID = TextData_SCT::ID;
using Base = scr_10_00_MsgWindowBaseControl;
using H = const MessageWindowResultHandller&;

namespace {

// Called inside the sample functions and not while the table is built, so a window gets the texts
// as they are at the moment it is opened.
std::string T(ID id) {
    return TextManager::Text(id);
}

}  // namespace

// The samples open the real windows, with their real effects. RouLatte, for instance, starts a
// full Shop spin and leaves the drawn skill in the data hub when it ends.
const std::vector<MsgWindowSample>& MsgWindowSamples() {
    // Built on the first call and kept until the program ends. It is const, so references and
    // pointers to its entries stay valid. The functions capture nothing and depend only on their
    // two arguments.
    static const std::vector<MsgWindowSample> samples = {
        {"MenuOption", "Option", [](rt::World& w, H h) { Base::ShowMsgWindow_MenuOption(w, h); }},
        {"MenuShop", "Shop", [](rt::World& w, H h) { Base::ShowMsgWindow_MenuShop(w, h); }},
        {"MenuGallery", "Gallery", [](rt::World& w, H h) { Base::ShowMsgWindow_MenuGallery(w, h); }},
        {"MsgCom", "MsgCom",
         [](rt::World& w, H h) {
             Base::ShowMsgWindow_MsgCom(w, h, false, T(ID::REWARD_00), T(ID::STAGE_05), T(ID::DAILYQUE_10),
                                        T(ID::DAILYQUE_14), false, false);
         }},
        {"MsgComL", "MsgCom_L",
         [](rt::World& w, H h) {
             // Takes the same arguments in the same order as MsgCom above, but sets the first flag
             // and passes an empty string where MsgCom has its last text.
             Base::ShowMsgWindow_MsgComL(w, h, true, T(ID::NOTICE_00), T(ID::NOTICE_03), T(ID::OK), std::string(),
                                         false, false);
         }},
        {"MsgComStageBuy", "MsgCom_L",
         [](rt::World& w, H h) {
             // The price is a literal 300 joined between two texts, not a value read from the game
             // data. This entry and MsgComL share their second name, so that name does not tell
             // the two apart.
             Base::ShowMsgWindow_MsgComStageBuy(w, h, false, false, T(ID::SELSTAGE_42),
                                                T(ID::SELSTAGE_57) + "300" + T(ID::SELSTAGE_58), T(ID::DAILYQUE_10),
                                                T(ID::DAILYQUE_14));
         }},
        {"StageSelect", "StageSelect", [](rt::World& w, H h) { Base::ShowMsgWindow_StageSelect(w, h); }},
        {"UseItem", "UseItem",
         [](rt::World& w, H h) { Base::ShowMsgWindow_UseItem(w, h, static_cast<int>(eSKILL_TYPE::LvUp), false); }},
        {"FieldMenu", "FieldMenu",
         [](rt::World& w, H h) {
             // The texts go by position, not by the number in their ID: STAGE_00 comes last.
             Base::ShowMsgWindow_FieldMenu(w, h, false, T(ID::STAGE_01), T(ID::STAGE_02), T(ID::STAGE_03),
                                           T(ID::STAGE_00));
         }},
        {"RouLatte", "Roulatte",
         [](rt::World& w, H h) { Base::ShowMsgWindow_RouLatte(w, h, static_cast<int>(eROULATTE_TYPE::Shop)); }},
        {"Check", "Check",
         [](rt::World& w, H h) { Base::ShowMsgWindow_Check(w, h, T(ID::STAGE_11), T(ID::STAGE_12)); }},
        {"Okawari", "Okawari",
         [](rt::World& w, H h) {
             // The message is two texts joined by a line break, and the amount is passed as text
             // and not as a number.
             Base::ShowMsgWindow_Okawari(w, h, T(ID::OKAWARI_00), T(ID::OKAWARI_01) + "\n" + T(ID::OKAWARI_03),
                                         T(ID::REWARD_06), T(ID::REWARD_07), T(ID::OKAWARI_02), "12345", false);
         }},
        {"OkawariEvent", "OkawariEvent",
         [](rt::World& w, H h) {
             Base::ShowMsgWindow_OkawariEvent(w, h, T(ID::OKAWARI_00), std::string(), T(ID::REWARD_06),
                                              T(ID::REWARD_07), T(ID::OKAWARI_02), "466000", false);
         }},
        {"FieldGiveUp", "GiveUp",
         [](rt::World& w, H h) {
             Base::ShowMsgWindow_FieldGiveUp(w, h, T(ID::GIVEUP_00), T(ID::GIVEUP_01), T(ID::GIVEUP_02),
                                             T(ID::GIVEUP_03), T(ID::GIVEUP_04), false);
         }},
        {"ItemEtc", "ItemEtc",
         [](rt::World& w, H h) {
             // The parameter object is a temporary that lives until the show call returns. In the
             // three samples that use this type, the third number is the sum of the two before it:
             // here 1 + 3 = 4, then 1 + 2 = 3 and 5 + 0 = 5.
             Base::ShowMsgWindow_ItemEtc(
                 w, h,
                 CMsgWinItemEtcPrm(T(ID::TUTORIAL_05), T(ID::SKILL_04), eROULATTE_TYPE::Shop, 1, 3, 4, false, false),
                 T(ID::OK));
         }},
        {"ItemEtcAds", "ItemEtc_Ads",
         [](rt::World& w, H h) {
             Base::ShowMsgWindow_ItemEtcAds(
                 w, h,
                 CMsgWinItemEtcPrm(T(ID::LOGINBNS_00), T(ID::SKILL_02), eROULATTE_TYPE::Shop, 1, 2, 3, true, true),
                 T(ID::LOGINBNS_08), T(ID::OK));
         }},
        {"ItemTutoEtc", "ItemTuto",
         [](rt::World& w, H h) {
             // A third text stands before the roulette type here, so each later argument sits one
             // place further along than in ItemEtc, and two more flags follow.
             Base::ShowMsgWindow_ItemTutoEtc(w, h,
                                             CMsgWinItemEtcPrm(T(ID::TUTORIAL_05), T(ID::TUTORIAL_06), T(ID::SKILL_06),
                                                               eROULATTE_TYPE::Shop, 5, 0, 5, true, false, true, false),
                                             T(ID::OK));
         }},
        {"ItemRwd", "ItemRwd",
         [](rt::World& w, H h) {
             Base::ShowMsgWindow_ItemRwd(w, h, static_cast<int>(scr_10_00_MsgWindowItemRwd::WIN_TYPE::FROM_CAT),
                                         T(ID::REWARD_01), T(ID::REWARD_08), std::string());
         }},
        {"DailyMsg", "Daily",
         [](rt::World& w, H h) {
             Base::ShowMsgWindow_DailyMsg(w, h, false, T(ID::DAILYQUE_10), T(ID::DAILYQUE_11), T(ID::DAILYQUE_00),
                                          T(ID::DAILYQUE_01), T(ID::DAILYQUE_02), T(ID::DAILYQUE_03), 0, 300);
         }},
        {"MsgNotice", "MsgNotice",
         [](rt::World& w, H h) {
             Base::ShowMsgWindow_MsgNotice(w, h, 0, T(ID::OK), T(ID::NOTICE_00), T(ID::NOTICE_03),
                                           "https://example.com/quillory", T(ID::NOTICE_05), T(ID::NOTICE_01));
         }},
        {"AdventMsg", "Msg_Eve",
         [](rt::World& w, H h) {
             Base::ShowMsgWindow_AdventMsg(w, h, T(ID::OK), T(ID::NOTICE_06), T(ID::NOTICE_07), T(ID::NOTICE_01));
         }},
        {"OptionTutorial", "OptTutorial",
         [](rt::World& w, H h) {
             Base::ShowMsgWindow_OptionTutorial(
                 w, h,
                 CMsgWinOptTutorialPrm(CMsgWinOptTutorialPrm::LAYOUT_TYPE::A, T(ID::OPTION_02), T(ID::SKILL_04),
                                       T(ID::SKILL_05), "ui/skill_lvup"));
         }},
        {"ShopBuySkill", "ShopBuySkill",
         [](rt::World& w, H h) { Base::ShowMsgWindow_ShopBuySkill(w, h, static_cast<int>(eSKILL_TYPE::Change)); }},
        {"ShopHelp", "ShopHelp", [](rt::World& w, H h) { Base::ShowMsgWindow_ShopHelp(w, h); }},
        {"GalleryGetItem", "GalleryGetItem",
         [](rt::World& w, H h) {
             // Filled field by field before the call, because the present's kind and amount sit in
             // a nested part of the structure.
             scr_10_04_MsgWindowGalleryGetItemFrame::CGetItemInfo info;
             info.m_e_getItemType = scr_10_04_MsgWindowGalleryGetItemFrame::CGetItemInfo::GET_ITEM_TYPE::PIECE;
             info.m_cls_presentInfo.m_e_presentType =
                 scr_10_04_MsgWindowGalleryGetItemFrame::CPresentInfo::PRESENT_TYPE::COIN;
             info.m_cls_presentInfo.m_i_num = 500;
             // Both amounts are 500 in this sample, so the window cannot show which of the two it
             // displays; give them different values to tell them apart.
             info.m_i_addNum = 500;
             Base::ShowMsgWindow_GalleryGetItem(w, h, CMsgWinGalleryGetItemPrm(info, true));
         }},
        {"Kiyaku", "KIYAKU", [](rt::World& w, H h) { Base::ShowMsgWindow_Kiyaku(w, h); }},
        {"GDPRInput", "GDPRAge", [](rt::World& w, H h) { Base::ShowMsgWindow_GDPRInput(w, h); }},
        {"GDPR", "GDPR", [](rt::World& w, H h) { Base::ShowMsgWindow_GDPR(w, h, T(ID::AWAKE_01), T(ID::AWAKE_02)); }},
    };
    return samples;
}

// Compares the whole name, including upper and lower case, and returns the first match in table
// order, so a repeated request name would hide the later entry. An unknown name gives null, which
// the caller must check. The pointer refers into the shared table and must not be deleted.
const MsgWindowSample* FindMsgWindowSample(const std::string& request) {
    for (const auto& s : MsgWindowSamples()) {
        if (s.request == request) return &s;
    }
    return nullptr;
}
