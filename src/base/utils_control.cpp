#include "base/utils_control.h"

#include <random>

#include "runtime/world.h"

namespace {

constexpr std::int64_t kSeedLimit = 999999999;  // seeds lie in 1 ... kSeedLimit - 1

// Arithmetic right shift of a word read as signed.
std::uint64_t shift_right_signed(std::uint64_t v, int n) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(v) >> n);
}

std::uint64_t splitmix64(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

// ---- XorShiftRandom ----

int XorShiftRandom::RandomRange(int min, int max) {
    if (max == 0) return 0;
    const auto x = static_cast<std::uint64_t>(rnd_x);
    const auto w = static_cast<std::uint64_t>(rnd_w);
    std::uint64_t t = x ^ (x << 11);
    t = t ^ shift_right_signed(t, 8);
    const std::uint64_t next = t ^ w ^ shift_right_signed(w, 19);
    rnd_x = rnd_y;
    rnd_y = rnd_z;
    rnd_z = rnd_w;
    rnd_w = static_cast<std::int64_t>(next);

    // Low 32 bits plus min, wrapping in 32 bits, read as signed.
    const std::uint32_t sum = static_cast<std::uint32_t>(next) + static_cast<std::uint32_t>(min);
    const bool negative = (sum & 0x80000000u) != 0;
    // |r % max| equals |r| % |max| for a remainder truncated toward zero; taking
    // the magnitudes as unsigned keeps INT_MIN and a negative max defined.
    const std::uint32_t magnitude = negative ? 0u - sum : sum;
    const std::uint32_t modulus = max < 0 ? 0u - static_cast<std::uint32_t>(max) : static_cast<std::uint32_t>(max);
    return static_cast<int>(magnitude % modulus);
}

void XorShiftRandom::SetState(std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t w) {
    rnd_x = x;
    rnd_y = y;
    rnd_z = z;
    rnd_w = w;
}

std::array<std::int64_t, 4> XorShiftRandom::WordsFromSeed(std::uint32_t seed) {
    std::uint64_t s = seed;
    std::array<std::int64_t, 4> words{};
    for (auto& word : words) {
        word = 1 + static_cast<std::int64_t>(splitmix64(s) % static_cast<std::uint64_t>(kSeedLimit - 1));
    }
    return words;
}

std::array<std::int64_t, 4> XorShiftRandom::WordsFromPlatform() {
    std::random_device device;
    std::uniform_int_distribution<std::int64_t> dist(1, kSeedLimit - 1);
    std::array<std::int64_t, 4> words{};
    for (auto& word : words)
        word = dist(device);
    return words;
}

// ---- UtilsControl: random numbers ----

namespace {

// The world's random source.
struct RandomSource {
    XorShiftRandom random;
    bool seeded = false;

    XorShiftRandom& Seeded() {
        if (!seeded) {
            const auto words = XorShiftRandom::WordsFromPlatform();
            random.SetState(words[0], words[1], words[2], words[3]);
            seeded = true;
        }
        return random;
    }
};

RandomSource* Source() {
    rt::World* world = rt::World::current();
    return world ? &world->services().get<RandomSource>() : nullptr;
}

}  // namespace

int UtilsControl::RandomRange(int min, int max) {
    if (RandomSource* source = Source()) return source->Seeded().RandomRange(min, max);
    const auto words = XorShiftRandom::WordsFromPlatform();
    return XorShiftRandom(words[0], words[1], words[2], words[3]).RandomRange(min, max);
}

void UtilsControl::SetSeed(std::uint32_t seed) {
    const auto words = XorShiftRandom::WordsFromSeed(seed);
    SetRandomState(words[0], words[1], words[2], words[3]);
}

void UtilsControl::SetRandomState(std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t w) {
    RandomSource* source = Source();
    if (!source) return;
    source->random.SetState(x, y, z, w);
    source->seeded = true;
}

std::array<std::int64_t, 4> UtilsControl::RandomState() {
    RandomSource* source = Source();
    return source ? source->Seeded().State() : std::array<std::int64_t, 4>{};
}

// ---- UtilsControl: camera ----

void UtilsControl::OnSingletonAwake() {
    // The generator is seeded when the manager comes to life, unless the run was
    // given a seed before.
    world()->services().get<RandomSource>().Seeded();
}

float UtilsControl::FitSize(float w, float h, float fixedW, float fixedH) {
    const float base = fixedH / 100.0f * 0.5f;
    const float fixedRatio = fixedH / fixedW;
    const float ratio = h / w;
    if (ratio <= fixedRatio) return base;
    // A taller screen shows more height so that the reference width still fills it.
    return base * ratio / fixedRatio;
}

void UtilsControl::on_start() {
    const rt::IntSize screen = world()->screen_size();
    m_DeviceW = static_cast<float>(screen.w);
    m_DeviceH = static_cast<float>(screen.h);
    rt::Camera* camera = m_Camera.get();
    if (!camera) return;
    m_Magnification = m_FixedH / 200.0f;
    Resize();
    m_BasePos = camera->object()->local_position();
    m_BaseSize = camera->size;
}

void UtilsControl::Resize() {
    const rt::IntSize screen = world()->screen_size();
    // A minimised window may report an empty screen: nothing to fit then.
    if (screen.w <= 0 || screen.h <= 0) return;
    const float w = static_cast<float>(screen.w);
    const float h = static_cast<float>(screen.h);
    const float size = FitSize(w, h, m_FixedW, m_FixedH);
    // The fitted size is the rest size, so a later CameraReset keeps the new fit.
    // While the camera is held away from rest (after a zoom), only the rest pose
    // learns the new size; the zoomed view stays until the reset.
    m_BaseSize = size;
    if (rt::Camera* camera = m_Camera.get(); camera && !m_IsAwayFromRest) camera->size = size;
    m_DeviceW = w;
    m_DeviceH = h;
}

void UtilsControl::ReqZoomScreen(float waitTime, float pos_x, float pos_y, float pos_z, float magnification,
                                 EasingCurve zoomInCurve) {
    rt::Camera* camera = m_Camera.get();
    m_ZoomWaitTime = waitTime;
    m_BaseTime = waitTime;
    m_ZoomPos = {pos_x, pos_y, pos_z};
    if (camera) {
        m_ZoomFromPos = camera->object()->local_position();
        m_ZoomFromSize = camera->size;
        // A zoom that starts from rest records the rest pose; a zoom that restarts
        // a running or held one keeps the rest pose it already has.
        if (!m_IsAwayFromRest) {
            m_BasePos = m_ZoomFromPos;
            m_BaseSize = m_ZoomFromSize;
        }
    }
    m_Magnification = magnification;
    m_ZoomInCurve = std::move(zoomInCurve);
    m_State = eCAMERA_STATE::Zoom;
    m_IsAwayFromRest = true;
}

void UtilsControl::CameraReset() {
    rt::Camera* camera = m_Camera.get();
    if (!camera) return;
    camera->object()->set_local_position(m_BasePos);
    camera->size = m_BaseSize;
    m_IsAwayFromRest = false;
}

void UtilsControl::ApplyZoom() {
    rt::Camera* camera = m_Camera.get();
    if (!camera) return;
    const float t = m_BaseTime > 0.0f ? rt::clamp01(1.0f - m_ZoomWaitTime / m_BaseTime) : 1.0f;
    const float b = m_ZoomInCurve ? m_ZoomInCurve(t) : t;
    rt::Object* obj = camera->object();
    const rt::Vec3 current = obj->local_position();
    obj->set_local_position({m_ZoomFromPos.x + b * (m_ZoomPos.x - m_ZoomFromPos.x),
                             m_ZoomFromPos.y + b * (m_ZoomPos.y - m_ZoomFromPos.y), current.z});
    camera->size = m_ZoomFromSize - b * (m_ZoomFromSize - m_Magnification);
    // A reset during the zoom is overwritten by the zoom's next frame.
    m_IsAwayFromRest = true;
}

void UtilsControl::on_step(float dt) {
    switch (m_State) {
        case eCAMERA_STATE::None: {
            const rt::IntSize screen = world()->screen_size();
            if (static_cast<float>(screen.w) != m_DeviceW || static_cast<float>(screen.h) != m_DeviceH) Resize();
            break;
        }
        case eCAMERA_STATE::Zoom:
            m_ZoomWaitTime -= dt;
            if (m_ZoomWaitTime < 0.0f) {
                m_ZoomWaitTime = 0.0f;
                m_State = eCAMERA_STATE::Zoom_End;
            }
            ApplyZoom();
            break;
        case eCAMERA_STATE::Zoom_End:
            m_State = eCAMERA_STATE::None;
            break;
        case eCAMERA_STATE::nMax:
            break;
    }
}

void UtilsControl::expose(rt::Exposed& out) const {
    out.add("state", static_cast<int>(m_State));
    out.add("zoomWaitTime", m_ZoomWaitTime);
    out.add("baseSize", m_BaseSize);
}
