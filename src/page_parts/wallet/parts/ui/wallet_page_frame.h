// The frame the wallet pages share: a scrolled column centred in the page, and
// the swap of one state's widget for the next in a page's stack.
#pragma once

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QString;
class QWidget;

namespace zk {

struct WalletColumnLook {
    int maxWidth = 480;
    int top = 20;
    int bottom = 20;
};

// A scroll area around a column at most look.maxWidth wide, centred with 16 px
// at either side; col receives the column's layout.
QScrollArea* walletScrollColumn(QVBoxLayout*& col, WalletColumnLook look);

enum class WalletSwap {
    later,        // the old widgets go on the next turn (a click of theirs may be running)
    laterHidden,  // likewise, hidden at once
    now,          // out of the page at once, deleted on the next turn (they may hold secrets; a click of theirs may be running)
};

// A plain-text label that wraps; an empty role or name is left unset.
QLabel* walletText(const QString& value, const QString& role = {}, const QString& name = {}, bool selectable = false);

// Shows page alone in stack.
void walletSwapPage(QStackedWidget* stack, QWidget* page, WalletSwap how = WalletSwap::later);

// Fills view with a margin-less stack of its pages and answers it.
QStackedWidget* walletViewStack(QWidget* view);

}  // namespace zk
