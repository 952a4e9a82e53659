/*
 * Builds the object trees of the shop and options windows and registers them with the world as
 * named templates. A build function makes the shared frame, attaches the window's controller to
 * its root, then creates texts, images and buttons and stores them in the controller's handles,
 * which is how the controller reaches them later. Texts made empty are filled at run time by those
 * controllers or by the small controls placed on the cards. Positions are measured from the centre
 * of the parent, so `top` is half the window's height. RegisterShopWindowTemplates is the single
 * entry point; the builders themselves are local to this unit.
 */
#include "shop/shop_templates.h"

#include <algorithm>

#include "base/text_manager.h"
#include "runtime/clip_library.h"
#include "runtime/ui/scroll_view.h"
#include "runtime/ui/slider.h"
#include "runtime/world.h"
#include "shop/option_credits.h"
#include "shop/option_tutorial.h"
#include "shop/option_window.h"
#include "shop/shop_buy_window.h"
#include "shop/shop_window.h"
#include "sound/sound_bank.h"
#include "windows/menu_text.h"
#include "windows/msg_window_templates.h"
#include "windows/window_kit.h"

using namespace window_kit;
using ID = TextData_SCT::ID;
using MT = MenuText::ID;
using Shop = scr_10_03_MsgWindowShopCtrl;
using ITEM_TYPE = Shop::ITEM_TYPE;
using Option = scr_10_02_MsgWindowOptionCtrl;

