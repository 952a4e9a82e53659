#include "stage/stage_movies.h"

#include <array>
#include <cmath>
#include <functional>
#include <utility>

#include "runtime/clip_library.h"
#include "runtime/world.h"
#include "sound/sound_bank.h"
#include "stage/movie_kit.h"

namespace {

using movie::Actor;
using movie::Dice;
using movie::Reel;
using rt::Color;
using rt::Ease;
using rt::Vec2;
using Arts = std::vector<std::string>;

// ---- lengths: see the header for the flows they fit ----

constexpr double kClearSeconds = 5.0;
constexpr double kOpeningSeconds = 15.0;
constexpr double kClosingSeconds = 15.0;
constexpr double kClosingWhiteAt = 12.933333;  // the stage starts its 2 s white fade home
constexpr double kFinaleSeconds = 36.0;
constexpr double kFinaleWhiteAt = 33.333332;
constexpr double kTrueEndSeconds = 39.0;
constexpr double kTrueEndWhiteAt = 32.333332;
constexpr double kHomeFade = 2.0;

const std::vector<StageMovieInfo> kMovies = {
    {"mov_clear_1", kClearSeconds, "jingle_clear", false}, {"mov_clear_2", kClearSeconds, "jingle_clear", false},
    {"mov_clear_3", kClearSeconds, "jingle_clear", false}, {"mov_clear_4", kClearSeconds, "jingle_clear", false},
    {"mov_clear_5", kClearSeconds, "jingle_clear", false}, {"mov_op", kOpeningSeconds, "bgm_op", true},
    {"mov_ed_1", kClosingSeconds, "bgm_op", true},         {"mov_ed_2", kClosingSeconds, "bgm_op", true},
    {"mov_ed_3", kClosingSeconds, "bgm_op", true},         {"mov_ed_4", kClosingSeconds, "bgm_op", true},
    {"mov_ed_5", kFinaleSeconds, "bgm_finale", false},     {"mov_true_ed", kTrueEndSeconds, "bgm_true_ed", false},
};

const StageMovieInfo* Info(std::string_view name) {
    for (const StageMovieInfo& m : kMovies) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

Reel MakeReel(std::string_view name) {
    const StageMovieInfo* info = Info(name);
    return Reel(std::string(name), info->seconds, std::string(info->music));
}

// ---- shared pieces ----

const Arts kIdle = {"stage/kitten_idle_a", "stage/kitten_idle_b"};
const Arts kCheer = {"stage/kitten_cheer_a", "stage/kitten_cheer_b"};
const Arts kHype = {"stage/kitten_hype_a", "stage/kitten_hype_b"};
const Arts kButterfly = {"movie/butterfly_a", "movie/butterfly_b"};
// The six friends, in the home cats' order.
constexpr std::array<const char*, 6> kFriends = {"purple", "red", "yellow", "whiteblue", "blue", "green"};

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGold = Color::rgb(0xffd45c);
constexpr Color kWarm = Color::rgb(0xfff0c0);
constexpr Color kNight = Color::rgb(0x2a2f6a);

std::string Numbered(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

std::string FriendArt(int i, const char* pose) {
    return std::string("movie/friend_") + kFriends[i] + "_" + pose;
}
Arts FriendCheer(int i) {
    return {FriendArt(i, "cheer_a"), FriendArt(i, "cheer_b")};
}

std::string PanelArt(int level) {
    return std::string("board/pnl_face_") + (level < 10 ? "0" : "") + std::to_string(level);
}

// The flows start a movie under their own white and leave it with another.
void WhiteIn(Reel& r, double seconds) {
    movie::ScreenFade(r, kWhite, 0.0, seconds, 1.0f, 0.0f, seconds);
}
void WhiteOut(Reel& r, double t0, double seconds) {
    movie::ScreenFade(r, kWhite, t0, t0 + seconds, 0.0f, 1.0f);
}

// A stage's sky, wide enough for the camera to look about.
Actor& Sky(Reel& r, int stage, float depth = 0.25f) {
    return r.add(Numbered("board/bg_stage", stage), {828.0f * 1.4f, 1792.0f * 1.4f}, {0, 0}, depth);
}

// A stage's ground: its hills' line runs at about y = -520, and it reaches well below the frame.
Actor& Ground(Reel& r, int stage, float width = 1300.0f) {
    const float h = width * 600.0f / 828.0f;
    // The hill line is 0.42 of the picture's height from its top.
    return r.add(Numbered("movie/ground_", stage), {width, h}, {0, -520.0f - h * (0.5f - 0.42f)});
}

// Stars that come out one by one between t0 and t1 and keep twinkling until `until` (the end
// of the movie when negative).
void StarrySky(Reel& r, Dice& dice, Vec2 centre, Vec2 box, double t0, double t1, int count, float size, float depth,
               double until = -1.0) {
    const double end = until < 0.0 ? r.seconds() : until;
    for (int i = 0; i < count; ++i) {
        const Vec2 at{centre.x + dice.real(-0.5f, 0.5f) * box.x, centre.y + dice.real(-0.5f, 0.5f) * box.y};
        const double t = t0 + (t1 - t0) * dice.real(0.0f, 1.0f);
        const float s = size * dice.real(0.5f, 1.1f);
        r.add("movie/twinkle_white", {s, s}, at, depth)
            .during(0.0, end)
            .tint(kWarm)
            .pop(t, 0.5)
            .pulse(t + 0.5, end, 0.3f, dice.real(1.2f, 2.2f));
    }
}

// The stage's tower with the kitten on top of it.
struct Tower {
    Actor* tower = nullptr;
    Actor* kitten = nullptr;
    Vec2 top;    // where the kitten's feet are
    Vec2 stand;  // the kitten picture's centre there
};

Tower TowerWithKitten(Reel& r, int height, float scale, float base_y, float kitten_size) {
    Tower t;
    // The picture's plinth ends 432 canvas px below its middle.
    const Vec2 centre{0, base_y + 432.0f * scale};
    t.tower = &r.add(movie::TowerArt(height), {200.0f * scale, 900.0f * scale}, centre);
    t.top = movie::TowerTop(height, centre, scale);
    t.stand = movie::StandingAt(t.top, kitten_size);
    t.kitten = &r.add(kIdle[0], {kitten_size, kitten_size}, t.stand);
    return t;
}

// Moves two actors as one (a kitten and what it rides).
void MoveBoth(Actor& a, Actor& b, double t0, double t1, Vec2 by, Ease ease = Ease::Smooth) {
    a.move(t0, t1, a.place_at(t0) + by, ease);
    b.move(t0, t1, b.place_at(t0) + by, ease);
}

// ---- the clear movies: a short celebration on the tower, laid over the stage ----

struct ClearPlan {
    int tower;  // blocks of the tower
    // What happens behind the tower and the kitten, then in front of them, from the landing on.
    std::function<void(Reel&, Dice&, Vec2 top)> behind;
    std::function<void(Reel&, Dice&, Actor& kitten, Vec2 top)> cheer;
};

const ClearPlan& ClearPlanOf(int substage) {
    static const std::array<ClearPlan, 5> kPlans = {{
        // 1: two happy hops in a spray of twinkles.
        {5, nullptr,
         [](Reel& r, Dice& dice, Actor& kitten, Vec2 top) {
             kitten.flip(0.7, 4.6, 0.25, kCheer).hop(1.1, 0.5, 160).hop(1.8, 0.5, 210).hop(3.0, 0.5, 140);
             movie::Burst(r, top + Vec2{0, 80}, 0.6, 8, 330, 84, {"movie/twinkle"});
             movie::TwinkleField(r, dice, top + Vec2{0, 260}, {760, 640}, 0.9, 4.4, 24, 90);
         }},
        // 2: a leap with a full spin, hearts floating up.
        {6, nullptr,
         [](Reel& r, Dice& dice, Actor& kitten, Vec2 top) {
             kitten.flip(0.7, 1.3, 0.2, kHype).pose(1.3, "movie/kitten_jump_b");
             kitten.hop(1.3, 1.0, 400).turn(1.3, 2.3, 360.0f, Ease::Linear).flip(2.3, 4.6, 0.28, kCheer);
             movie::Burst(r, top + Vec2{0, 110}, 2.3, 10, 350, 80, {"movie/heart", "movie/twinkle"});
             movie::FloatUp(r, dice, {"movie/heart"}, top + Vec2{0, 330}, {760, 660}, 2.4, 4.2, 8, 80, 2.0);
         }},
        // 3: confetti raining down while the kitten cheers.
        {7, nullptr,
         [](Reel& r, Dice& dice, Actor& kitten, Vec2 top) {
             kitten.flip(0.7, 4.6, 0.22, kCheer).bob(0.7, 4.4, 22, 0.44);
             movie::Confetti(r, dice, top + Vec2{0, 100}, {828, 1400}, 0.5, 3.0, 50, 2.0);
             movie::Twinkle(r, top + Vec2{-210, 300}, 1.0, 100);
             movie::Twinkle(r, top + Vec2{220, 380}, 1.6, 90);
         }},
        // 4: a burst of light turning behind, stars flung out, the kitten jumping for joy.
        {8,
         [](Reel& r, Dice&, Vec2 top) {
             r.add("movie/rays", {1300, 1300}, top + Vec2{0, 170})
                 .tint(kGold)
                 .fade_in(0.5, 0.5)
                 .turn(0.5, 5.0, -60.0f, Ease::Linear);
         },
         [](Reel& r, Dice& dice, Actor& kitten, Vec2 top) {
             kitten.flip(0.7, 4.6, 0.2, kHype).hop(1.0, 0.45, 110).hop(1.6, 0.45, 110).hop(2.4, 0.45, 170);
             movie::Burst(r, top + Vec2{0, 170}, 0.8, 10, 420, 100, {"stage/star_on", "movie/twinkle"}, 1.2);
             movie::TwinkleField(r, dice, top + Vec2{0, 220}, {780, 700}, 1.8, 4.4, 10, 76);
         }},
        // 5: fireworks, and three stars over a ribbon: the whole stage is done.
        {9,
         [](Reel& r, Dice& dice, Vec2 top) {
             movie::Firework(r, dice, top + Vec2{-240, 500}, 0.8, "movie/firework_pink", 420);
             movie::Firework(r, dice, top + Vec2{230, 640}, 1.5, "movie/firework_gold", 460);
             movie::Firework(r, dice, top + Vec2{-110, 740}, 2.3, "movie/firework_blue", 400);
             movie::Firework(r, dice, top + Vec2{240, 360}, 3.0, "movie/firework_gold", 380);
         },
         [](Reel& r, Dice& dice, Actor& kitten, Vec2 top) {
             kitten.pose(0.7, "movie/kitten_wave").flip(1.5, 4.6, 0.26, {"movie/kitten_wave", "movie/kitten_happy"});
             r.add("stage/ribbon", {560, 150}, top + Vec2{0, -70}).pop(0.7, 0.4);
             for (int i = 0; i < 3; ++i) {
                 const Vec2 at = top + Vec2{-190.0f + 190.0f * i, i == 1 ? 500.0f : 430.0f};
                 r.add("stage/star_on", {150, 150}, at).pop(1.0 + 0.25 * i, 0.4).pulse(1.6 + 0.25 * i, 4.6, 0.06f, 0.8);
             }
             movie::Confetti(r, dice, top + Vec2{0, 250}, {828, 1100}, 1.4, 3.2, 28, 1.8);
         }},
    }};
    return kPlans[static_cast<std::size_t>(substage)];
}

std::shared_ptr<rt::VideoClip> ClearMovie(int substage) {
    const ClearPlan& plan = ClearPlanOf(substage);
    Reel r = MakeReel(ClearMovieName(substage));
    r.background(Color::clear());
    Dice dice(101u + static_cast<unsigned>(substage));
    const float scale = 1.7f;
    // Whatever its height, the tower's top stands a little above the middle.
    const float base_y = 100.0f - movie::TowerTop(plan.tower, {0, 0}, scale).y - 432.0f * scale;

    r.add("movie/glow", {1200, 1200}, {0, 260}).tint(kWarm).fade_in(0.0, 0.4).pulse(0.4, 4.6, 0.05f, 1.2);
    Vec2 top = movie::TowerTop(plan.tower, {0, base_y + 432.0f * scale}, scale);
    if (plan.behind) plan.behind(r, dice, top);
    Tower t = TowerWithKitten(r, plan.tower, scale, base_y, 320.0f);
    // The tower rises into place, the kitten leaps onto it from the side.
    t.tower->fade_in(0.0, 0.25).arrive(0.0, 0.5, t.tower->place_at(0) - Vec2{0, 300});
    t.kitten->pose(0.0, "movie/kitten_jump_a").pose(0.6, kCheer[0]);
    t.kitten->fade_in(0.0, 0.1).arrive(0.0, 0.6, t.stand + Vec2{-320, -150}, Ease::Linear).hop(0.0, 0.6, 440);
    plan.cheer(r, dice, *t.kitten, top);
    r.fade_all(4.5, 5.0, 0.0f);
    return r.finish();
}

// ---- the opening: the kitten's story begins ----

std::shared_ptr<rt::VideoClip> OpeningMovie() {
    Reel r = MakeReel(kOpeningMovie);
    Dice dice(7);
    const Vec2 bed{-230, -600};  // where the kitten sleeps
    const Vec2 merge{40, -640};  // where the two panels meet
    const float panel = 190.0f;

    // Dawn over the meadow; the sun comes up behind the hills.
    Sky(r, 1, 0.3f);
    r.add("movie/rays", {900, 900}, {300, -720})
        .tint(kGold)
        .seen(0.5f)
        .move(0.5, 7.0, {300, -330})
        .turn(0.0, 15.0, 50.0f, Ease::Linear);
    r.add("movie/sun", {330, 330}, {300, -720}).move(0.5, 7.0, {300, -330});
    Ground(r, 1);

    // The dream: the golden star high above.
    Actor& star_glow = r.add("movie/glow", {900, 900}, {150, 1000}).tint(kGold);
    star_glow.fade_in(3.6, 1.0).pulse(4.6, 15.0, 0.08f, 1.6);
    Actor& star = r.add("movie/star_big", {320, 320}, {150, 1000});
    star.pop(3.6, 0.6).pulse(4.2, 15.0, 0.05f, 1.6);

    // Asleep in the grass, then awake and looking up.
    Actor& kitten = r.add("movie/kitten_sleep", {260, 260}, movie::StandingAt(bed, 260));
    kitten.pulse(0.0, 3.0, 0.025f, 1.5);
    movie::FloatUp(r, dice, {"movie/zzz"}, bed + Vec2{90, 260}, {60, 240}, 0.3, 1.2, 2, 90, 1.4);
    kitten.pose(3.0, "movie/kitten_look_up").hop(3.0, 0.3, 40);
    movie::Twinkle(r, bed + Vec2{40, 330}, 3.1, 70);

    // Two panels tumble from the sky and merge into a bigger one.
    Actor& left = r.add(PanelArt(1), {panel, panel}, {merge.x - 130, 1800});
    left.during(0.0, 6.6).move(4.8, 5.5, {merge.x - 130, merge.y}, Ease::Linear).turn(4.8, 5.5, 360.0f, Ease::Linear);
    left.hop(5.5, 0.3, 50).move(6.1, 6.5, merge);
    Actor& right = r.add(PanelArt(1), {panel, panel}, {merge.x + 140, 1900});
    right.during(0.0, 6.6).move(5.1, 5.8, {merge.x + 140, merge.y}, Ease::Linear).turn(5.1, 5.8, -360.0f, Ease::Linear);
    right.hop(5.8, 0.3, 50).move(6.1, 6.5, merge);
    kitten.pose(5.5, "movie/kitten_happy");

    // The tower: it grows from the merged panel with the kitten riding on top, up toward the star.
    const float scale = 1.6f;
    const float base_y = merge.y - 90.0f;
    const Vec2 tower_at{merge.x, base_y + 432.0f * scale};
    Actor& tower = r.add(movie::TowerArt(2), {200.0f * scale, 900.0f * scale}, tower_at);
    tower.fade_in(6.5, 0.15);
    movie::Burst(r, merge, 6.5, 10, 260, 70, {"movie/twinkle"});
    r.add("board/fx_result", {420, 420}, merge).during(6.5, 7.3).pop(6.5, 0.4).fade_out(6.9, 0.4);
    const int first = 2;
    const int last = 11;
    const double grow_from = 7.6;
    const double per_block = 0.42;
    for (int h = first + 1; h <= last; ++h)
        tower.pose(grow_from + per_block * (h - first - 1), movie::TowerArt(h));
    const double grown = grow_from + per_block * (last - first);

    // The kitten hops onto the tower and is carried up.
    Vec2 seat = movie::StandingAt(movie::TowerTop(first, tower_at, scale), 230);
    kitten.move(6.8, 7.4, seat, Ease::Linear).hop(6.8, 0.6, 240).pose(6.8, "movie/kitten_jump_a");
    kitten.pose(7.4, kIdle[0]);
    for (int h = first + 1; h <= last; ++h) {
        const double at = grow_from + per_block * (h - first - 1);
        seat = movie::StandingAt(movie::TowerTop(h, tower_at, scale), 230);
        kitten.move(at, at + 0.18, seat);
        movie::Twinkle(r, movie::TowerTop(h, tower_at, scale) + Vec2{(h % 2 ? 120.0f : -120.0f), 20}, at, 60);
    }
    kitten.pose(grown, "movie/kitten_reach").pose(grown + 1.2, kCheer[0]).flip(grown + 1.6, 15.0, 0.3, kCheer);
    const Vec2 summit = movie::TowerTop(last, tower_at, scale);
    star.move(grown - 0.8, grown + 0.8, summit + Vec2{0, 330});
    star_glow.move(grown - 0.8, grown + 0.8, summit + Vec2{0, 330});
    movie::TwinkleField(r, dice, summit + Vec2{0, 300}, {700, 500}, grown, 14.5, 14, 70);

    // The camera: close on the sleeping kitten, up at the star, then along the growing tower.
    r.camera(bed + Vec2{60, 150}, 1.5f);
    r.look(0.3, 3.0, bed + Vec2{120, 220}, 1.25f);
    r.look(3.3, 4.6, {0, 330}, 0.8f);
    r.look(4.6, 6.2, {60, -250}, 1.05f);
    r.look(7.0, grown + 0.4, {merge.x, summit.y - 40}, 0.95f);
    r.look(grown + 0.4, 15.0, {merge.x, summit.y + 60}, 0.92f, Ease::Linear);

    // The title, and a soft white at the very end.
    Actor& title = r.overlay("logo/title", {640, 370}, {0, 640});
    title.pop(grown + 0.9, 0.6).pulse(grown + 1.6, 15.0, 0.02f, 2.0);
    movie::TwinkleField(r, dice, {0, 640}, {700, 380}, grown + 1.2, 14.5, 10, 60, "movie/twinkle", 0.0f);
    WhiteIn(r, 1.2);
    WhiteOut(r, 14.0, 1.0);
    return r.finish();
}

// ---- the closing movies of stages 1 to 4 ----
// Each opens at the foot of the stage's tower, climbs to the kitten at the top, shows the
// stage's own moment, pulls back and fades to white with the stage's fade home.

struct Closing {
    Reel& r;
    Dice dice;
    Tower t;
};

constexpr float kClosingScale = 2.0f;
constexpr float kClosingBase = -600.0f;

// Where the kitten will stand on a closing movie's tower (for things added before it).
Vec2 ClosingTop(int height) {
    return movie::TowerTop(height, {0, kClosingBase + 432.0f * kClosingScale}, kClosingScale);
}

// The ground, the tower with the kitten and the camera's climb; the caller adds the sky and
// whatever stands behind the tower first.
Closing ClimbToTheTop(Reel& r, int stage, int height) {
    Ground(r, stage);
    Closing c{r, Dice(31u * static_cast<unsigned>(stage)),
              TowerWithKitten(r, height, kClosingScale, kClosingBase, 240.0f)};
    c.t.kitten->flip(0.0, 5.0, 0.5, kIdle);
    r.camera({0, -420}, 1.5f);
    r.look(0.4, 4.6, {0, c.t.top.y + 80}, 1.45f);
    return c;
}

void EndClosing(Closing& c) {
    WhiteIn(c.r, 1.0);
    WhiteOut(c.r, kClosingWhiteAt, kHomeFade);
}

std::shared_ptr<rt::VideoClip> ClosingSunrise() {
    Reel r = MakeReel("mov_ed_1");
    Sky(r, 1);
    // The sun climbs from behind the hills to shine over the kitten.
    const Vec2 sun_low{180, -760};
    const Vec2 sun_high{250, 700};
    r.add("movie/rays", {1100, 1100}, sun_low, 0.6f)
        .tint(kGold)
        .seen(0.6f)
        .move(3.0, 9.0, sun_high)
        .turn(0.0, 15.0, 70.0f, Ease::Linear);
    r.add("movie/glow", {800, 800}, sun_low, 0.6f).tint(kWarm).move(3.0, 9.0, sun_high);
    r.add("movie/sun", {420, 420}, sun_low, 0.6f).move(3.0, 9.0, sun_high).pulse(9.0, 15.0, 0.03f, 1.8);
    Closing c = ClimbToTheTop(r, 1, 9);
    Actor& kitten = *c.t.kitten;
    kitten.pose(5.2, "movie/kitten_look_up").pose(7.0, "movie/kitten_reach").flip(8.2, 15.0, 0.28, kCheer);
    kitten.hop(8.4, 0.5, 120).hop(9.2, 0.5, 140);
    // Dew twinkling on the grass, then the morning light all around.
    movie::TwinkleField(r, c.dice, {0, -700}, {900, 260}, 1.0, 6.0, 10, 50, "movie/twinkle_white");
    movie::TwinkleField(r, c.dice, {120, c.t.top.y + 300}, {900, 900}, 8.0, 12.8, 16, 70);
    r.look(5.0, 8.5, {80, c.t.top.y + 200}, 1.05f);
    r.look(9.5, 12.6, {40, 60}, 0.85f);
    EndClosing(c);
    return r.finish();
}

std::shared_ptr<rt::VideoClip> ClosingMeadow() {
    Reel r = MakeReel("mov_ed_2");
    Sky(r, 2);
    Closing c = ClimbToTheTop(r, 2, 10);
    // The meadow blooms from left to right: a row on the far hill, then the near one.
    static const char* const kFlowers[] = {"movie/flower_pink", "movie/flower_yellow", "movie/flower_white"};
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 15; ++i) {
            const float x = -640.0f + 92.0f * i + c.dice.real(-24.0f, 24.0f) + 40.0f * row;
            if (x > -140.0f && x < 140.0f) continue;  // the tower stands there
            const float s = c.dice.real(0.8f, 1.1f) * (row ? 1.0f : 0.65f);
            const double t = 5.3 + 0.15 * i + 0.3 * row;
            const float y = (row ? -640.0f : -500.0f) + c.dice.real(-30.0f, 30.0f);
            r.add(kFlowers[(i + row) % 3], {120 * s, 200 * s}, {x, y})
                .pop(t, 0.4)
                .sway(t + 0.4, 15.0, 5.0f, c.dice.real(1.4f, 2.0f));
        }
    }
    // Butterflies come to play around the kitten.
    for (int i = 0; i < 3; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        const Vec2 start{side * 700.0f, c.t.top.y - 200.0f + 120.0f * i};
        Actor& b = r.add(kButterfly[0], {150, 128}, start);
        const double t0 = 7.6 + 0.5 * i;
        b.flip(0.0, 15.0, 0.14, kButterfly).tilt(-side * 20.0f);
        b.move(t0, t0 + 2.2, c.t.top + Vec2{-side * 150.0f, 260.0f + 60.0f * i});
        b.move(t0 + 2.2, t0 + 4.0, c.t.top + Vec2{side * 190.0f, 380.0f + 40.0f * i});
        b.move(t0 + 4.0, 15.0, c.t.top + Vec2{-side * 80.0f, 700.0f});
        b.bob(t0, 15.0, 26.0f, 0.9);
    }
    Actor& kitten = *c.t.kitten;
    kitten.pose(5.0, "movie/kitten_happy").flip(8.6, 10.6, 0.3, {"movie/kitten_wave", "movie/kitten_happy"});
    kitten.flip(10.6, 15.0, 0.26, kCheer).hop(10.8, 0.5, 130).hop(11.6, 0.5, 130);
    movie::FloatUp(r, c.dice, {"movie/heart"}, c.t.top + Vec2{0, 300}, {500, 500}, 10.4, 12.6, 6, 56, 2.2);
    r.look(4.8, 7.2, {0, -160}, 0.85f);
    r.look(7.6, 9.6, {0, c.t.top.y + 150}, 1.2f);
    r.look(10.2, 12.8, {0, 120}, 0.85f);
    EndClosing(c);
    return r.finish();
}

std::shared_ptr<rt::VideoClip> ClosingMoon() {
    Reel r = MakeReel("mov_ed_3");
    Sky(r, 3);
    // Night falls and the stars come out.
    r.fill(kNight).seen(0.0f).fade(2.0, 6.0, 0.6f);
    const Vec2 top = ClosingTop(11);
    Dice sky(303);
    StarrySky(r, sky, {0, top.y + 400}, {1200, 1500}, 3.0, 9.0, 34, 34, 0.3f);
    // The moon comes down beside the tower; the kitten hops on and falls asleep on it.
    const Vec2 moon_at = top + Vec2{200, 260};
    Actor& moon = r.add("movie/moon", {420, 420}, top + Vec2{320, 1100});
    moon.move(4.6, 8.0, moon_at);
    Closing c = ClimbToTheTop(r, 3, 11);
    Actor& kitten = *c.t.kitten;
    kitten.pose(5.0, "movie/kitten_look_up");
    const Vec2 bed = movie::StandingAt(moon_at + Vec2{-10, -120}, 190);
    kitten.pose(8.4, "movie/kitten_jump_a").move(8.4, 9.1, bed, Ease::Linear).hop(8.4, 0.7, 170);
    kitten.grow(8.4, 9.1, 190.0f / 230.0f).pose(9.1, "movie/kitten_sleep");
    moon.bob(9.1, 15.0, 12, 2.4);
    kitten.bob(9.1, 15.0, 12, 2.4);
    MoveBoth(moon, kitten, 10.0, 15.0, {60, 420}, Ease::Linear);
    movie::FloatUp(r, c.dice, {"movie/zzz"}, bed + Vec2{110, 220}, {80, 300}, 9.6, 12.4, 3, 90, 1.8);
    r.overlay("movie/vignette", movie::kFrame).seen(0.0f).fade(2.0, 6.0, 0.8f);
    // A shooting star for a wish.
    r.add("movie/shooting_star", {420, 130}, c.t.top + Vec2{-760, 620}, 0.6f)
        .during(10.6, 12.2)
        .tilt(14.0f)
        .move(10.6, 12.2, c.t.top + Vec2{520, 900}, Ease::Linear)
        .fade_out(11.6, 0.6);
    r.look(4.8, 8.2, {120, c.t.top.y + 260}, 1.05f);
    r.look(9.2, 12.8, {160, c.t.top.y + 420}, 0.9f);
    EndClosing(c);
    return r.finish();
}

std::shared_ptr<rt::VideoClip> ClosingBubbles() {
    Reel r = MakeReel("mov_ed_4");
    Sky(r, 4, 0.12f);
    for (int i = 0; i < 3; ++i) {
        const Vec2 at{-300.0f + 320.0f * i, 200.0f + 380.0f * i};
        r.add("movie/cloud", {420, 228}, at, 0.45f).seen(0.85f).move(0.0, 15.0, at + Vec2{-160, 0}, Ease::Linear);
    }
    Closing c = ClimbToTheTop(r, 4, 12);
    movie::FloatUp(r, c.dice, {"movie/bubble"}, {0, 300}, {900, 1700}, 1.0, 12.0, 18, 100, 4.0);
    // A big bubble drifts to the kitten, and off it floats.
    const Vec2 inside = c.t.stand + Vec2{0, 10};
    Actor& kitten = *c.t.kitten;
    Actor& ride = r.add("movie/bubble", {330, 330}, inside + Vec2{-620, 60});
    ride.move(4.8, 7.2, inside).bob(4.8, 7.2, 20, 1.2);
    kitten.pose(5.2, "movie/kitten_look_up").pose(7.0, "movie/kitten_happy").hop(7.0, 0.3, 20);
    MoveBoth(ride, kitten, 7.4, 15.0, {120, 1100}, Ease::Smooth);
    ride.bob(7.4, 15.0, 22, 1.6);
    kitten.bob(7.4, 15.0, 22, 1.6).flip(9.0, 15.0, 0.3, kCheer);
    // Clouds in front, passing as the camera rises with the bubble.
    for (int i = 0; i < 2; ++i) {
        const Vec2 at{i ? 470.0f : -440.0f, c.t.top.y + 500.0f + 520.0f * i};
        r.add("movie/cloud", {520, 282}, at, 1.25f).move(0.0, 15.0, at + Vec2{i ? -120.0f : 120.0f, 0}, Ease::Linear);
    }
    movie::TwinkleField(r, c.dice, c.t.top + Vec2{100, 900}, {700, 900}, 9.0, 12.8, 10, 60, "movie/twinkle_white");
    r.look(7.4, 12.6, {80, c.t.top.y + 800}, 1.0f);
    EndClosing(c);
    return r.finish();
}

// ---- the closing movie of stage 5: up past every stage to the golden star ----

std::shared_ptr<rt::VideoClip> ClosingGoldenStar() {
    Reel r = MakeReel("mov_ed_5");
    Dice dice(555);
    // The sky goes from the golden evening to night as the camera climbs, then to gold again.
    r.add("board/bg_stage5", movie::kFrame, {0, 0}, 0.0f);
    r.add("board/bg_stage3", movie::kFrame, {0, 0}, 0.0f).seen(0.0f).fade(6.0, 10.0, 1.0f).fade(15.0, 16.0, 0.0f);
    r.fill(kNight).seen(0.0f).fade(7.0, 11.0, 0.45f).fade(15.0, 16.0, 0.0f);
    StarrySky(r, dice, {0, 0}, {828, 1700}, 8.0, 12.0, 30, 30, 0.0f);
    const float scale = 2.0f;
    const Vec2 top = movie::TowerTop(13, {0, -600.0f + 432.0f * scale}, scale);

    // Clouds drift past on the way, behind the tower.
    for (int i = 0; i < 3; ++i) {
        const Vec2 at{i % 2 ? 380.0f : -380.0f, 300.0f + 420.0f * i};
        r.add("movie/cloud", {460, 250}, at, 0.7f)
            .seen(0.8f)
            .move(0.0, 20.0, at + Vec2{i % 2 ? -150.0f : 150.0f, 0}, Ease::Linear);
    }
    // The star comes down to the kitten and lights the whole sky (its light behind the tower).
    const Vec2 star_high = top + Vec2{0, 1300};
    const Vec2 star_low = top + Vec2{0, 430};
    Actor& rays = r.add("movie/rays", {1400, 1400}, star_low).tint(kGold).seen(0.0f);
    rays.fade(15.0, 15.6, 0.7f).turn(15.0, kFinaleSeconds, 100.0f, Ease::Linear);
    r.add("movie/glow", {900, 900}, star_high)
        .tint(kGold)
        .move(10.5, 14.8, star_low)
        .pulse(14.8, kFinaleSeconds, 0.08f, 1.5);
    Ground(r, 5, 1600.0f);
    Tower t = TowerWithKitten(r, 13, scale, -600.0f, 240.0f);

    // Passing the stages on the way up: their pictures beside the tower.
    const double climb0 = 0.8;
    const double climb1 = 10.5;
    const float cam0 = -380.0f;
    const float cam1 = top.y + 150.0f;
    for (int s = 1; s <= 5; ++s) {
        const float y = -200.0f + (top.y - 200.0f) * (s - 1) / 4.0f;
        const float x = s % 2 ? -250.0f : 250.0f;
        const double when = climb0 + (climb1 - climb0) * (y - cam0) / (cam1 - cam0) - 0.9;
        r.add(Numbered("home/stage_btn_", s), {180, 180}, {x, y})
            .pop(when, 0.45)
            .sway(when + 0.45, kFinaleSeconds, 6.0f, 2.4);
        movie::Twinkle(r, {x + 76, y + 76}, when + 0.3, 64);
    }

    Actor& star = r.add("movie/star_big", {380, 380}, star_high);
    star.move(10.5, 14.8, star_low).pulse(14.8, kFinaleSeconds, 0.05f, 1.5);
    Actor& kitten = *t.kitten;
    kitten.flip(0.0, 11.0, 0.5, kIdle).pose(11.0, "movie/kitten_look_up").pose(13.2, "movie/kitten_reach");
    kitten.pose(15.6, "movie/kitten_happy").flip(16.6, kFinaleSeconds, 0.28, kCheer).hop(16.8, 0.5, 120);
    r.fill(kWhite).during(15.0, 16.2).seen(0.0f).fade(15.0, 15.15, 0.7f).fade(15.25, 16.2, 0.0f);
    movie::Burst(r, star_low, 15.1, 14, 420, 80, {"movie/twinkle", "stage/star_on"}, 1.3);

    // The friends come up on their own panels to cheer.
    static constexpr int kPads[] = {5, 7, 9, 11, 13, 14};
    for (int i = 0; i < 6; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        const int row = i / 2;
        const Vec2 at = top + Vec2{side * (250.0f + 40.0f * row), -330.0f + 260.0f * row};
        const double t0 = 17.0 + 0.45 * i;
        Actor& pad = r.add(PanelArt(kPads[i]), {170, 170}, at - Vec2{0, 900});
        pad.during(t0, kFinaleSeconds).move(t0, t0 + 1.3, at).bob(t0 + 1.3, kFinaleSeconds, 14, 1.8 + 0.2 * row);
        Actor& cat =
            r.add(FriendArt(i, "cheer_a"), {180, 180}, movie::StandingAt(at + Vec2{0, 50}, 180) - Vec2{0, 900});
        cat.during(t0, kFinaleSeconds)
            .move(t0, t0 + 1.3, movie::StandingAt(at + Vec2{0, 50}, 180))
            .bob(t0 + 1.3, kFinaleSeconds, 14, 1.8 + 0.2 * row);
        cat.flip(t0 + 1.3, kFinaleSeconds, 0.3 + 0.03 * i, FriendCheer(i));
    }
    movie::Confetti(r, dice, top + Vec2{0, 300}, {1200, 1400}, 18.5, 26.0, 60, 2.6);
    const Vec2 bursts[] = {{-300, 720}, {280, 840}, {-120, 1000}, {260, 560}, {-320, 420}, {60, 1100}};
    const char* const kinds[] = {"movie/firework_pink", "movie/firework_gold", "movie/firework_blue"};
    for (int i = 0; i < 6; ++i) {
        movie::Firework(r, dice, top + bursts[i], 19.0 + 1.1 * i, kinds[i % 3], 380);
    }
    movie::FloatUp(r, dice, {"movie/heart"}, top + Vec2{0, 100}, {900, 900}, 24.0, 31.0, 14, 60, 2.6);
    movie::TwinkleField(r, dice, {0, top.y - 400}, {1300, 1900}, 25.0, 32.5, 24, 70);

    // The camera: the long climb, up to the star, back for the friends, far back for the whole tower.
    r.camera({0, cam0}, 1.15f);
    r.look(climb0, climb1, {0, cam1}, 1.1f);
    r.look(climb1, 14.5, {0, top.y + 320}, 1.15f);
    r.look(15.5, 18.5, {0, top.y + 120}, 0.85f);
    r.look(24.0, 30.0, {0, top.y - 330}, 0.62f);

    Actor& title = r.overlay("logo/title", {700, 404}, {0, 600});
    title.pop(28.6, 0.6).pulse(29.3, kFinaleSeconds, 0.02f, 2.0);
    movie::TwinkleField(r, dice, {0, 620}, {760, 420}, 29.0, 33.0, 10, 60, "movie/twinkle", 0.0f);
    WhiteIn(r, 1.2);
    WhiteOut(r, kFinaleWhiteAt, kHomeFade);
    return r.finish();
}

// ---- the true ending ----

std::shared_ptr<rt::VideoClip> TrueEnding() {
    Reel r = MakeReel(kTrueEndingMovie);
    Dice dice(777);

    // A: a ride across the night sky on a shooting star.
    const double home0 = 17.0;  // the cut to the room, behind a white flash
    r.add("daily/bg_daily3_night", {828.0f * 1.3f, 1792.0f * 1.3f}, {0, 0}, 0.08f).during(0.0, home0);
    StarrySky(r, dice, {0, 300}, {2600, 1800}, 0.2, 3.0, 60, 30, 0.4f, home0);
    const Vec2 path[] = {{-760, -520}, {-220, -160}, {260, 200}, {820, 640}};
    const double at[] = {0.6, 3.0, 5.4, 7.8};
    Actor& comet = r.add("movie/shooting_star", {600, 185}, path[0]);
    comet.during(0.0, 8.2).tilt(34.0f);
    Actor& rider = r.add("movie/kitten_jump_a", {230, 230}, path[0] + Vec2{172, 250});
    rider.during(0.0, 8.2).flip(0.6, 7.8, 0.35, {"movie/kitten_jump_a", "movie/kitten_jump_b"});
    for (int i = 1; i < 4; ++i) {
        comet.move(at[i - 1], at[i], path[i], Ease::Linear);
        rider.move(at[i - 1], at[i], path[i] + Vec2{172, 250}, Ease::Linear);
    }
    for (double t = 0.9; t < 7.6; t += 0.22) {
        const Vec2 p = comet.place_at(t) - Vec2{170, 115};
        movie::Twinkle(r, p + Vec2{dice.real(-30.0f, 30.0f), dice.real(-30.0f, 30.0f)}, t, dice.real(40.0f, 70.0f),
                       "movie/twinkle_white", 0.9);
    }

    // B: a bridge of every panel, from the smallest to the crown, and the kitten hopping across.
    const Vec2 arc_centre{0, -1500};
    const float radius = 1560.0f;
    std::array<Vec2, 14> steps;
    for (int i = 0; i < 14; ++i) {
        const double a = (150.0 - 120.0 * i / 13.0) * 3.14159265358979 / 180.0;
        steps[static_cast<std::size_t>(i)] =
            arc_centre + Vec2{static_cast<float>(std::cos(a)) * radius, static_cast<float>(std::sin(a)) * radius};
    }
    const double bridge0 = 8.4;
    const double per_step = 0.42;
    Actor& crown_rays = r.add("movie/rays", {1000, 1000}, steps[13]).tint(kGold).seen(0.0f).during(0.0, home0);
    crown_rays.fade(bridge0 + 13 * per_step, bridge0 + 13 * per_step + 0.5, 0.8f)
        .turn(13.0, home0, 60.0f, Ease::Linear);
    for (int i = 0; i < 14; ++i) {
        const double t = bridge0 + per_step * i - 0.5;
        r.add(PanelArt(i + 1), {200, 200}, steps[static_cast<std::size_t>(i)]).during(0.0, home0).pop(t, 0.4);
    }
    Actor& hopper = r.add("movie/kitten_jump_a", {180, 180}, movie::StandingAt(steps[0] + Vec2{0, 60}, 180));
    hopper.during(bridge0 - 0.4, home0).fade_in(bridge0 - 0.4, 0.3);
    hopper.flip(bridge0, bridge0 + 13 * per_step, 0.21, {"movie/kitten_jump_a", "movie/kitten_jump_b"});
    for (int i = 1; i < 14; ++i) {
        const double t = bridge0 + per_step * (i - 1);
        hopper.move(t, t + per_step, movie::StandingAt(steps[static_cast<std::size_t>(i)] + Vec2{0, 60}, 180),
                    Ease::Linear);
        hopper.hop(t, per_step, 110);
    }
    const double on_crown = bridge0 + 13 * per_step;
    hopper.flip(on_crown, home0, 0.26, kCheer);
    movie::Burst(r, steps[13] + Vec2{0, 80}, on_crown, 12, 360, 80, {"movie/twinkle", "stage/star_on"}, 1.2);
    movie::Firework(r, dice, steps[13] + Vec2{-260, 460}, on_crown + 0.4, "movie/firework_gold", 360);
    movie::Firework(r, dice, steps[13] + Vec2{240, 560}, on_crown + 1.0, "movie/firework_pink", 340);

    // C: home, with the friends; the kitten is crowned.
    r.add("home/bg_home", movie::kFrame, {0, 0}).during(home0, kTrueEndSeconds);
    const Vec2 rug{0, -612};
    // Back row first, so that the nearer friends stand in front.
    const Vec2 seats[] = {{-110, -360}, {110, -360}, {-245, -440}, {245, -440}, {-330, -580}, {330, -580}};
    for (int i = 0; i < 6; ++i) {
        const double t = home0 + 0.9 + 0.25 * i;
        Actor& f = r.add(FriendArt(i, "cheer_a"), {200, 200}, seats[i] + Vec2{0, 88});
        f.during(home0, kTrueEndSeconds).pop(t, 0.4).flip(t + 0.4, 27.4, 0.3 + 0.02 * i, FriendCheer(i));
        f.pose(27.4, std::string("home/cat_") + kFriends[static_cast<std::size_t>(i)] + "_sleep");
    }
    Actor& kitten = r.add("stage/cat_walk_l_a", {260, 260}, rug + Vec2{600, 110});
    kitten.during(home0, kTrueEndSeconds).flip(home0, 19.6, 0.22, {"stage/cat_walk_l_a", "stage/cat_walk_l_b"});
    kitten.move(home0 + 0.6, 19.6, rug + Vec2{0, 110}, Ease::Linear).pose(19.6, "movie/kitten_happy");
    Actor& crown = r.add("movie/crown", {122, 70}, rug + Vec2{0, 1600});
    crown.during(home0, 21.8).move(20.4, 21.8, rug + Vec2{-4, 187}).sway(20.4, 21.8, 8.0f, 0.7);
    kitten.pose(21.8, "movie/kitten_crown").flip(22.4, 27.4, 0.3, {"movie/kitten_crown", "movie/kitten_crown_b"});
    movie::Burst(r, rug + Vec2{0, 260}, 21.8, 12, 320, 70, {"movie/twinkle", "movie/heart"}, 1.1);
    movie::Confetti(r, dice, {0, 200}, {900, 1600}, 22.0, 26.0, 50, 2.8);
    movie::FloatUp(r, dice, {"movie/heart"}, rug + Vec2{0, 300}, {700, 500}, 22.4, 26.4, 8, 60, 2.4);
    const Vec2 window{0, 510};
    movie::Firework(r, dice, window + Vec2{-70, 40}, 22.6, "movie/firework_pink", 150);
    movie::Firework(r, dice, window + Vec2{80, 90}, 23.6, "movie/firework_blue", 140);
    movie::Firework(r, dice, window + Vec2{0, -20}, 24.6, "movie/firework_gold", 160);

    // D: night; everyone sleeps under the golden star in the window.
    kitten.pose(27.4, "movie/kitten_sleep");
    r.add("movie/crown", {110, 63}, rug + Vec2{150, 20}).during(27.4, kTrueEndSeconds).tilt(-14.0f);
    r.fill(kNight).during(home0, kTrueEndSeconds).seen(0.0f).fade(26.2, 28.2, 0.45f);
    r.add("movie/window_night", {348, 420}, window).during(home0, kTrueEndSeconds).seen(0.0f).fade(26.2, 28.2, 1.0f);
    r.add("movie/glow", {240, 240}, window + Vec2{60, 60})
        .tint(kGold)
        .during(home0, kTrueEndSeconds)
        .fade_in(28.0, 1.0);
    r.add("movie/star_big", {110, 110}, window + Vec2{60, 60})
        .during(home0, kTrueEndSeconds)
        .pop(28.2, 0.6)
        .pulse(28.8, kTrueEndSeconds, 0.08f, 1.4);
    movie::FloatUp(r, dice, {"movie/zzz"}, rug + Vec2{120, 200}, {300, 300}, 28.4, 31.8, 4, 80, 2.0);
    // The night's dark edges, over the sky ride and again over the sleeping room.
    r.overlay("movie/vignette", movie::kFrame).seen(0.7f).fade(home0 - 1.0, home0 - 0.3, 0.0f).fade(26.2, 28.2, 0.8f);

    // The camera: after the ride and along the bridge, a cut to the room behind the white.
    r.camera({-380, -260}, 1.15f);
    r.look(0.6, 7.8, {360, 360}, 1.05f);
    r.look(7.8, bridge0, {steps[0].x + 250, steps[0].y + 250}, 0.95f);
    r.look(bridge0, on_crown, {steps[13].x - 250, steps[13].y + 250}, 0.95f, Ease::Linear);
    r.look(on_crown, 16.4, {steps[13].x - 100, steps[13].y + 300}, 0.85f);
    r.look(home0 - 0.05, home0, {0, 0}, 1.0f, Ease::Hold);
    r.look(27.0, kTrueEndWhiteAt, {0, -100}, 1.12f);
    // White between the sky and the room.
    r.fill(kWhite)
        .during(home0 - 0.7, home0 + 0.8)
        .seen(0.0f)
        .fade(home0 - 0.7, home0 - 0.05, 1.0f)
        .fade(home0 + 0.05, home0 + 0.8, 0.0f);

    // E: on white, the title and the crowned kitten.
    WhiteIn(r, 1.0);
    WhiteOut(r, kTrueEndWhiteAt, kHomeFade);
    const double epilogue = kTrueEndWhiteAt + kHomeFade + 0.2;
    r.overlay("logo/title", {720, 416}, {0, 260}).pop(epilogue, 0.6).pulse(epilogue + 0.6, kTrueEndSeconds, 0.02f, 2.0);
    r.overlay("movie/kitten_crown", {260, 260}, {0, -240})
        .pop(epilogue + 0.6, 0.5)
        .sway(epilogue + 1.1, kTrueEndSeconds, 6.0f, 1.4);
    movie::TwinkleField(r, dice, {0, 60}, {760, 900}, epilogue + 0.6, kTrueEndSeconds - 0.4, 12, 60, "movie/twinkle",
                        0.0f);
    return r.finish();
}

}  // namespace

