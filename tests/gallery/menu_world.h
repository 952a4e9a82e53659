// A window world with the game data hub on an in-memory store, the sound manager, and the
// templates of the menu's windows (gallery, shop, options) over the plain frames.
#pragma once

#include <string>
#include <vector>

#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "gallery/gallery_templates.h"
#include "runtime/audio.h"
#include "runtime/prefs.h"
#include "shop/shop_templates.h"
#include "sound/sound_manager.h"
#include "windows/window_test_support.h"

// Remembers the name of every clip a voice was started for.
class NamedAudio : public rt::AudioDevice {
public:
    std::vector<std::string> started;
    Voice start(const rt::ClipRef& clip, bool, float, float, double) override {
        started.push_back(clip ? clip->name : "");
        return ++next_;
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const std::string& s : started)
            n += s == name ? 1 : 0;
        return n;
    }

private:
    Voice next_ = 0;
};

class MenuWorld : public WindowWorld {
protected:
    MenuWorld() {
        w.set_audio(&audio);
        SaveDataControl::SetStore(&prefs);
        hub = w.create("GameData")->add<scr_GameDataControl>();
        hub->StartUpDataSet();
        sound = w.create("SoundManager")->add<SoundManager>();
        RegisterGalleryWindowTemplates(w);
        RegisterShopWindowTemplates(w);
        w.clock().set(*rt::DateTime::parse_iso("2025-03-01T10:00:00"));
        step();
    }
    ~MenuWorld() override {
        SaveDataControl::SetStore(nullptr);
        // The recorder goes before the world does.
        w.set_audio(nullptr);
    }

    // A part of a window by its name, or by a name followed by a path below it ("Piece3/StarBtn").
    rt::Object* part(scr_10_00_MsgWindowBaseControl* win, const std::string& path) {
        if (!win) return nullptr;
        const std::size_t slash = path.find('/');
        rt::Object* first = win->object()->find_deep(path.substr(0, slash));
        if (!first || slash == std::string::npos) return first;
        return first->find(path.substr(slash + 1));
    }
    bool shown(scr_10_00_MsgWindowBaseControl* win, const std::string& path) {
        rt::Object* o = part(win, path);
        return o && o->active_in_hierarchy();
    }
    // A button of a window, found by name under it, clicked as a finger would.
    void click(scr_10_00_MsgWindowBaseControl* win, const std::string& name) {
        rt::Object* o = part(win, name);
        ASSERT_NE(o, nullptr) << name;
        auto* b = o->get<rt::Button>();
        ASSERT_NE(b, nullptr) << name;
        b->click();
        step();
    }
    // The stored value of a key after the last save, as the store holds it.
    int stored_int(const std::string& key) { return prefs.get_int(key, -1); }

    NamedAudio audio;
    rt::MemoryPrefs prefs;
    scr_GameDataControl* hub = nullptr;
    SoundManager* sound = nullptr;
};
