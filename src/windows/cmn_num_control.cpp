/*
 * Shows an integer as a row of digit images. SetNumber makes sure Start has run, clamps the value
 * to what the digit count can hold, then works from the right, giving each list entry its digit or
 * hiding it. The image variant fills that list itself: BuildRow copies a template image once per
 * digit, and SetNumber calls it again when the digit count no longer matches the built row.
 */
#include "windows/cmn_num_control.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "runtime/object.h"
#include "runtime/world.h"

namespace {

// Counters never need more digits than an int holds.
constexpr int kMaxDigits = 9;

}  // namespace

std::vector<std::string> scr_10_00_CmnNumBaseControl::DefaultDigitSprites() {
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i)
        names.push_back("ui/num_" + std::to_string(i));
    return names;
}

// The largest number with that many digits: 3 gives 1000 - 1 = 999. Counts below 1 are treated as
// 1 and counts above 9 as 9, so the result fits an int.
int scr_10_00_CmnNumBaseControl::MaxForDigits(int digits) {
    if (digits <= 1) return 9;
    std::int64_t max = 1;
    for (int i = 0; i < std::min(digits, kMaxDigits); ++i)
        max *= 10;
    return static_cast<int>(std::min<std::int64_t>(max - 1, INT_MAX));
}

void scr_10_00_CmnNumBaseControl::Start() {
    if (IsInit) return;
    IsInit = true;
    m_NumMax = MaxForDigits(m_NumOfDigits);
}

// Changes only the count and the limit; the images and the number on show stay as they are until
// the next SetNumber.
void scr_10_00_CmnNumBaseControl::SetNumOfDigits(int digits) {
    m_NumOfDigits = std::clamp(digits, 1, kMaxDigits);
    m_NumMax = MaxForDigits(m_NumOfDigits);
}

void scr_10_00_CmnNumBaseControl::SetNumber(int setNum) {
    Start();
    if (auto* self = dynamic_cast<scr_10_00_CmnNumImageControl*>(this)) {
        // A digit count changed after the row was built: build it again so every
        // position has its own image.
        if (self->m_BuiltDigits != m_NumOfDigits) self->BuildRow();
    }
    // Out-of-range values stick to the ends: with 3 digits, 1234 shows 999 and -5 shows 0.
    m_Shown = std::clamp(setNum, 0, m_NumMax);
    std::string text = std::to_string(m_Shown);
    const int digits = std::max(1, m_NumOfDigits);
    const int own = static_cast<int>(text.size());
    if (own < digits) text.insert(0, static_cast<std::size_t>(digits - own), '0');

    const int positions = static_cast<int>(m_ListNumber.size());
    m_ShownDigit.assign(static_cast<std::size_t>(positions), -1);
    // Walk from the right: the last list entry shows the units.
    for (int k = 0; k < positions; ++k) {
        // With 3 digits and 42 the text is "042" and own is 2: k = 0 puts 2 in the last entry, k =
        // 1 puts 4 before it, and k = 2 is a leading zero, hidden unless m_IsFillZero is set.
        // Entries beyond the digit count stay at -1.
        const int pos = positions - 1 - k;
        CmnNumData& data = m_ListNumber[static_cast<std::size_t>(pos)];
        int digit = -1;
        if (k < digits) {
            const bool leading = k >= own;
            digit = text[static_cast<std::size_t>(digits - 1 - k)] - '0';
            if (leading && !m_IsFillZero) digit = -1;
        }
        m_ShownDigit[static_cast<std::size_t>(pos)] = digit;
        if (auto* img = data.m_Image.get()) {
            if (digit >= 0 && digit < static_cast<int>(m_ArrayNumberSprite.size())) {
                img->set_image(m_ArrayNumberSprite[static_cast<std::size_t>(digit)]);
            }
            if (m_HasColor) img->color = m_Color;
        }
        if (auto* o = data.m_NumObj.get()) o->set_active(digit >= 0);
    }
}

void scr_10_00_CmnNumBaseControl::SetNumColor(const rt::Color& color) {
    // Remembered as well as applied, so that copies made by a later BuildRow get the same colour.
    m_HasColor = true;
    m_Color = color;
    for (auto& d : m_ListNumber) {
        if (auto* img = d.m_Image.get()) img->color = color;
    }
}

std::string scr_10_00_CmnNumBaseControl::VisibleDigits() const {
    std::string s;
    for (int d : m_ShownDigit) {
        if (d >= 0) s.push_back(static_cast<char>('0' + d));
    }
    return s;
}

void scr_10_00_CmnNumBaseControl::expose(rt::Exposed& out) const {
    out.add("number", m_Shown);
    out.add("digits", VisibleDigits());
    out.add("m_NumOfDigits", m_NumOfDigits);
}

void scr_10_00_CmnNumImageControl::Start() {
    // Tested before the base call, because that call sets the flag; tested after it, the row would
    // not be built here.
    if (IsInit) return;
    scr_10_00_CmnNumBaseControl::Start();
    BuildRow();
}

void scr_10_00_CmnNumImageControl::BuildRow() {
    for (auto& d : m_ListNumber) {
        if (auto* o = d.m_NumObj.get()) o->destroy();
    }
    m_ListNumber.clear();
    // Recorded before the template check, so that without a template SetNumber does not come back
    // here on each call.
    m_BuiltDigits = m_NumOfDigits;
    auto* base = m_ImageNumBase.get();
    if (!base) return;
    rt::Object& tmpl = *base->object();
    rt::Object* parent = tmpl.parent();
    const float width = base->rect() ? base->rect()->size.x : 0.0f;
    for (int i = 0; i < m_NumOfDigits; ++i) {
        rt::Object* copy = parent ? parent->create_child(tmpl.name() + "_" + std::to_string(i))
                                  : tmpl.world()->create(tmpl.name() + "_" + std::to_string(i));
        const rt::Vec3 p = tmpl.local_position();
        // Copy 0 stands where the template is and the others follow to its right: a width of 40
        // gives offsets 0, 40, 80.
        copy->set_local_position({p.x + width * static_cast<float>(i), p.y, p.z});
        copy->set_local_scale(tmpl.local_scale());
        auto* rect = copy->add<rt::UiRect>(base->rect() ? base->rect()->size : rt::Vec2{40, 60});
        auto* img = copy->add<rt::UiImage>(base->image());
        img->color = m_HasColor ? m_Color : base->color;
        img->raycast_target = false;
        img->preserve_aspect = base->preserve_aspect;
        img->image_size = base->image_size;
        m_ListNumber.push_back({copy, img, rect});
    }
    // The first copy takes the template's place on screen. The template is hidden, not destroyed,
    // because the next BuildRow copies it again.
    tmpl.set_active(false);
}
