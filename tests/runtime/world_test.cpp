/*
 * Drives whole worlds by hand and checks what can be seen from outside: callback order, handle
 * state, lookups, time and the current world. In the lifecycle and destruction cases, components
 * append strings to a vector while the test advances the world with explicit step calls, then
 * compares the entries with an expected list. Destroys and scene loads are only requested by a
 * call and finish inside a step, so checks stand on both sides of it. A vector that components
 * write to must outlive its world, because tearing a world down still runs callbacks.
 */
#include "runtime/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/draw.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

// Records its lifecycle into a shared log as "<name>:<event>".
class Probe : public rt::Component {
public:
    // The log is borrowed, not owned. Tests declare the vector before the world, so it is
    // destroyed after it and still exists when teardown writes the last entries.
    Probe(std::vector<std::string>* log, std::string name, int group = 0)
        : log_(log), name_(std::move(name)), group_(group) {}
    int step_group() const override { return group_; }
    void on_awake() override { log("awake"); }
    void on_enable() override { log("enable"); }
    void on_start() override { log("start"); }
    void on_step(float) override {
        log("step");
        // The hook runs after the "step" entry is written, so whatever it triggers lands behind
        // that entry. The check is needed because calling an empty std::function throws.
        if (on_step_hook) on_step_hook();
    }
    void on_late_step(float) override { log("late"); }
    void on_disable() override { log("disable"); }
    void on_destroy() override { log("destroy"); }
    std::function<void()> on_step_hook;

private:
    void log(const char* what) { log_->push_back(name_ + ":" + what); }
    std::vector<std::string>* log_;
    std::string name_;
    int group_;
};

// Keeps the entries that end in the suffix, in their logged order. ":step" selects the steps of
// all components, while "kid:step" narrows it to one name.
std::vector<std::string> only(const std::vector<std::string>& log, const std::string& suffix) {
    std::vector<std::string> out;
    for (const auto& l : log) {
        // The length test must come first: for "a:late" and ":destroy" the subtraction 6 - 8 would
        // wrap around, and compare would throw for a position past the end.
        if (l.size() >= suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0) {
            out.push_back(l);
        }
    }
    return out;
}

TEST(WorldLifecycle, StartComesBeforeFirstStepAndOnlyOnce) {
    std::vector<std::string> log;
    rt::World w;
    w.create("a")->add<Probe>(&log, "a");
    // Awake and enable run inside add itself, before any step; start waits for the first step.
    EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable"}));
    w.step(kDt);
    w.step(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:step", "a:late", "a:step",
                                             "a:late"}));
}

TEST(WorldLifecycle, ComponentAddedDuringStepStartsBeforeTheFrameEndsAndStepsNextFrame) {
    std::vector<std::string> log;
    rt::World w;
    rt::Object* o = w.create("a");
    auto* a = o->add<Probe>(&log, "a");
    a->on_step_hook = [&] {
        // The count guard lets the hook add b once. In the second step the object already holds
        // two components, so the log stays at one pair.
        if (o->component_count() == 1) o->add<Probe>(&log, "b");
    };
    w.step(kDt);
    // b starts after the late steps of the frame it was made in, so the frame is drawn with it set up.
    EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:step", "b:awake", "b:enable",
                                             "a:late", "b:start"}));
    log.clear();
    w.step(kDt);
    // The late pass begins only after each component has stepped, which is why b:step comes before
    // a:late.
    EXPECT_EQ(log, (std::vector<std::string>{"a:step", "b:step", "a:late", "b:late"}));
}