const std::vector<StageMovieInfo>& StageMovies() {
    return kMovies;
}

std::string ClearMovieName(int substageIndex) {
    return substageIndex >= 0 && substageIndex < 5 ? "mov_clear_" + std::to_string(substageIndex + 1) : "";
}

std::string ClosingMovieName(int stageIndex) {
    return stageIndex >= 0 && stageIndex < 5 ? "mov_ed_" + std::to_string(stageIndex + 1) : "";
}

std::shared_ptr<rt::VideoClip> BuildStageMovie(std::string_view name) {
    using Builder = std::shared_ptr<rt::VideoClip> (*)();
    static const std::array<std::pair<std::string_view, Builder>, 12> kBuilders = {{
        {"mov_clear_1", [] { return ClearMovie(0); }},
        {"mov_clear_2", [] { return ClearMovie(1); }},
        {"mov_clear_3", [] { return ClearMovie(2); }},
        {"mov_clear_4", [] { return ClearMovie(3); }},
        {"mov_clear_5", [] { return ClearMovie(4); }},
        {kOpeningMovie, OpeningMovie},
        {"mov_ed_1", ClosingSunrise},
        {"mov_ed_2", ClosingMeadow},
        {"mov_ed_3", ClosingMoon},
        {"mov_ed_4", ClosingBubbles},
        {"mov_ed_5", ClosingGoldenStar},
        {kTrueEndingMovie, TrueEnding},
    }};
    for (const auto& [n, build] : kBuilders) {
        if (n == name) return build();
    }
    return nullptr;
}

void RegisterStageMovies(rt::World& world) {
    for (const StageMovieInfo& m : kMovies)
        world.videos().add(std::string(m.name), BuildStageMovie(m.name));
    // The music the movies name is found in the shared clip library.
    rt::ClipLibrary& clips = rt::ClipLibrary::shared();
    if (!clips.contains("bgm_op")) RegisterShellSounds(clips);
}
