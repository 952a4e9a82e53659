// How a colour looks to an eye missing one kind of cone, and how far apart two colours look.
//
// The simulation uses the dichromat matrices (severity 1.0) of Machado, Oliveira and Fernandes,
// "A Physiologically-based Model for Simulation of Color Vision Deficiency" (IEEE TVCG, 2009),
// applied to linear-light sRGB. The difference is CIEDE2000 (Sharma, Wu and Dalal, 2005) between
// CIELAB colours under the D65 white.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rt {

enum class ColourVision {
    normal,
    protan,  // no long-wavelength cones: red-green, reds look dark
    deutan,  // no middle-wavelength cones: red-green
    tritan,  // no short-wavelength cones: blue-yellow
};

// "normal", "protan", "deutan", "tritan".
std::string_view colour_vision_name(ColourVision vision);
std::optional<ColourVision> colour_vision_from_name(std::string_view name);

// An 8-bit sRGB colour.
struct Rgb8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    constexpr bool operator==(const Rgb8&) const = default;
};

// A colour in linear light, 0 ... 1 per channel.
struct LinearRgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

struct Lab {
    double l = 0.0;
    double a = 0.0;
    double b = 0.0;
};

double srgb_to_linear(std::uint8_t channel);
std::uint8_t linear_to_srgb(double channel);
LinearRgb to_linear(Rgb8 c);
Rgb8 to_srgb(LinearRgb c);

// The colour as the given eye sees it (normal: unchanged); out-of-gamut results are clipped.
LinearRgb simulate(ColourVision vision, LinearRgb c);
Rgb8 simulate(ColourVision vision, Rgb8 c);

// Simulates a whole picture in place: `pixels` rows of 32-bit words with the red, green and blue
// bytes at the given shifts (alpha is left alone); `pitch` is the row length in bytes.
void simulate_pixels(ColourVision vision, std::uint32_t* pixels, int width, int height, int pitch, int red_shift,
                     int green_shift, int blue_shift);

Lab to_lab(LinearRgb c);
Lab to_lab(Rgb8 c);

// CIEDE2000 colour difference (kL = kC = kH = 1): about 1 is just noticeable side by side, 10 and
// more reads as another colour at a glance.
double ciede2000(const Lab& x, const Lab& y);

}  // namespace rt
