// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit.h"

#include "numbers.h"
#include "telescope.h"

#include <array>
#include <cstddef>
#include <numbers>

namespace quorrin {
namespace {

// Arcseconds in one radian as the usual rounded constant, per 1000 (µm of
// pixel over mm of focal length).
constexpr double kArcsecondsPerRadianPerThousand = 206.265;
constexpr double kMicrometresPerMillimetre = 1000.0;
constexpr double kArcminutesPerDegree = 60.0;

// 180 ÷ π, itself rounded to double first, as the formulas group it.
double degreesPerRadian()
{
    // The quotient passes through Checked like every other step, so this factor has the same
    // digits wherever it is used.
    return Checked(180.0 / std::numbers::pi); // NOLINT(readability-magic-numbers): degrees in half a turn
}

// With no optic F is returned as it is, with no multiplication by 1; with one, F × k is checked,
// for example 1300 mm with a factor of 2 gives 2600 mm.
double effectiveFocalLength(const Telescope &telescope, const Optic *optic)
{
    return optic ? Checked(telescope.focalLengthMm * optic->factor) : telescope.focalLengthMm;
}

// Every figure is above 0, as everything it is computed from is: a 0 is an
// underflow, a failure as an overflow is.
double figure(double value)
{
    // The negated comparison refuses a NaN as well as 0 or a negative value.
    if (!(Checked(value) > 0.0))
        throw CalculationFailure{};
    return value;
}

// Bytes are copied one by one, so multibyte UTF-8 passes through unchanged; only control
// characters are escaped, and only quote and backslash get a backslash before them.
void appendJsonString(std::string &out, std::string_view utf8)
{
    out.push_back('"');
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // NOLINTBEGIN(readability-magic-numbers): C0, DEL, and C1 (U+0080 to U+009F: C2 80 to C2 9F)
        unsigned control = 0x100; // none
        if (c < 0x20 || c == 0x7F) {
            control = c;
        } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
            // A C1 character such as U+0085 is the bytes C2 85; ++i consumes the second byte, and
            // its value is the code point itself.
            control = static_cast<unsigned char>(utf8[++i]);
        }
        if (control < 0x100) {
            constexpr std::string_view kHex = "0123456789abcdef";
            out.append("\\u00");
            out.push_back(kHex[control >> 4U]);
            out.push_back(kHex[control & 0xFU]);
            continue;
        }
        // NOLINTEND(readability-magic-numbers)
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(static_cast<char>(c));
    }
    out.push_back('"');
}

void appendKey(std::string &out, std::string_view key)
{
    // Every object is opened with '{' before its first key, so no comma follows it; out must not
    // be empty here.
    if (out.back() != '{')
        out.push_back(',');
    out.push_back('"');
    // Keys are written without escaping, so callers pass only plain literal keys.
    out.append(key);
    out.append("\":");
}

void appendNumber(std::string &out, std::string_view key, double value)
{
    appendKey(out, key);
    std::array<char, kNumberTextSize> text{};
    // WriteNumber fills the buffer and returns the count of characters to append.
    out.append(text.data(), WriteNumber(value, text.data()));
}

void appendBool(std::string &out, std::string_view key, bool value)
{
    appendKey(out, key);
    out.append(value ? "true" : "false");
}

void appendName(std::string &out, std::string_view key, const std::string *name)
{
    appendKey(out, key);
    if (name)
        appendJsonString(out, *name);
    else
        out.append("null");
}

std::string placeOf(std::string_view list, std::size_t index)
{
    // For example, ("barlows", 1) gives "barlows[1]", which is the same place notation that
    // ReadEquipment's refusals use.
    return std::string(list) + "[" + std::to_string(index) + "]";
}

} // namespace

EyepieceFigures ComputeEyepieceFigures(const Telescope &telescope, const Optic *optic,
                                       const Eyepiece &eyepiece)
{
    const double d = telescope.apertureMm;
    const double focal = effectiveFocalLength(telescope, optic);
    // With D 102, F 1300, no optic and a 25 mm eyepiece, M is 52 and the exit pupil is 102 ÷ 52 ≈
    // 1.96 mm. figure rejects an M of 0 before it becomes a divisor.
    const double m = figure(focal / eyepiece.focalLengthMm);
    const double exitPupil = figure(d / m);
    // A field stop takes precedence over A ÷ M: 21.2 ÷ 1300 × 57.2958 ≈ 0.934°.
    const double trueField = eyepiece.fieldStopMm
        ? Checked(Checked(*eyepiece.fieldStopMm / focal) * degreesPerRadian())
        : Checked(eyepiece.apparentFieldDeg / m);
    return {m, exitPupil, figure(trueField), m > MaxMagnification(d), m < MinMagnification(d)};
}