namespace {

// BuildOption stores this name in CreditCtrl and RegisterShopWindowTemplates adds BuildCredit
// under it. The two must agree, so both take it from here.
constexpr const char* kCreditTemplate = "Option_Credit";
// Indexed by skill number: 1 back, 2 change, 3 clean, 4 level up. Entry 0 is a filler that keeps
// the numbers aligned, and kNames in SkillCard follows the same order, so a change here has to be
// made there too.
const std::array<std::string, 5> kSkillIcons = {"", "ui/skill_back", "ui/skill_change", "ui/skill_clean",
                                                "ui/skill_lvup"};

std::string T(ID id) {
    return TextManager::Text(id);
}

// Registers the shell sounds on the first lookup that misses, so a window can be built before
// anything else has registered them. A name already in the library skips that step.
rt::ClipRef Sound(const char* name) {
    rt::ClipLibrary& clips = rt::ClipLibrary::shared();
    if (!clips.contains(name)) RegisterShellSounds(clips);
    return clips.get(name);
}

// W must have the three members set here. The title is left to the caller, because the windows
// keep it in different places: the shop in m_Frame.m_Title, the purchase window in
// SkillNameTextCtrl.
template <class W>
W* AttachWindow(const Frame& f) {
    auto* w = f.root->add<W>();
    w->m_Canvas = f.canvas;
    w->m_PopPanel = f.panel;
    w->m_BatsuButton = f.close;
    return w;
}

// A plate of `size` tinted `color`, drawn behind what follows it.
rt::UiImage* Plate(rt::Object* parent, const std::string& name, rt::Vec2 size, rt::Vec2 pos, rt::Color color) {
    rt::UiImage* img = MakeImage(parent, name, "ui/btn_wide", size, pos);
    img->color = color;
    return img;
}

// A button of its own size, in the look of the others.
rt::Button* SizedButton(rt::Object* parent, const std::string& name, const std::string& label, BtnRole role,
                        rt::Vec2 size, rt::Vec2 pos) {
    rt::Button* b = MakeButton(parent, name, label, role, false, pos);
    // The button sits inside an outer object of its own, and both rectangles must take the new
    // size or the space it occupies would differ from the button that is seen.
    b->object()->parent()->get<rt::UiRect>()->size = size;
    b->object()->get<rt::UiRect>()->size = size;
    // The label keeps 14 free on either side: a button 240 wide gets a label of 212.
    if (rt::Object* l = b->object()->find("Label")) l->get<rt::UiRect>()->size.x = size.x - 28.0f;
    return b;
}

// A card of any size in the window's own look: the window panel's top, middle and bottom slices,
// the caps as tall as the card's width keeps them, tinted `color`. Returns its object.
rt::Object* Card(rt::Object* parent, const std::string& name, rt::Vec2 size, rt::Vec2 pos, rt::Color color) {
    rt::Object* card = parent->create_child(name);
    card->set_local_position({pos.x, pos.y, 0});
    card->add<rt::UiRect>(size);
    // The cap and the tuck scale with the card's width, so the corners keep the proportions they
    // have on the full panel.
    const float cap = 100.0f * size.x / kPanelWidth;
    const float tuck = 24.0f * size.x / kPanelWidth;
    // The middle fills what the caps leave and reaches one tuck under or over each of them, so no
    // seam opens between the slices. For a card shorter than its two caps the gap counts as 0 and
    // the middle is just the two tucks tall.
    const float mid = std::max(0.0f, size.y - 2.0f * cap) + 2.0f * tuck;
    MakeImage(card, "Top", "ui/panel_top", {size.x, cap}, {0, size.y * 0.5f - cap * 0.5f})->color = color;
    MakeImage(card, "Bottom", "ui/panel_bot", {size.x, cap}, {0, -size.y * 0.5f + cap * 0.5f})->color = color;
    MakeImage(card, "Middle", "ui/panel_mid", {size.x, mid}, {0, 0})->color = color;
    return card;
}

// A digit counter of `digits`, its row centred at pos (the digits' template hidden once built).
scr_10_00_CmnNumImageControl* Counter(rt::Object* parent, const std::string& name, int digits, rt::Vec2 pos,
                                      float digitW, bool times) {
    rt::Object* row = MakeRow(parent, name, pos, false, 0.0f);
    // Made ahead of the digit so that it comes first in the row.
    if (times) MakeText(row, "Times", "x", digitW, {digitW, digitW * 1.3f}, {0, -4}, true, false);
    auto* num = row->add<scr_10_00_CmnNumImageControl>();
    num->m_ArrayNumberSprite = scr_10_00_CmnNumBaseControl::DefaultDigitSprites();
    num->m_NumOfDigits = digits;
    num->m_ImageNumBase = MakeImage(row, "Digit", "ui/num_0", {digitW, digitW * 1.4f}, {0, 0});
    return num;
}

// `skill` indexes kSkillIcons without a check, so it must lie within 0 to 4. The icon is made
// after its frame to be drawn over it, at 70% of the size: a frame of 70 holds an icon of 49.
void SkillIcon(rt::Object* parent, int skill, rt::Vec2 pos, float size) {
    MakeImage(parent, "SkillFrame", "stage/skill_frame", {size, size}, pos);
    MakeImage(parent, "SkillIcon", kSkillIcons[static_cast<std::size_t>(skill)], {size * 0.7f, size * 0.7f}, pos);
}

// Only NumCtrl is connected here, so the control's Refresh writes the stock to the digit counter
// and skips its text and image, which the card draws by itself. The control reads the stock again
// on each step, so the line follows a purchase without being told.
scr_10_03_ShopSkillInfoCtrl* StockLine(rt::Object* parent, int skill, rt::Vec2 pos, float digitW) {
    rt::Object* o = parent->create_child("SkillInfo");
    o->set_local_position({pos.x, pos.y, 0});
    o->add<rt::UiRect>(rt::Vec2{300, digitW * 1.5f});
    auto* info = o->add<scr_10_03_ShopSkillInfoCtrl>();
    info->SkillType = skill;
    info->SkillImageSprites = kSkillIcons;
    info->NumCtrl = Counter(o, "Num", 5, {0, 0}, digitW, true);
    return info;
}

// ---- the shop ----

scr_10_03_ShopButtonCtrl* SkillBoxCard(rt::Object* page, rt::Vec2 pos) {
    // The card has two looks, switched by scr_10_03_ShopButtonCtrl::on_step: ready, with the
    // button in view, and waiting, with the shade and the countdown plate over it. The order of
    // creation matters, since later children are drawn over earlier ones.
    rt::Object* card = page->create_child("SkillBox");
    card->set_local_position({pos.x, pos.y, 0});
    card->add<rt::UiRect>(rt::Vec2{640, 290});
    auto* btn = card->add<scr_10_03_ShopButtonCtrl>();
    btn->ItemType = static_cast<int>(ITEM_TYPE::FREE_ITEM);
    Card(card, "Plate", {640, 290}, {0, 0}, rt::Color::rgb(0xffe6a8));
    btn->ItemNameText = MakeText(card, "Name", "", 42.0f, {280, 60}, {-140, 70}, true, false);
    FitWidth(btn->ItemNameText.get());
    // Four icons centred on -150, 74 apart: the first lies at -150 - 1.5 * 74 = -261, the last at
    // -39. At 70 wide they leave a gap of 4.
    for (int s = 1; s <= 4; ++s)
        SkillIcon(card, s, {-150 + (static_cast<float>(s) - 2.5f) * 74.0f, -30}, 70.0f);
    rt::Button* buy = MakeButton(card, "BtnBuy", "", BtnRole::Ads, false, {160, -10});
    MakeImage(buy->object(), "Play", "ui/play", {46, 46}, {-110, 6});
    // Makes room for the play icon, which is 46 wide at -110 and so ends at -87. The label, 200
    // wide around 24, begins at -76.
    if (rt::Object* label = buy->object()->find("Label")) {
        label->set_local_position({24, 6, 0});
        label->get<rt::UiRect>()->size.x = 200.0f;
    }
    btn->BtnBuy = buy;
    btn->BtnBuyTextCtrl = ButtonLabel(buy);
    // The shade comes after the button and icons so that it darkens them, and before the countdown
    // plate so that the time stays bright.
    btn->ObjBuyEff = Card(card, "BuyEff", {640, 290}, {0, 0}, rt::Color(0.25f, 0.16f, 0.14f, 0.42f));
    // Same centre as the buy button, so the plate takes the button's place while the wait runs.
    rt::UiImage* wait = Plate(card, "CountDown", {300, 130}, {160, -10}, rt::Color::rgb(0x5b3f3c));
    btn->BGObjCountDown = wait->object();
    rt::UiText* next = MakeText(wait->object(), "Next", T(ID::SHOP_11), 26.0f, {260, 40}, {0, 30}, false, false);
    next->color = rt::Color::rgb(0xfff3e6);
    FitWidth(next);
    btn->TextCountDown = MakeText(wait->object(), "Time", "", 48.0f, {260, 60}, {0, -18}, true, false);
    btn->TextCountDown->color = rt::Color::rgb(0xfff3e6);
    // Shown and hidden by the shop window's Step, not by the card's own control.
    btn->ObjNewMark = MakeImage(card, "NewMark", "home/menu_new", {56, 56}, {296, 120})->object();
    return btn;
}

// `type` must be an item that SkillOfItem maps to a skill, because the result indexes kNames and
// kSkillIcons unchecked. The name and price are made empty and filled from ItemType by the button
// control's on_start, which keeps the price table the one source of the number shown.
scr_10_03_ShopButtonCtrl* SkillCard(rt::Object* page, ITEM_TYPE type, rt::Vec2 pos) {
    const int skill = ToInt(Shop::SkillOfItem(static_cast<int>(type)));
    static const char* const kNames[] = {"", "SkillBack", "SkillChange", "SkillClean", "SkillLvUp"};
    rt::Object* card = page->create_child(kNames[skill]);
    card->set_local_position({pos.x, pos.y, 0});
    card->add<rt::UiRect>(rt::Vec2{306, 400});
    auto* btn = card->add<scr_10_03_ShopButtonCtrl>();
    btn->ItemType = static_cast<int>(type);
    Card(card, "Plate", {306, 400}, {0, 0}, rt::Color::rgb(0xfff6ec));
    SkillIcon(card, skill, {0, 118}, 126.0f);
    btn->ItemNameText = MakeText(card, "Name", "", 36.0f, {270, 52}, {0, 28}, true, false);
    FitWidth(btn->ItemNameText.get());
    StockLine(card, skill, {0, -22}, 30.0f);
    rt::Object* price = MakeRow(card, "Price", {0, -70}, false, 8.0f);
    MakeImage(price, "Coin", "ui/coin", {44, 44}, {0, 0});
    btn->TextCoinPrice = MakeText(price, "Price", "", 36.0f, {120, 50}, {0, 0}, true, false);
    rt::Button* buy = SizedButton(card, "BtnBuy", T(ID::SHOP_02), BtnRole::Ok, {240, 90}, {0, -146});
    btn->BtnBuy = buy;
    btn->BtnBuyTextCtrl = ButtonLabel(buy);
    // The button control hides this shade on each step for a skill item; only the skill box ever
    // shows it.
    btn->ObjBuyEff = Card(card, "BuyEff", {306, 400}, {0, 0}, rt::Color(0.25f, 0.16f, 0.14f, 0.42f));
    return btn;
}

// The skill box card goes across the top and the four skill cards lie below it in two columns.
rt::Object* BuildShop(rt::World& world, rt::Object* parent) {
    const float h = 1500.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_Shop", h);
    auto* w = AttachWindow<Shop>(f);
    w->m_Frame.m_Title = f.title;
    f.title->set_text(T(ID::SHOP_00));
    const float top = h * 0.5f;
    rt::Object* coins = f.panel->create_child("Coins");
    coins->set_local_position({0, top - 140.0f, 0});
    coins->add<rt::UiRect>(rt::Vec2{360, 100});
    MakeImage(coins, "Plate", "home/coin_plate", {360, 112}, {0, 0});
    w->CoinNumCtrl = Counter(coins, "CoinNum", 7, {44, 2}, 34.0f, false);
    // BuyItemBtnCtrls has to be complete before the window starts: Start walks it once to connect
    // the buy buttons, so a card added later would not react to a press.
    w->BuyItemBtnCtrls.emplace_back(SkillBoxCard(f.panel, {0, top - 370.0f}));
    MakeText(f.panel, "SkillItems", T(ID::SHOP_16), 38.0f, {620, 56}, {0, top - 560.0f}, true, false);
    const ITEM_TYPE order[] = {ITEM_TYPE::SKILL_BACK, ITEM_TYPE::SKILL_CHANGE, ITEM_TYPE::SKILL_CLEAN,
                               ITEM_TYPE::SKILL_LVUP};
    // i % 2 picks the column and the whole-number i / 2 the row. For i = 2, the clean skill, x is
    // -162 and y is 750 - 810 - 420 = -480. Cards of 306 by 400 are thus 18 apart sideways and 20
    // apart downwards.
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * 162.0f;
        const float y = top - 810.0f - static_cast<float>(i / 2) * 420.0f;
        w->BuyItemBtnCtrls.emplace_back(SkillCard(f.panel, order[i], {x, y}));
    }
    return f.root;
}

