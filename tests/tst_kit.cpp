// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The observer's kit: the equipment file's reader (what it takes, what it
// refuses and the place its one message names) and each combination's
// figures, against values computed outside the program.
#include "calctext.h"
#include "kit.h"
#include "numbers.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// Prints a double with the program's own FormatNumber and converts it with fromCalcText, so each
// figure is checked as the exact text a user would see rather than within a tolerance. The rows
// show the form: a whole value prints with no fraction, as 52.0 gives "52", and others print to at
// most 15 significant digits.
QString numberText(double value)
{
    return quorrin::fromCalcText(quorrin::FormatNumber(value));
}

// An optional number in a data table: NaN for none.
std::optional<double> given(double value)
{
    // NaN means the cell holds no value. Any other double becomes a present optional, including 0,
    // which the reader itself would refuse.
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

// A quiet NaN marks an empty cell. NaN never compares equal to anything, even itself, so every
// cell is tested with std::isnan and never with ==.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// A file with the two required lists and whatever `rest` adds, `rest`
// starting with a comma.
QByteArray kitFile(const QByteArray &telescopes, const QByteArray &eyepieces, const QByteArray &rest = {})
{
    return R"({"quorrin_equipment": 1, "telescopes": [)" + telescopes + R"(], "eyepieces": [)" + eyepieces +
        "]" + rest + "}";
}

// The name holds non-ASCII characters, so the reader's UTF-8 handling and its column counting run
// on every file built from it.
const QByteArray kTelescope = R"({"name": "102 折射", "aperture_mm": 102, "focal_length_mm": 1300})";
// With kTelescope this gives M = 1300 ÷ 25 = 52, an exit pupil of 102 ÷ 52 and, with no field
// stop, a true field of 52 ÷ 52 = 1. These are the first figures expected in jsonLines.
const QByteArray kEyepiece = R"({"name": "PL 25", "focal_length_mm": 25, "apparent_field_deg": 52})";

// The bytes are passed with their exact size(), so no terminator is needed. The variant holds
// either the parsed Equipment or the single refusal.
std::variant<quorrin::Equipment, quorrin::EquipmentRefusal> read(const QByteArray &file)
{
    return quorrin::ReadKit(std::string_view(file.constData(), static_cast<std::size_t>(file.size())));
}

// An empty QString stands for "taken", so a test asserts that a file is accepted by comparing the
// result with QString().
QString refusalOf(const QByteArray &file)
{
    const auto result = read(file);
    if (const auto *refusal = std::get_if<quorrin::EquipmentRefusal>(&result))
        return QString::fromStdString(refusal->message);
    return {};
}

} // namespace

// In Qt Test each private slot is a test, and a slot ending in _data fills a table for the test of
// the same name. That test then runs once per row, reading the row's cells with QFETCH.
class TestKit : public QObject
{
    Q_OBJECT

private slots:
    void eyepieceFigures_data();
    void eyepieceFigures();
    void cameraFigures_data();
    void cameraFigures();
    void refused_data();
    void refused();
    void accepted_data();
    void accepted();
    void limits();
    void outOfRange();
    void jsonLines();
    void hostileNames();
};