TEST(WorldLifecycle, InactiveObjectsDoNotStepAndStartWhenActivated) {
    std::vector<std::string> log;
    rt::World w;
    rt::Object* parent = w.create("p");
    rt::Object* child = parent->create_child("c");
    child->add<Probe>(&log, "c");
    parent->set_active(false);
    // Switching off the parent changes the child's effective state but leaves its own flag alone,
    // so the child comes back when the parent does.
    EXPECT_FALSE(child->active_in_hierarchy());
    EXPECT_TRUE(child->active_self());
    // Drops the entries written during setup, so the next check sees only what the step itself
    // adds.
    log.clear();
    w.step(kDt);
    // The streamed front() is evaluated only when the check fails, which means the log has an
    // entry; on an empty vector it would be undefined behaviour.
    EXPECT_TRUE(log.empty()) << log.front();
    parent->set_active(true);
    w.step(kDt);
    // Awake is not repeated, as it already ran in add. Start appears here because the component
    // had never been active during a step.
    EXPECT_EQ(log, (std::vector<std::string>{"c:enable", "c:start", "c:step", "c:late"}));
}

TEST(WorldLifecycle, StepOrderFollowsGroupsThenCreation) {
    std::vector<std::string> log;
    rt::World w;
    // Created in an order that differs from the group order.
    w.create("x")->add<Probe>(&log, "display", 40);
    w.create("y")->add<Probe>(&log, "board", 20);
    w.create("z")->add<Probe>(&log, "input", -10);
    // Shares group 20 with "board" but is created after it, so this pair tests the tie-break by
    // creation.
    w.create("v")->add<Probe>(&log, "board2", 20);
    w.create("u")->add<Probe>(&log, "controller", 10);
    w.step(kDt);
    // Sorted by group the order is -10, 10, 20, 20, 40, although creation began with 40.
    EXPECT_EQ(only(log, ":step"), (std::vector<std::string>{"input:step", "controller:step", "board:step",
                                                            "board2:step", "display:step"}));
    EXPECT_EQ(only(log, ":late"), (std::vector<std::string>{"input:late", "controller:late", "board:late",
                                                            "board2:late", "display:late"}));
}

TEST(WorldDestruction, DeferredToFrameEndAndHandlesReadNone) {
    std::vector<std::string> log;
    rt::World w;
    rt::Object* victim = w.create("victim");
    victim->create_child("kid")->add<Probe>(&log, "kid");
    rt::Handle<rt::Object> hv = victim;
    rt::Handle<Probe> hk = victim->find("kid")->get<Probe>();
    rt::Object* killer = w.create("killer");
    // Group -5 sorts before the kid's default group 0, so the destroy request arrives before the
    // kid's turn although the kid was created first.
    auto* k = killer->add<Probe>(&log, "killer", -5);  // steps before the victim's child
    bool once = false;
    k->on_step_hook = [&] {
        // std::exchange returns the old value: false on the first call, which proceeds, and true
        // afterwards. Without the early return, the second step would go through hv when it no
        // longer refers to an object.
        if (std::exchange(once, true)) return;
        hv->destroy();
        // Still there during this frame, but no longer findable or stepped.
        EXPECT_TRUE(hv);
        EXPECT_EQ(w.find("victim"), nullptr);
    };
    w.step(kDt);
    EXPECT_FALSE(hv);
    EXPECT_FALSE(hk);
    EXPECT_EQ(hk.get(), nullptr);
    // The child never stepped in the frame its parent was destroyed, and heard its end once.
    EXPECT_EQ(only(log, "kid:step").size(), 0u);
    EXPECT_EQ(only(log, "kid:destroy").size(), 1u);
    EXPECT_EQ(only(log, "kid:disable").size(), 1u);
    w.step(kDt);
    // A further step must not deliver the destroy callback again, so the count stays at one.
    EXPECT_EQ(only(log, "kid:destroy").size(), 1u);
}

