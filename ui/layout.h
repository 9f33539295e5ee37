// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window described as data: one row per control, with its place and
// size in twips (1/1440 inch), its place in the tab order and its fixed text.
// MainWindow builds its widgets from this table with one loop; twipsToPixels()
// is the only place where twips become pixels.
#pragma once

#include <QRect>

#include <array>
#include <cstddef>
#include <string_view>

namespace quorrin::ui {

// The window's controls. Their object names (the table's second column) are
// the ones tests and assistive tools find them by.
enum class ControlId {
    InputFrame,
    ResultFrame,
    ApertureEdit,
    MagnificationEdit,
    ApertureCaption,
    MagnificationCaption,
    ComputeButton,
    MaxMagnificationField,
    MinMagnificationField,
    LimitingMagnitudeField,
    ResolvingAngleField,
    PlateScaleField,
    HomePageLink,
    NameCopy, // the copy of the author's name that steps across the name
    AuthorName,
    AuthorCaption,
};

enum class ControlKind {
    GroupFrame,
    TextField, // editable, single line
    CaptionField, // read-only text field that serves as a caption
    ResultField, // read-only text field that receives a result line
    PushButton,
    Label,
    Link, // a label that opens the author's home page when clicked
};

enum class ParentId { Window, InputFrame, ResultFrame };

struct ControlSpec
{
    ControlId id;
    const char *name; // the widget's object name
    ControlKind kind;
    ParentId parent;
    QRect twips; // relative to the parent's outer top-left corner
    int tab; // place in the tab order; frames and labels take no focus
    const char16_t *text;
    const char16_t *accessibleName; // nullptr: the text says it all
};

constexpr int kTwipsPerPixel = 15; // 1440 twips an inch at 96 dots per inch

// The window's client area, and where it is first placed on the screen.
constexpr QRect kWindowTwips{3705, 2055, 4680, 3360};

// Rows are in creation order, which is also the stacking order among siblings:
// the magnification caption is a child of the window but must show above the
// input frame, inside its row, and the author's name is drawn over its moving
// copy, so the name stays readable and the copy shows around it as a moving
// highlight.
inline constexpr std::array<ControlSpec, 16> kControls{{
    // clang-format off
    // id                                 name        kind                       parent                 left  top   width height tab
    {ControlId::InputFrame,             "Frame1",   ControlKind::GroupFrame,   ParentId::Window,      {180,  135,  4320, 705},  0,  u"输入数据", nullptr},
    {ControlId::ResultFrame,            "Frame2",   ControlKind::GroupFrame,   ParentId::Window,      {180,  900,  4320, 1860}, 1,  u"结果", nullptr},
    {ControlId::ApertureEdit,           "Text1",    ControlKind::TextField,    ParentId::InputFrame,  {1050, 270,  855,  270},  2,  u"", u"有效口径 (毫米)"},
    {ControlId::MagnificationEdit,      "Text2",    ControlKind::TextField,    ParentId::InputFrame,  {3030, 270,  855,  270},  3,  u"", u"使用的倍率"},
    {ControlId::ApertureCaption,        "Text3(0)", ControlKind::CaptionField, ParentId::InputFrame,  {150,  270,  900,  270},  4,  u"有效口径:", nullptr},
    {ControlId::MagnificationCaption,   "Text3(1)", ControlKind::CaptionField, ParentId::Window,      {2130, 405,  1080, 270},  5,  u"使用的倍率:", nullptr},
    {ControlId::ComputeButton,          "Command1", ControlKind::PushButton,   ParentId::InputFrame,  {3930, 270,  255,  270},  6,  u"@", u"计算"},
    {ControlId::MaxMagnificationField,  "Text4",    ControlKind::ResultField,  ParentId::ResultFrame, {210,  225,  3915, 270},  7,  u"", u"最大放大倍率"},
    {ControlId::MinMagnificationField,  "Text5",    ControlKind::ResultField,  ParentId::ResultFrame, {210,  525,  3930, 270},  8,  u"", u"最小放大倍率"},
    {ControlId::LimitingMagnitudeField, "Text6",    ControlKind::ResultField,  ParentId::ResultFrame, {210,  825,  3930, 270},  9,  u"", u"目视极限星等"},
    {ControlId::ResolvingAngleField,    "Text7",    ControlKind::ResultField,  ParentId::ResultFrame, {210,  1140, 3930, 270},  10, u"", u"分辨角"},
    {ControlId::PlateScaleField,        "Text8",    ControlKind::ResultField,  ParentId::ResultFrame, {210,  1455, 3915, 270},  11, u"", u"照相底片上一毫米代表的天空"},
    {ControlId::HomePageLink,           "Label13",  ControlKind::Link,         ParentId::Window,      {495,  2820, 3855, 195},  12, u"", nullptr},
    {ControlId::NameCopy,               "Label16",  ControlKind::Label,        ParentId::Window,      {2895, 3060, 495,  255},  14, u"", nullptr},
    {ControlId::AuthorName,             "Label17",  ControlKind::Label,        ParentId::Window,      {2415, 3060, 495,  255},  13, u"", nullptr},
    {ControlId::AuthorCaption,          "Label15",  ControlKind::Label,        ParentId::Window,      {1935, 3060, 495,  180},  15, u"作者: ", nullptr},
    // clang-format on
}};

constexpr std::size_t kControlCount = kControls.size();

// The texts the window sets when it is loaded rather than from the table.
// The web page shows the same; tests/tst_web_facts.cpp holds it to these.
inline constexpr std::u16string_view kFailureTitle = u"Err"; // the message box's title
inline constexpr std::u16string_view kHomePageAddress = u"http://yoxa.example.com/";
inline constexpr std::u16string_view kHomePageCaption = u"来自: "; // before the address, on the link
inline constexpr std::u16string_view kHomePageTip = u"单击进入";
inline constexpr std::u16string_view kAuthorName = u"Yoxa";

// The credit line's rhythm: every step the copy of the name moves kCopyStep
// twips right and down, from kCopyFirstOffset (held between cycles, never
// shown) to kCopyLastOffset, then starts again.
constexpr int kCreditStepIntervalMs = 60;
constexpr qint16 kCopyStep = 5; // twips: a third of a pixel at 96 dpi
constexpr qint16 kCopyFirstOffset = -20;
constexpr qint16 kCopyLastOffset = 20;

constexpr bool rowsFollowIds()
{
    for (std::size_t i = 0; i < kControlCount; ++i) {
        if (static_cast<std::size_t>(kControls[i].id) != i)
            return false;
    }
    return true;
}
static_assert(rowsFollowIds(), "kControls rows must be in ControlId order");

constexpr const ControlSpec &controlSpec(ControlId id)
{
    return kControls[static_cast<std::size_t>(id)];
}

// Twips to device-independent pixels, rounded to the nearest pixel; Qt's
// high-DPI scaling takes it from there on dense screens.
constexpr int twipsToPixels(int twips)
{
    // Rounds half away from zero; places here are never negative.
    return (twips >= 0 ? twips + kTwipsPerPixel / 2 : twips - kTwipsPerPixel / 2) / kTwipsPerPixel;
}

constexpr QRect twipsToPixels(const QRect &twips)
{
    return {twipsToPixels(twips.x()), twipsToPixels(twips.y()), twipsToPixels(twips.width()),
            twipsToPixels(twips.height())};
}

// The frame a control stands in, or nothing for a child of the window itself.
constexpr const ControlSpec *parentSpec(const ControlSpec &spec)
{
    switch (spec.parent) {
    case ParentId::InputFrame:
        return &controlSpec(ControlId::InputFrame);
    case ParentId::ResultFrame:
        return &controlSpec(ControlId::ResultFrame);
    case ParentId::Window:
        break;
    }
    return nullptr;
}

// Where a control stands in the window's client area, in pixels: its place
// in its frame plus the frame's place, each rounded as the widgets are.
constexpr QRect pixelsInWindow(const ControlSpec &spec)
{
    QRect pixels = twipsToPixels(spec.twips);
    for (const ControlSpec *parent = parentSpec(spec); parent != nullptr; parent = parentSpec(*parent))
        pixels.translate(twipsToPixels(parent->twips).topLeft());
    return pixels;
}

} // namespace quorrin::ui
