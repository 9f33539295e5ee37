// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// quorrin: the telescope calculator's window. It takes no arguments, not even
// Qt's own (-style, -platform ...).
#include "fonts.h"
#include "mainwindow.h"
#include "translation.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The application icon, as the window shows it (tools/render-icon.sh makes it).
#include "quorrin-icon.xpm"

constexpr const char *kNoDisplay =
    "quorrin: cannot open a display; this program needs a graphical desktop.\n";

QtMessageHandler previousHandler = nullptr;

// While the application starts, Qt reports a display it cannot open with a
// fatal message, which aborts with a core dump. Say it in one line and exit.
void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplay, stderr);
        std::_Exit(EXIT_FAILURE);
    }
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    // Qt's own warnings about the display would precede the one line above.
    if (context.category != nullptr &&
        (qstrcmp(context.category, "qt.qpa.xcb") == 0 ||
         QByteArrayView(context.category).startsWith("qt.qpa.wayland")))
        return;
    previousHandler(type, context, message);
}

// Whether a Wayland compositor answers where libwayland would look for one.
bool waylandReachable()
{
    if (std::getenv("WAYLAND_SOCKET") != nullptr)
        return true; // a connection handed over by the compositor itself
    const char *display = std::getenv("WAYLAND_DISPLAY");
    std::string path = display != nullptr && *display != '\0' ? display : "wayland-0";
    if (path.front() != '/') {
        const char *runtimeDir = std::getenv("XDG_RUNTIME_DIR");
        if (runtimeDir == nullptr || *runtimeDir == '\0')
            return false;
        path = std::string(runtimeDir) + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool reached =
        ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(socket);
    return reached;
}

// Qt's platforms as QT_QPA_PLATFORM lists them ("wayland;xcb"), less the
// Wayland ones when no compositor answers: Qt would print lines of its own
// about it, and libwayland may print to standard error by itself, so this is
// settled before Qt starts. False when nothing is left to try.
bool dropUnreachableWayland()
{
    const char *platforms = std::getenv("QT_QPA_PLATFORM");
    if (platforms == nullptr)
        return true;
    std::string kept;
    bool dropped = false;
    for (std::string_view list(platforms); !list.empty();) {
        const std::string_view name = list.substr(0, list.find(';'));
        list.remove_prefix(std::min(list.size(), name.size() + 1));
        if (name.starts_with("wayland") && !waylandReachable()) {
            dropped = true;
            continue;
        }
        if (!kept.empty())
            kept += ';';
        kept.append(name);
    }
    if (!dropped)
        return true;
    if (kept.empty())
        return false;
    return setenv("QT_QPA_PLATFORM", kept.c_str(), 1) == 0;
}

} // namespace

int main(int /*argc*/, char *argv[])
{
    // Said once at start, then the window opens anyway, in boxes.
    if (!quorrin::ui::hasSimplifiedChineseFont()) {
        std::fputs("quorrin: no font shows Simplified Chinese; install fonts-noto-cjk or fonts-wqy-microhei. "
                   "没有显示简体中文的字体，请安装 fonts-noto-cjk 或 fonts-wqy-microhei。\n",
                   stderr);
    }
    if (!dropUnreachableWayland()) {
        std::fputs(kNoDisplay, stderr);
        return EXIT_FAILURE;
    }

    int qtArgumentCount = 1; // only the program's name reaches Qt
    // The class in WM_CLASS, which X11 docks match against the desktop
    // entry's StartupWMClass; it must not follow the name it was started by.
    QCoreApplication::setApplicationName(QStringLiteral("quorrin"));
    previousHandler = qInstallMessageHandler(startupMessageHandler);
    QApplication app(qtArgumentCount, argv);
    qInstallMessageHandler(previousHandler);
    QApplication::setWindowIcon(QIcon(QPixmap(quorrin_icon_xpm)));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Quorrin"));
    quorrin::ui::installQtChineseTranslation(app);
    // The application's font, set before any widget exists: the window draws
    // in it, and so do Qt's popups (the fields' context menus, tooltips),
    // which would not follow a font set on the window only. A text field lays
    // out its first text in it, too; left at the default, that would load the
    // default Latin face and another Chinese one, and the popups would draw
    // Chinese with Japanese glyph forms.
    QApplication::setFont(quorrin::ui::chineseFont());

    quorrin::ui::MainWindow window;
    window.show();
    return QApplication::exec();
}
