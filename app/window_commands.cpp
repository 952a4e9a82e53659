#include "app/window_commands.h"

#include <memory>

#include "app/driver.h"
#include "base/text_manager.h"
#include "runtime/ui/toggle.h"
#include "runtime/world.h"
#include "windows/msg_window_samples.h"
#include "windows/msg_window_templates.h"
#include "windows/result_log.h"

namespace app {

namespace {

// The window's root opened most recently for a template kind.
rt::Object* NewestWindow(rt::World& world, const std::string& kind) {
    rt::Object* found = nullptr;
    for (rt::Object* root : world.roots()) {
        if (root->destroying()) continue;
        auto* w = root->get<scr_10_00_MsgWindowBaseControl>();
        if (w && w->m_Kind == kind && !w->IsClosed()) found = root;
    }
    return found;
}

void CollectButtons(const rt::Object& obj, Json& out) {
    for (rt::Object* c : obj.children()) {
        if (!c->active_self()) continue;
        if (c->get<rt::Button>() || c->get<rt::Toggle>()) out[c->name()] = c->path();
        CollectButtons(*c, out);
    }
}

}  // namespace

void AddWindowCommands(rt::World& world, AutomationDriver& driver) {
    RegisterMsgWindowTemplates(world);

    driver.add_deferred_command("window", [&world](const std::vector<std::string>& args) {
        if (args.empty()) throw AutomationDriver::CommandError("window wants a kind (MsgCom, ItemEtc, ...)");
        const MsgWindowSample* sample = FindMsgWindowSample(args[0]);
        if (!sample) throw AutomationDriver::CommandError("no window request '" + args[0] + "'");
        // A scene being loaded would take a window opened now away with it: the request waits
        // until the scene is built. Then two frames: the window starts (and hides what its
        // request hid), then lays out.
        struct Progress {
            bool opened = false;
            int frames_open = 0;
        };
        auto progress = std::make_shared<Progress>();
        auto open = [&world, sample, progress] {
            sample->open(world, [](scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE) {});
            progress->opened = true;
        };
        if (!world.scenes().loading()) open();
        const std::string kind = sample->kind;
        const std::string request = sample->request;
        AutomationDriver::Deferred d;
        d.frames = 1;
        d.patience = 10 * rt::kFramesPerSecond;
        d.until = [&world, progress, open] {
            if (!progress->opened) {
                if (!world.scenes().loading()) open();
                return false;
            }
            return ++progress->frames_open >= 2;
        };
        d.reply = [&world, kind, request] {
            rt::Object* root = NewestWindow(world, kind);
            if (!root) throw AutomationDriver::CommandError("the " + request + " window did not open");
            Json r = Json::object();
            r["request"] = request;
            r["kind"] = kind;
            r["window"] = root->path();
            Json buttons = Json::object();
            CollectButtons(*root, buttons);
            r["buttons"] = std::move(buttons);
            return r;
        };
        return d;
    });

    driver.add_command("results", [](const std::vector<std::string>&) {
        Json list = Json::array();
        for (const auto& e : ResultLog::TakeAll())
            list.push_back({{"kind", e.kind}, {"result", e.name}});
        Json r = Json::object();
        r["results"] = std::move(list);
        return r;
    });

    driver.add_command("text", [](const std::vector<std::string>& args) {
        if (args.empty()) throw AutomationDriver::CommandError("text wants an identifier (OK, STAGE_00, ...)");
        const TextData_SCT::ID id = TextData_SCT::IdFromName(args[0]);
        if (id == TextData_SCT::ID::UNKNOWN) throw AutomationDriver::CommandError("no text '" + args[0] + "'");
        Json r = Json::object();
        r["id"] = args[0];
        r["text"] = TextManager::Text(id);
        r["language"] = std::string(TextData_SCT::LanguageCode(TextManager::CurrentLanguage()));
        return r;
    });
}

}  // namespace app
