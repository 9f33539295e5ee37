// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The table of inputs that the desktop's and the web's tests share
// (web/tests/shared-table.json, at QUORRIN_SHARED_TABLE). Its row "typical",
// 100 mm at 41×, also holds the five lines it shows, which tst_telescope
// recomputes independently; the tests that need those lines take them here.
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QtGlobal>

namespace quorrin::test {

inline QJsonArray sharedTableRows()
{
    QFile file(QStringLiteral(QUORRIN_SHARED_TABLE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s: %s", QUORRIN_SHARED_TABLE, qPrintable(file.errorString()));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        qFatal("%s is not a JSON array: %s", QUORRIN_SHARED_TABLE, qPrintable(error.errorString()));
    return document.array();
}

// The lines of the row "typical": 100 mm at 41×.
inline QStringList typicalLines()
{
    for (const auto &value : sharedTableRows()) {
        const QJsonObject row = value.toObject();
        if (row[u"name"].toString() == u"typical")
            return row[u"expected"].toVariant().toStringList();
    }
    qFatal("%s has no row named typical", QUORRIN_SHARED_TABLE);
}

} // namespace quorrin::test