TEST(WorldDestruction, LiveReadsNoneFromTheMomentADestroyIsRequested) {
    // What is destroyed, and which handles must stop reading live at once while get() still answers.
    enum class Victim { Component, Object, Parent };
    for (Victim victim : {Victim::Component, Victim::Object, Victim::Parent}) {
        std::vector<std::string> log;
        // Each round gets a new world and log, since the previous round destroyed part of its
        // tree.
        rt::World w;
        rt::Object* parent = w.create("parent");
        rt::Object* obj = parent->create_child("obj");
        auto* probe = obj->add<Probe>(&log, "p");
        const rt::Handle<Probe> hp = probe;
        const rt::Handle<rt::Object> ho = obj;
        ASSERT_EQ(hp.live(), probe);
        ASSERT_EQ(ho.live(), obj);
        switch (victim) {
            case Victim::Component:
                w.destroy(probe);
                break;
            case Victim::Object:
                obj->destroy();
                break;
            case Victim::Parent:
                parent->destroy();
                break;
        }
        // The component still exists until the step below, so get() answers with the old pointer
        // in all three rounds, while live() already answers null.
        EXPECT_EQ(hp.get(), probe) << static_cast<int>(victim);
        EXPECT_EQ(hp.live(), nullptr) << static_cast<int>(victim);
        // Destroying the component leaves its object live. Destroying the object or its parent
        // takes the object along, so both of those rounds expect null.
        EXPECT_EQ(ho.live(), victim == Victim::Component ? obj : nullptr) << static_cast<int>(victim);
        w.step(kDt);
        EXPECT_EQ(hp.get(), nullptr);
        EXPECT_EQ(hp.live(), nullptr);
    }
    EXPECT_EQ(rt::Handle<Probe>().live(), nullptr);
}

TEST(WorldDestruction, ComponentDestroyedDuringAnotherComponentsStep) {
    std::vector<std::string> log;
    rt::World w;
    rt::Object* o = w.create("o");
    auto* first = o->add<Probe>(&log, "first");
    auto* second = o->add<Probe>(&log, "second");
    rt::Handle<Probe> h2 = second;
    // Both probes are in group 0 and first was added earlier, so second is destroyed before its
    // turn and never logs a step.
    first->on_step_hook = [&] { w.destroy(h2.get()); };
    w.step(kDt);
    EXPECT_FALSE(h2);
    // Only the component goes; the object stays with its remaining one.
    EXPECT_EQ(o->component_count(), 1u);
    EXPECT_EQ(only(log, "second:step").size(), 0u);
    EXPECT_EQ(only(log, "second:destroy").size(), 1u);
}

TEST(WorldDestruction, ObjectDestroyedByItsOwnCallback) {
    std::vector<std::string> log;
    rt::World w;
    rt::Object* o = w.create("self");
    auto* p = o->add<Probe>(&log, "self");
    // Captures the pointer by value. The object outlives the running hook because it is freed
    // later in the step, not inside destroy().
    p->on_step_hook = [o] {
        o->destroy();
        o->destroy();  // twice in one frame is harmless
    };
    rt::Handle<Probe> h = p;
    w.step(kDt);
    EXPECT_FALSE(h);
    EXPECT_EQ(w.object_count(), 0u);
    // The request came during the step pass, so the late pass of the same frame already leaves the
    // component out.
    EXPECT_EQ(only(log, "self:late").size(), 0u);
    EXPECT_EQ(only(log, "self:destroy").size(), 1u);
}

TEST(WorldDestruction, DestroyCallbackThatDestroysMoreIsFollowed) {
    std::vector<std::string> log;
    rt::World w;
    rt::Object* a = w.create("a");
    rt::Object* b = w.create("b");
    b->add<Probe>(&log, "b");
    struct Chain : rt::Component {
        rt::Handle<rt::Object> next;
        void on_destroy() override {
            // This request is made while the world is already carrying out destroys. The handle is
            // tested first because the next object may be gone by then.
            if (next) next->destroy();
        }
    };
    // b is a root of its own, not a child of a, so only this link can bring it down.
    a->add<Chain>()->next = b;
    a->destroy();
    w.step(kDt);
    // One step removes both objects: the clean-up must also pick up requests made while it runs.
    EXPECT_EQ(w.object_count(), 0u);
    EXPECT_EQ(only(log, "b:destroy").size(), 1u);
}

