/*
 * Simulates colour-blind sight and measures how far apart two colours look. 8-bit sRGB is decoded
 * to linear light, where the matrices apply, then clipped and encoded again; simulate_pixels runs
 * that path over a whole picture. For comparison, linear colours go on through XYZ to Lab, and
 * ciede2000 takes two such Lab values. Nothing is kept between calls except a decoding table.
 */
#include "runtime/colour_vision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace rt {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado et al. 2009, severity 1.0, for linear RGB. Each row sums to one, so greys stay grey.
constexpr Matrix kProtan = {
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeutan = {
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritan = {
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

const Matrix* matrix_of(ColourVision vision) {
    switch (vision) {
        case ColourVision::protan:
            return &kProtan;
        case ColourVision::deutan:
            return &kDeutan;
        case ColourVision::tritan:
            return &kTritan;
        case ColourVision::normal:
            break;
    }
    return nullptr;
}

double clip01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// Built once, on the first call: a channel has only 256 values, so a lookup replaces a pow for
// each channel decoded.
const std::array<double, 256>& decode_table() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            t[static_cast<std::size_t>(i)] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

double deg(double rad) {
    return rad * 180.0 / std::numbers::pi;
}
double rad(double deg) {
    return deg * std::numbers::pi / 180.0;
}

}  // namespace

std::string_view colour_vision_name(ColourVision vision) {
    switch (vision) {
        case ColourVision::normal:
            return "normal";
        case ColourVision::protan:
            return "protan";
        case ColourVision::deutan:
            return "deutan";
        case ColourVision::tritan:
            return "tritan";
    }
    return "normal";
}

std::optional<ColourVision> colour_vision_from_name(std::string_view name) {
    for (ColourVision v : {ColourVision::normal, ColourVision::protan, ColourVision::deutan, ColourVision::tritan}) {
        if (colour_vision_name(v) == name) return v;
    }
    return std::nullopt;
}

double srgb_to_linear(std::uint8_t channel) {
    return decode_table()[channel];
}

std::uint8_t linear_to_srgb(double channel) {
    const double v = clip01(channel);
    const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
    // The clip keeps the rounded value within 0 to 255, so the narrowing cast loses nothing.
    // Linear 0.5 encodes to about 0.7354, times 255 is 187.5 and a little, giving 188.
    return static_cast<std::uint8_t>(std::lround(clip01(s) * 255.0));
}

LinearRgb to_linear(Rgb8 c) {
    return {srgb_to_linear(c.r), srgb_to_linear(c.g), srgb_to_linear(c.b)};
}

Rgb8 to_srgb(LinearRgb c) {
    return {linear_to_srgb(c.r), linear_to_srgb(c.g), linear_to_srgb(c.b)};
}

LinearRgb simulate(ColourVision vision, LinearRgb c) {
    const Matrix* m = matrix_of(vision);
    if (!m) return c;
    const Matrix& k = *m;
    // Rows give output channels, columns take input ones. Pure red under protan becomes about
    // (0.152, 0.115, -0.004), and the clip lifts the negative blue to 0.
    return {clip01(k[0][0] * c.r + k[0][1] * c.g + k[0][2] * c.b),
            clip01(k[1][0] * c.r + k[1][1] * c.g + k[1][2] * c.b),
            clip01(k[2][0] * c.r + k[2][1] * c.g + k[2][2] * c.b)};
}

Rgb8 simulate(ColourVision vision, Rgb8 c) {
    // Returning early also spares the colour a trip through floating point and back.
    if (vision == ColourVision::normal) return c;
    return to_srgb(simulate(vision, to_linear(c)));
}

void simulate_pixels(ColourVision vision, std::uint32_t* pixels, int width, int height, int pitch, int red_shift,
                     int green_shift, int blue_shift) {
    if (vision == ColourVision::normal || !pixels) return;
    // Pictures hold few distinct colours next to each other: remember the last one.
    std::uint32_t last_in = 0;
    std::uint32_t last_out = 0;
    bool have_last = false;
    const std::uint32_t rgb_mask = (0xffu << red_shift) | (0xffu << green_shift) | (0xffu << blue_shift);
    for (int y = 0; y < height; ++y) {
        // Pitch counts bytes and may include padding, so the step is taken on a byte pointer.
        // Widening y first keeps the product from overflowing int in a large picture.
        auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * pitch);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t rgb = p & rgb_mask;
            // The comparison leaves out the bits outside the mask, so neighbours that differ only
            // in alpha share one result.
            if (!have_last || rgb != last_in) {
                const Rgb8 in{static_cast<std::uint8_t>(p >> red_shift), static_cast<std::uint8_t>(p >> green_shift),
                              static_cast<std::uint8_t>(p >> blue_shift)};
                const Rgb8 out = simulate(vision, in);
                last_in = rgb;
                last_out = (std::uint32_t{out.r} << red_shift) | (std::uint32_t{out.g} << green_shift) |
                           (std::uint32_t{out.b} << blue_shift);
                have_last = true;
            }
            // Alpha comes from this pixel, never from the remembered one.
            row[x] = (p & ~rgb_mask) | last_out;
        }
    }
}

