#include "widgets/ui/overlay/overlay_host.h"

#include "widgets/kit_ports.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

namespace zk {

// ---- OverlayEntry

OverlayEntry::OverlayEntry(OverlayHost* host, QWidget* content, OverlayOptions options)
    : QWidget(host->central()), m_host(host), m_content(content), m_options(options) {
    setObjectName(QStringLiteral("overlay_entry"));
    setFocusPolicy(Qt::StrongFocus);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 24, 24, 24);
    switch (m_options.placement) {
        case OverlayOptions::Placement::center:
            grid->addWidget(content, 0, 0, Qt::AlignCenter);
            break;
        case OverlayOptions::Placement::bottom:
            grid->setContentsMargins(0, 24, 0, 0);
            grid->addWidget(content, 0, 0, Qt::AlignBottom);
            break;
        case OverlayOptions::Placement::fill:
            grid->setContentsMargins(0, 0, 0, 0);
            grid->addWidget(content, 0, 0);
            break;
        case OverlayOptions::Placement::top:
            grid->setContentsMargins(0, 0, 0, 24);
            grid->addWidget(content, 0, 0, Qt::AlignTop);
            break;
    }
}

OverlayEntry::~OverlayEntry() {
    // Whoever awaits an entry that goes without an answer gets an empty one.
    m_outcome->answer();
}

void OverlayEntry::finish(std::any result) {
    if (!m_outcome->settle(std::move(result))) return;
    returnFocus();
    hide();
    if (m_host) m_host->entryFinished(this);
    Q_EMIT finished();
    // The awaiting caller continues on the next turn, after the click that closed
    // the entry has been handled.
    m_outcome->wakeNextTurn();
    deleteLater();
}

void OverlayEntry::returnFocus() {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || (focused != this && !isAncestorOf(focused))) return;
    // Hiding a widget that holds the focus hands it on as a Tab press would,
    // which makes the next control in the page draw its keyboard focus ring.
    // Give it back, as any other focus change, to the entry now on top or to
    // what had it before this one opened.
    QWidget* target = m_host ? m_host->top() : nullptr;
    if (!target && m_focusBefore && m_focusBefore->isVisible() && m_focusBefore->isEnabled()) target = m_focusBefore;
    if (!target && m_host) target = m_host->central();
    if (target) {
        target->setFocus(Qt::OtherFocusReason);
    } else {
        focused->clearFocus();
    }
}

void OverlayEntry::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (m_content && m_content->geometry().contains(event->position().toPoint())) return;
    if (m_options.onCloseRequest) {
        if (!isFinished()) m_options.onCloseRequest();
        return;
    }
    if (!m_options.barrierDismissible) return;
    finish();
}

void OverlayEntry::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (m_host && m_host->top() == this) m_host->requestClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OverlayEntry::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_options.barrierColor);
}

// ---- OverlayHost

OverlayHost::OverlayHost(QWidget* central) : QObject(central), m_central(central) {
    central->installEventFilter(this);
}

OverlayHost* OverlayHost::of(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* host = p->findChild<OverlayHost*>(QString(), Qt::FindDirectChildrenOnly)) return host;
    }
    return kitPort(kitPorts().overlay);
}

OverlayHost::~OverlayHost() {
    if (m_central) m_central->removeEventFilter(this);
}

OverlayEntry* OverlayHost::push(QWidget* content, OverlayOptions options) {
    auto* entry = new OverlayEntry(this, content, options);
    entry->m_focusBefore = QApplication::focusWidget();
    m_entries.append(entry);
    entry->setGeometry(m_central->rect());
    entry->show();
    restack();
    entry->setFocus(Qt::OtherFocusReason);
    Q_EMIT entriesChanged();
    return entry;
}

QCoro::Task<std::any> OverlayHost::open(QWidget* content, OverlayOptions options) {
    OverlayEntry* entry = push(content, options);
    // A named awaiter: g++ 12 destroys a temporary awaiter's members twice.
    OverlayResultAwaiter awaiter{entry->outcome()};
    std::any result = co_await awaiter;
    co_return result;
}

bool OverlayHost::hasOverlay() const { return top() != nullptr; }

OverlayEntry* OverlayHost::top() const {
    for (auto i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries[i] && !m_entries[i]->isFinished()) return m_entries[i];
    }
    return nullptr;
}

QList<OverlayEntry*> OverlayHost::entries() const {
    QList<OverlayEntry*> out;
    for (const auto& e : m_entries) {
        if (e && !e->isFinished()) out.append(e);
    }
    return out;
}

bool OverlayHost::popTop(std::any result) {
    OverlayEntry* entry = top();
    if (!entry || !entry->options().backClosable) return false;
    entry->finish(std::move(result));
    return true;
}

bool OverlayHost::requestClose() {
    OverlayEntry* entry = top();
    if (!entry) return false;
    if (entry->options().onCloseRequest) {
        // A copy: the request may close the entry.
        const std::function<void()> request = entry->options().onCloseRequest;
        request();
        return true;
    }
    return popTop();
}

bool OverlayHost::closeTop(std::any result) {
    OverlayEntry* entry = top();
    if (!entry) return false;
    entry->finish(std::move(result));
    return true;
}

bool OverlayHost::answerAllNow() {
    if (!m_central) return false;
    bool answered = false;
    // Finished entries too: until deleted, their waiters may still wait for the
    // next turn. A waiter may close or delete other entries.
    QList<QPointer<OverlayEntry>> entries;
    for (OverlayEntry* entry : m_central->findChildren<OverlayEntry*>(QString(), Qt::FindDirectChildrenOnly))
        entries.append(entry);
    for (const QPointer<OverlayEntry>& entry : std::as_const(entries)) {
        if (!entry) continue;
        const std::shared_ptr<OverlayOutcome> outcome = entry->m_outcome;
        answered = outcome->answerNow() || answered;
    }
    return answered;
}

OverlayEntry* OverlayHost::entryOf(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* e = qobject_cast<OverlayEntry*>(const_cast<QWidget*>(p))) return e;
    }
    return nullptr;
}

void OverlayHost::addCard(QWidget* card) {
    m_cards.append(card);
    restack();
}

void OverlayHost::cardRoomChanged() { Q_EMIT cardRoomMoved(); }

void OverlayHost::restack() {
    if (m_restacking) return;
    m_restacking = true;
    m_entries.removeAll(nullptr);
    m_cards.removeAll(nullptr);
    for (const auto& e : m_entries) e->raise();
    for (const auto& c : m_cards) c->raise();
    // Window-wide covers (the privacy mask) stay above every layer.
    if (m_central) {
        for (QObject* child : m_central->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && w->property("zkAboveOverlay").toBool()) w->raise();
        }
    }
    m_restacking = false;
}

void OverlayHost::entryFinished(OverlayEntry* entry) {
    m_entries.removeAll(entry);
    if (OverlayEntry* t = top()) t->setFocus(Qt::OtherFocusReason);
    Q_EMIT entriesChanged();
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_central) {
        switch (event->type()) {
            case QEvent::Resize:
                for (const auto& e : m_entries) {
                    if (e) e->setGeometry(m_central->rect());
                }
                Q_EMIT resized();
                break;
            case QEvent::ChildAdded:
                // A page added beneath must not cover the layers; restack once it is in place.
                QMetaObject::invokeMethod(this, [this] { restack(); }, Qt::QueuedConnection);
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zk
