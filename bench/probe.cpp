// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// quorrin-probe: starts a window program and measures it from outside, through
// the X server and /proc, never from inside the program.
//
//   first frame  the time from just before the process is started to the
//                moment the whole of its top-level window (the one with the
//                given title) has been painted at least once, as the X DAMAGE
//                extension reports it; partial paints do not count, nor does
//                what the server itself draws before the window is first
//                exposed (its background, or the copy of what lay beneath
//                that a compositing server makes on mapping it)
//                (and the CPU time the program had used by then, which other
//                processes' load changes far less than the wall-clock time)
//   memory       VmHWM (peak resident memory) a given time after that frame
//   idle cost    CPU time of all the program's threads, summed from
//                /proc/PID/task/*/schedstat (first field, ns), over a given
//                span that starts a given time after the first frame
//
// Prints one "key=value" line per figure and ends the program (SIGTERM, then
// SIGKILL) when done. Exit status 0 when every figure asked for was taken,
// 1 when the program died or no frame came in time, 2 on a usage error.
//
// Qt's headers come before X11's, whose macros (None, Bool, Status...) they
// would otherwise meet: the window's table (ui/layout.h) says where the
// compute button stands.
#include "layout.h"

#include <QPoint>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char *const kUsage =
    "Usage: quorrin-probe --title TITLE [options] -- PROGRAM [ARGUMENTS...]\n"
    "  --title TITLE     title of the top-level window to wait for (UTF-8, exact)\n"
    "  --timeout S       give up when no whole frame came within S seconds (30)\n"
    "  --hwm-after MS    print VmHWM MS milliseconds after the first frame\n"
    "  --idle S          print the CPU time used over S seconds...\n"
    "  --settle MS       ...starting MS milliseconds after the first frame (2000)\n"
    "  --snapshot FILE   save the first frame as a PPM picture\n"
    "  --composite       redirect top-level windows off-screen (automatic\n"
    "                    compositing) while measuring\n"
    "  --unmapped S      after the idle span, unmap the window (as a window manager\n"
    "                    does to minimise it), measure S seconds more, map it again\n"
    "                    and count its repaints over one second\n"
    "  --paste FILE      after the first frame, paste FILE's text into the focused\n"
    "                    field (through xclip and Ctrl+V), then time a key and a\n"
    "                    press of the compute button, and the CPU used afterwards\n"
    "Prints first_frame_ms, first_frame_cpu_ms, first_damage_ms, damage_events, window, then\n"
    "vmhwm_kb and vmrss_kb, then idle_cpu_ns, idle_wall_ns, idle_core_percent,\n"
    "idle_main_thread_ns, idle_wakeups_per_s and threads, the unmapped_ and paste_\n"
    "figures, as key=value lines.\n";

struct Options
{
    std::string title;
    double timeoutSeconds = 30.0;
    long hwmAfterMs = -1;
    double idleSeconds = 0.0;
    long settleMs = 2000;
    std::string snapshot;
    bool composite = false;
    double unmappedSeconds = 0.0;
    std::string paste;
    std::vector<char *> command; // null-terminated
};

[[noreturn]] void usageError(const char *message)
{
    std::fprintf(stderr, "quorrin-probe: %s\n%s", message, kUsage);
    std::exit(2);
}

Options parseOptions(int argc, char **argv)
{
    Options options;
    int i = 1;
    auto value = [&](const char *name) -> const char * {
        if (i + 1 >= argc)
            usageError((std::string(name) + " needs a value").c_str());
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--title")
            options.title = value("--title");
        else if (arg == "--timeout")
            options.timeoutSeconds = std::atof(value("--timeout"));
        else if (arg == "--hwm-after")
            options.hwmAfterMs = std::atol(value("--hwm-after"));
        else if (arg == "--idle")
            options.idleSeconds = std::atof(value("--idle"));
        else if (arg == "--settle")
            options.settleMs = std::atol(value("--settle"));
        else if (arg == "--snapshot")
            options.snapshot = value("--snapshot");
        else if (arg == "--composite")
            options.composite = true;
        else if (arg == "--unmapped")
            options.unmappedSeconds = std::atof(value("--unmapped"));
        else if (arg == "--paste")
            options.paste = value("--paste");
        else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else
            usageError(("unknown option " + arg).c_str());
    }
    for (; i < argc; ++i)
        options.command.push_back(argv[i]);
    if (options.title.empty() || options.command.empty())
        usageError("a title and a program are needed");
    options.command.push_back(nullptr);
    return options;
}

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// ---- the program's process ------------------------------------------------

