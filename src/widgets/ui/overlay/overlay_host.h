// The window's overlay: modal entries (dialogs, sheets, the busy overlay) stacked
// above the page area of the central widget, and the toast and banner cards above
// them. Built by the root window over its central widget; follows its resizes
// and keeps its layers on top when pages are added beneath. Kit components
// find the one of their window (OverlayHost::of); the composition root hands
// the window's host to the kit for what opens outside a window.
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "core/awaited_answer.h"

#include <qcoro/qcorotask.h>

#include <any>
#include <coroutine>
#include <functional>
#include <memory>

namespace zk {

class OverlayHost;

struct OverlayOptions {
    // top: hung from the top edge across the whole width (the filter sheet).
    enum class Placement { center, bottom, fill, top };
    Placement placement = Placement::center;
    // A click on the barrier outside the content closes the entry without a result.
    bool barrierDismissible = true;
    // The back request (Escape, system back) may close the entry.
    bool backClosable = true;
    // When set, a click on the barrier and the back request call this in place
    // of closing: the content closes itself once it may (it may ask first, or
    // hold while busy).
    std::function<void()> onCloseRequest;
    QColor barrierColor = QColor(0, 0, 0, 138);
};

// What an entry answers; shared with whoever awaits it, so the answer survives
// the entry's widget.
using OverlayOutcome = AwaitedAnswer;

// One modal layer: a barrier filling the central widget with its content placed on it.
class OverlayEntry : public QWidget {
    Q_OBJECT
public:
    OverlayEntry(OverlayHost* host, QWidget* content, OverlayOptions options);
    ~OverlayEntry() override;

    OverlayHost* host() const { return m_host; }
    QWidget* content() const { return m_content; }
    const OverlayOptions& options() const { return m_options; }
    bool isFinished() const { return m_outcome->done; }
    std::shared_ptr<OverlayOutcome> outcome() const { return m_outcome; }

    // Closes the entry with result, wherever it is in the stack (once); the
    // widget is deleted on the next turn of the event loop.
    void finish(std::any result = {});

Q_SIGNALS:
    void finished();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class OverlayHost;
    // Where the focus goes back when this entry closes with the focus inside it.
    void returnFocus();

    QPointer<OverlayHost> m_host;
    QWidget* m_content;
    OverlayOptions m_options;
    std::shared_ptr<OverlayOutcome> m_outcome = std::make_shared<OverlayOutcome>();
    QPointer<QWidget> m_focusBefore;  // what had the focus when the entry opened
};

// Awaits an entry's answer; an entry that is already gone answers empty.
struct OverlayResultAwaiter {
    std::shared_ptr<OverlayOutcome> outcome;
    bool await_ready() const noexcept { return outcome->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { outcome->waiter = h; }
    std::any await_resume() const { return outcome->result; }
};

class OverlayHost : public QObject {
    Q_OBJECT
public:
    explicit OverlayHost(QWidget* central);
    ~OverlayHost() override;

    QWidget* central() const { return m_central; }

    // Puts content on a new top entry (the entry owns it).
    OverlayEntry* push(QWidget* content, OverlayOptions options = {});
    // Pushes content and waits for the entry's answer (empty when dismissed).
    QCoro::Task<std::any> open(QWidget* content, OverlayOptions options = {});

    bool hasOverlay() const;
    OverlayEntry* top() const;
    QList<OverlayEntry*> entries() const;
    // The back request: closes the top entry with result unless it refuses the
    // back (the busy overlay); true when an entry was closed.
    bool popTop(std::any result = {});
    // The user's back request: the top entry's onCloseRequest when it has
    // one, else popTop(). True when an entry took it.
    bool requestClose();
    // Closes the top entry with result whatever it is; true when there was one.
    bool closeTop(std::any result = {});
    // For a window that goes: the waiter of every entry still shown hears now
    // what it would hear on the next turn (an open entry: an empty answer), as
    // no later turn may come. True when one did.
    bool answerAllNow();

    // The entry holding w, or null when w is not inside an overlay entry.
    static OverlayEntry* entryOf(const QWidget* w);
    // The overlay of w's window: the host over the nearest of w and its
    // ancestors that holds one. For a widget not (yet) in a window, and for
    // none, the app's window overlay (KitPorts::overlay); null without one.
    static OverlayHost* of(const QWidget* w = nullptr);

    // Cards (toasts, banners) are children of the central widget kept above
    // every entry; the presenter adds them here.
    void addCard(QWidget* card);
    // Raises the entries in stack order, then the cards.
    void restack();
    // What the cards keep clear of (an open drawer) came or went.
    void cardRoomChanged();

Q_SIGNALS:
    // The central widget changed size.
    void resized();
    // The cards' room changed (cardRoomChanged): they are placed again.
    void cardRoomMoved();
    void entriesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class OverlayEntry;
    void entryFinished(OverlayEntry* entry);

    QPointer<QWidget> m_central;
    QList<QPointer<OverlayEntry>> m_entries;
    QList<QPointer<QWidget>> m_cards;
    bool m_restacking = false;
};

}  // namespace zk