// Every expected text was computed outside the program with Python floats
// (IEEE double, each step correctly rounded, in the formulas' order) and
// compared with the exact value (Python's decimal, 60 digits, π to as many)
// rounded once to 15 digits: they agree on every row but "below min", where
// the exact field is 2.9585798816568 and the steps give ...681, as the
// program must. ⌊D × (240 ÷ 140)⌋ and ⌊D ÷ 6⌋ are 174 and 17 for 102 mm, 492
// and 47 for 287 mm.
void TestKit::eyepieceFigures_data()
{
    QTest::addColumn<double>("aperture");
    QTest::addColumn<double>("focalLength");
    // When the factor is kNone the test passes a null optic, not an optic of factor 1.
    QTest::addColumn<double>("factor"); // kNone: no optic
    QTest::addColumn<double>("eyepieceFocalLength");
    QTest::addColumn<double>("apparentField");
    // When this is kNone, the true field comes from the apparent field divided by the
    // magnification.
    QTest::addColumn<double>("fieldStop"); // kNone: not given
    QTest::addColumn<QStringList>("expected"); // magnification, exit pupil, true field
    // The flags for a magnification strictly above the maximum useful value and strictly below the
    // minimum.
    QTest::addColumn<bool>("above");
    QTest::addColumn<bool>("below");

    // F′ = 1300 with no optic, so M = 1300 ÷ 25 = 52 and the exit pupil is 102 ÷ 52. The true
    // field is 21.2 ÷ 1300 rad × 57.2958 ≈ 0.934 degrees.
    QTest::newRow("field stop: S / F' x (180 / pi)")
        << 102.0 << 1300.0 << kNone << 25.0 << 52.0 << 21.2
        << QStringList{"52", "1.96153846153846", "0.934361942828727"} << false << false;
    // Without a field stop the true field is 52 ÷ 52, exactly 1.
    QTest::newRow("no field stop: A / M") << 102.0 << 1300.0 << kNone << 25.0 << 52.0 << kNone
                                          << QStringList{"52", "1.96153846153846", "1"} << false << false;
    // The factor doubles F′ to 2600. M doubles to 104, and the exit pupil and the field-stop field
    // both halve.
    QTest::newRow("Barlow 2x, field stop over F'")
        << 102.0 << 1300.0 << 2.0 << 25.0 << 52.0 << 21.2
        << QStringList{"104", "0.980769230769231", "0.467180971414364"} << false << false;
    // F′ = 0.63 × 2000 = 1260, so M = 1260 ÷ 32 = 39.375 and the exit pupil is 200 ÷ 39.375 ≈
    // 5.079. The true field is 27 ÷ 1260 rad.
    QTest::newRow("reducer 0.63x") << 200.0 << 2000.0 << 0.63 << 32.0 << 50.0 << 27.0
                                   << QStringList{"39.375", "5.07936507936508", "1.22776670385176"} << false
                                   << false;
    // F′ = 650, so M = 650 ÷ 6 ≈ 108.33, the exit pupil is 102 ÷ M ≈ 0.9415 and the true field is
    // 66 ÷ M ≈ 0.609.
    QTest::newRow("reducer 0.5x, no field stop")
        << 102.0 << 1300.0 << 0.5 << 6.0 << 66.0 << kNone
        << QStringList{"108.333333333333", "0.941538461538462", "0.609230769230769"} << false << false;
    // For D = 102 the maximum is 174, and M = 1740 ÷ 10 = 174 equals it. The row fixes that the
    // comparison is strict.
    QTest::newRow("M exactly at the maximum is not above it")
        << 102.0 << 1740.0 << kNone << 10.0 << 50.0 << kNone
        << QStringList{"174", "0.586206896551724", "0.28735632183908"} << false << false;
    // M = 175 is one past the maximum of 174, so the above flag is set.
    QTest::newRow("M one above the maximum")
        << 102.0 << 1750.0 << kNone << 10.0 << 50.0 << kNone
        << QStringList{"175", "0.582857142857143", "0.285714285714286"} << true << false;
    // Here 287 × 240 ÷ 140 is exactly 492. M = 4920 ÷ 10 = 492 lands on the bound itself and is
    // not above it.
    QTest::newRow("287 mm: M 492, exactly line 1's figure")
        << 287.0 << 4920.0 << kNone << 10.0 << 50.0 << kNone
        << QStringList{"492", "0.583333333333333", "0.101626016260163"} << false << false;
    // M = 492.5 exceeds the floored maximum of 492 by a fraction, and that alone sets the flag.
    QTest::newRow("287 mm: M 492.5, above its floor")
        << 287.0 << 4925.0 << kNone << 10.0 << 50.0 << kNone
        << QStringList{"492.5", "0.582741116751269", "0.101522842639594"} << true << false;
    // For D = 102 the minimum is ⌊102 ÷ 6⌋ = 17. M = 170 ÷ 10 = 17 is not below it, and the exit
    // pupil comes out at exactly 102 ÷ 17 = 6.
    QTest::newRow("M exactly at the minimum is not below it")
        << 102.0 << 170.0 << kNone << 10.0 << 50.0 << kNone << QStringList{"17", "6", "2.94117647058824"}
        << false << false;
    // M = 16.9 is under 17, so only the below flag is set. The true field is 50 ÷ 16.9, where the
    // step-by-step double result ends in ...681.
    QTest::newRow("below min") << 102.0 << 169.0 << kNone << 10.0 << 50.0 << kNone
                               << QStringList{"16.9", "6.03550295857988", "2.95857988165681"} << false
                               << true;
    // M = 910 ÷ 13.4 ≈ 67.91 and the exit pupil is 80.5 ÷ M. The field stop gives 11.8 ÷ 910 rad
    // in degrees.
    QTest::newRow("fractional aperture and eyepiece")
        << 80.5 << 910.0 << kNone << 13.4 << 82.0 << 11.8
        << QStringList{"67.910447761194", "1.18538461538462", "0.742956261817991"} << false << false;
}