TEST(WorldHierarchy, FindByPathAndTransforms) {
    rt::World w;
    rt::Object* canvas = w.create("Canvas");
    rt::Object* board = canvas->create_child("Board");
    rt::Object* cell = board->create_child("Cell12");
    EXPECT_EQ(w.find("Canvas/Board/Cell12"), cell);
    EXPECT_EQ(canvas->find("Board/Cell12"), cell);
    EXPECT_EQ(w.find("Canvas/Nope"), nullptr);
    EXPECT_EQ(cell->path(), "Canvas/Board/Cell12");

    board->set_local_position({10, 0, 1});
    board->set_local_rotation(90);
    board->set_local_scale({2, 2, 1});
    cell->set_local_position({1, 0, 0.5f});
    // The cell's offset (1, 0, 0.5) is scaled by (2, 2, 1) to (2, 0, 0.5), turned 90 degrees to
    // (0, 2, 0.5), then moved by (10, 0, 1) to (10, 2, 1.5).
    const rt::Vec3 p = cell->world_position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 1.5, 1e-4);

    // Reparenting with keep_world keeps where it is on screen.
    cell->set_parent(nullptr, true);
    EXPECT_EQ(cell->parent(), nullptr);
    EXPECT_NEAR(cell->world_position().x, 10, 1e-4);
    EXPECT_NEAR(cell->world_position().y, 2, 1e-4);
    // With no parent left to supply the board's 90 degrees, the cell's own rotation has to take
    // them over.
    EXPECT_NEAR(cell->local_rotation(), 90, 1e-3);
    // A parent cannot become its own descendant.
    canvas->set_parent(board);
    // The request is refused and canvas stays a root; accepting it would close a loop between
    // canvas and board.
    EXPECT_EQ(canvas->parent(), nullptr);
}

TEST(WorldScenes, LoadsLaterKeepsPersistentAndReportsUnknownNames) {
    rt::World w;
    std::vector<std::string> log;
    // Registers a builder under a name. It does not run here but in the step that follows a load
    // of that name.
    w.scenes().add("scn_a", [](rt::World& world) { world.create("a_root"); });
    w.scenes().add("scn_b", [&](rt::World& world) {
        world.create("b_root");
        // The old scene is gone by the time the new one is built.
        log.push_back(world.find("a_root") ? "a still there" : "a gone");
    });
    rt::Object* keeper = w.create("keeper");
    // Set before the first load, so the keeper has to survive two scene changes, to scn_a and then
    // to scn_b.
    keeper->set_persistent(true);
    rt::Handle<rt::Object> hk = keeper;

    std::vector<rt::SceneLoadResult> results;
    auto done = [&](const rt::SceneLoadResult& r) { results.push_back(r); };
    w.scenes().load("scn_a", done);
    EXPECT_EQ(w.find("a_root"), nullptr);  // not synchronous
    w.step(kDt);
    // ASSERT rather than EXPECT, because indexing results below needs the entry to exist.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok);
    EXPECT_NE(w.find("a_root"), nullptr);

    w.scenes().load("scn_missing", done);
    w.step(kDt);
    ASSERT_EQ(results.size(), 2u);
    // An unknown name still calls back, with ok false and the name in the error text, so a caller
    // is not left waiting.
    EXPECT_FALSE(results[1].ok);
    EXPECT_NE(results[1].error.find("scn_missing"), std::string::npos);
    EXPECT_NE(w.find("a_root"), nullptr);  // a failed load changes nothing
    EXPECT_EQ(w.scenes().current(), "scn_a");

    w.scenes().load("scn_b", done);
    w.step(kDt);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[2].ok);
    EXPECT_EQ(log, (std::vector<std::string>{"a gone"}));
    EXPECT_EQ(w.find("a_root"), nullptr);
    EXPECT_NE(w.find("b_root"), nullptr);
    EXPECT_TRUE(hk);
    EXPECT_EQ(w.scenes().current(), "scn_b");
}

