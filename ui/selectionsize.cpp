// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "selectionsize.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace quorrin::ui {
namespace {

using Clock = std::chrono::steady_clock;

// As long as Qt's clipboard waits for each answer of an owner.
constexpr std::chrono::milliseconds kAnswerTimeout{5000};
// Targets read from an owner's list, in 32-bit units; owners offer a dozen or so.
constexpr uint32_t kMostTargets = 1024;

// xcb hands out replies and events allocated with malloc, so each is held with std::free as its
// deleter and released on every early return.
template<typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Closes the private connection when a Connection goes out of scope, whichever path measure()
// leaves by.
struct Disconnect
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// Indexes into Atoms; the order must match the names array in internAtoms(), and kAtomCount sizes
// both arrays.
enum AtomName {
    kSelection,
    kTargets,
    kUtf8String,
    kText,
    kTextPlainUtf8,
    kTextPlain,
    kIncr,
    kProperty,
    kAtomCount
};

struct Atoms
{
    std::array<xcb_atom_t, kAtomCount> atom{};
    xcb_atom_t operator[](AtomName name) const { return atom[name]; }
};

// All eight intern requests are sent before any reply is read, so the waits overlap;
// only_if_exists is 0, so missing atoms are created. A single failed reply makes the whole result
// nullopt.
std::optional<Atoms> internAtoms(xcb_connection_t *connection, const char *selection)
{
    const std::array<const char *, kAtomCount> names{
        selection,    "TARGETS", "UTF8_STRING",           "TEXT", "text/plain;charset=utf-8",
        "text/plain", "INCR",    "QUORRIN_SELECTION_SIZE"};
    std::array<xcb_intern_atom_cookie_t, kAtomCount> cookies{};
    for (int i = 0; i < kAtomCount; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    Atoms atoms;
    for (int i = 0; i < kAtomCount; ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr),
                                                   &std::free);
        if (!reply)
            return std::nullopt;
        atoms.atom[i] = reply->atom;
    }
    return atoms;
}

// An event's code, without the bit that marks it as sent by another client.
uint8_t eventType(const xcb_generic_event_t &event)
{
    // Owners answer with SendEvent, which sets this bit: a SelectionNotify (31) arrives as 159,
    // and 159 & 0x7F gives 31 back.
    constexpr uint8_t kSentByClient = 0x80;
    return event.response_type & ~kSentByClient;
}

// Waits for the first event that `wanted` accepts, dropping the others.
// False when the deadline passed or the connection broke.
template<typename Wanted> bool waitForEvent(xcb_connection_t *connection, Wanted wanted)
{
    // The deadline covers the whole wait, so events that are dropped do not extend it.
    const auto deadline = Clock::now() + kAnswerTimeout;
    for (;;) {
        // Queued events are drained before any poll, because xcb may already have read the answer
        // off the socket. Events the predicate rejects are freed and lost.
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const Reply<xcb_generic_event_t> owned(event, &std::free);
            if (wanted(*event))
                return true;
        }
        if (xcb_connection_has_error(connection) != 0)
            return false;
        // Rounded up, so 0.3 ms left still polls for 1 ms rather than looping with a zero timeout.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
        // The result of poll is not checked: the loop re-reads events, the error state and the
        // deadline each time.
        poll(&socket, 1, static_cast<int>(left.count()));
    }
}

// A 1×1 input-only window on the first screen that receives the converted data in the property
// kProperty. Its PropertyChange mask is what lets waitForNewValue() see the parts of an
// incremental transfer.
class Requestor
{
public:
    Requestor(xcb_connection_t *connection, const Atoms &atoms) : connection_(connection), atoms_(atoms)
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window_ = xcb_generate_id(connection);
        const uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventMask);
    }

    // Asks the owner to put the selection, as `target`, into our property;
    // false when it refused or did not answer.
    std::optional<bool> convert(xcb_atom_t target)
    {
        // XCB_CURRENT_TIME asks for whatever the current owner holds; the flush sends the request
        // before the wait, which would otherwise block on a request still in the output buffer.
        xcb_convert_selection(connection_, window_, atoms_[kSelection], target, atoms_[kProperty],
                              XCB_CURRENT_TIME);
        xcb_flush(connection_);
        bool converted = false;
        const bool answered = waitForEvent(connection_, [&](const xcb_generic_event_t &event) {
            if (eventType(event) != XCB_SELECTION_NOTIFY)
                return false;
            const auto &notify = reinterpret_cast<const xcb_selection_notify_event_t &>(event);
            // Answers for other windows or selections are dropped, not counted as a reply.
            if (notify.requestor != window_ || notify.selection != atoms_[kSelection])
                return false;
            // A property of None is the owner's refusal: the result is false rather than nullopt.
            converted = notify.property != XCB_NONE;
            return true;
        });
        if (!answered)
            return std::nullopt;
        return converted;
    }

    // The property's type and size; with a length of 0 the data stays in the server.
    Reply<xcb_get_property_reply_t> peek(uint32_t longLength = 0)
    {
        const auto cookie = xcb_get_property(connection_, 0, window_, atoms_[kProperty],
                                             XCB_GET_PROPERTY_TYPE_ANY, 0, longLength);
        return {xcb_get_property_reply(connection_, cookie, nullptr), &std::free};
    }

    // For an INCR transfer, this deletion is the owner's signal to send the next part, so the
    // flush must come before any wait.
    void drop()
    {
        xcb_delete_property(connection_, window_, atoms_[kProperty]);
        xcb_flush(connection_);
    }

    bool waitForNewValue()
    {
        return waitForEvent(connection_, [&](const xcb_generic_event_t &event) {
            if (eventType(event) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto &notify = reinterpret_cast<const xcb_property_notify_event_t &>(event);
            // Only NewValue counts, so the Delete notifications caused by drop() itself are
            // skipped.
            return notify.window == window_ && notify.atom == atoms_[kProperty] &&
                notify.state == XCB_PROPERTY_NEW_VALUE;
        });
    }

private:
    xcb_connection_t *connection_;
    Atoms atoms_;
    xcb_window_t window_ = XCB_NONE;
};

