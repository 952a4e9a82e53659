// Every UI element of the runtime.
#pragma once

#include "runtime/ui/button.h"
#include "runtime/ui/dropdown.h"
#include "runtime/ui/event.h"
#include "runtime/ui/event_system.h"
#include "runtime/ui/focus.h"
#include "runtime/ui/graphic.h"
#include "runtime/ui/image.h"
#include "runtime/ui/input_field.h"
#include "runtime/ui/rect.h"
#include "runtime/ui/scroll_view.h"
#include "runtime/ui/selectable.h"
#include "runtime/ui/slider.h"
#include "runtime/ui/text.h"
#include "runtime/ui/toggle.h"
#include "runtime/ui/touch_blocker.h"