TEST(WorldTemplates, InstantiateUnderParent) {
    rt::World w;
    // The builder has to pass parent on to create itself, and the root it returns is what
    // instantiate hands back.
    w.templates().add("pnl", [](rt::World& world, rt::Object* parent) {
        rt::Object* root = world.create("Panel", parent);
        root->create_child("Face");
        return root;
    });
    rt::Object* board = w.create("Board");
    rt::Object* p = w.instantiate("pnl", board);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->parent(), board);
    EXPECT_NE(w.find("Board/Panel/Face"), nullptr);
    // An unknown template name gives null, so callers need to check the result.
    EXPECT_EQ(w.instantiate("nope", board), nullptr);
}

TEST(WorldPause, NoticeReachesActiveComponentsOnce) {
    rt::World w;
    struct Listener : rt::Component {
        std::vector<bool> seen;
        void on_app_pause(bool p) override { seen.push_back(p); }
    };
    auto* l = w.create("l")->add<Listener>();
    w.step(kDt);
    w.notify_pause(true);
    // Repeating the current state is swallowed: true, true, false is heard as true, false.
    w.notify_pause(true);
    w.notify_pause(false);
    EXPECT_EQ(l->seen, (std::vector<bool>{true, false}));
}

// Time away moves real time and the device's clock, not game time, with or without a front end
// that reports real time.
TEST(WorldPause, TimeAwayMovesRealTimeAndTheClock) {
    rt::World w;
    w.clock().set(*rt::DateTime::parse_iso("2024-03-09T23:59:00"));
    w.step(kDt);
    w.pass_time_away(61.0);
    EXPECT_NEAR(w.time().real_time, kDt + 61.0, 1e-6);
    EXPECT_NEAR(w.time().game_time, kDt, 1e-6);
    // 60 of the 61 seconds lead from 23:59:00 to midnight and the last one to 00:00:01, so the
    // date changes as well.
    EXPECT_EQ(w.clock().now().iso(), "2024-03-10T00:00:01");
    w.step(kDt);
    EXPECT_NEAR(w.time().real_time, 2 * kDt + 61.0, 1e-6) << "it stays added";
    w.set_real_time(5.0);
    // The reported 5 replaces the time counted by steps, but the 61 seconds away are added on top:
    // 5 + 61 = 66.
    EXPECT_NEAR(w.time().real_time, 66.0, 1e-6);
    // A negative absence is ignored, so real time does not run backwards.
    w.pass_time_away(-3.0);
    EXPECT_NEAR(w.time().real_time, 66.0, 1e-6);
}

}  // namespace

// The main camera: the active one with the lowest depth order, the first in the tree among equals;
// cameras that are added, switched off or destroyed change it at once.
TEST(WorldCameras, TheMainCameraFollowsWhatCamerasThereAre) {
    rt::World w;
    EXPECT_EQ(w.main_camera(), nullptr);
    rt::Object* later_root = w.create("B");
    rt::Object* first_root = w.create("A");
    auto* deep = later_root->create_child("Rig")->add<rt::Camera>();
    EXPECT_EQ(w.main_camera(), deep);
    auto* front = first_root->add<rt::Camera>();  // made later, but B comes first in the tree
    EXPECT_EQ(w.main_camera(), deep);
    // A plain field write with no call to the world, yet the next query must already see it.
    front->depth_order = -1;
    EXPECT_EQ(w.main_camera(), front);
    first_root->set_active(false);
    EXPECT_EQ(w.main_camera(), deep);
    first_root->set_active(true);
    w.destroy(front);
    EXPECT_EQ(w.main_camera(), deep);  // from the moment it is destroyed, before it is freed
    w.step(1.0f / 30.0f);
    EXPECT_EQ(w.main_camera(), deep);
    auto* sibling = later_root->add<rt::Camera>();  // on B itself: a parent comes before its children
    EXPECT_EQ(w.main_camera(), sibling);
    // B holds the last two cameras, one on itself and one on its child Rig, so destroying it
    // leaves none.
    w.destroy(later_root);
    w.step(1.0f / 30.0f);
    EXPECT_EQ(w.main_camera(), nullptr);
}