// The first text target that QClipboard::text() would also choose.
xcb_atom_t textTarget(const Atoms &atoms, const xcb_get_property_reply_t &targets)
{
    const auto *offered = static_cast<const xcb_atom_t *>(xcb_get_property_value(&targets));
    // The value length is in bytes, so 48 bytes of format-32 data give 12 atoms; any other format
    // gives a count of 0, and the result is XCB_NONE.
    const int count =
        targets.format == 32 ? xcb_get_property_value_length(&targets) / int(sizeof(xcb_atom_t)) : 0;
    // The outer loop runs over this preference order, so UTF8_STRING wins even when the owner
    // lists STRING before it.
    for (const xcb_atom_t wanted : {atoms[kUtf8String], xcb_atom_t(XCB_ATOM_STRING), atoms[kText],
                                    atoms[kTextPlainUtf8], atoms[kTextPlain]}) {
        for (int i = 0; i < count; ++i) {
            if (offered[i] == wanted)
                return wanted;
        }
    }
    return XCB_NONE;
}

SelectionSize measure(xcb_connection_t *connection, const char *selection)
{
    const SelectionSize unknown;
    const SelectionSize noAnswer{SelectionSize::Outcome::NoAnswer, 0};
    const SelectionSize empty{SelectionSize::Outcome::Measured, 0};
    const auto atoms = internAtoms(connection, selection);
    if (!atoms)
        return unknown;
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, (*atoms)[kSelection]),
                                      nullptr),
        &std::free);
    if (!owner)
        return unknown;
    // No owner means no text, so the result is a measured 0 rather than Unknown.
    if (owner->owner == XCB_NONE)
        return empty;

    Requestor requestor(connection, *atoms);
    const auto targetsConverted = requestor.convert((*atoms)[kTargets]);
    if (!targetsConverted)
        return noAnswer;
    if (!*targetsConverted)
        return unknown;
    // Up to kMostTargets 32-bit units (4096 bytes) are read, and any further targets are ignored.
    // The property is deleted so the next conversion starts from an empty property.
    const auto targets = requestor.peek(kMostTargets);
    requestor.drop();
    if (!targets)
        return unknown;
    const xcb_atom_t target = textTarget(*atoms, *targets);
    if (target == XCB_NONE)
        return unknown;

    const auto converted = requestor.convert(target);
    if (!converted)
        return noAnswer;
    if (!*converted)
        return unknown;
    // With a length of 0, the reply holds no data, and bytes_after is the whole size: a 12-byte
    // UTF-8 text gives 12.
    const auto head = requestor.peek();
    // When the type is INCR, this deletion is what starts the owner sending parts, so it has to
    // come before waitForNewValue().
    requestor.drop();
    if (!head)
        return unknown;
    // An INCR head's value is only a lower bound on the size, so it is not used.
    if (head->type != (*atoms)[kIncr])
        return {SelectionSize::Outcome::Measured, head->bytes_after};

    // A large text comes in parts: each is read for its size alone and
    // deleted, which asks the owner for the next; an empty part ends it.
    qint64 bytes = 0;
    // Parts of 4096, 4096 and 1000 bytes followed by an empty part give 9192.
    for (;;) {
        if (!requestor.waitForNewValue())
            return noAnswer;
        const auto part = requestor.peek();
        requestor.drop();
        if (!part)
            return unknown;
        if (part->bytes_after == 0)
            return {SelectionSize::Outcome::Measured, bytes};
        bytes += part->bytes_after;
    }
}

} // namespace

SelectionSize foreignSelectionSize(QClipboard::Mode mode)
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (!x11 || !clipboard)
        return {};
    const char *selection = nullptr;
    // A selection this process owns is left to Qt, which gives Unknown, as on any display but X11.
    if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
        selection = "CLIPBOARD";
    else if (mode == QClipboard::Selection && !clipboard->ownsSelection())
        selection = "PRIMARY";
    else
        return {};
    // The same display as Qt's, also when it was named with -display.
    Display *display = x11->display();
    // A separate connection keeps the events that waitForEvent() consumes and drops out of Qt's
    // own queue. With no display, xcb_connect falls back to the DISPLAY environment variable.
    const Connection connection(xcb_connect(display ? XDisplayString(display) : nullptr, nullptr));
    // xcb_connect returns a connection object even on failure, so its error state is the check,
    // and the deleter still disconnects it.
    if (xcb_connection_has_error(connection.get()) != 0)
        return {};
    return measure(connection.get(), selection);
}

} // namespace quorrin::ui
