// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// quorrin: the telescope calculator's window. It takes no arguments, not even
// Qt's own (-style, -platform ...).
#include "ui/form1.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

namespace {

// The application icon, as the window shows it (tools/render-icon.sh makes it).
#include "app/quorrin-icon.xpm"

QtMessageHandler previousHandler = nullptr;

// While the application starts, Qt reports a display it cannot open with a
// fatal message, which aborts with a core dump. Say it in one line and exit.
void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fputs("quorrin: cannot open a display; this program needs a graphical desktop.\n", stderr);
        std::_Exit(EXIT_FAILURE);
    }
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    // Qt's own warnings about the display would precede the one line above.
    if (context.category != nullptr && qstrcmp(context.category, "qt.qpa.xcb") == 0)
        return;
    previousHandler(type, context, message);
}

} // namespace

int main(int /*argc*/, char *argv[])
{
    int qtArgumentCount = 1; // only the program's name reaches Qt
    previousHandler = qInstallMessageHandler(startupMessageHandler);
    QApplication app(qtArgumentCount, argv);
    qInstallMessageHandler(previousHandler);
    QApplication::setWindowIcon(QIcon(QPixmap(quorrin_icon_xpm)));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Quorrin"));

    quorrin::ui::Form1 window;
    window.show();
    return QApplication::exec();
}
