// The templates of the shop and the options, in the shared window look: the shop (kind "Shop"), its
// purchase window ("ShopBuySkill") and skill box window ("ShopHelp"), the options ("Option"), the
// tutorial window ("OptTutorial") and the credits panel. They are registered over the plain
// frames of their kinds.
#pragma once

namespace rt {
class World;
}

void RegisterShopWindowTemplates(rt::World& world);