void TestKit::eyepieceFigures()
{
    QFETCH(double, aperture);
    QFETCH(double, focalLength);
    QFETCH(double, factor);
    QFETCH(double, eyepieceFocalLength);
    QFETCH(double, apparentField);
    QFETCH(double, fieldStop);
    QFETCH(QStringList, expected);
    QFETCH(bool, above);
    QFETCH(bool, below);

    const quorrin::Telescope telescope{"t", aperture, focalLength};
    // The optic always gets a factor, 1.0 when the cell is empty, but it is passed only when a
    // factor was given. It exists so that its address can be taken.
    const quorrin::Optic optic{"o", std::isnan(factor) ? 1.0 : factor};
    const quorrin::Eyepiece eyepiece{"e", eyepieceFocalLength, apparentField, given(fieldStop)};
    const quorrin::EyepieceFigures figures =
        quorrin::ComputeEyepieceFigures(telescope, std::isnan(factor) ? nullptr : &optic, eyepiece);
    // Both sides are compared as lists of text, so one differing printed digit in any figure fails
    // the row and shows all three figures.
    QCOMPARE((QStringList{numberText(figures.magnification), numberText(figures.exitPupilMm),
                          numberText(figures.trueFieldDeg)}),
             expected);
    QCOMPARE(figures.aboveMaxUseful, above);
    QCOMPARE(figures.belowMinUseful, below);
}

// Computed as the eyepieces' figures were.
void TestKit::cameraFigures_data()
{
    QTest::addColumn<double>("aperture");
    QTest::addColumn<double>("focalLength");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("pixel");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QStringList>("expected"); // focal ratio, arcsec per pixel, field width, height

    // Focal ratio = 1300 ÷ 102. Arcseconds per pixel = 3.76 µm ÷ 1300 mm × (180 ÷ π × 3600 ÷ 1000)
    // ≈ 0.59658. Field width = 6248 × 0.59658 ÷ 60 ≈ 62.12 arcmin.
    QTest::newRow("APS-C, no optic") << 102.0 << 1300.0 << kNone << 3.76 << 6248.0 << 4176.0
                                     << QStringList{"12.7450980392157", "0.596581846153846",
                                                    "62.1239978905614", "41.5220574889539"};
    // The reducer halves F′ to 650. The focal ratio halves, while the arcseconds per pixel and
    // both field sizes double relative to the row above.
    QTest::newRow("APS-C, reducer 0.5x")
        << 102.0 << 1300.0 << 0.5 << 3.76 << 6248.0 << 4176.0
        << QStringList{"6.37254901960784", "1.19316369230769", "124.247995781123", "83.0441149779079"};
    // F′ = 750 × 2.5 = 1875, so the focal ratio is 1875 ÷ 150 = 12.5. Arcseconds per pixel = 2.9 ÷
    // 1875 × 206.2648 ≈ 0.31902.
    QTest::newRow("small sensor, Barlow 2.5x")
        << 150.0 << 750.0 << 2.5 << 2.9 << 1920.0 << 1080.0
        << QStringList{"12.5", "0.3190232", "10.208732810523", "5.74241220591916"};
}

void TestKit::cameraFigures()
{
    QFETCH(double, aperture);
    QFETCH(double, focalLength);
    QFETCH(double, factor);
    QFETCH(double, pixel);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QStringList, expected);

    const quorrin::Telescope telescope{"t", aperture, focalLength};
    // As in eyepieceFigures, a null optic pointer, not this object, stands for "no optic".
    const quorrin::Optic optic{"o", std::isnan(factor) ? 1.0 : factor};
    const quorrin::Camera camera{"c", pixel, width, height};
    const quorrin::CameraFigures figures =
        quorrin::ComputeCameraFigures(telescope, std::isnan(factor) ? nullptr : &optic, camera);
    QCOMPARE((QStringList{numberText(figures.focalRatio), numberText(figures.arcsecPerPixel),
                          numberText(figures.fieldWidthArcmin), numberText(figures.fieldHeightArcmin)}),
             expected);
}

