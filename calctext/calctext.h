// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where Qt meets calc/: its texts are std::u16string, the same UTF-16 code
// units as QString's, and it takes the locale's decimal separator from the caller.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace quorrin {

inline std::u16string_view toCalcText(QStringView text)
{
    return {text.utf16(), static_cast<size_t>(text.size())};
}

inline QString fromCalcText(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), static_cast<qsizetype>(text.size()));
}

// The locale's decimal separator when it is a single UTF-16 code unit; "."
// otherwise, which calc/ always accepts anyway.
inline char16_t decimalSeparatorOf(const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    return point.size() == 1 ? point.front().unicode() : u'.';
}

} // namespace quorrin
