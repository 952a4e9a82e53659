// FlickOperation: turns the start and end point of a gesture into one of eight directions.
//
// The angle of the gesture is measured from the positive x axis (y up) and
// shifted by 180 degrees, so that 0 < a <= 360 and a gesture to the right lies at 180. The
// wedge of 45 degrees it falls into picks the direction:
//   Field    wedges bounded by the axes and the diagonals ([0, 45) is Right, [45, 90) Right_UP, ...)
//   Default  wedges centred on the axes and the diagonals ([-22.5, 22.5) is Right, ...)
#pragma once

#include "runtime/math.h"

class FlickOperation {
public:
    enum class eDIR_LIST : int {
        None = 0,
        Up = 1,
        Down = 2,
        Left = 3,
        Left_Up = 4,
        Left_Down = 5,
        Right = 6,
        Right_UP = 7,
        Right_Down = 8,
        nMax = 9
    };
    enum class eMOVE_TYPE : int { Default = 0, Field = 1, nMax = 2 };

    // The shortest gesture that yields a direction, in the units of the points given (the
    // recogniser gives reference-screen pixels).
    int m_MinimumMoveNum = 40;
    // Switched on when the recogniser starts; while off every gesture yields None.
    bool m_IsFlickEnable = false;

    eDIR_LIST GetFlickDir(eMOVE_TYPE type, rt::Vec2 baseVec2, rt::Vec2 movedVec2) const;
};

const char* ToString(FlickOperation::eDIR_LIST dir);