// One template serves every skill: the pictures and texts that depend on the skill are
// placeholders here, reached through the handles once the window knows what it sells.
rt::Object* BuildShopBuySkill(rt::World& world, rt::Object* parent) {
    const float h = 1000.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_ShopBuySkill", h);
    auto* w = AttachWindow<scr_10_03_MsgWindowShopBuySkillCtrl>(f);
    // The frame's title doubles as the skill's name, so no heading is set here.
    w->SkillNameTextCtrl = f.title;
    MakeImage(f.panel, "SkillFrame", "stage/skill_frame", {190, 190}, {0, 330});
    w->m_SkillImage = MakeImage(f.panel, "SkillImage", "ui/skill_back", {132, 132}, {0, 330});
    // The whole icon list is handed over, in skill order, so the picture can be chosen by skill
    // number; skill_back above is just the starting image.
    w->m_SkillImages = {kSkillIcons.begin(), kSkillIcons.end()};
    w->SkilllCommetnTextCtrl = MakeText(f.panel, "Comment", "", 32.0f, {620, 130}, {0, 158});
    rt::Object* stock = MakeRow(f.panel, "Stock", {0, 58}, false, 8.0f);
    MakeText(stock, "PreFix", T(ID::HAVNUM), 30.0f, {300, 50}, {0, 0}, false, false);
    // Unlike the cards, this stock control writes to a plain text between a prefix and a suffix,
    // so NumText is set and NumCtrl stays empty. SkillType is not set here, since the skill is not
    // known while the template is built.
    auto* stockCtrl = stock->add<scr_10_03_ShopSkillInfoCtrl>();
    stockCtrl->SkillImageSprites = kSkillIcons;
    w->SkillInfoCtrl = stockCtrl;
    stockCtrl->NumText = MakeText(stock, "Num", "", 34.0f, {80, 50}, {0, 0}, true, false);
    MakeText(stock, "EndFix", T(ID::HAVNUMEND), 30.0f, {30, 50}, {0, 0}, false, false);

    rt::Object* qty = f.panel->create_child("Quantity");
    qty->set_local_position({0, -72, 0});
    qty->add<rt::UiRect>(rt::Vec2{620, 120});
    Plate(qty, "Plate", {620, 120}, {0, 0}, rt::Color::rgb(0xf6e7d8));
    MakeText(qty, "Label", T(ID::SHOP_04), 32.0f, {170, 50}, {-205, 0}, true, false);
    // Both buttons share one arrow picture, and only the arrow child is rotated, so the plate
    // behind it stays upright. The buttons at -40 and 180 stand 110 to either side of the number
    // at 70.
    auto arrowButton = [&](const char* name, float x, float rotation) {
        rt::Object* o = qty->create_child(name);
        o->set_local_position({x, 0, 0});
        o->add<rt::UiRect>(rt::Vec2{96, 96});
        auto* img = o->add<rt::UiImage>("ui/btn");
        img->color = RoleColor(BtnRole::Back);
        auto* b = o->add<rt::Button>();
        b->colors.disabled = rt::Color(0.72f, 0.72f, 0.72f, 0.6f);
        rt::Object* a = MakeImage(o, "Arrow", "ui/arrow", {40, 46}, {0, 2})->object();
        a->set_local_rotation(rotation);
        return b;
    };
    w->BtnDown = arrowButton("BtnDown", -40, 180.0f);
    w->NumText = MakeText(qty, "Num", "0", 52.0f, {110, 70}, {70, 0}, true, false);
    w->BtnUp = arrowButton("BtnUp", 180, 0.0f);

    rt::Object* total = f.panel->create_child("Total");
    total->set_local_position({0, -196, 0});
    total->add<rt::UiRect>(rt::Vec2{620, 90});
    MakeText(total, "Label", T(ID::SHOP_05), 32.0f, {170, 50}, {-205, 0}, true, false);
    rt::Object* price = MakeRow(total, "Price", {70, 0}, false, 10.0f);
    MakeImage(price, "Coin", "ui/coin", {50, 50}, {0, 0});
    w->CoinText = MakeText(price, "Coin", "0", 44.0f, {200, 60}, {0, 0}, true, false);

    rt::Object* row = MakeRow(f.panel, "Buttons", {0, -h * 0.5f + 110.0f});
    w->BtnCancel = MakeButton(row, "BtnCancel", "", BtnRole::Cancel);
    w->BtnCancelText = ButtonLabel(w->BtnCancel.get());
    w->BtnOK = MakeButton(row, "BtnOK", "", BtnRole::Ok);
    w->BtnOKText = ButtonLabel(w->BtnOK.get());
    w->SEBuy = Sound("se_coin");
    w->SEUpDown = Sound("se_button");
    return f.root;
}