volatile sig_atomic_t gChild = 0;

void endChildAndExit(int signal)
{
    if (gChild > 0)
        kill(gChild, SIGTERM);
    _exit(128 + signal);
}

bool childExited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void endChild(pid_t pid)
{
    if (childExited(pid))
        return;
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < deadline) {
        if (childExited(pid))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// Sum of the first field of every thread's schedstat: the CPU time, in ns,
// that the whole process has run for (a thread that has already ended is not
// counted). The second value is the main thread's alone.
struct CpuTime
{
    long long allThreadsNs = 0;
    long long mainThreadNs = 0;
    long long wakeups = 0; // times any thread was put on a CPU (third field)
    int threads = 0;
};

std::optional<CpuTime> readCpuTime(pid_t pid)
{
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(taskDir.c_str());
    if (!dir)
        return std::nullopt;
    CpuTime time;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream file(taskDir + "/" + entry->d_name + "/schedstat");
        long long ns = 0;
        long long waitedNs = 0;
        long long slices = 0;
        if (!(file >> ns >> waitedNs >> slices))
            continue; // the thread ended meanwhile
        time.allThreadsNs += ns;
        time.wakeups += slices;
        ++time.threads;
        if (std::to_string(pid) == entry->d_name)
            time.mainThreadNs = ns;
    }
    closedir(dir);
    if (time.threads == 0)
        return std::nullopt;
    return time;
}

// A "Vm...:" figure of /proc/PID/status, in kB.
std::optional<long> readStatusKb(pid_t pid, const std::string &field)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::atol(line.c_str() + field.size() + 1);
    }
    return std::nullopt;
}

// ---- the window ----------------------------------------------------------------

int gXErrors = 0;

// Windows of other clients may vanish at any moment; a request about one that
// has gone fails with BadWindow or BadDamage, which is no reason to stop.
int countXError(Display * /*display*/, XErrorEvent * /*error*/)
{
    ++gXErrors;
    return 0;
}

struct TrackedWindow
{
    Damage damage = 0;
    Region painted = nullptr;
    bool exposed = false;
    bool matches = false;
    int width = 0;
    int height = 0;
};

class FrameWatcher
{
public:
    FrameWatcher(Display *display, std::string title, pid_t expectedPid = 0)
        : m_display(display), m_title(std::move(title)), m_expectedPid(expectedPid)
    {
        m_netWmName = XInternAtom(display, "_NET_WM_NAME", False);
        m_netWmPid = XInternAtom(display, "_NET_WM_PID", False);
        m_utf8String = XInternAtom(display, "UTF8_STRING", False);
    }

    void setExpectedPid(pid_t pid) { m_expectedPid = pid; }

    // Handles one event; true once a matching window has been painted whole.
    bool handle(const XEvent &event, int damageEventBase, Clock::time_point now)
    {
        if (event.type == CreateNotify) {
            track(event.xcreatewindow.window);
        } else if (event.type == DestroyNotify) {
            forget(event.xdestroywindow.window);
        } else if (event.type == Expose) {
            // Only from here on can the program have painted: it paints on exposure.
            auto it = m_windows.find(event.xexpose.window);
            if (it != m_windows.end())
                it->second.exposed = true;
        } else if (event.type == PropertyNotify) {
            const Atom atom = event.xproperty.atom;
            if (atom == XA_WM_NAME || atom == m_netWmName || atom == m_netWmPid) {
                auto it = m_windows.find(event.xproperty.window);
                if (it != m_windows.end()) {
                    it->second.matches = matches(it->first);
                    return isWhole(it->first, it->second);
                }
            }
        } else if (event.type == damageEventBase + XDamageNotify) {
            const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
            auto it = m_windows.find(damage.drawable);
            if (it == m_windows.end())
                return false;
            TrackedWindow &window = it->second;
            if (!window.exposed)
                return false;
            XRectangle area = damage.area;
            XUnionRectWithRegion(&area, window.painted, window.painted);
            window.width = damage.geometry.width;
            window.height = damage.geometry.height;
            if (window.matches) {
                ++m_damageEvents;
                if (!m_firstDamage)
                    m_firstDamage = now;
            }
            return isWhole(it->first, window);
        }
        return false;
    }

