// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What each combination of the observer's kit (calc/equipment.h) shows: for
// each telescope and each optic (none, then each Barlow or reducer), the
// figures of every eyepiece and every camera.
//
// Each formula keeps the order of operations written beside it, every
// intermediate result going through Checked (calc/numbers.h), so that the
// figures have the same digits on every machine and in every edition.
#pragma once

#include "equipment.h"

#include <string>
#include <string_view>
#include <variant>

namespace quorrin {

// With telescope (aperture D, focal length F), optic factor k (1 for none,
// F′ = F then), eyepiece (focal length f, apparent field A, field stop S):
struct EyepieceFigures
{
    double magnification; // M = F′ ÷ f, where F′ = F × k
    double exitPupilMm; // D ÷ M
    double trueFieldDeg; // S ÷ F′ × (180 ÷ π) with a field stop, else A ÷ M
    bool aboveMaxUseful; // M > MaxMagnification(D), line 1's ⌊D × (240 ÷ 140)⌋
    bool belowMinUseful; // M < MinMagnification(D), line 2's ⌊D ÷ 6⌋
};

// With a camera (pixel size p in µm, W × H pixels):
struct CameraFigures
{
    double focalRatio; // F′ ÷ D
    double arcsecPerPixel; // 206.265 × p ÷ F′
    double fieldWidthArcmin; // W × p ÷ 1000 ÷ F′ × (180 ÷ π) × 60
    double fieldHeightArcmin; // the same with H
};

// Throw CalculationFailure when a step overflows or underflows to nothing.
// `optic` is null for none.
EyepieceFigures ComputeEyepieceFigures(const Telescope &telescope, const Optic *optic,
                                       const Eyepiece &eyepiece);
CameraFigures ComputeCameraFigures(const Telescope &telescope, const Optic *optic, const Camera &camera);

// Calls onEyepiece(optic, eyepiece, figures) for every eyepiece with each
// optic (none first, as null, then the barlows in their order), then
// onCamera(optic, camera, figures) likewise: the order of every table and
// of the JSON Lines. Fails like the formulas.
template<typename OnEyepiece, typename OnCamera>
void ForEachCombination(const Equipment &kit, const Telescope &telescope, OnEyepiece &&onEyepiece,
                        OnCamera &&onCamera)
{
    const auto forEachOptic = [&kit](auto &&onOptic) {
        onOptic(static_cast<const Optic *>(nullptr));
        for (const Optic &optic : kit.barlows)
            onOptic(&optic);
    };
    forEachOptic([&](const Optic *optic) {
        for (const Eyepiece &eyepiece : kit.eyepieces)
            onEyepiece(optic, eyepiece, ComputeEyepieceFigures(telescope, optic, eyepiece));
    });
    forEachOptic([&](const Optic *optic) {
        for (const Camera &camera : kit.cameras)
            onCamera(optic, camera, ComputeCameraFigures(telescope, optic, camera));
    });
}

// ReadEquipment, then every combination's figures computed once: a file
// with one that cannot be computed (a number so large or so small that a
// step overflows) is refused whole too, naming the combination, as
// "telescopes[0] with barlows[1] and eyepieces[2]: a figure is out of range".
// A kit read here can be tabled without a failure.
std::variant<Equipment, EquipmentRefusal> ReadKit(std::string_view file);

// The telescope of that name, or null.
const Telescope *FindTelescope(const Equipment &kit, std::string_view name);

// What is said when the kit has no telescope of that name: "no telescope
// is named 'NAME'", the name as it was given.
std::string NoSuchTelescope(std::string_view name);

// Appends one JSON object per combination of `telescope`, each on its own
// line, in ForEachCombination's order, with the keys
//   "telescope", "optic" (null for none), "eyepiece", "magnification",
//   "exit_pupil_mm", "true_field_deg", "above_max_useful", "below_min_useful"
// or
//   "telescope", "optic", "camera", "focal_ratio", "arcsec_per_pixel",
//   "field_width_arcmin", "field_height_arcmin".
// Numbers are written by WriteNumber; names as JSON strings in which every
// control character (C0, DEL and C1) is a \u escape.
void AppendKitJsonLines(std::string &out, const Equipment &kit, const Telescope &telescope);

// The flags in words, as quorrin-calc's tables and the page's show them.
inline constexpr std::string_view kAboveMaxUsefulWords = "高于最大放大倍率";
inline constexpr std::string_view kBelowMinUsefulWords = "低于最小放大倍率";

} // namespace quorrin
