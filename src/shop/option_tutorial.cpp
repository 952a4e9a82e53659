#include "shop/option_tutorial.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "base/text_manager.h"
#include "runtime/object.h"
#include "runtime/ui/image.h"

using ID = TextData_SCT::ID;

namespace {

// The board's proportions, as the stage draws it: the frame's side, the cells' pitch and size and
// the panel art (a diamond with unit sides in a square of side sqrt 2), all in board units.
constexpr float kFrameUnits = 4.9f;
constexpr float kPitchUnits = 1.1f;
constexpr float kCellUnits = 1.0f;
constexpr float kPanelUnits = 1.41421356f;
constexpr float kCatUnits = 0.85f;
constexpr float kCatSeatUnits = 0.18f;

using Levels = std::array<int, 16>;  // by cell, index = column x 4 + row; 0 is empty

std::string FaceArt(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "board/pnl_face_%02d", level);
    return name;
}

rt::UiImage* Image(rt::Object* parent, const std::string& name, const std::string& art, rt::Vec2 size, rt::Vec2 pos,
                   float rotation = 0.0f) {
    rt::Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    o->set_local_rotation(rotation);
    o->add<rt::UiRect>(size);
    auto* img = o->add<rt::UiImage>(art);
    img->raycast_target = false;
    return img;
}

// A panel of `level` (its plinth and face) `size` across, centred at pos.
void Panel(rt::Object* parent, int level, rt::Vec2 pos, float size) {
    Image(parent, "Base", "board/pnl_base", {size, size}, {pos.x, pos.y - size * 0.04f});
    Image(parent, "Face", FaceArt(level), {size, size}, pos);
}

// The centre of a cell of a board standing on its corner, `unit` reference pixels a board unit.
rt::Vec2 CellCentre(int cell, float unit) {
    const int column = cell / 4;
    const int row = cell % 4;
    const float x = (static_cast<float>(column) - 1.5f) * kPitchUnits * unit;
    const float y = (1.5f - static_cast<float>(row)) * kPitchUnits * unit;
    // The board is turned 45 degrees, counter-clockwise.
    const float c = std::sqrt(0.5f);
    return {(x - y) * c, (x + y) * c};
}

// A 4 x 4 board `width` wide across its corners, centred at `centre`, with the kitten on `cat`.
void Board(rt::Object* parent, rt::Vec2 centre, float width, const Levels& levels, int cat = -1) {
    const float unit = width / (kFrameUnits * std::sqrt(2.0f));
    rt::Object* board = parent->create_child("Board");
    board->set_local_position({centre.x, centre.y, 0});
    board->add<rt::UiRect>(rt::Vec2{width, width});
    rt::Object* tray = board->create_child("Tray");
    tray->set_local_rotation(45.0f);
    tray->add<rt::UiRect>(rt::Vec2{kFrameUnits * unit, kFrameUnits * unit});
    Image(tray, "Frame", "board/frame", {kFrameUnits * unit, kFrameUnits * unit}, {0, 0});
    for (int i = 0; i < 16; ++i) {
        const int column = i / 4;
        const int row = i % 4;
        Image(tray, "Cell", "board/cell", {kCellUnits * unit, kCellUnits * unit},
              {(static_cast<float>(column) - 1.5f) * kPitchUnits * unit,
               (1.5f - static_cast<float>(row)) * kPitchUnits * unit});
    }
    // Panels further back first, so the nearer ones overlap them.
    for (int row = 0; row < 4; ++row) {
        for (int column = 3; column >= 0; --column) {
            const int i = column * 4 + row;
            if (levels[static_cast<std::size_t>(i)] > 0)
                Panel(board, levels[static_cast<std::size_t>(i)], CellCentre(i, unit), kPanelUnits * unit);
        }
    }
    if (cat >= 0 && cat < 16) {
        const rt::Vec2 p = CellCentre(cat, unit);
        Image(board, "Cat", "board/cat_l", {kCatUnits * unit, kCatUnits * unit},
              {p.x, p.y + (kCatSeatUnits + kCatUnits * 0.5f) * unit});
    }
}

void Arrow(rt::Object* parent, rt::Vec2 pos, float size, float rotation = 0.0f) {
    Image(parent, "Arrow", "ui/arrow", {size * 0.85f, size}, pos, rotation);
}

void SkillIcon(rt::Object* parent, const std::string& art, rt::Vec2 pos, float size) {
    Image(parent, "SkillFrame", "stage/skill_frame", {size, size}, pos);
    Image(parent, "Skill", art, {size * 0.7f, size * 0.7f}, pos);
}

// ---- the pictures; (0, 0) is the middle of the area, h its height ----

void Rule(rt::Object* p, float w, float h) {
    // Two panels of level 1 meet and make one of level 2, which the kitten rides.
    const float s = h * 0.44f;
    Panel(p, 1, {-w * 0.36f, -h * 0.04f}, s);
    Panel(p, 1, {-w * 0.13f, -h * 0.04f}, s);
    Arrow(p, {w * 0.07f, -h * 0.04f}, h * 0.16f);
    Panel(p, 2, {w * 0.3f, -h * 0.04f}, s * 1.1f);
    Image(p, "Cat", "board/cat_l", {s * 0.62f, s * 0.62f}, {w * 0.3f, h * 0.28f});
}