// The window that offers the skill box. OK carries the play icon because it leads to a reward
// video; the shop starts that video when this window closes with OK.
rt::Object* BuildShopHelp(rt::World& world, rt::Object* parent) {
    const float h = 880.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_ShopHelp", h);
    auto* w = AttachWindow<scr_10_03_MsgWindowShopQueCtrl>(f);
    f.title->set_text(T(ID::SHOP_01));
    w->TextMsg = MakeText(f.panel, "TextMsg", "", 32.0f, {620, 240}, {0, 190});
    // Centred on 0 and 130 apart, from -195 to 195; icons of 112 leave 18 between them.
    for (int s = 1; s <= 4; ++s)
        SkillIcon(f.panel, s, {(static_cast<float>(s) - 2.5f) * 130.0f, -30}, 112.0f);
    MakeText(f.panel, "Note", T(ID::SHOP_29), 28.0f, {620, 60}, {0, -130});
    rt::Object* row = MakeRow(f.panel, "Buttons", {0, -h * 0.5f + 110.0f});
    w->BtnCancel = MakeButton(row, "BtnCancel", "", BtnRole::Cancel);
    // The button's outer object, kept besides the button itself so that the whole place it takes
    // in the row can be switched, not just its face.
    w->ObjBtnCancel = w->BtnCancel->object()->parent();
    w->BtnCancelText = ButtonLabel(w->BtnCancel.get());
    w->BtnOK = MakeButton(row, "BtnOK", "", BtnRole::Ads);
    MakeImage(w->BtnOK->object(), "Play", "ui/play", {46, 46}, {-110, 6});
    w->BtnOKText = ButtonLabel(w->BtnOK.get());
    w->SEBuy = Sound("se_popup_ok");
    return f.root;
}