void TestKit::refused_data()
{
    // Each row pairs a file with the one exact message the reader must give for it.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    // A valid camera, so that a later row's fault lands in the second entry, cameras[1].
    const QByteArray camera = R"({"name": "c", "pixel_um": 3.76, "width_px": 6248, "height_px": 4176})";
    // Appends a second eyepiece after the valid kEyepiece, so each fault is reported at
    // eyepieces[1] while eyepieces[0] passes.
    const auto eyepieceWith = [](const QByteArray &focalLength) {
        return kEyepiece + R"(, {"name": "x", "focal_length_mm": )" + focalLength +
            R"(, "apparent_field_deg": 52})";
    };

    QTest::newRow("empty file") << QByteArray()
                                << "line 1, column 1: expected a value, found the end of the file";
    QTest::newRow("not JSON") << QByteArray("telescopes: 102") << "line 1, column 1: expected a value";
    QTest::newRow("trailing comma, place on line 2")
        << QByteArray("{\"quorrin_equipment\": 1,\n  \"telescopes\": [],}")
        << "line 2, column 20: expected a key in double quotes";
    // 名 and 字 are each one column, so the second number falls at column 10. Counted in bytes it
    // would be column 14.
    QTest::newRow("column counted in characters")
        << QByteArray(R"({"名字": 1 2})") << "line 1, column 10: expected ',' or '}'";
    // The column of a text's last appearance in the file, counted in characters.
    const auto columnOf = [](const QByteArray &file, const char *text) {
        // lastIndexOf on the decoded text gives a 0-based index in UTF-16 units, and +1 makes it a
        // 1-based column. Every character in these files is in the BMP, so units and characters
        // coincide here.
        return QString::number(QString::fromUtf8(file).lastIndexOf(QLatin1String(text)) + 1);
    };
    // The appended "{}" is a second top-level value, and no "{}" appears earlier in the file, so
    // its last appearance is the start of that second value.
    const QByteArray twoValues = kitFile(kTelescope, kEyepiece) + "{}";
    QTest::newRow("two values") << twoValues
                                << "line 1, column " + columnOf(twoValues, "{}") +
            ": more after the end of the JSON value";
    // The reader takes 0 as a complete number at column 23, then meets the 1 at column 24 where
    // only ',' or '}' may follow.
    QTest::newRow("leading zero") << QByteArray(R"({"quorrin_equipment": 01})")
                                  << "line 1, column 24: expected ',' or '}'";
    // NaN is not a JSON literal, so the place named is its 'N' inside the second eyepiece.
    const QByteArray notANumber = kitFile(kTelescope, eyepieceWith("NaN"));
    QTest::newRow("NaN is no JSON") << notANumber
                                    << "line 1, column " + columnOf(notANumber, "NaN") + ": expected a value";
    // The raw tab sits at column 9, after `{"a": "x`.
    QTest::newRow("raw control character in a string")
        << QByteArray("{\"a\": \"x\ty\"}")
        << "line 1, column 9: a control character in a string (write it as an escape)";
    // 0xC3 starts a two-byte sequence but '(' is no continuation byte. The place is the string's
    // first character, column 8.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"a\": \"\xC3\x28\"}") << "line 1, column 8: not UTF-8";
    // These three bytes are the UTF-8 form of a surrogate code point, and they are refused as not
    // UTF-8 even though their shape is well formed.
    QTest::newRow("UTF-8 of a surrogate")
        << QByteArray("{\"a\": \"\xED\xA0\x80\"}") << "line 1, column 8: not UTF-8";
    // The six-character escape ends at column 13, and column 14 is the 'x' where a low-surrogate
    // escape had to begin.
    QTest::newRow("lone surrogate escape")
        << QByteArray(R"({"a": "\ud800x"})") << "line 1, column 14: a \\u escape of a lone surrogate";
    // The text ends after "2" at column 11, so the end of the file counts as column 12.
    QTest::newRow("unfinished") << QByteArray(R"({"a": [1, 2)") << "line 1, column 12: expected ',' or ']'";
    // Once the JSON parses, faults are named by key path, not by line and column.
    QTest::newRow("a list, not an object") << QByteArray("[]") << "the file must hold a JSON object";
    QTest::newRow("no version") << QByteArray(R"({"telescopes": [], "eyepieces": []})")
                                << "quorrin_equipment: missing";
    QTest::newRow("wrong version") << QByteArray(
                                          R"({"quorrin_equipment": 2, "telescopes": [], "eyepieces": []})")
                                   << "quorrin_equipment: must be 1, the version this program reads";
    // The version is checked as a number: the text "1" is refused, while 1.0 is accepted in
    // accepted_data.
    QTest::newRow("version as text") << QByteArray(R"({"quorrin_equipment": "1"})")
                                     << "quorrin_equipment: must be 1, the version this program reads";
    QTest::newRow("no telescopes") << QByteArray(R"({"quorrin_equipment": 1, "eyepieces": []})")
                                   << "telescopes: missing";
    QTest::newRow("no eyepieces") << QByteArray(R"({"quorrin_equipment": 1, "telescopes": []})")
                                  << "eyepieces: missing";
    // A repeated key is refused outright rather than one copy winning.
    QTest::newRow("list given twice")
        << QByteArray(R"({"quorrin_equipment": 1, "telescopes": [], "telescopes": [], "eyepieces": []})")
        << "telescopes: given twice";
    // barlows may be left out, but when it is present it must be a list.
    QTest::newRow("list is an object")
        << kitFile(kTelescope, kEyepiece, R"(, "barlows": {})") << "barlows: must be a list";
    // Entry indices count from 0, so the number 25 is eyepieces[1].
    QTest::newRow("entry is not an object")
        << kitFile(kTelescope, kEyepiece + ", 25") << "eyepieces[1]: must be an object";
    QTest::newRow("duplicate name") << kitFile(kTelescope, kEyepiece + ", " + kEyepiece)
                                    << "eyepieces[1].name: already the name of eyepieces[0]";
    // Names must be unique only within one list, so the camera may share "PL 25" with the
    // eyepiece.
    QTest::newRow("same name in two lists is fine, but not twice in one")
        << kitFile(kTelescope, kEyepiece,
                   R"(, "cameras": [{"name": "PL 25", "pixel_um": 3, "width_px": 1, "height_px": 1},
                                    {"name": "PL 25", "pixel_um": 3, "width_px": 1, "height_px": 1}])")
        << "cameras[1].name: already the name of cameras[0]";
    QTest::newRow("empty name") << kitFile(R"({"name": "", "aperture_mm": 102, "focal_length_mm": 1300})",
                                           kEyepiece)
                                << "telescopes[0].name: must not be empty";
    QTest::newRow("name not a text") << kitFile(
                                            R"({"name": 102, "aperture_mm": 102, "focal_length_mm": 1300})",
                                            kEyepiece)
                                     << "telescopes[0].name: must be a text";
    QTest::newRow("missing number") << kitFile(R"({"name": "t", "aperture_mm": 102})", kEyepiece)
                                    << "telescopes[0].focal_length_mm: missing";
    QTest::newRow("zero") << kitFile(kTelescope, eyepieceWith("0"))
                          << "eyepieces[1].focal_length_mm: must be a number above 0";
    QTest::newRow("negative") << kitFile(kTelescope, eyepieceWith("-25"))
                              << "eyepieces[1].focal_length_mm: must be a number above 0";
    // -0.0 equals 0 as a double, so it fails the same "above 0" rule as 0.
    QTest::newRow("minus zero") << kitFile(kTelescope, eyepieceWith("-0.0"))
                                << "eyepieces[1].focal_length_mm: must be a number above 0";
    QTest::newRow("text in place of a number") << kitFile(kTelescope, eyepieceWith(R"("25")"))
                                               << "eyepieces[1].focal_length_mm: must be a number above 0";
    QTest::newRow("null in place of a number") << kitFile(kTelescope, eyepieceWith("null"))
                                               << "eyepieces[1].focal_length_mm: must be a number above 0";
    // 1e400 exceeds the largest double and gets its own message, unlike 1e-400 below, which rounds
    // to 0 and fails "above 0".
    QTest::newRow("too large for a double")
        << kitFile(kTelescope, eyepieceWith("1e400")) << "eyepieces[1].focal_length_mm: too large a number";
    QTest::newRow("underflows to zero") << kitFile(kTelescope, eyepieceWith("1e-400"))
                                        << "eyepieces[1].focal_length_mm: must be a number above 0";
    // The field stop is optional, but a given one must still be above 0.
    QTest::newRow("field stop zero")
        << kitFile(kTelescope,
                   R"({"name": "e", "focal_length_mm": 25, "apparent_field_deg": 52, "field_stop_mm": 0})")
        << "eyepieces[0].field_stop_mm: must be a number above 0";
    QTest::newRow("factor negative") << kitFile(kTelescope, kEyepiece,
                                                R"(, "barlows": [{"name": "b", "factor": -2}])")
                                     << "barlows[0].factor: must be a number above 0";
    // A pixel count with a fraction is refused, though 6248.0 is taken in accepted_data because
    // its value is whole.
    QTest::newRow("pixel count not whole")
        << kitFile(kTelescope, kEyepiece,
                   R"(, "cameras": [{"name": "c", "pixel_um": 3.76, "width_px": 6248.5, "height_px": 4176}])")
        << "cameras[0].width_px: must be a whole number above 0";
    QTest::newRow("pixel size may be fractional, the count of 0 not")
        << kitFile(kTelescope, kEyepiece,
                   ", \"cameras\": [" + camera +
                       R"(, {"name": "d", "pixel_um": 3.76, "width_px": 1, "height_px": 0}])")
        << "cameras[1].height_px: must be a whole number above 0";
    QTest::newRow("a key given twice in an entry")
        << kitFile(R"({"name": "a", "name": "b", "aperture_mm": 102, "focal_length_mm": 1300})", kEyepiece)
        << "telescopes[0].name: given twice";
    // The keys come in reverse order, yet the telescope fault is reported. The checks run in the
    // format's own order (version, telescopes, eyepieces) rather than in file order.
    QTest::newRow("the first fault in the format's order, whatever the keys' order")
        << QByteArray(
               R"({"eyepieces": [{"name": ""}], "telescopes": [{"name": ""}], "quorrin_equipment": 1})")
        << "telescopes[0].name: must not be empty";
}

