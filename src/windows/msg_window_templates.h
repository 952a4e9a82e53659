// The game's window templates, one per window kind, in the shared look.
#pragma once

#include <string>
#include <vector>

namespace rt {
class World;
}

// The template kinds ("MsgCom", "ItemEtc", ...), in the order of the resource list.
const std::vector<std::string>& MsgWindowKinds();
// Registers the template of every kind that has none yet, so a screen that
// registered its own template of a kind keeps it whatever the order.
void RegisterMsgWindowTemplates(rt::World& world);