// ---- the options ----

rt::Slider* VolumeSlider(rt::Object* page, const std::string& name, ID label, float y) {
    // In a row of 620 the label covers -305 to -85 and the track -48 to 292, so the two never
    // touch.
    rt::Object* row = page->create_child(name);
    row->set_local_position({0, y, 0});
    row->add<rt::UiRect>(rt::Vec2{620, 100});
    FitWidth(MakeText(row, "Label", T(label), 34.0f, {220, 60}, {-195, 0}, true, false, rt::HAlign::Left));
    rt::Object* track = row->create_child("Slider");
    track->set_local_position({122, 0, 0});
    track->add<rt::UiRect>(rt::Vec2{340, 40});
    auto* back = track->add<rt::UiImage>("ui/btn_wide");
    back->color = rt::Color::rgb(0xd9c6b6);
    // The slider belongs to the track and not to the row, so its range matches the 340 that the
    // fill covers and the label stays outside it.
    auto* slider = track->add<rt::Slider>();
    slider->colors.disabled = rt::Color(1, 1, 1, 0.6f);
    rt::UiImage* fill = MakeImage(track, "Fill", "ui/btn_wide", {340, 40}, {0, 0});
    fill->color = RoleColor(BtnRole::Ok);
    // The fill is as wide as the track and is revealed from the side by the slider's value, so its
    // size must stay equal to the track's.
    fill->fill_method = rt::FillMethod::Horizontal;
    slider->fill = fill;
    rt::UiImage* knob = MakeImage(track, "Handle", "ui/btn", {64, 64}, {0, 0});
    knob->color = rt::Color::rgb(0xfffaf4);
    slider->handle = knob->object();
    return slider;
}