namespace {

// A service of a folder above the runtime: it logs its end, and reads the world's
// prefs on the way out to show that the world's members outlive it.
struct Ledger {
    std::vector<std::string>* log = nullptr;
    // Must be set whenever log is, since the destructor uses it without a check of its own.
    rt::World* world = nullptr;
    int entries = 0;
    ~Ledger() {
        // The fallback -1 would show that the stored value was already gone. A ledger without a
        // log, like the one in world b, ends silently.
        if (log) log->push_back("ledger:gone prefs=" + std::to_string(world->prefs().get_int("k", -1)));
    }
};

// Notes which world is current when its callbacks run.
class WhereAmI : public rt::Component {
public:
    std::vector<const rt::World*> seen;
    void on_awake() override { seen.push_back(rt::World::current()); }
    void on_step(float) override { seen.push_back(rt::World::current()); }
};

}  // namespace

TEST(WorldServices, OnePerTypePerWorldAndGoneAfterTheLastComponent) {
    std::vector<std::string> log;
    {
        // The inner block ends both worlds before the checks below, while the log outside it lives
        // on.
        rt::World a;
        rt::World b;
        a.services().get<Ledger>().entries = 3;
        // find only looks and returns null when nothing has been made; get on the next line
        // creates the service.
        EXPECT_EQ(b.services().find<Ledger>(), nullptr);
        EXPECT_EQ(b.services().get<Ledger>().entries, 0);
        EXPECT_EQ(&a.services().get<Ledger>(), a.services().find<Ledger>());
        EXPECT_EQ(a.services().get<Ledger>().entries, 3);

        Ledger& ledger = a.services().get<Ledger>();
        ledger.log = &log;
        ledger.world = &a;
        a.prefs().set_int("k", 7);
        a.create("last")->add<Probe>(&log, "last");
    }
    // The components hear their end before the services go; the world's own members are still there.
    EXPECT_EQ(only(log, "destroy"), (std::vector<std::string>{"last:destroy"}));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "ledger:gone prefs=7");
}

TEST(WorldCurrent, TheStepsCallbacksAndScopesOfAWorldSeeIt) {
    // Needs every earlier world in this process to be gone, otherwise current() would not be null.
    EXPECT_EQ(rt::World::current(), nullptr);
    auto a = std::make_unique<rt::World>();
    EXPECT_EQ(rt::World::current(), a.get());
    auto b = std::make_unique<rt::World>();
    EXPECT_EQ(rt::World::current(), b.get()) << "the latest made";

    auto* in_a = a->create("a")->add<WhereAmI>();  // made while b is the latest
    a->step(kDt);
    // One entry from awake and one from the step. Both name a, although b was the latest made, so
    // the world owning the component is current during its callbacks.
    EXPECT_EQ(in_a->seen, (std::vector<const rt::World*>{a.get(), a.get()}));
    // The step puts the previous current world back when it ends.
    EXPECT_EQ(rt::World::current(), b.get());
    {
        rt::WorldScope scope(*a);
        EXPECT_EQ(rt::World::current(), a.get());
        {
            // Scopes nest: the end of the inner one brings back a, not the latest world made.
            rt::WorldScope inner(*b);
            EXPECT_EQ(rt::World::current(), b.get());
        }
        EXPECT_EQ(rt::World::current(), a.get());
    }
    b.reset();
    EXPECT_EQ(rt::World::current(), a.get()) << "the one left";
    a.reset();
    EXPECT_EQ(rt::World::current(), nullptr);
}
