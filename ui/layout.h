// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window described as data: one row per control, with its place and
// size in twips (1/1440 inch), its place in the tab order and its fixed text.
// Form1 builds its widgets from this table with one loop; twipsToPixels() is
// the only place where twips become pixels.
#pragma once

#include <QRect>

#include <array>
#include <cstddef>

namespace quorrin::ui {

enum class ControlId {
    Frame1,
    Frame2,
    Text1,
    Text2,
    Text3_0,
    Text3_1,
    Command1,
    Text4,
    Text5,
    Text6,
    Text7,
    Text8,
    Label13,
    Label16,
    Label17,
    Label15,
};

enum class ControlKind {
    GroupFrame,
    TextField, // editable, single line
    CaptionField, // read-only text field that serves as a caption
    ResultField, // read-only text field that receives a result line
    PushButton,
    Label,
};

enum class ParentId { Form1, Frame1, Frame2 };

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
constexpr QRect kFormTwips{3705, 2055, 4680, 3360};

// Rows are in creation order, which is also the stacking order among siblings:
// Text3(1) is a child of the window but must show above Frame1, inside its row,
// and the name Label17 is drawn over its moving copy Label16, so the name stays
// readable and the copy shows around it as a moving highlight.
inline constexpr std::array<ControlSpec, 16> kControls{{
    // clang-format off
    // id                 name        kind                       parent           left  top   width height tab
    {ControlId::Frame1,   "Frame1",   ControlKind::GroupFrame,   ParentId::Form1,  {180,  135,  4320, 705},  0,  u"输入数据", nullptr},
    {ControlId::Frame2,   "Frame2",   ControlKind::GroupFrame,   ParentId::Form1,  {180,  900,  4320, 1860}, 1,  u"结果", nullptr},
    {ControlId::Text1,    "Text1",    ControlKind::TextField,    ParentId::Frame1, {1050, 270,  855,  270},  2,  u"", u"有效口径 (毫米)"},
    {ControlId::Text2,    "Text2",    ControlKind::TextField,    ParentId::Frame1, {3030, 270,  855,  270},  3,  u"", u"使用的倍率"},
    {ControlId::Text3_0,  "Text3(0)", ControlKind::CaptionField, ParentId::Frame1, {150,  270,  900,  270},  4,  u"有效口径:", nullptr},
    {ControlId::Text3_1,  "Text3(1)", ControlKind::CaptionField, ParentId::Form1,  {2130, 405,  1080, 270},  5,  u"使用的倍率:", nullptr},
    {ControlId::Command1, "Command1", ControlKind::PushButton,   ParentId::Frame1, {3930, 270,  255,  270},  6,  u"@", u"计算"},
    {ControlId::Text4,    "Text4",    ControlKind::ResultField,  ParentId::Frame2, {210,  225,  3915, 270},  7,  u"", u"最大放大倍率"},
    {ControlId::Text5,    "Text5",    ControlKind::ResultField,  ParentId::Frame2, {210,  525,  3930, 270},  8,  u"", u"最小放大倍率"},
    {ControlId::Text6,    "Text6",    ControlKind::ResultField,  ParentId::Frame2, {210,  825,  3930, 270},  9,  u"", u"目视极限星等"},
    {ControlId::Text7,    "Text7",    ControlKind::ResultField,  ParentId::Frame2, {210,  1140, 3930, 270},  10, u"", u"分辨角"},
    {ControlId::Text8,    "Text8",    ControlKind::ResultField,  ParentId::Frame2, {210,  1455, 3915, 270},  11, u"", u"照相底片上一毫米代表的天空"},
    {ControlId::Label13,  "Label13",  ControlKind::Label,        ParentId::Form1,  {495,  2820, 3855, 195},  12, u"", nullptr},
    {ControlId::Label16,  "Label16",  ControlKind::Label,        ParentId::Form1,  {2895, 3060, 495,  255},  14, u"", nullptr},
    {ControlId::Label17,  "Label17",  ControlKind::Label,        ParentId::Form1,  {2415, 3060, 495,  255},  13, u"", nullptr},
    {ControlId::Label15,  "Label15",  ControlKind::Label,        ParentId::Form1,  {1935, 3060, 495,  180},  15, u"作者: ", nullptr},
    // clang-format on
}};

constexpr std::size_t kControlCount = kControls.size();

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

} // namespace quorrin::ui
