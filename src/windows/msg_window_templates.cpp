/*
 * Builds the object tree for each kind of message window and makes the builders available as world
 * templates. A builder first makes a frame, then puts the window's component on the frame's root
 * with Attach, then creates the content under the frame's panel and stores it in the component's
 * fields, and finally returns the root. Texts left empty here are placeholders; those passed
 * through T are set while the window is built. Builders() is the one table of kinds, and both the
 * public list of names and the registration walk it in order.
 */
#include "windows/msg_window_templates.h"

#include <functional>
#include <map>

#include "base/text_manager.h"
#include "runtime/ui/toggle.h"
#include "runtime/world.h"
#include "windows/msg_window_frames.h"
#include "windows/msg_window_items.h"
#include "windows/msg_window_roulette.h"
#include "windows/window_kit.h"

using namespace window_kit;
using ID = TextData_SCT::ID;

namespace {

// Runs inside the builders rather than at registration, so each window built looks its fixed texts
// up anew.
std::string T(ID id) {
    return TextManager::Text(id);
}

// Links a window component to its frame. W needs the fields m_Canvas, m_PopPanel and
// m_BatsuButton. The title is not stored here because its place differs: some components have
// m_TextTitle, others m_Frame.m_Title, and some keep no title at all.
template <class W>
W* Attach(const Frame& f) {
    auto* w = f.root->add<W>();
    w->m_Canvas = f.canvas;
    w->m_PopPanel = f.panel;
    w->m_BatsuButton = f.close;
    return w;
}

// Position matters in this list: slot 0 is blank, so ui/skill_back is at index 1 and ui/skill_lvup
// at index 4. Inserting or reordering entries shifts the picture behind each index for the item,
// shop and gallery windows together.
std::vector<std::string> SkillIcons() {
    return {"", "ui/skill_back", "ui/skill_change", "ui/skill_clean", "ui/skill_lvup"};
}

// Blank at slot 0 like SkillIcons. The coin sits in the middle at index 3, so ui/boost_haste and
// ui/boost_greencat are at 4 and 5.
std::vector<std::string> BoostIcons() {
    return {"", "ui/boost_maxpanel", "ui/boost_prevpanel", "ui/coin", "ui/boost_haste", "ui/boost_greencat"};
}

// A digit counter after an "x": the digits are copies of one template digit laid
// out in a centred row, so hidden leading digits leave no gap.
scr_10_00_CmnNumImageControl* MakeCounter(rt::Object* parent, const std::string& name, int digits, rt::Vec2 pos,
                                          float digit_w = 46.0f) {
    rt::Object* row = MakeRow(parent, name, pos, false, 0.0f);
    MakeText(row, "Times", "x", 44.0f, {44, 60}, {0, -6}, true, false);
    auto* num = row->add<scr_10_00_CmnNumImageControl>();
    num->m_ArrayNumberSprite = scr_10_00_CmnNumBaseControl::DefaultDigitSprites();
    num->m_NumOfDigits = digits;
    // The template digit's height follows from its width at 1.4 to 1, so the default 46 gives 64.4
    // and a width of 42 gives 58.8.
    num->m_ImageNumBase = MakeImage(row, "Digit", "ui/num_0", {digit_w, digit_w * 1.4f}, {0, 0});
    return num;
}

// ---- the general dialog family ----

rt::Object* BuildMsgCom(rt::World& world, rt::Object* parent, const std::string& kind, float height, float msgH,
                        bool withBack) {
    Frame f = MakeFrame(parent, world, "PupMsg_" + kind, height);
    auto* w = Attach<scr_10_00_MsgWindowControl>(f);
    w->m_TextTitle = f.title;
    // The text box hangs 90 below the panel's top edge whatever the height. For height 620 and
    // msgH 260 the centre is 310 - 90 - 130 = 90, so the box runs from 220 down to -40, and the
    // button row lies at -200. A taller msgH needs a taller panel, or the text reaches the
    // buttons.
    w->m_MsgText = MakeText(f.panel, "Msg", "", 36.0f, {620, msgH}, {0, height * 0.5f - 90.0f - msgH * 0.5f});
    rt::Object* row = MakeRow(f.panel, "Buttons", {0, -height * 0.5f + 110.0f});
    // Created before the OK button so that it comes first in the row. Without withBack, m_BackBtn
    // stays unset.
    if (withBack) w->m_BackBtn = MakeButton(row, "BackBtn", "", BtnRole::Back);
    w->m_OkBtn = MakeButton(row, "OkBtn", "", BtnRole::Ok);
    return f.root;
}

// Uses the same component as BuildMsgCom, but fills m_AdsBtn as well and stacks three wide buttons
// in a column. The frame is made without a close button, so the choice is made through the column.
rt::Object* BuildGiveUp(rt::World& world, rt::Object* parent) {
    const float h = 940.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_GiveUp", h, true, false);
    auto* w = Attach<scr_10_00_MsgWindowControl>(f);
    w->m_TextTitle = f.title;
    w->m_MsgText = MakeText(f.panel, "Msg", "", 36.0f, {620, 180}, {0, 260});
    rt::Object* col = MakeRow(f.panel, "Buttons", {0, -140}, true, 26.0f);
    w->m_AdsBtn = MakeButton(col, "AdsBtn", "", BtnRole::Ads, true);
    w->m_BackBtn = MakeButton(col, "BackBtn", "", BtnRole::Back, true);
    w->m_OkBtn = MakeButton(col, "OkBtn", "", BtnRole::End, true);
    return f.root;
}

rt::Object* BuildFieldMenu(rt::World& world, rt::Object* parent) {
    const float h = 760.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_FieldMenu", h);
    auto* w = Attach<scr_10_00_MsgWindowFieldMenu>(f);
    w->m_TextTitle = f.title;
    rt::Object* col = MakeRow(f.panel, "Buttons", {0, -20}, true, 30.0f);
    w->m_HomeBackBtn = MakeButton(col, "HomeBackBtn", "", BtnRole::Home, true);
    w->m_ResetBtn = MakeButton(col, "ResetBtn", "", BtnRole::Reset, true);
    w->m_EndBtn = MakeButton(col, "EndBtn", "", BtnRole::End, true);
    // "Return to Home (Interruption)" and its translations are the longest labels a wide button
    // carries: at the readable size they may take two lines, so these buttons have room for two.
    for (rt::Button* b : {w->m_HomeBackBtn.get(), w->m_ResetBtn.get(), w->m_EndBtn.get()}) {
        rt::Object* button = b->object();
        // A button's object sits inside a parent of its own in the column, and both have a size.
        // They are changed together, so that the space reserved in the column matches the button
        // drawn in it.
        button->parent()->get<rt::UiRect>()->size.y = 150.0f;
        button->get<rt::UiRect>()->size.y = 150.0f;
        if (rt::Object* label = button->find("Label")) {
            // Leaves 26 of the button's 150 free around the two lines.
            label->get<rt::UiRect>()->size.y = 124.0f;
            label->set_local_position({0, 4, 0});
        }
    }
    return f.root;
}

rt::Object* BuildUseItem(rt::World& world, rt::Object* parent) {
    // Shown while the player picks panels on the board: a low strip that leaves the
    // board free, so it takes no place on the backdrop. It fits between the board's lowest
    // point and the banner's strip, drawn a little smaller, over the skill buttons (which are
    // off while it is open).
    const float h = 330.0f;
    constexpr float kBoardBottom = -372.0f;
    constexpr float kStripTop = -896.0f + 275.0f;
    constexpr float kShadow = 12.0f;
    // The panel and its shadow are scaled to fill the free gap exactly: from -621 up to -372 is
    // 249, and 330 + 12 is 342, so the scale is about 0.728.
    const float scale = (kBoardBottom - kStripTop) / (h + kShadow);
    // The centre is measured up from the strip's top edge: the shadow and half the panel, both
    // scaled, come to about 129, which puts it near -492. The panel's top then lands at -372, the
    // board's lowest point. The scale must also be set on the panel below, or the two no longer
    // agree.
    Frame f = MakeFrame(parent, world, "PupMsg_UseItem", h, false, false, kStripTop + (h * 0.5f + kShadow) * scale);
    f.panel->set_local_scale({scale, scale, 1});
    auto* w = Attach<scr_10_00_MsgWindowFieldItem>(f);
    // Attach has just stored the frame's canvas, so this has to come after it.
    w->m_Canvas = nullptr;
    w->m_MsgText = MakeText(f.panel, "Msg", "", 36.0f, {620, 110}, {0, 70});
    rt::Object* row = MakeRow(f.panel, "Buttons", {0, -80});
    w->m_CancelBtn = MakeButton(row, "CancelBtn", "", BtnRole::Cancel);
    w->m_OkBtn = MakeButton(row, "OkBtn", "", BtnRole::Ok);
    return f.root;
}

// Shared by ItemEtc, ItemEtc_Ads and ItemTuto. The ads flag restyles the OK button as the video
// offer; m_AdsBtn is a separate button that is created either way.
rt::Object* BuildItemEtc(rt::World& world, rt::Object* parent, const std::string& kind, bool ads) {
    const float h = 820.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_" + kind, h);
    auto* w = Attach<scr_10_00_MsgWindowItemEtc>(f);
    w->m_TextTitle = f.title;
    w->m_SubTitleText = MakeText(f.panel, "SubTitle", "", 36.0f, {620, 90}, {0, 290});
    w->m_ItemImage = MakeImage(f.panel, "ItemImage", "ui/skill_back", {180, 180}, {-90, 130});
    w->m_SkillCmnNum = MakeCounter(f.panel, "ItemNum", 4, {110, 120});
    w->m_SkillImages = SkillIcons();
    w->m_FieldItemImages = BoostIcons();
    w->m_ItemTitleText = MakeText(f.panel, "ItemTitle", "", 34.0f, {620, 60}, {0, -10});
    // The comment is assembled from pieces in one row: text, number before, arrow, number after,
    // closing text. Their order of creation is their order in the line.
    rt::Object* line = MakeRow(f.panel, "Comment", {0, -90}, false, 10.0f);
    w->m_MsgComment = MakeText(line, "MsgComment", "", 32.0f, {300, 60}, {0, 0}, false, false);
    w->m_BefTextComment = MakeText(line, "BefNum", "", 36.0f, {80, 60}, {0, 0}, true, false);
    w->m_TriangleObj = MakeImage(line, "Arrow", "ui/arrow", {32, 38}, {0, 0})->object();
    w->m_AftTextComment = MakeText(line, "AftNum", "", 36.0f, {80, 60}, {0, 0}, true, false);
    w->m_AftEndTextComment = MakeText(line, "AftEnd", "", 32.0f, {40, 60}, {0, 0}, false, false);
    rt::Object* row = MakeRow(f.panel, "Buttons", {0, -h * 0.5f + 110.0f});
    w->m_CancelBtn = MakeButton(row, "CancelBtn", "", BtnRole::Cancel);
    w->m_OkBtn = MakeButton(row, "OkBtn", "", ads ? BtnRole::Ads : BtnRole::Ok);
    w->m_AdsBtn = MakeButton(row, "AdsBtn", "", BtnRole::Ads);
    if (ads) {
        // A play mark before the label; the label keeps to the rest of the button.
        // A little wider than the others, for the offer's two lines.
        rt::Object* ok = w->m_OkBtn->object();
        ok->get<rt::UiRect>()->size.x = 340.0f;
        // The parent gets the same width as the button, so that the neighbours in the row make
        // room for the wider one.
        ok->parent()->get<rt::UiRect>()->size.x = 340.0f;
        MakeImage(ok, "Play", "ui/play", {46, 46}, {-134, 6});
        rt::Object* label = ok->find("Label");
        // The button spans -170 to 170. The play mark covers -157 to -111 and the label, 240 wide
        // around 24, covers -96 to 144, so the two stay 15 apart. Changing one of these numbers
        // means checking the others.
        label->set_local_position({24, 6, 0});
        label->get<rt::UiRect>()->size = {240.0f, 100.0f};
        // The doubling offer is a long line in most languages: it takes two lines at the smallest
        // readable size rather than shrinking out of reach of the eye.
        auto* text = label->get<rt::UiText>();
        text->wrap = true;
        text->font_px = rt::kMinReadablePx;
    }
    return f.root;
}

// Made with neither title nor close button; the subtitle at the top serves as the heading.
rt::Object* BuildItemRwd(rt::World& world, rt::Object* parent) {
    const float h = 760.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_ItemRwd", h, false, false);
    auto* w = Attach<scr_10_00_MsgWindowItemRwd>(f);
    w->TextSubTitle = MakeText(f.panel, "SubTitle", "", 42.0f, {620, 120}, {0, 270}, true);
    w->ImageCat = MakeImage(f.panel, "ImageCat", "ui/reward_cat", {264, 240}, {0, 60});
    w->ImageUfo = MakeImage(f.panel, "ImageUfo", "ui/reward_ufo", {288, 240}, {0, 60});
    // Both pictures share the same centre, so only one may be active at a time. The cat is the one
    // shown at first.
    w->ImageUfo->object()->set_active(false);
    rt::Object* row = MakeRow(f.panel, "Buttons", {0, -h * 0.5f + 120.0f});
    w->BtnCancel = MakeButton(row, "BtnCancel", "", BtnRole::Cancel);
    // Keeps the button's parent, not the button, since that is the object that holds its place in
    // the row.
    w->ObjTextBtnPar = w->BtnCancel->object()->parent();
    w->TextBtnCancel = ButtonLabel(w->BtnCancel.get());
    w->BtnOK = MakeButton(row, "BtnOK", "", BtnRole::Ok);
    w->TextBtnOK = ButtonLabel(w->BtnOK.get());
    return f.root;
}

rt::Object* BuildDaily(rt::World& world, rt::Object* parent) {
    const float h = 960.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_Daily", h);
    auto* w = Attach<scr_10_00_MsgWindowDailyMsg>(f);
    w->m_TextTitle = f.title;
    w->m_SubTitle = MakeText(f.panel, "SubTitle", "", 36.0f, {620, 90}, {0, 330});
    w->m_UpdateTitle = MakeText(f.panel, "UpdateTitle", T(ID::DAILYQUE_02), 30.0f, {620, 50}, {0, 250});
    // Only a starting value in the shape of the countdown, which the component is to replace.
    w->m_TimeDay = MakeText(f.panel, "TimeDay", "00:00:00", 56.0f, {620, 80}, {0, 190}, true, false);
    w->m_DayItem = MakeText(f.panel, "DayItem", "", 34.0f, {620, 110}, {0, 80});
    w->m_GetItemImage = MakeImage(f.panel, "GetItemImage", "ui/coin", {170, 170}, {-90, -70});
    w->m_GetItemNum = MakeCounter(f.panel, "GetItemNum", 4, {110, -80});
    // Unlike SkillIcons, this list has no blank slot: the coin is at index 0. The skill pictures
    // still start at index 1, so the two lists agree from there on.
    w->m_SpriteList = {"ui/coin", "ui/skill_back", "ui/skill_change", "ui/skill_clean", "ui/skill_lvup"};
    w->m_NextImage = "ui/check_on";
    rt::Object* row = MakeRow(f.panel, "Buttons", {0, -h * 0.5f + 110.0f});
    w->m_BackBtn = MakeButton(row, "BackBtn", "", BtnRole::Back);
    w->m_OkBtn = MakeButton(row, "OkBtn", "", BtnRole::Ok);
    return f.root;
}

// Shared by MsgNotice and Msg_Eve. With notice the window is taller and gains a link and a second
// text; without it m_URLBtn, m_URL and m_UndMsgText stay unset.
rt::Object* BuildInfo(rt::World& world, rt::Object* parent, const std::string& kind, bool notice) {
    const float h = notice ? 1060.0f : 860.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_" + kind, h);
    auto* w = Attach<scr_10_00_MsgWindowInfoCtrl>(f);
    w->m_TextTitle = f.title;
    // A cursor that moves down the panel as blocks are placed, each block centred half its height
    // below it. For a notice it starts at 440, is at 90 after the top text, at 0 after the link
    // and at -150 after the lower text, so the toggle lands at -190. Without notice it goes from
    // 340 to -80 and the toggle lands at -120.
    float y = h * 0.5f - 90.0f;
    const float topH = notice ? 330.0f : 400.0f;
    w->m_TopMsgText = MakeText(f.panel, "TopMsg", "", 32.0f, {620, topH}, {0, y - topH * 0.5f});
    y -= topH + 20.0f;
    if (notice) {
        rt::Object* link = f.panel->create_child("URLBtn");
        link->set_local_position({0, y - 35.0f, 0});
        link->add<rt::UiRect>(rt::Vec2{620, 70});
        auto* hit = link->add<rt::UiImage>();
        // Zero alpha: the image gives the link a button-sized area without drawing anything behind
        // its text.
        hit->color = rt::Color(1, 1, 1, 0);
        w->m_URLBtn = link->add<rt::Button>();
        w->m_URL = MakeText(link, "URL", "", 32.0f, {620, 70}, {0, 0}, false, false);
        y -= 90.0f;
        w->m_UndMsgText = MakeText(f.panel, "UnderMsg", "", 30.0f, {620, 130}, {0, y - 65.0f});
        y -= 150.0f;
    }
    rt::Object* tgl = f.panel->create_child("ToggleBtn");
    tgl->set_local_position({-230, y - 40.0f, 0});
    tgl->add<rt::UiRect>(rt::Vec2{64, 64});
    tgl->add<rt::UiImage>("ui/check_off");
    auto* toggle = tgl->add<rt::Toggle>();
    // The base picture is the empty box; the tick is a child laid exactly over it, which the
    // toggle takes as its checkmark.
    toggle->checkmark = MakeImage(tgl, "Check", "ui/check_on", {64, 64}, {0, 0});
    w->m_ToggleBtn = toggle;
    // Centred on 50 and 440 wide, the text starts at -170, which is 28 to the right of the box's
    // edge at -198. It is left-aligned so that short labels stay beside the box.
    w->m_ToggleText =
        MakeText(f.panel, "ToggleText", "", 32.0f, {440, 64}, {50, y - 40.0f}, false, false, rt::HAlign::Left);
    rt::Object* row = MakeRow(f.panel, "Buttons", {0, -h * 0.5f + 110.0f});
    w->m_OkBtn = MakeButton(row, "OkBtn", "", BtnRole::Ok);
    return f.root;
}

rt::Object* BuildOkawari(rt::World& world, rt::Object* parent, const std::string& kind) {
    const float h = 900.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_" + kind, h);
    auto* w = Attach<scr_10_00_MsgWindowRefileControl>(f);
    w->m_TextTitle = f.title;
    w->m_OkawariImage = MakeImage(f.panel, "OkawariImage", "ui/reward_cat", {220, 200}, {0, 220});
    // The first entry is also the picture the image starts with, so window and list agree before a
    // choice is made.
    w->m_OkawariImageList = {"ui/reward_cat", "ui/reward_ufo"};
    w->m_MsgText = MakeText(f.panel, "Msg", "", 32.0f, {620, 170}, {0, 20});
    rt::Object* line = MakeRow(f.panel, "Score", {0, -110}, false, 12.0f);
    w->m_MaxScoreText = MakeText(line, "MaxScore", "", 36.0f, {300, 60}, {0, 0}, true, false);
    w->m_ScoreNumText = MakeText(line, "ScoreNum", "", 40.0f, {200, 60}, {0, 0}, true, false);
    rt::Object* row = MakeRow(f.panel, "Buttons", {0, -h * 0.5f + 110.0f});
    w->m_BackBtn = MakeButton(row, "BackBtn", "", BtnRole::Back);
    w->m_OkBtn = MakeButton(row, "OkBtn", "", BtnRole::Ok);
    return f.root;
}

// ---- frames of the windows whose content belongs to their screens ----

template <class W>
rt::Object* BuildScreenFrame(rt::World& world, rt::Object* parent, const std::string& kind, ID title,
                             float height = 1240.0f) {
    Frame f = MakeFrame(parent, world, "PupMsg_" + kind, height);
    auto* w = Attach<W>(f);
    w->m_Frame.m_Title = f.title;
    f.title->set_text(T(title));
    return f.root;
}

// A two-button question whose title, message and labels are all set while it is built. Its callers
// in the table pass false for withClose, so those windows have no close button and are answered
// through Cancel or OK.
template <class W>
rt::Object* BuildQuestion(rt::World& world, rt::Object* parent, const std::string& kind, ID title, ID msg, ID ok,
                          ID cancel, bool withClose) {
    const float h = 700.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_" + kind, h, true, withClose);
    auto* w = Attach<W>(f);
    w->m_Frame.m_Title = f.title;
    f.title->set_text(T(title));
    w->m_Frame.m_Msg = MakeText(f.panel, "Msg", T(msg), 32.0f, {620, 330}, {0, 60});
    rt::Object* row = MakeRow(f.panel, "Buttons", {0, -h * 0.5f + 110.0f});
    w->m_Frame.m_CancelBtn = MakeButton(row, "CancelBtn", T(cancel), BtnRole::Cancel);
    w->m_Frame.m_OkBtn = MakeButton(row, "OkBtn", T(ok), BtnRole::Ok);
    return f.root;
}

rt::Object* BuildOptTutorial(rt::World& world, rt::Object* parent) {
    const float h = 1100.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_OptTutorial", h);
    auto* w = Attach<scr_10_02_MsgWindowOptionTutorialFrame>(f);
    w->m_Frame.m_Title = f.title;
    // A: picture above the texts; B: texts above the picture; C: picture and comment only.
    const struct {
        float imgY, subY, comY;
        bool sub;
    } layouts[3] = {{200, -40, -200, true}, {-200, 330, 170, true}, {150, 0, -160, false}};
    // All three layouts are built up front under roots of their own, and switching between them is
    // a matter of activating a root. For i = 1, LayoutB gets its picture at -200, its subtitle at
    // 330 and its comment at 170. m_Layouts must have room for three.
    for (int i = 0; i < 3; ++i) {
        rt::Object* root = f.panel->create_child(std::string("Layout") + static_cast<char>('A' + i));
        auto& l = w->m_Layouts[i];
        l.m_Root = root;
        l.m_Image = MakeImage(root, "Image", "ui/skill_back", {300, 300}, {0, layouts[i].imgY});
        // Layout C gets no subtitle, so its m_SubTitle stays unset and has to be tested before
        // use; the 0 in its subY is not read.
        if (layouts[i].sub) l.m_SubTitle = MakeText(root, "SubTitle", "", 38.0f, {620, 80}, {0, layouts[i].subY}, true);
        l.m_Comment = MakeText(root, "Comment", "", 32.0f, {620, 200}, {0, layouts[i].comY});
        // Leaves A as the one visible layout, as the three overlap in the same panel.
        root->set_active(i == 0);
    }
    return f.root;
}

rt::Object* BuildShopBuySkill(rt::World& world, rt::Object* parent) {
    const float h = 760.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_ShopBuySkill", h);
    auto* w = Attach<scr_10_03_MsgWindowShopBuySkillFrame>(f);
    w->m_Frame.m_Title = f.title;
    w->m_SkillImage = MakeImage(f.panel, "SkillImage", "ui/skill_back", {180, 180}, {0, 170});
    w->m_SkillImages = SkillIcons();
    // Empty, unlike the two button labels, because the message depends on the skill being bought.
    w->m_Frame.m_Msg = MakeText(f.panel, "Msg", "", 32.0f, {620, 180}, {0, -40});
    rt::Object* row = MakeRow(f.panel, "Buttons", {0, -h * 0.5f + 110.0f});
    w->m_Frame.m_CancelBtn = MakeButton(row, "CancelBtn", T(ID::CANCEL), BtnRole::Cancel);
    w->m_Frame.m_OkBtn = MakeButton(row, "OkBtn", T(ID::SHOP_02), BtnRole::Ok);
    return f.root;
}

rt::Object* BuildShopHelp(rt::World& world, rt::Object* parent) {
    const float h = 760.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_ShopHelp", h);
    auto* w = Attach<scr_10_03_MsgWindowShopQueCtrl>(f);
    // The title is fixed and set directly on the frame; the component keeps no handle to it.
    f.title->set_text(T(ID::SHOP_01));
    w->TextMsg = MakeText(f.panel, "TextMsg", "", 32.0f, {620, 360}, {0, 70});
    rt::Object* row = MakeRow(f.panel, "Buttons", {0, -h * 0.5f + 110.0f});
    w->BtnCancel = MakeButton(row, "BtnCancel", "", BtnRole::Cancel);
    // The parent is stored next to the button and its label, so the cancel button's place in the
    // row can be reached as a whole.
    w->ObjBtnCancel = w->BtnCancel->object()->parent();
    w->BtnCancelText = ButtonLabel(w->BtnCancel.get());
    w->BtnOK = MakeButton(row, "BtnOK", "", BtnRole::Ads);
    w->BtnOKText = ButtonLabel(w->BtnOK.get());
    return f.root;
}

rt::Object* BuildGalleryGetItem(rt::World& world, rt::Object* parent) {
    const float h = 760.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_GalleryGetItem", h);
    auto* w = Attach<scr_10_04_MsgWindowGalleryGetItemFrame>(f);
    f.title->set_text(T(ID::TUTORIAL_05));
    w->ItemImage = MakeImage(f.panel, "ItemImage", "ui/coin", {170, 170}, {-90, 170});
    // Six digits here against four in the other windows, hence the narrower digit: 6 x 42 takes
    // 252, where the default 46 would take 276.
    w->AddNumCtrl = MakeCounter(f.panel, "AddNum", 6, {110, 160}, 42.0f);
    w->CoinSprite = "ui/coin";
    // Slot 0 of this list is blank, and the coin has its own field in CoinSprite.
    w->SkillSprites = SkillIcons();
    w->ItemText = MakeText(f.panel, "ItemText", "", 36.0f, {620, 80}, {0, 10}, true);
    rt::Object* row = MakeRow(f.panel, "Buttons", {0, -h * 0.5f + 110.0f});
    w->BtnAds = MakeButton(row, "BtnAds", T(ID::LOGINBNS_08), BtnRole::Ads);
    w->ObjBtnAds = w->BtnAds->object()->parent();
    w->BtnOK = MakeButton(row, "BtnOK", T(ID::OK), BtnRole::Ok);
    return f.root;
}

using Builder = std::function<rt::Object*(rt::World&, rt::Object*)>;

// The table is made on the first call and the same one is returned afterwards. A new kind needs
// just one entry here to be listed and registered. Builders that need more than a world and a
// parent are wrapped in a lambda, which repeats the kind because it names the root object
// ("PupMsg_" + kind); keep that string equal to the entry's key.
const std::vector<std::pair<std::string, Builder>>& Builders() {
    static const std::vector<std::pair<std::string, Builder>> list = {
        {"Option",
         [](rt::World& w, rt::Object* p) {
             return BuildScreenFrame<scr_10_02_MsgWindowOptionFrame>(w, p, "Option", ID::OPTION_00);
         }},
        {"Shop",
         [](rt::World& w, rt::Object* p) {
             return BuildScreenFrame<scr_10_03_MsgWindowShopFrame>(w, p, "Shop", ID::SHOP_00);
         }},
        {"Gallery",
         [](rt::World& w, rt::Object* p) {
             return BuildScreenFrame<scr_10_04_MsgWindowGalleryFrame>(w, p, "Gallery", ID::GALLERY_00);
         }},
        {"MsgCom", [](rt::World& w, rt::Object* p) { return BuildMsgCom(w, p, "MsgCom", 620.0f, 260.0f, true); }},
        {"StageSelect",
         [](rt::World& w, rt::Object* p) {
             return BuildScreenFrame<scr_10_00_MsgWindowStageSelect>(w, p, "StageSelect", ID::SELSTAGE_00);
         }},
        {"UseItem", BuildUseItem},
        {"FieldMenu", BuildFieldMenu},
        {"Roulatte", BuildRoulatteWindow},
        {"Check", [](rt::World& w, rt::Object* p) { return BuildMsgCom(w, p, "Check", 620.0f, 260.0f, false); }},
        {"ItemEtc", [](rt::World& w, rt::Object* p) { return BuildItemEtc(w, p, "ItemEtc", false); }},
        {"ItemEtc_Ads", [](rt::World& w, rt::Object* p) { return BuildItemEtc(w, p, "ItemEtc_Ads", true); }},
        {"ItemTuto", [](rt::World& w, rt::Object* p) { return BuildItemEtc(w, p, "ItemTuto", false); }},
        {"Daily", BuildDaily},
        {"OptTutorial", BuildOptTutorial},
        {"GiveUp", BuildGiveUp},
        {"GalleryGetItem", BuildGalleryGetItem},
        {"ShopBuySkill", BuildShopBuySkill},
        {"ShopHelp", BuildShopHelp},
        {"Okawari", [](rt::World& w, rt::Object* p) { return BuildOkawari(w, p, "Okawari"); }},
        {"OkawariEvent", [](rt::World& w, rt::Object* p) { return BuildOkawari(w, p, "OkawariEvent"); }},
        {"ItemRwd", BuildItemRwd},
        {"GDPR",
         [](rt::World& w, rt::Object* p) {
             return BuildQuestion<scr_10_00_MsgWindowGDPR>(w, p, "GDPR", ID::AWAKE_01, ID::AWAKE_02, ID::AWAKE_06,
                                                           ID::AWAKE_05, false);
         }},
        {"KIYAKU",
         [](rt::World& w, rt::Object* p) {
             return BuildQuestion<scr_10_00_MsgWindowKiyaku>(w, p, "KIYAKU", ID::AWAKE_03, ID::AWAKE_04, ID::AWAKE_06,
                                                             ID::AWAKE_05, false);
         }},
        {"GDPRAge",
         [](rt::World& w, rt::Object* p) {
             return BuildQuestion<scr_10_00_MsgWindowGDPRInput>(w, p, "GDPRAge", ID::AWAKE_INPUTAGE,
                                                                ID::AWAKE_INPUTCOUNTRY, ID::OK, ID::CANCEL, false);
         }},
        {"MsgCom_L", [](rt::World& w, rt::Object* p) { return BuildMsgCom(w, p, "MsgCom_L", 900.0f, 540.0f, true); }},
        {"MsgNotice", [](rt::World& w, rt::Object* p) { return BuildInfo(w, p, "MsgNotice", true); }},
        {"Msg_Eve", [](rt::World& w, rt::Object* p) { return BuildInfo(w, p, "Msg_Eve", false); }},
    };
    return list;
}

}  // namespace

const std::vector<std::string>& MsgWindowKinds() {
    // Computed once from the table, so the reference handed out stays valid and the names cannot
    // drift from the builders.
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> k;
        for (const auto& [name, builder] : Builders())
            k.push_back(name);
        return k;
    }();
    return kinds;
}

void RegisterMsgWindowTemplates(rt::World& world) {
    for (const auto& [kind, builder] : Builders()) {
        const std::string name = MsgWindowTemplateName(kind);
        // The check also makes repeated calls on one world harmless: names that are already there
        // are skipped.
        if (!world.templates().has(name)) world.templates().add(name, builder);
    }
}