    [[nodiscard]] Window found() const { return m_found; }
    [[nodiscard]] std::optional<Clock::time_point> firstDamage() const { return m_firstDamage; }
    [[nodiscard]] int damageEvents() const { return m_damageEvents; }
    [[nodiscard]] int width() const { return m_windows.at(m_found).width; }
    [[nodiscard]] int height() const { return m_windows.at(m_found).height; }

    // Stops watching so that the program's later frames cost the server and
    // this process nothing more.
    void stop()
    {
        XSelectInput(m_display, DefaultRootWindow(m_display), NoEventMask);
        for (auto &[id, window] : m_windows) {
            XSelectInput(m_display, id, NoEventMask);
            XDamageDestroy(m_display, window.damage);
            XDestroyRegion(window.painted);
        }
        m_windows.clear();
        XSync(m_display, False);
    }

private:
    void track(Window id)
    {
        if (m_windows.contains(id))
            return;
        // In this order: exposures first, then whether the window is already
        // mapped (then it was exposed before we looked, and whatever the
        // server drew on mapping it is past), then the damage, and last the
        // title, which may have been set before we looked.
        TrackedWindow window;
        XSelectInput(m_display, id, PropertyChangeMask | ExposureMask);
        XWindowAttributes attributes;
        window.exposed =
            XGetWindowAttributes(m_display, id, &attributes) != 0 && attributes.map_state != IsUnmapped;
        window.damage = XDamageCreate(m_display, id, XDamageReportRawRectangles);
        window.painted = XCreateRegion();
        window.matches = matches(id);
        m_windows.emplace(id, window);
    }

    void forget(Window id)
    {
        auto it = m_windows.find(id);
        if (it == m_windows.end())
            return;
        XDestroyRegion(it->second.painted);
        m_windows.erase(it); // the server has freed the damage with the window
    }

    bool isWhole(Window id, const TrackedWindow &window)
    {
        if (!window.matches || window.width <= 0 || window.height <= 0)
            return false;
        if (XRectInRegion(window.painted, 0, 0, static_cast<unsigned>(window.width),
                          static_cast<unsigned>(window.height)) != RectangleIn)
            return false;
        m_found = id;
        return true;
    }

    std::optional<std::string> property(Window id, Atom name, Atom type)
    {
        Atom actualType = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(m_display, id, name, 0, 4096, False, type, &actualType, &format, &items, &left,
                               &data) != Success ||
            !data)
            return std::nullopt;
        std::string value;
        if (actualType == type && format == 8)
            value.assign(reinterpret_cast<const char *>(data), items);
        else if (actualType == type && format == 32 && items > 0)
            value = std::to_string(*reinterpret_cast<const unsigned long *>(data));
        XFree(data);
        if (actualType != type)
            return std::nullopt;
        return value;
    }

    bool matches(Window id)
    {
        if (m_expectedPid > 0) {
            // Another instance already open elsewhere on the display is not ours.
            if (const auto pid = property(id, m_netWmPid, XA_CARDINAL);
                pid && *pid != std::to_string(m_expectedPid))
                return false;
        }
        auto title = property(id, m_netWmName, m_utf8String);
        if (!title)
            title = property(id, XA_WM_NAME, XA_STRING);
        return title && *title == m_title;
    }

    Display *m_display;
    std::string m_title;
    pid_t m_expectedPid;
    Atom m_netWmName = None;
    Atom m_netWmPid = None;
    Atom m_utf8String = None;
    std::map<Window, TrackedWindow> m_windows;
    Window m_found = None;
    std::optional<Clock::time_point> m_firstDamage;
    int m_damageEvents = 0;
};