CameraFigures ComputeCameraFigures(const Telescope &telescope, const Optic *optic, const Camera &camera)
{
    const double focal = effectiveFocalLength(telescope, optic);
    const double p = camera.pixelUm;
    const auto field = [&](double pixels) {
        // With 3.76 µm pixels, 6248 px wide and F′ of 1300 mm, the sensor is 23.49 mm, the angle
        // is 0.01807 rad, and the field is about 62.1 arcmin.
        const double sensorMm = Checked(Checked(pixels * p) / kMicrometresPerMillimetre);
        const double radians = Checked(sensorMm / focal);
        return figure(Checked(radians * degreesPerRadian()) * kArcminutesPerDegree);
    };
    // In the same case, the focal ratio is 1300 ÷ 102 ≈ 12.75 and the scale is 206.265 × 3.76 ÷
    // 1300 ≈ 0.597″ per pixel.
    return {figure(focal / telescope.apertureMm),
            figure(Checked(kArcsecondsPerRadianPerThousand * p) / focal), field(camera.widthPx),
            field(camera.heightPx)};
}

std::variant<Equipment, EquipmentRefusal> ReadKit(std::string_view file)
{
    std::variant<Equipment, EquipmentRefusal> read = ReadEquipment(file);
    const auto *kit = std::get_if<Equipment>(&read);
    if (!kit)
        return read;
    // Every telescope, optic, eyepiece and camera combination is computed once, and its figures
    // are discarded; the only aim is to catch a CalculationFailure before any table is made.
    for (std::size_t t = 0; t < kit->telescopes.size(); ++t) {
        const Telescope &telescope = kit->telescopes[t];
        // This is declared outside the try block, together with item, so that the catch can name
        // the combination that was being computed when it failed.
        std::size_t opticIndex = 0; // 0 for none, then 1 + the barlow's index
        std::string item;
        try {
            // The bound is <= rather than <, because index 0 stands for no optic.
            for (opticIndex = 0; opticIndex <= kit->barlows.size(); ++opticIndex) {
                const Optic *optic = opticIndex == 0 ? nullptr : &kit->barlows[opticIndex - 1];
                for (std::size_t e = 0; e < kit->eyepieces.size(); ++e) {
                    item = placeOf("eyepieces", e);
                    ComputeEyepieceFigures(telescope, optic, kit->eyepieces[e]);
                }
                for (std::size_t c = 0; c < kit->cameras.size(); ++c) {
                    item = placeOf("cameras", c);
                    ComputeCameraFigures(telescope, optic, kit->cameras[c]);
                }
            }
        } catch (const CalculationFailure &) {
            std::string message = placeOf("telescopes", t);
            // With no optic, the " with …" part is left out.
            if (opticIndex > 0)
                message.append(" with ").append(placeOf("barlows", opticIndex - 1));
            message.append(" and ").append(item).append(": a figure is out of range");
            return EquipmentRefusal{message};
        }
    }
    // The variant that was read is returned, so the kit is not copied out of it.
    return read;
}

const Telescope *FindTelescope(const Equipment &kit, std::string_view name)
{
    for (const Telescope &telescope : kit.telescopes) {
        // The comparison is exact byte equality, and the first telescope of that name wins.
        if (telescope.name == name)
            return &telescope;
    }
    return nullptr;
}

std::string NoSuchTelescope(std::string_view name)
{
    std::string message = "no telescope is named '";
    // The name is inserted as it was given, with no escaping.
    message.append(name).push_back('\'');
    return message;
}

void AppendKitJsonLines(std::string &out, const Equipment &kit, const Telescope &telescope)
{
    // This writes the two leading keys of every object; with no optic, "optic" is written as null.
    const auto begin = [&](const Optic *optic) {
        out.push_back('{');
        appendName(out, "telescope", &telescope.name);
        appendName(out, "optic", optic ? &optic->name : nullptr);
    };
    // If a formula throws, the objects that were already appended stay in out.
    ForEachCombination(
        kit, telescope,
        [&](const Optic *optic, const Eyepiece &eyepiece, const EyepieceFigures &figures) {
            begin(optic);
            appendName(out, "eyepiece", &eyepiece.name);
            appendNumber(out, "magnification", figures.magnification);
            appendNumber(out, "exit_pupil_mm", figures.exitPupilMm);
            appendNumber(out, "true_field_deg", figures.trueFieldDeg);
            appendBool(out, "above_max_useful", figures.aboveMaxUseful);
            appendBool(out, "below_min_useful", figures.belowMinUseful);
            out.append("}\n");
        },
        [&](const Optic *optic, const Camera &camera, const CameraFigures &figures) {
            begin(optic);
            appendName(out, "camera", &camera.name);
            appendNumber(out, "focal_ratio", figures.focalRatio);
            appendNumber(out, "arcsec_per_pixel", figures.arcsecPerPixel);
            appendNumber(out, "field_width_arcmin", figures.fieldWidthArcmin);
            appendNumber(out, "field_height_arcmin", figures.fieldHeightArcmin);
            out.append("}\n");
        });
}

} // namespace quorrin
