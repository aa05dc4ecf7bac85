// Guards of a text field whose content may be pasted in but never copied out
// (a card number): WalletNoCopy swallows the copy and cut shortcuts, and
// walletPasteOnlyMenu is a context menu holding only paste.
#pragma once

#include <QObject>

class QMenu;
class QWidget;

namespace zk {

class WalletNoCopy : public QObject {
    Q_OBJECT
public:
    // Watches input (a QLineEdit or QPlainTextEdit) for as long as it lives.
    explicit WalletNoCopy(QWidget* input);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The field's own menu filtered to paste ("menu_paste"); null when no paste
// entry is left.
QMenu* walletPasteOnlyMenu(QWidget* input);

}  // namespace zk