bool saveSnapshot(Display *display, Window window, int width, int height, const std::string &path)
{
    XImage *image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    auto channel = [](unsigned long pixel, unsigned long mask) {
        if (mask == 0)
            return 0;
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        const unsigned long max = mask >> shift;
        return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
    };
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) {
        XDestroyImage(image);
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            std::fputc(channel(pixel, image->red_mask), file);
            std::fputc(channel(pixel, image->green_mask), file);
            std::fputc(channel(pixel, image->blue_mask), file);
        }
    }
    XDestroyImage(image);
    return std::fclose(file) == 0;
}

// ---- after the first frame: input, unmapping ----------------------------------

// The CPU time and wake-ups of all the program's threads over a span.
struct Span
{
    long long cpuNs = 0; // all threads
    long long mainThreadNs = 0;
    long long wakeups = 0;
    double wallNs = 0;
    int threads = 0; // at the end of the span

    [[nodiscard]] double corePercent() const { return 100.0 * static_cast<double>(cpuNs) / wallNs; }
    [[nodiscard]] double wakeupsPerSecond() const { return static_cast<double>(wakeups) / (wallNs / 1e9); }
};

std::optional<Span> measureSpan(pid_t pid, double seconds)
{
    const auto cpu0 = readCpuTime(pid);
    const Clock::time_point wall0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const auto cpu1 = readCpuTime(pid);
    const double wallNs = std::chrono::duration<double, std::nano>(Clock::now() - wall0).count();
    if (!cpu0 || !cpu1 || childExited(pid))
        return std::nullopt;
    return Span{cpu1->allThreadsNs - cpu0->allThreadsNs, cpu1->mainThreadNs - cpu0->mainThreadNs,
                cpu1->wakeups - cpu0->wakeups, wallNs, cpu1->threads};
}

// Waits for X events until `done` says so or the deadline passes; false then.
template<typename Done> bool waitForEvent(Display *display, Clock::time_point deadline, Done done)
{
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (done(event))
                return true;
        }
        poll(&connection, 1, 5);
    }
    return false;
}

void drainEvents(Display *display)
{
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

void tapKey(Display *display, KeySym key, KeySym modifier = NoSymbol)
{
    if (modifier != NoSymbol)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), True, 0);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, 0);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, 0);
    if (modifier != NoSymbol)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), False, 0);
    XFlush(display);
}

// Milliseconds from `act` to the next damage on `window`; -1 if none within 10 s.
template<typename Act> double timeToDamage(Display *display, int damageEventBase, Window window, Act act)
{
    const Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
    drainEvents(display);
    const Clock::time_point start = Clock::now();
    act();
    const bool seen = waitForEvent(display, start + std::chrono::seconds(10), [&](const XEvent &event) {
        return event.type == damageEventBase + XDamageNotify &&
            reinterpret_cast<const XDamageNotifyEvent &>(event).drawable == window;
    });
    const double ms = millisecondsBetween(start, Clock::now());
    XDamageDestroy(display, damage);
    return seen ? ms : -1;
}

// Milliseconds from `act` to the first paint of a new top-level window (the
// message box); -1 if none within 10 s. Closes it again with Return.
template<typename Act> double timeToNewWindow(Display *display, int damageEventBase, Act act)
{
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    drainEvents(display);
    std::map<Window, Damage> damages;
    const Clock::time_point start = Clock::now();
    act();
    const bool seen = waitForEvent(display, start + std::chrono::seconds(10), [&](const XEvent &event) {
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            damages.emplace(event.xcreatewindow.window,
                            XDamageCreate(display, event.xcreatewindow.window, XDamageReportRawRectangles));
            return false;
        }
        return event.type == damageEventBase + XDamageNotify &&
            damages.contains(reinterpret_cast<const XDamageNotifyEvent &>(event).drawable);
    });
    const double ms = millisecondsBetween(start, Clock::now());
    XSelectInput(display, root, NoEventMask);
    for (const auto &[window, damage] : damages)
        XDamageDestroy(display, damage);
    XSync(display, False);
    if (seen) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        tapKey(display, XK_Return); // the box has the focus and its OK button
    }
    return seen ? ms : -1;
}