void Operation(rt::Object* p, float /*w*/, float h) {
    const float bw = h * 0.92f;
    Levels levels{};
    levels[1 * 4 + 1] = 3;
    levels[2 * 4 + 2] = 1;
    levels[3 * 4 + 0] = 2;
    Board(p, {0, 0}, bw, levels, 1 * 4 + 1);
    // A swipe toward any wall: the walls face the four diagonals.
    const float d = bw * 0.5f;
    for (int k = 0; k < 4; ++k) {
        const float deg = 45.0f + 90.0f * static_cast<float>(k);
        const float r = deg * 3.14159265f / 180.0f;
        Arrow(p, {std::cos(r) * d, std::sin(r) * d}, h * 0.15f, deg);
    }
}

void Change(rt::Object* p, float w, float h) {
    const float s = h * 0.5f;
    SkillIcon(p, "ui/skill_change", {-w * 0.37f, 0}, h * 0.4f);
    Panel(p, 3, {-w * 0.1f, 0}, s);
    Image(p, "Fx", "board/fx_change", {s * 0.62f, s * 0.62f}, {w * 0.12f, 0});
    Panel(p, 5, {w * 0.34f, 0}, s);
}

void LvUp(rt::Object* p, float w, float h) {
    const float s = h * 0.5f;
    SkillIcon(p, "ui/skill_lvup", {-w * 0.37f, 0}, h * 0.4f);
    Panel(p, 3, {-w * 0.1f, 0}, s);
    Arrow(p, {w * 0.12f, 0}, h * 0.16f);
    Panel(p, 4, {w * 0.34f, 0}, s);
    Image(p, "Fx", "board/fx_lvup", {s * 0.7f, s * 0.7f}, {w * 0.34f, s * 0.42f});
}

void Clean(rt::Object* p, float w, float h) {
    const float bw = std::min(w * 0.4f, h * 0.95f);
    Levels before{};
    before[0 * 4 + 0] = 1;
    before[1 * 4 + 2] = 2;
    before[2 * 4 + 1] = 1;
    before[3 * 4 + 3] = 2;
    before[1 * 4 + 0] = 4;
    Levels after{};
    after[1 * 4 + 0] = 4;
    Board(p, {-w * 0.29f, 0}, bw, before, 1 * 4 + 0);
    Image(p, "Fx", "board/fx_clean", {bw * 0.55f, bw * 0.55f}, {-w * 0.29f, 0});
    SkillIcon(p, "ui/skill_clean", {0, 0}, h * 0.27f);
    Board(p, {w * 0.29f, 0}, bw, after, 1 * 4 + 0);
}

void Back(rt::Object* p, float w, float h) {
    const float bw = std::min(w * 0.4f, h * 0.95f);
    Levels now{};
    now[0 * 4 + 0] = 3;
    now[0 * 4 + 1] = 1;
    now[3 * 4 + 3] = 1;
    Levels before{};
    before[0 * 4 + 0] = 2;
    before[1 * 4 + 0] = 2;
    before[2 * 4 + 2] = 1;
    Board(p, {-w * 0.29f, 0}, bw, now, 0);
    SkillIcon(p, "ui/skill_back", {0, 0}, h * 0.27f);
    Board(p, {w * 0.29f, 0}, bw, before, 1 * 4 + 0);
}

void Coin(rt::Object* p, float w, float h) {
    Image(p, "Coin", "ui/coin", {h * 0.46f, h * 0.46f}, {-w * 0.34f, 0});
    Arrow(p, {-w * 0.14f, 0}, h * 0.16f);
    const char* skills[] = {"ui/skill_back", "ui/skill_change", "ui/skill_clean", "ui/skill_lvup"};
    for (int i = 0; i < 4; ++i) {
        const float x = w * 0.06f + static_cast<float>(i % 2) * h * 0.3f;
        const float y = (i < 2 ? 1.0f : -1.0f) * h * 0.16f;
        SkillIcon(p, skills[i], {x, y}, h * 0.28f);
    }
    Image(p, "Key", "home/key", {h * 0.36f, h * 0.18f}, {w * 0.4f, 0}, 20.0f);
}

}  // namespace

bool scr_10_02_MsgWindowOptionTutorialCtrl::BuildPicture(rt::Object& area, const std::string& name) {
    using Builder = void (*)(rt::Object*, float, float);
    static const std::pair<const char*, Builder> kPictures[] = {
        {"tutorial/rule", Rule}, {"tutorial/operation", Operation}, {"tutorial/change", Change},
        {"tutorial/lvup", LvUp}, {"tutorial/clean", Clean},         {"tutorial/back", Back},
        {"tutorial/coin", Coin},
    };
    for (const auto& [picture, build] : kPictures) {
        if (name != picture) continue;
        const auto* rect = area.get<rt::UiRect>();
        const rt::Vec2 size = rect ? rect->rect_size() : rt::Vec2{560, 320};
        rt::Object* root = area.create_child("Picture");
        root->add<rt::UiRect>(size);
        build(root, size.x, size.y);
        return true;
    }
    return false;
}

void scr_10_02_MsgWindowOptionTutorialCtrl::Start() {
    MsgFrameWindow::Start();
    BindResultButton(BtnOK.get(), eCALLBACK_TYPE::Ok);
    if (auto* t = TextBtnOK.get()) t->set_text(TextManager::Text(ID::OK));
    const int shown = static_cast<int>(m_WinPrm.m_e_layOutType);
    if (shown < 0 || shown >= 3) return;
    auto* img = m_Layouts[shown].m_Image.get();
    if (!img) return;
    if (BuildPicture(*img->object(), m_WinPrm.m_spr_image)) {
        // The picture is made of its parts; the image itself shows nothing.
        img->set_image("");
        img->color = rt::Color(1, 1, 1, 0);
    }
}
