/*
 * Supplies the layout shell of the wallet pages: a page fills itself with a stack, builds each
 * state as a scrolled column, and swaps it in as the stack's single page. Old pages are deleted
 * through the event loop, not on the spot, so a swap can be started from a button on the page
 * being replaced.
 */
#include "page_parts/wallet/parts/ui/wallet_page_frame.h"
#include "widgets/ui/layout_clear.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace zk {

// Plain text format shows any markup in value literally, which matters for text that comes from
// outside the program.
QLabel* walletText(const QString& value, const QString& role, const QString& name, bool selectable) {
    auto* l = new QLabel(value);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!role.isEmpty()) l->setProperty("textRole", role);
    if (!name.isEmpty()) l->setObjectName(name);
    if (selectable) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Returns an unparented scroll area and writes the inner layout to col, overwriting what it held;
// callers add their rows there.
QScrollArea* walletScrollColumn(QVBoxLayout*& col, WalletColumnLook look) {
    auto* inner = new QWidget;
    inner->setMaximumWidth(look.maxWidth);
    col = new QVBoxLayout(inner);
    col->setContentsMargins(0, look.top, 0, look.bottom);
    col->setSpacing(12);
    auto* centred = new QWidget;
    auto* row = new QHBoxLayout(centred);
    row->setContentsMargins(16, 0, 16, 0);
    row->addStretch(1);
    // The large stretch factor gives the column nearly all the width until it reaches its maximum,
    // and the side stretches share the rest. With a maximum of 480 in a viewport of 800, the
    // margins leave 768 and about 144 goes to each side.
    row->addWidget(inner, 100);
    row->addStretch(1);
    auto* scroll = new QScrollArea;
    // Makes the content follow the viewport's width; without it the centring and the wrapping of
    // labels would not adapt to a resize.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(centred);
    return scroll;
}

void walletSwapPage(QStackedWidget* stack, QWidget* page, WalletSwap how) {
    // Removing a page shifts the others down, so index 0 is taken until the stack is empty. The
    // new page must not be in the stack already, or it would be scheduled for deletion here and
    // then shown.
    while (stack->count() > 0) {
        QWidget* old = stack->widget(0);
        stack->removeWidget(old);
        if (how == WalletSwap::now) {
            deleteWidgetLater(old, stack);
            continue;
        }
        // removeWidget leaves the old page a child of the stack, so it has to be deleted
        // explicitly.
        old->deleteLater();
        if (how == WalletSwap::laterHidden) old->hide();
    }
    stack->addWidget(page);
    stack->setCurrentWidget(page);
}

// The view must not have a layout yet, as a widget accepts only one.
QStackedWidget* walletViewStack(QWidget* view) {
    auto* stack = new QStackedWidget;
    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(stack);
    return stack;
}

}  // namespace zk