void TestKit::refused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    // The whole message is compared, so each row fixes both the wording and the place.
    QCOMPARE(refusalOf(file), message);
}

// Files that are taken: what the reader must not be too strict about.
void TestKit::accepted_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("eyepieceName");
    QTest::addColumn<double>("eyepieceFocalLength");

    // Unknown keys are ignored at every depth, including a top-level key that only begins with
    // "quorrin_equipment".
    QTest::newRow("unknown keys anywhere, nested")
        << kitFile(
               kTelescope,
               R"({"name": "e", "focal_length_mm": 9, "apparent_field_deg": 60, "coating": {"x": [1, [true, null]]}})",
               R"(, "mounts": [{"name": "EQ", "load_kg": 5}], "quorrin_equipment_note": "x")")
        << "e" << 9.0;
    // A UTF-8 byte order mark, CR LF, tabs and spaces before the object, and a trailing newline
    // after it, are all taken.
    QTest::newRow("byte order mark, blanks everywhere")
        << ("\xEF\xBB\xBF\r\n\t " + kitFile(kTelescope, kEyepiece) + " \n") << "PL 25" << 25.0;
    QTest::newRow("escapes in a name")
        << kitFile(
               kTelescope,
               R"({"name": "\u5E7F\u89D2 \"A\"\\\/ \ud83d\udd2d", "focal_length_mm": 1e1, "apparent_field_deg": 82})")
        << u"广角 \"A\"\\/ 🔭"_s << 10.0;
    // A version written 1.0 equals 1, 2.5E+1 reads as 25, and an empty telescope list is allowed.
    QTest::newRow("version written 1.0, exponent numbers")
        << QByteArray(
               R"({"quorrin_equipment": 1.0, "telescopes": [], "eyepieces": [{"name": "e", "focal_length_mm": 2.5E+1, "apparent_field_deg": 52}]})")
        << "e" << 25.0;
    // 6248.0 and 4.176e3 = 4176 are whole values, so the counts pass.
    QTest::newRow("whole pixel counts written with a fraction or exponent")
        << kitFile(
               kTelescope, kEyepiece,
               R"(, "cameras": [{"name": "c", "pixel_um": 3.76, "width_px": 6248.0, "height_px": 4.176e3}])")
        << "PL 25" << 25.0;
}