// Builds two pages of the same size on one panel, the options and the tutorials, and hands each to
// its tab. They overlap completely, so only one may be visible at a time.
rt::Object* BuildOption(rt::World& world, rt::Object* parent) {
    const float h = 1500.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_Option", h);
    auto* w = AttachWindow<Option>(f);
    w->m_Frame.m_Title = f.title;
    f.title->set_text(T(ID::OPTION_00));
    w->SelectTabSE = Sound("se_tab");
    const float top = h * 0.5f;
    rt::Object* bar = MakeTabBar(f.panel, {0, top - 140.0f}, 620.0f);

    rt::Object* opt = f.panel->create_child("OptionPage");
    opt->add<rt::UiRect>(rt::Vec2{kPanelWidth, h});
    w->OptionTabSliders[0] = VolumeSlider(opt, "Music", ID::OPTION_03, top - 280.0f);
    w->OptionTabSliders[1] = VolumeSlider(opt, "Sound", ID::OPTION_04, top - 390.0f);
    // Each button has its place: one that is hidden leaves a gap, the others stay where they are.
    const struct {
        const char* name;
        ID text;
        float y;
    } links[] = {{"Contact", ID::OPTION_05, top - 520.0f},
                 {"PrivacyPolicy", ID::OPTION_06, top - 640.0f},
                 {"Credit", ID::OPTION_07, top - 760.0f},
                 {"PrivacyOptions", ID::OPTION_08, top - 880.0f}};
    for (int i = 0; i < 4; ++i) {
        // OptionTabBtns is addressed by position: 0 to 3 are these links, 4 to 6 the other games,
        // 7 the rating button. The array carries no names, so moving an entry means changing its
        // users as well.
        w->OptionTabBtns[static_cast<std::size_t>(i)] = MakeButton(
            opt, links[i].name, T(links[i].text), i == 3 ? BtnRole::Back : BtnRole::Cancel, true, {0, links[i].y});
    }
    MakeText(opt, "OtherGames", T(ID::OPTION_11), 32.0f, {620, 50}, {0, top - 985.0f}, true, false);
    const MT games[] = {MT::GAME_HALVESSA1, MT::GAME_HALVESSA2, MT::GAME_HALVESSA3};
    for (int i = 0; i < 3; ++i) {
        // Three buttons 196 wide at -208, 0 and 208 leave 12 between them and span 612 of the 620
        // available.
        w->OptionTabBtns[static_cast<std::size_t>(4 + i)] =
            SizedButton(opt, std::string("Store") + std::to_string(i + 1), MenuText::Get(games[i]), BtnRole::Home,
                        {196, 100}, {(static_cast<float>(i) - 1.0f) * 208.0f, top - 1075.0f});
    }
    w->OptionTabBtns[7] = MakeButton(opt, "RateThisGame", T(ID::OPTION_12), BtnRole::Ok, true, {0, top - 1195.0f});
    // Reduced motion: its label, and a button for each choice below it.
    MakeText(opt, "MotionLabel", MenuText::Get(MT::OPTION_MOTION), 32.0f, {620, 50}, {0, top - 1290.0f}, true, false);
    const MT motionLabels[] = {MT::OPTION_MOTION_SYSTEM, MT::OPTION_MOTION_ON, MT::OPTION_MOTION_OFF};
    const char* const motionNames[] = {"MotionSystem", "MotionOn", "MotionOff"};
    // Catches a choice added to the enumeration without a label. motionNames is indexed by the
    // same i, so a new choice needs an entry there as well.
    static_assert(std::size(motionLabels) == Option::kMotionChoiceCount);
    for (int i = 0; i < Option::kMotionChoiceCount; ++i) {
        rt::Button* b = SizedButton(opt, motionNames[i], MenuText::Get(motionLabels[i]), BtnRole::Cancel, {196, 84},
                                    {(static_cast<float>(i) - 1.0f) * 208.0f, top - 1368.0f});
        // The tick says which is chosen, whatever the colours look like.
        if (rt::Object* l = b->object()->find("Label")) {
            // Narrows the label from 168 to 124 and shifts it right to clear the tick: the tick
            // covers -86 to -46, the label -42 to 82.
            l->get<rt::UiRect>()->size.x = 196.0f - 28.0f - 44.0f;
            l->set_local_position({20.0f, 6.0f, 0});
        }
        auto& choice = w->MotionChoices[static_cast<std::size_t>(i)];
        choice.Btn = b;
        choice.Tick = MakeImage(b->object(), "Tick", "ui/check_on", {40, 40}, {-66, 4});
    }
    // Counted from the bottom edge. The motion buttons end at -660 and this line begins at -670,
    // so there is little room to move either.
    w->VersionText = MakeText(opt, "Version", "", 26.0f, {620, 40}, {0, -top + 60.0f}, false, false);

    rt::Object* tuto = f.panel->create_child("TutorialPage");
    tuto->add<rt::UiRect>(rt::Vec2{kPanelWidth, h});
    const ID tutorialLabels[] = {ID::OPTION_09, ID::OPTION_10, ID::OPTION_21, ID::OPTION_24,
                                 ID::OPTION_27, ID::OPTION_30, ID::OPTION_15};
    static const char* const kPictures[] = {"tutorial/rule",  "tutorial/operation", "tutorial/change", "tutorial/lvup",
                                            "tutorial/clean", "tutorial/back",      "tutorial/coin"};
    // Labels, pictures and buttons are paired by i, and both tables hold seven entries, so
    // kTutorialCount must not exceed that. The last button, at i = 6, lies at 750 - 280 - 840 =
    // -370.
    for (int i = 0; i < Option::kTutorialCount; ++i) {
        w->TutorialTabBtns[static_cast<std::size_t>(i)] =
            MakeButton(tuto, "Tutorial" + std::to_string(i + 1), T(tutorialLabels[i]), BtnRole::Cancel, true,
                       {0, top - 280.0f - 140.0f * static_cast<float>(i)});
        w->TutorialImages[static_cast<std::size_t>(i)] = kPictures[i];
    }
    // Only the template's name is kept; no credits panel is built along with the options.
    w->CreditCtrl = kCreditTemplate;
    // The tabs come last because each one needs its finished page. At 290 wide and 152 off the
    // centre they leave 14 between them.
    w->SelOptionTabCtrl = MakeSelectTab(bar, "SelOptionTab", T(ID::OPTION_01), -152.0f, 290.0f, opt);
    w->SelTutorialTabCtrl = MakeSelectTab(bar, "SelTutorialTab", T(ID::OPTION_02), 152.0f, 290.0f, tuto);
    return f.root;
}