// ---- the measurements ---------------------------------------------------------

// The X connection, with the extensions the probe needs; nullptr (and a
// message) when the server lacks one.
Display *openDisplay(const Options &options, int &damageEventBase)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("quorrin-probe: cannot open the X display (is DISPLAY set?)\n", stderr);
        return nullptr;
    }
    XSetErrorHandler(countXError);
    int damageErrorBase = 0;
    if (XDamageQueryExtension(display, &damageEventBase, &damageErrorBase) == 0) {
        std::fputs("quorrin-probe: the X server has no DAMAGE extension\n", stderr);
        return nullptr;
    }
    const Window root = DefaultRootWindow(display);
    if (options.composite) {
        int compositeEventBase = 0;
        int compositeErrorBase = 0;
        if (XCompositeQueryExtension(display, &compositeEventBase, &compositeErrorBase) == 0) {
            std::fputs("quorrin-probe: the X server has no Composite extension\n", stderr);
            return nullptr;
        }
        XCompositeRedirectSubwindows(display, root, CompositeRedirectAutomatic);
    }
    // Every top-level window is created as a child of the root, even under a
    // window manager that later puts it in a frame: watch them all from here.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    return display;
}

// The program being measured, once its first whole frame is in.
struct Program
{
    Display *display = nullptr;
    int damageEventBase = 0;
    pid_t pid = 0;
    Window window = None;
    Clock::time_point firstFrame;
};

// Starts the program and waits for the first whole frame of its window;
// prints the first-frame figures and saves the snapshot. Nothing when the
// program could not start, ended first or painted no whole frame in time.
std::optional<Program> startProgram(const Options &options, Display *display, int damageEventBase)
{
    FrameWatcher watcher(display, options.title);
    Program program;
    program.display = display;
    program.damageEventBase = damageEventBase;
    const Clock::time_point start = Clock::now();
    const int spawnError =
        posix_spawnp(&program.pid, options.command[0], nullptr, nullptr, options.command.data(), environ);
    if (spawnError != 0) {
        std::fprintf(stderr, "quorrin-probe: cannot start %s: %s\n", options.command[0],
                     std::strerror(spawnError));
        return std::nullopt;
    }
    gChild = program.pid;
    watcher.setExpectedPid(program.pid);

    const auto deadline = start +
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.timeoutSeconds));
    std::optional<Clock::time_point> firstFrame;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (!firstFrame) {
        while (!firstFrame && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            const Clock::time_point now = Clock::now();
            if (watcher.handle(event, damageEventBase, now))
                firstFrame = now;
        }
        if (firstFrame)
            break;
        if (childExited(program.pid)) {
            std::fputs("quorrin-probe: the program ended before its window was painted\n", stderr);
            return std::nullopt;
        }
        if (Clock::now() >= deadline) {
            std::fprintf(stderr, "quorrin-probe: no whole frame of a window titled \"%s\" within %g s\n",
                         options.title.c_str(), options.timeoutSeconds);
            endChild(program.pid);
            return std::nullopt;
        }
        poll(&connection, 1, 20); // wakes at once when the server sends something
    }
    program.firstFrame = *firstFrame;
    program.window = watcher.found();

    const auto firstFrameCpu = readCpuTime(program.pid);
    const int width = watcher.width();
    const int height = watcher.height();
    const Clock::time_point firstDamage = watcher.firstDamage().value_or(*firstFrame);
    bool snapshotSaved = true;
    if (!options.snapshot.empty())
        snapshotSaved = saveSnapshot(display, program.window, width, height, options.snapshot);
    const int damageEvents = watcher.damageEvents();
    watcher.stop();

    std::printf("first_frame_ms=%.3f\n", millisecondsBetween(start, *firstFrame));
    if (firstFrameCpu)
        std::printf("first_frame_cpu_ms=%.3f\n", static_cast<double>(firstFrameCpu->allThreadsNs) / 1e6);
    std::printf("first_damage_ms=%.3f\n", millisecondsBetween(start, firstDamage));
    std::printf("damage_events=%d\n", damageEvents);
    std::printf("window=%dx%d\n", width, height);
    std::fflush(stdout);
    if (!snapshotSaved)
        std::fprintf(stderr, "quorrin-probe: could not save %s\n", options.snapshot.c_str());
    return program;
}

