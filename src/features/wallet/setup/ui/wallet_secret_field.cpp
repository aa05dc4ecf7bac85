/*
 * Provides a line edit that limits how a secret can leave it, and a wrapper that shows its content
 * only while its window is active and no other page covers it. The wrapper reacts to two sources:
 * a visibility gate reports covering, and an event filter on the top-level window reports
 * activation and showing. Both end in follow(), which swaps the content with a placeholder label.
 * Covering also gives back the secure hold, while mere loss of activation keeps it.
 */
#include "features/wallet/setup/ui/wallet_secret_field.h"

#include "core/translator.h"
#include "widgets/ui/visibility_gate.h"
#include "widgets/ui/wallet_no_copy.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace zk {

WalletSecretField::WalletSecretField(QWidget* parent) : QLineEdit(parent) {
    setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Dragging selected text would be another way out of the field besides copying.
    setDragEnabled(false);
    new WalletNoCopy(this);  // a secret never reaches the clipboard from here
}

QMenu* WalletSecretField::pasteOnlyMenu() { return walletPasteOnlyMenu(this); }

void WalletSecretField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = pasteOnlyMenu();
    if (!menu) return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup() returns at once, so the menu frees itself on closing.
    menu->popup(event->globalPos());
}

WalletSecureScope::WalletSecureScope(QWidget* content, WalletSecureHold hold, QWidget* parent)
    : QWidget(parent), m_content(content), m_hold(std::move(hold)) {
    auto* box = new QWidget;
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_content);
    auto* hidden = new QLabel(zk::tr(QStringLiteral("wallet_words_hidden")));
    hidden->setTextFormat(Qt::PlainText);
    hidden->setObjectName(QStringLiteral("wallet_words_hidden"));
    hidden->setAlignment(Qt::AlignCenter);
    hidden->setWordWrap(true);
    hidden->setMinimumHeight(120);
    hidden->setProperty("textRole", QStringLiteral("muted"));
    m_hidden = hidden;
    inner->addWidget(m_hidden);
    m_hidden->hide();
    // Another page over this one hides the gate's tree; a sheet or dialog does not.
    auto* gate = new VisibilityGate(
        box, [this] { setCovered(true); }, [this] { setCovered(false); });
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(gate);
}

// Gives back a hold still taken when the scope goes.
WalletSecureScope::~WalletSecureScope() { secure(false); }

// isHidden() reports the widget's own hidden flag, so this tells what follow() last decided even
// while a parent is not on screen.
bool WalletSecureScope::contentVisible() const { return !m_content->isHidden(); }

void WalletSecureScope::setCovered(bool covered) {
    if (covered == m_covered) return;
    m_covered = covered;
    // On uncovering, the hold is taken before follow() can show the content again.
    secure(!covered);
    follow();
}

void WalletSecureScope::secure(bool on) {
    if (on) {
        // A hold already taken is not taken twice, so each one is matched by a single release.
        if (m_release || !m_hold) return;
        QPointer<WalletSecureScope> self(this);
        // The hold receives a test of whether this scope still exists; the QPointer makes it
        // answer false after deletion instead of touching a dead object.
        m_release = m_hold([self] { return !self.isNull(); });
    } else if (m_release) {
        // The member is emptied before the call, so a release that leads back into secure(false)
        // finds nothing to release.
        const std::function<void()> release = std::move(m_release);
        m_release = nullptr;
        if (release) release();
    }
}

void WalletSecureScope::follow() {
    QWidget* top = window();
    // The top-level window changes when the scope is reparented, so the filter is moved from the
    // old window to the new one.
    if (top != m_watched) {
        if (m_watched) m_watched->removeEventFilter(this);
        m_watched = top;
        if (top && top != this) top->installEventFilter(this);
    }
    // With another window active, such as a separate dialog, the placeholder shows. A scope that
    // is itself the top-level window keeps its content hidden.
    const bool show = !m_covered && top && top != this && top->isActiveWindow();
    m_content->setVisible(show);
    m_hidden->setVisible(!show);
}

bool WalletSecureScope::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watched &&
        (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate ||
         event->type() == QEvent::Hide || event->type() == QEvent::Show))
        follow();
    // The event is passed on, so the window still handles its own activation.
    return QWidget::eventFilter(watched, event);
}

void WalletSecureScope::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The hold is first asked for when the scope is shown, not when it is built. If it is covered
    // by then, setCovered(false) takes the hold later.
    if (!m_started) {
        m_started = true;
        if (!m_covered) secure(true);
    }
    follow();
}

}  // namespace zk
