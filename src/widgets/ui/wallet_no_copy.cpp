/*
 * Filters copy and cut keys out of an input's events and reduces its context menu to the paste
 * entry.
 */
#include "widgets/ui/wallet_no_copy.h"

#include "widgets/ui/app_text_field.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace zk {

namespace wallet_no_copy_detail {

// The platform's bindings are tested first, then Control or Meta with C, X or Insert, even if
// Shift is held too. Shift+Insert passes, because Shift alone leaves mods empty.
bool copyOrCut(const QKeyEvent* key) {
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) return true;
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    return mods && (key->key() == Qt::Key_C || key->key() == Qt::Key_X || key->key() == Qt::Key_Insert);
}

}  // namespace wallet_no_copy_detail

// The input becomes the parent, so the filter is destroyed with it; input must not be null.
WalletNoCopy::WalletNoCopy(QWidget* input) : QObject(input) { input->installEventFilter(this); }

bool WalletNoCopy::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (wallet_no_copy_detail::copyOrCut(key)) {
            // Accepting the ShortcutOverride keeps the combination from triggering a shortcut; Qt
            // then delivers it as a KeyPress, which is stopped here as well.
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QMenu* walletPasteOnlyMenu(QWidget* input) {
    QMenu* menu = AppTextField::defaultContextMenu(input);
    if (!menu) return nullptr;
    // actions() returns a list by value, so removing entries from the menu does not disturb the
    // loop. Separators go too unless they carry the paste name.
    for (QAction* a : menu->actions())
        if (a->objectName() != QLatin1String("menu_paste")) menu->removeAction(a);
    if (menu->actions().isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

}  // namespace zk