void TestKit::accepted()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, eyepieceName);
    QFETCH(double, eyepieceFocalLength);

    const auto result = read(file);
    const auto *kit = std::get_if<quorrin::Equipment>(&result);
    // QVERIFY2 returns from the test on failure, printing the refusal, so front() below runs only
    // on a parsed kit.
    QVERIFY2(kit, qPrintable(refusalOf(file)));
    QCOMPARE(QString::fromStdString(kit->eyepieces.front().name), eyepieceName);
    QCOMPARE(kit->eyepieces.front().focalLengthMm, eyepieceFocalLength);
}

// The stated limits, at and just past each.
void TestKit::limits()
{
    // The "x" key is left open for each probe's value.
    const QByteArray base = R"({"quorrin_equipment": 1, "telescopes": [], "eyepieces": [], "x": )";
    // The outer object counts as one level, so `levels` − 1 brackets are nested inside it.
    // nested(64) is 63 arrays in the object.
    const auto nested = [&](qsizetype levels) { // levels of the file's nesting in all
        return base + QByteArray(levels - 1, '[') + QByteArray(levels - 1, ']') + "}";
    };
    QCOMPARE(refusalOf(nested(64)), QString());
    // base ends just before the first '[', so the 64th '[', which opens level 65, sits at column
    // base.size() + 64.
    QCOMPARE(refusalOf(nested(65)),
             u"line 1, column %1: nested deeper than 64 levels"_s.arg(base.size() + 64));
    // Far deeper than any stack would take, and unbalanced.
    QCOMPARE(refusalOf(QByteArray(1000000, '[')), u"line 1, column 65: nested deeper than 64 levels"_s);

    const QByteArray file = kitFile(kTelescope, kEyepiece);
    // Pads with trailing spaces to exactly `size` bytes. The limit is on bytes: 1048576 passes and
    // one more is refused.
    const auto padded = [&](qsizetype size) { return file + QByteArray(size - file.size(), ' '); };
    QCOMPARE(refusalOf(padded(1 << 20)), QString());
    QCOMPARE(refusalOf(padded((1 << 20) + 1)), u"the file is larger than 1048576 bytes"_s);

    QByteArray eyepieces;
    // Builds 51 entries, e0 to e50, joined by commas.
    for (int i = 0; i < 51; ++i)
        eyepieces += QByteArray(i > 0 ? "," : "") + R"({"name": "e)" + QByteArray::number(i) +
            R"(", "focal_length_mm": 25, "apparent_field_deg": 52})";
    // Cutting at the last ",{" drops e50 and leaves exactly 50 entries, which are taken.
    QCOMPARE(refusalOf(kitFile({}, eyepieces.left(eyepieces.lastIndexOf(",{")))), QString());
    QCOMPARE(refusalOf(kitFile({}, eyepieces)), u"eyepieces: more than 50 entries"_s);

    const auto named = [](const QString &name) {
        return kitFile(R"({"name": ")" + name.toUtf8() + R"(", "aperture_mm": 102, "focal_length_mm": 1300})",
                       {});
    };
    // 望 takes three bytes in UTF-8, so 64 of them are 192 bytes. The name limit is counted in
    // characters, and 65 is refused.
    QCOMPARE(refusalOf(named(QString(64, u'望'))), QString());
    QCOMPARE(refusalOf(named(QString(65, u'望'))), u"telescopes[0].name: longer than 64 characters"_s);
}