bool endedWhileMeasured()
{
    std::fputs("quorrin-probe: the program ended while it was measured\n", stderr);
    return false;
}

// VmHWM and VmRSS, hwmAfterMs after the first frame.
bool measureMemory(const Program &program, long hwmAfterMs)
{
    std::this_thread::sleep_until(program.firstFrame + std::chrono::milliseconds(hwmAfterMs));
    const auto hwm = readStatusKb(program.pid, "VmHWM");
    const auto rss = readStatusKb(program.pid, "VmRSS");
    if (!hwm || !rss || childExited(program.pid)) {
        std::fputs("quorrin-probe: the program ended before its memory was read\n", stderr);
        return false;
    }
    std::printf("vmhwm_kb=%ld\nvmrss_kb=%ld\n", *hwm, *rss);
    std::fflush(stdout);
    return true;
}

// CPU time and wake-ups over `seconds`, settleMs after the first frame.
bool measureIdle(const Program &program, long settleMs, double seconds)
{
    std::this_thread::sleep_until(program.firstFrame + std::chrono::milliseconds(settleMs));
    const auto span = measureSpan(program.pid, seconds);
    if (!span)
        return endedWhileMeasured();
    std::printf("idle_cpu_ns=%lld\n", span->cpuNs);
    std::printf("idle_wall_ns=%.0f\n", span->wallNs);
    std::printf("idle_core_percent=%.4f\n", span->corePercent());
    std::printf("idle_main_thread_ns=%lld\n", span->mainThreadNs);
    std::printf("idle_wakeups_per_s=%.2f\n", span->wakeupsPerSecond());
    std::printf("threads=%d\n", span->threads);
    std::fflush(stdout);
    return true;
}

// The window unmapped, as minimising does without a window manager: CPU
// time and wake-ups over `seconds`; then mapped again, its repaints over
// one second.
bool measureUnmapped(const Program &program, double seconds)
{
    Display *display = program.display;
    XUnmapWindow(display, program.window);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto span = measureSpan(program.pid, seconds);
    const Damage damage = XDamageCreate(display, program.window, XDamageReportRawRectangles);
    XMapWindow(display, program.window);
    drainEvents(display); // and the repaint that mapping asks for
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    drainEvents(display);
    int repaints = 0;
    waitForEvent(display, Clock::now() + std::chrono::seconds(1), [&](const XEvent &event) {
        if (event.type == program.damageEventBase + XDamageNotify)
            ++repaints;
        return false;
    });
    XDamageDestroy(display, damage);
    if (!span)
        return endedWhileMeasured();
    std::printf("unmapped_core_percent=%.4f\n", span->corePercent());
    std::printf("unmapped_wakeups_per_s=%.2f\n", span->wakeupsPerSecond());
    std::printf("remapped_repaints_in_1s=%d\n", repaints);
    std::fflush(stdout);
    return true;
}

