// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// quorrin-control-rect: where a control of the window stands, in pixels of
// the window's client area, read from the window's own table (ui/layout.h),
// so that scripts such as tools/screenshot.sh hold no copy of a place.
// Usage: quorrin-control-rect OBJECT_NAME   prints "X Y WIDTH HEIGHT"
#include "layout.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("Usage: quorrin-control-rect OBJECT_NAME\n", stderr);
        return 2;
    }
    const std::string_view name = argv[1];
    const auto &controls = quorrin::ui::kControls;
    const auto *spec = std::find_if(controls.begin(), controls.end(),
                                    [name](const quorrin::ui::ControlSpec &s) { return name == s.name; });
    if (spec == controls.end()) {
        std::fprintf(stderr, "quorrin-control-rect: no control named %s\n", argv[1]);
        return 1;
    }
    const QRect pixels = quorrin::ui::pixelsInWindow(*spec);
    std::printf("%d %d %d %d\n", pixels.x(), pixels.y(), pixels.width(), pixels.height());
    return 0;
}