// Builds all three layouts at once, on top of each other, so a page can change its layout by
// activating another root instead of rebuilding.
rt::Object* BuildOptTutorial(rt::World& world, rt::Object* parent) {
    const float h = 1160.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_OptTutorial", h);
    auto* w = AttachWindow<scr_10_02_MsgWindowOptionTutorialCtrl>(f);
    w->m_Frame.m_Title = f.title;
    const float top = h * 0.5f;
    // A: the picture above the text; B: the skill's name and text above the picture; C: the
    // picture above the text, without a subtitle.
    const struct {
        // Heights of the picture, subtitle and text; subY counts only where `sub` is true. With
        // top at 580, layout A puts the picture from 470 down to 110 and its text from 90 down to
        // -210.
        float imgY, subY, comY;
        bool sub;
    } layouts[3] = {{top - 290.0f, 0, top - 640.0f, false},
                    {-60.0f, top - 150.0f, top - 290.0f, true},
                    {top - 290.0f, 0, top - 640.0f, false}};
    for (int i = 0; i < 3; ++i) {
        // The cast keeps the sum a character: i = 1 gives LayoutB.
        rt::Object* root = f.panel->create_child(std::string("Layout") + static_cast<char>('A' + i));
        root->add<rt::UiRect>(rt::Vec2{kPanelWidth, h});
        auto& l = w->m_Layouts[i];
        l.m_Root = root;
        l.m_Image = MakeImage(root, "Image", "", {620, 360}, {0, layouts[i].imgY});
        // m_SubTitle stays empty in layouts A and C, so code that writes a subtitle has to test
        // the handle first.
        if (layouts[i].sub)
            l.m_SubTitle = MakeText(root, "SubTitle", "", 40.0f, {620, 70}, {0, layouts[i].subY}, true, false);
        l.m_Comment =
            MakeText(root, "Comment", "", 32.0f, {620, layouts[i].sub ? 200.0f : 300.0f}, {0, layouts[i].comY});
        // Exactly one layout starts active, as they share the same area.
        root->set_active(i == 0);
    }
    rt::Object* row = MakeRow(f.panel, "Buttons", {0, -top + 110.0f});
    w->BtnOK = MakeButton(row, "BtnOK", "", BtnRole::Ok);
    w->TextBtnOK = ButtonLabel(w->BtnOK.get());
    return f.root;
}