// Starts xclip as the clipboard's owner, serving `file`'s text (in parts, as
// large transfers go) until it loses the selection; -quiet keeps it in the
// foreground, where it can be ended. Returns once it owns the clipboard.
pid_t offerClipboard(Display *display, const std::string &file)
{
    std::vector<char *> xclip{const_cast<char *>("xclip"),      const_cast<char *>("-selection"),
                              const_cast<char *>("clipboard"),  const_cast<char *>("-quiet"),
                              const_cast<char *>(file.c_str()), nullptr};
    pid_t owner = 0;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnp(&owner, "xclip", &quiet, nullptr, xclip.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    for (int i = 0; i < 500 && XGetSelectionOwner(display, clipboard) == None; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return owner;
}

// A click on the compute button, at its centre as the window's table places it.
void clickComputeButton(Display *display, Window window)
{
    const QPoint centre =
        quorrin::ui::pixelsInWindow(quorrin::ui::controlSpec(quorrin::ui::ControlId::ComputeButton)).center();
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), centre.x(), centre.y(), &x, &y,
                          &child);
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
}

// `file`'s text pasted into the focused field, then timed: the paste with a
// key after it, a key alone, a press of the compute button; then the CPU
// used and VmHWM before the paste and after all this.
bool measurePaste(const Program &program, const std::string &file)
{
    Display *display = program.display;
    const int damageBase = program.damageEventBase;
    const auto hwmBefore = readStatusKb(program.pid, "VmHWM");
    XSetInputFocus(display, program.window, RevertToParent, CurrentTime);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const pid_t clipboardOwner = offerClipboard(display, file);
    // The paste, then at once a key: its echo shows when the paste is done.
    const double pasteMs = timeToDamage(display, damageBase, program.window, [&] {
        tapKey(display, XK_v, XK_Control_L);
        tapKey(display, XK_1);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double keyMs =
        timeToDamage(display, damageBase, program.window, [&] { tapKey(display, XK_BackSpace); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The empty field brings up the message box.
    const double pressMs =
        timeToNewWindow(display, damageBase, [&] { clickComputeButton(display, program.window); });
    // Idle again, the focus back in the field where the text was pasted.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    XSetInputFocus(display, program.window, RevertToParent, CurrentTime);
    for (int i = 0; i < 4; ++i)
        tapKey(display, XK_Tab, XK_Shift_L);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const auto span = measureSpan(program.pid, 3.0);
    const auto hwmAfter = readStatusKb(program.pid, "VmHWM");
    if (clipboardOwner > 0)
        endChild(clipboardOwner);
    if (!span || !hwmBefore || !hwmAfter || pasteMs < 0 || keyMs < 0 || pressMs < 0) {
        std::fprintf(stderr, "quorrin-probe: the paste was not answered (key %.0f ms, press %.0f ms)\n",
                     keyMs, pressMs);
        return false;
    }
    std::printf("paste_then_key_ms=%.3f\n", pasteMs);
    std::printf("paste_key_ms=%.3f\n", keyMs);
    std::printf("paste_press_ms=%.3f\n", pressMs);
    std::printf("paste_idle_core_percent=%.4f\n", span->corePercent());
    std::printf("paste_vmhwm_before_kb=%ld\npaste_vmhwm_after_kb=%ld\n", *hwmBefore, *hwmAfter);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    const Options options = parseOptions(argc, argv);
    int damageEventBase = 0;
    Display *display = openDisplay(options, damageEventBase);
    if (!display)
        return 1;

    struct sigaction action = {};
    action.sa_handler = endChildAndExit;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);

    const std::optional<Program> program = startProgram(options, display, damageEventBase);
    if (!program)
        return 1;
    // Each measurement in turn, as asked, until one fails.
    bool ok = true;
    if (options.hwmAfterMs >= 0)
        ok = measureMemory(*program, options.hwmAfterMs);
    if (ok && options.idleSeconds > 0)
        ok = measureIdle(*program, options.settleMs, options.idleSeconds);
    if (ok && options.unmappedSeconds > 0)
        ok = measureUnmapped(*program, options.unmappedSeconds);
    if (ok && !options.paste.empty())
        ok = measurePaste(*program, options.paste);

    endChild(program->pid);
    gChild = 0;
    XCloseDisplay(display);
    return ok ? 0 : 1;
}
