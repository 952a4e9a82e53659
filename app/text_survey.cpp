/*
 * Finds out what can be read on the screen by letting the components draw into a private list, and
 * serves the result through the `texts` command. A Survey walks the object tree from the hidden
 * root, keeping the transform, canvas and clip state that drawing needs. After each component has
 * drawn, the items it added are filtered and turned into ShownText entries, so an entry can name
 * its object. Each request makes a new Survey and keeps nothing for the next.
 */
#include "app/text_survey.h"

#include <cstddef>

#include "app/driver.h"
#include "runtime/draw.h"
#include "runtime/object.h"
#include "runtime/ui/text.h"
#include "runtime/world.h"

namespace app {

namespace {

// Returns the first canvas among the object's own components, enabled or not; the caller tests
// that.
const rt::Canvas* CanvasOf(const rt::Object& obj) {
    for (std::size_t i = 0; i < obj.component_count(); ++i) {
        if (const rt::Canvas* c = obj.component(i)->as_canvas()) return c;
    }
    return nullptr;
}

// The prefix is 7 characters long, so a size of 8 leaves exactly one after it: "ui/num_7" passes,
// "ui/num_10" does not. Note relies on this when it takes substr(7) as the digit.
bool IsDigitArt(const std::string& image) {
    return image.rfind("ui/num_", 0) == 0 && image.size() == 8;
}

// Walks the tree as the frame's drawing does, noting which object made each item.
class Survey {
public:
    explicit Survey(rt::World& world) : world_(world), dc_(world, list_) { list_.screen = world.screen_size(); }

    // Moves the findings out, so a Survey serves one run.
    std::vector<ShownText> Run() {
        Walk(*world_.hidden_root(), rt::Affine{}, 0.0f);
        return std::move(found_);
    }

private:
    // Leaves the collector's canvas and clip as it found them, so siblings are not affected by
    // each other. An inactive or dying object ends the walk for its whole subtree.
    void Walk(const rt::Object& obj, const rt::Affine& world, float z) {
        if (!obj.active_in_hierarchy() || obj.destroying()) return;
        dc_.enter_object(&obj, world, z);
        const rt::Canvas* saved_canvas = dc_.canvas();
        const rt::Object* saved_canvas_obj = dc_.canvas_object();
        bool entered = false;
        // A disabled canvas is not entered, and the object then draws under the canvas already in
        // force.
        if (const rt::Canvas* c = CanvasOf(obj); c && c->active_and_enabled()) {
            dc_.enter_canvas(c, &obj);
            entered = true;
        }
        bool clipped = false;
        for (std::size_t i = 0; i < obj.component_count(); ++i) {
            const rt::Component* c = obj.component(i);
            if (!c->active_and_enabled()) continue;
            // The collector only appends, so the items from this index on are the ones this
            // component drew.
            const std::size_t before = list_.items.size();
            c->collect_draw(dc_);
            for (std::size_t k = before; k < list_.items.size(); ++k)
                Note(obj, list_.items[k]);
            rt::Rect clip;
            // The clip is pushed after the component's own drawing, so it applies to later
            // components and the children. The first component that clips wins, which keeps one
            // push to one pop.
            if (!clipped && c->clip_children(dc_, clip)) {
                dc_.push_clip(clip);
                clipped = true;
            }
        }
        for (std::size_t i = 0; i < obj.child_count(); ++i) {
            const rt::Object& child = *obj.child(i);
            Walk(child, world * child.local_matrix(), z + child.local_position().z);
        }
        if (clipped) dc_.pop_clip();
        if (entered) dc_.enter_canvas(saved_canvas, saved_canvas_obj);
    }

    void Note(const rt::Object& obj, const rt::DrawItem& item) {
        ShownText shown;
        if (item.kind == rt::DrawKind::Text) {
            if (item.text.find_first_not_of(" \t\r\n") == std::string::npos) return;
            shown.text = item.text;
            shown.px = item.font_px;
        } else if (item.kind == rt::DrawKind::Image && item.image != rt::kNoImage) {
            const std::string& image = world_.images().name(item.image);
            if (!IsDigitArt(image)) return;
            shown.text = image.substr(7);
            shown.digit_art = true;
        } else {
            return;
        }
        // Nearly transparent items count as unseen, up to and including an alpha of 0.01.
        if (item.color.a <= 0.01f) return;
        shown.box = rt::bounds_of(item.quad);
        if (shown.digit_art) shown.px = shown.box.h;
        const rt::IntSize screen = list_.screen;
        // The visible part only decides whether the item counts; box stays whole. On a screen 720
        // wide, a box at x 700 with width 50 has 20 visible, is kept and still reports 50.
        rt::Rect seen = rt::intersect(shown.box, {0, 0, static_cast<float>(screen.w), static_cast<float>(screen.h)});
        if (item.clipped) seen = rt::intersect(seen, item.clip);
        if (seen.w <= 0.0f || seen.h <= 0.0f) return;
        if (const auto* text = obj.get<rt::UiText>(); text && !shown.digit_art && text->rect()) {
            shown.need = text->preferred_size();
            shown.room = text->rect()->rect_size();
        }
        shown.path = obj.path();
        found_.push_back(std::move(shown));
    }

    rt::World& world_;
    // Must stay declared before dc_, which is constructed from it.
    rt::DrawList list_;
    rt::DrawCollector dc_;
    std::vector<ShownText> found_;
};

}  // namespace

std::vector<ShownText> SurveyTexts(rt::World& world) {
    return Survey(world).Run();
}

// The command holds the world by reference, so the world must outlive its use.
void AddTextCommands(rt::World& world, AutomationDriver& driver) {
    driver.add_command("texts", [&world](const std::vector<std::string>& args) {
        // Zero stands for no limit, and a negative size given by the caller acts the same.
        float below = 0.0f;
        if (!args.empty()) {
            try {
                below = std::stof(args[0]);
            } catch (const std::exception&) {
                throw AutomationDriver::CommandError("texts wants a size in pixels");
            }
        }
        Json list = Json::array();
        for (const ShownText& t : SurveyTexts(world)) {
            // The limit itself is excluded: with 20, a text of 19.5 pixels is listed and one of 20
            // is not.
            if (below > 0.0f && t.px >= below) continue;
            Json entry = {{"path", t.path}, {"text", t.text}, {"px", t.px}, {"digit", t.digit_art}};
            if (!t.digit_art) {
                entry["need"] = {t.need.x, t.need.y};
                entry["room"] = {t.room.x, t.room.y};
            }
            list.push_back(entry);
        }
        return Json{{"texts", list}};
    });
}

}  // namespace app