rt::Object* BuildCredit(rt::World& /*world*/, rt::Object* parent) {
    // As large as the options window, which it covers.
    const float h = 1500.0f;
    rt::Object* root = parent->create_child("Credit");
    root->add<rt::UiRect>(rt::Vec2{kPanelWidth, h});
    auto* credit = root->add<scr_10_02_OptionCreditCtrl>();
    // Takes the taps meant for the options under it.
    auto* blocker = MakeImage(root, "Blocker", "", {kPanelWidth, h + 60}, {0, 0});
    // With alpha 0 nothing is seen, while raycast_target still makes it take taps. It is created
    // first, so the scroll view and close button lie above it and remain usable; it reaches 30
    // beyond the panel at top and bottom.
    blocker->color = rt::Color(1, 1, 1, 0);
    blocker->raycast_target = true;
    MakePanelArt(root, "Frame", h);
    rt::Object* plate = root->create_child("TitlePlate");
    plate->set_local_position({0, h * 0.5f - 8.0f, 0});
    plate->add<rt::UiRect>(rt::Vec2{560, 100});
    plate->add<rt::UiImage>("ui/title_plate")->raycast_target = false;
    MakeText(plate, "Title", T(ID::OPTION_07), 42.0f, {500, 80}, {0, 2}, true, false);
    rt::Object* view = root->create_child("Scroll");
    view->set_local_position({0, 20, 0});
    // 1200 tall around 20, so the view ends at -580 and stays above the close button's row at
    // -650.
    view->add<rt::UiRect>(rt::Vec2{640, h - 300.0f});
    auto* scroll = view->add<rt::ScrollView>();
    rt::Object* content = view->create_child("Content");
    // The pivot at the top middle keeps the first line in place when the height changes; the
    // column then extends downwards.
    content->add<rt::UiRect>(rt::Vec2{620, 100}, rt::Vec2{0.5f, 1.0f});
    scroll->content = content;
    content->add<CreditColumn>();
    BuildCreditTexts(*content, 600.0f);
    rt::Object* row = MakeRow(root, "Buttons", {0, -h * 0.5f + 100.0f});
    credit->BtnClose = MakeButton(row, "BtnClose", T(ID::OPTION_17), BtnRole::Cancel);
    return root;
}

}  // namespace

// The builders are passed, not called, so no window is made here. Window kinds get their key from
// MsgWindowTemplateName, while the credits use their plain name because the options window refers
// to it directly.
void RegisterShopWindowTemplates(rt::World& world) {
    world.templates().add(MsgWindowTemplateName("Shop"), BuildShop);
    world.templates().add(MsgWindowTemplateName("ShopBuySkill"), BuildShopBuySkill);
    world.templates().add(MsgWindowTemplateName("ShopHelp"), BuildShopHelp);
    world.templates().add(MsgWindowTemplateName("Option"), BuildOption);
    world.templates().add(MsgWindowTemplateName("OptTutorial"), BuildOptTutorial);
    world.templates().add(kCreditTemplate, BuildCredit);
}