// Numbers each above 0 whose figures leave the range of a double (F′ above
// it; a pixel so small that the arcseconds per pixel underflow to 0; D
// whose line 1, D × 240 ÷ 140, overflows for the flag): the file is refused
// whole, naming the combination.
void TestKit::outOfRange()
{
    // 2 × 1e300 stays finite, but 1e300 × 1e10 overflows. The message names that telescope, the
    // optic and the eyepiece, with "with" before the optic.
    QCOMPARE(
        refusalOf(kitFile(R"({"name": "t", "aperture_mm": 100, "focal_length_mm": 1e300})", kEyepiece,
                          R"(, "barlows": [{"name": "2x", "factor": 2}, {"name": "huge", "factor": 1e10}])")),
        u"telescopes[0] with barlows[1] and eyepieces[0]: a figure is out of range"_s);
    // 1e-320 is a subnormal above 0, so it passes the per-value check, yet the arcseconds per
    // pixel it gives underflow to 0.
    QCOMPARE(refusalOf(kitFile(
                 R"({"name": "t", "aperture_mm": 100, "focal_length_mm": 1000})", kEyepiece,
                 R"(, "cameras": [{"name": "c", "pixel_um": 1e-320, "width_px": 1, "height_px": 1}])")),
             u"telescopes[0] and cameras[0]: a figure is out of range"_s);
    // 1.5e308 × 240 overflows before the ÷ 140, so the flag's figure is out of range even with no
    // optic.
    QCOMPARE(
        refusalOf(kitFile(R"({"name": "t", "aperture_mm": 1.5e308, "focal_length_mm": 1000})", kEyepiece)),
        u"telescopes[0] and eyepieces[0]: a figure is out of range"_s);
}

