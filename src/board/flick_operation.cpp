/*
 * Classifies a gesture by length and angle. One shorter than the minimum yields None; otherwise
 * the angle is divided into a wedge number that indexes a table of directions. The two move types
 * share this path and differ by half a wedge of turn.
 */
#include "board/flick_operation.h"

#include <cmath>

namespace {

using eDIR_LIST = FlickOperation::eDIR_LIST;

// Wedge s (counted counter-clockwise from the left) to its direction.
constexpr eDIR_LIST kSectorDirs[8] = {
    eDIR_LIST::Left,  eDIR_LIST::Left_Down, eDIR_LIST::Down, eDIR_LIST::Right_Down,
    eDIR_LIST::Right, eDIR_LIST::Right_UP,  eDIR_LIST::Up,   eDIR_LIST::Left_Up,
};

}  // namespace

FlickOperation::eDIR_LIST FlickOperation::GetFlickDir(eMOVE_TYPE type, rt::Vec2 baseVec2, rt::Vec2 movedVec2) const {
    if (!m_IsFlickEnable) return eDIR_LIST::None;
    const float dx = movedVec2.x - baseVec2.x;
    const float dy = movedVec2.y - baseVec2.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // NaN coordinates fail this test as well and yield nothing.
    if (!(distance >= static_cast<float>(m_MinimumMoveNum))) return eDIR_LIST::None;

    float a = std::atan2(dy, dx) * 57.29578f + 180.0f;
    // The extra half wedge centres the wedges on the axes. A gesture at 30 degrees gives 210 / 45
    // = 4.67, wedge 4, Right for Field, but 232.5 / 45 = 5.17, wedge 5, Right_UP for Default.
    if (type == eMOVE_TYPE::Default) a += 22.5f;
    const float q = a / 45.0f;
    int s = 0;
    // A gesture straight to the left reaches 360 degrees, wedge 8; the modulo folds it back to
    // wedge 0, Left.
    if (std::isfinite(q)) s = static_cast<int>(std::trunc(q)) % 8;
    if (s < 0) s += 8;
    return kSectorDirs[s];
}

const char* ToString(FlickOperation::eDIR_LIST dir) {
    switch (dir) {
        case eDIR_LIST::None:
            return "None";
        case eDIR_LIST::Up:
            return "Up";
        case eDIR_LIST::Down:
            return "Down";
        case eDIR_LIST::Left:
            return "Left";
        case eDIR_LIST::Left_Up:
            return "Left_Up";
        case eDIR_LIST::Left_Down:
            return "Left_Down";
        case eDIR_LIST::Right:
            return "Right";
        case eDIR_LIST::Right_UP:
            return "Right_UP";
        case eDIR_LIST::Right_Down:
            return "Right_Down";
        case eDIR_LIST::nMax:
            break;
    }
    return "?";
}