Lab to_lab(LinearRgb c) {
    // sRGB primaries to XYZ, relative to the D65 white.
    const double x = (0.4124564 * c.r + 0.3575761 * c.g + 0.1804375 * c.b) / 0.95047;
    // These weights add up to 1, so white already has y = 1 and needs no divisor as x and z do.
    const double y = 0.2126729 * c.r + 0.7151522 * c.g + 0.0721750 * c.b;
    const double z = (0.0193339 * c.r + 0.1191920 * c.g + 0.9503041 * c.b) / 1.08883;
    auto f = [](double t) {
        constexpr double e = 216.0 / 24389.0;
        constexpr double k = 24389.0 / 27.0;
        // The cube root is too steep near black, so a straight line takes over there. The two meet
        // at t = e, where both give 6/29, and t = 0 gives a lightness of exactly 0.
        return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
    };
    const double fx = f(x);
    const double fy = f(y);
    const double fz = f(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

Lab to_lab(Rgb8 c) {
    return to_lab(to_linear(c));
}

double ciede2000(const Lab& x, const Lab& y) {
    const double c1 = std::hypot(x.a, x.b);
    const double c2 = std::hypot(y.a, y.b);
    const double c_mean = (c1 + c2) / 2.0;
    const double c7 = std::pow(c_mean, 7.0);
    // Stretches the a axis for dull colours: g is 0.5 at zero chroma and falls towards 0 as chroma
    // grows. The 25^7 term keeps the divisor above zero even for two greys.
    const double g = 0.5 * (1.0 - std::sqrt(c7 / (c7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * x.a;
    const double a2 = (1.0 + g) * y.a;
    const double cp1 = std::hypot(a1, x.b);
    const double cp2 = std::hypot(a2, y.b);
    auto hue = [](double b, double a) {
        // A grey has no hue; 0 stands in for it, and the mean hue below relies on that.
        if (b == 0.0 && a == 0.0) return 0.0;
        const double h = deg(std::atan2(b, a));
        return h < 0.0 ? h + 360.0 : h;
    };
    const double hp1 = hue(x.b, a1);
    const double hp2 = hue(y.b, a2);

    const double dl = y.l - x.l;
    const double dc = cp2 - cp1;
    double dh = 0.0;
    // Takes the short way round the circle: from 350 to 10 degrees is -340, corrected to 20. With
    // a grey on either side the hue difference stays 0.
    if (cp1 * cp2 != 0.0) {
        dh = hp2 - hp1;
        if (dh > 180.0) dh -= 360.0;
        if (dh < -180.0) dh += 360.0;
    }
    // Turns the angle into a distance comparable with dl and dc, since the same angle spans more
    // at higher chroma.
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(rad(dh / 2.0));

    const double l_mean = (x.l + y.l) / 2.0;
    const double cp_mean = (cp1 + cp2) / 2.0;
    // If one colour is grey its hue is 0, so the plain sum is already the other's hue and must not
    // be halved. Otherwise the mean must lie on the shorter arc: 300 and 20 are 280 apart and sum
    // to 320, giving 340 rather than 160.
    double h_mean = hp1 + hp2;
    if (cp1 * cp2 != 0.0) {
        if (std::abs(hp1 - hp2) <= 180.0) {
            h_mean /= 2.0;
        } else if (hp1 + hp2 < 360.0) {
            h_mean = (hp1 + hp2 + 360.0) / 2.0;
        } else {
            h_mean = (hp1 + hp2 - 360.0) / 2.0;
        }
    }
    const double t = 1.0 - 0.17 * std::cos(rad(h_mean - 30.0)) + 0.24 * std::cos(rad(2.0 * h_mean)) +
                     0.32 * std::cos(rad(3.0 * h_mean + 6.0)) - 0.20 * std::cos(rad(4.0 * h_mean - 63.0));
    // A bell curve around hue 275, in the blues, peaking at 30 degrees; away from there it fades
    // and takes the rotation term rt_ with it.
    const double d_theta = 30.0 * std::exp(-std::pow((h_mean - 275.0) / 25.0, 2.0));
    const double cp7 = std::pow(cp_mean, 7.0);
    const double rc = 2.0 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7.0)));
    const double l50 = (l_mean - 50.0) * (l_mean - 50.0);
    // The divisors shrink differences where the eye is less sensitive: sl is 1 at mid lightness
    // and grows towards black and white, while sc grows with chroma.
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * cp_mean;
    const double sh = 1.0 + 0.015 * cp_mean * t;
    const double rt_ = -std::sin(rad(2.0 * d_theta)) * rc;
    const double tl = dl / sl;
    const double tc = dc / sc;
    const double th = dH / sh;
    return std::sqrt(tl * tl + tc * tc + th * th + rt_ * tc * th);
}

}  // namespace rt
