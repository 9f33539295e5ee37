// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The observer's equipment file: telescopes, eyepieces, Barlows and reducers,
// and cameras, in JSON, one format for the page and quorrin-calc.
//
//   {"quorrin_equipment": 1,
//    "telescopes": [{"name": "102 折射", "aperture_mm": 102, "focal_length_mm": 1300}],
//    "eyepieces": [{"name": "PL 25", "focal_length_mm": 25, "apparent_field_deg": 52,
//                   "field_stop_mm": 21.2}],
//    "barlows": [{"name": "2× 巴洛", "factor": 2}],
//    "cameras": [{"name": "APS-C", "pixel_um": 3.76, "width_px": 6248, "height_px": 4176}]}
//
// ReadEquipment takes a file whole or refuses it whole, with one message that
// names the place: "line 3, column 14: ..." for text that is not JSON,
// "eyepieces[2].focal_length_mm: ..." (lists counted from 0) for JSON that is
// not such a file. The reader is its own, small and strict (RFC 8259, UTF-8),
// and its work is bounded whatever it is given: the limits below.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorrin {

// The format's version, the value of "quorrin_equipment".
inline constexpr int kEquipmentVersion = 1;

// The limits. A real kit is a few kilobytes and a few dozen entries; these
// keep the reader's memory and the number of combinations (and so the size
// of the tables) small whatever the file holds.
inline constexpr std::size_t kMaxEquipmentFileBytes = std::size_t{1} << 20; // 1 MiB
inline constexpr std::size_t kMaxEquipmentDepth = 64; // nested arrays and objects
inline constexpr std::size_t kMaxEquipmentListSize = 50; // entries in each list
inline constexpr std::size_t kMaxEquipmentNameLength = 64; // characters (code points)

// Names are UTF-8, as the file has them, whatever they hold; numbers are
// finite and above 0.
struct Telescope
{
    std::string name;
    double apertureMm = 0;
    double focalLengthMm = 0;
};

struct Eyepiece
{
    std::string name;
    double focalLengthMm = 0;
    double apparentFieldDeg = 0;
    std::optional<double> fieldStopMm;
};

// A Barlow lens (factor above 1) or a focal reducer (below 1).
struct Optic
{
    std::string name;
    double factor = 0;
};

struct Camera
{
    std::string name;
    double pixelUm = 0;
    double widthPx = 0; // whole
    double heightPx = 0; // whole
};

struct Equipment
{
    std::vector<Telescope> telescopes;
    std::vector<Eyepiece> eyepieces;
    std::vector<Optic> barlows;
    std::vector<Camera> cameras;
};

// Why a file was refused: one line of text, English, naming the place.
struct EquipmentRefusal
{
    std::string message;
};

// Reads a whole file's bytes. A UTF-8 byte order mark at the start is
// skipped; unknown keys are ignored wherever they are.
std::variant<Equipment, EquipmentRefusal> ReadEquipment(std::string_view file);

} // namespace quorrin