// The JSON Lines: keys, order (no optic first, eyepieces before cameras), null for no optic.
void TestKit::jsonLines()
{
    const auto result = read(kitFile(kTelescope, kEyepiece,
                                     R"(, "barlows": [{"name": "0.5× 减焦", "factor": 0.5}],
                                          "cameras": [{"name": "APS-C", "pixel_um": 3.76, "width_px": 6248, "height_px": 4176}])"));
    // std::get would throw if the file had been refused, which would fail the test.
    const auto &kit = std::get<quorrin::Equipment>(result);
    std::string out;
    // Appends to `out` rather than replacing it. Each line ends in '\n', which is why the split
    // below ends with an empty string.
    quorrin::AppendKitJsonLines(out, kit, kit.telescopes.front());
    QCOMPARE(
        QString::fromStdString(out).split(u'\n'),
        (QStringList{
            uR"({"telescope":"102 折射","optic":null,"eyepiece":"PL 25","magnification":52,"exit_pupil_mm":1.96153846153846,"true_field_deg":1,"above_max_useful":false,"below_min_useful":false})"_s,
            uR"({"telescope":"102 折射","optic":"0.5× 减焦","eyepiece":"PL 25","magnification":26,"exit_pupil_mm":3.92307692307692,"true_field_deg":2,"above_max_useful":false,"below_min_useful":false})"_s,
            uR"({"telescope":"102 折射","optic":null,"camera":"APS-C","focal_ratio":12.7450980392157,"arcsec_per_pixel":0.596581846153846,"field_width_arcmin":62.1239978905614,"field_height_arcmin":41.5220574889539})"_s,
            uR"({"telescope":"102 折射","optic":"0.5× 减焦","camera":"APS-C","focal_ratio":6.37254901960784,"arcsec_per_pixel":1.19316369230769,"field_width_arcmin":124.247995781123,"field_height_arcmin":83.0441149779079})"_s,
            QString()}));
}

// A name is text, whatever it holds: in JSON every control character (C0,
// DEL, C1 such as the one-byte CSI) is an escape, markup stays as it is.
void TestKit::hostileNames()
{
    const QByteArray names =
        R"({"name": "\u001b[31mred\u001b[0m\u0007", "aperture_mm": 102, "focal_length_mm": 1300})";
    const auto result = read(kitFile(
        names,
        R"({"name": "<img src=x onerror=alert(1)> \u009b2J \u007f\"\\", "focal_length_mm": 25, "apparent_field_deg": 52})"));
    const auto &kit = std::get<quorrin::Equipment>(result);
    QCOMPARE(kit.telescopes.front().name, std::string("\x1b[31mred\x1b[0m\a"));
    std::string out;
    quorrin::AppendKitJsonLines(out, kit, kit.telescopes.front());
    QCOMPARE(
        QString::fromStdString(out.substr(0, out.find(R"(,"magnification")"))),
        uR"({"telescope":"\u001b[31mred\u001b[0m\u0007","optic":null,"eyepiece":"<img src=x onerror=alert(1)> \u009b2J \u007f\"\\")"_s);
}

// Builds a main() over a QCoreApplication with no GUI. The .moc include supplies the Q_OBJECT code
// for a class declared in this .cpp.
QTEST_GUILESS_MAIN(TestKit)
#include "tst_kit.moc"
