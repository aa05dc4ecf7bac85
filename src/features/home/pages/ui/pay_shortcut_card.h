// The pay shortcut card: round entries to the money pages, first on the pay
// home page. It follows the "balance" and "wallet" switches as they change and
// takes no room while both are off.
//
// Object names: "pay_shortcut_card"; each entry "pay_shortcut_" + its label key.
#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zk {

class PayShortcutCard : public QWidget {
    Q_OBJECT
public:
    explicit PayShortcutCard(QWidget* parent = nullptr);

    // The label keys of the entries shown, in order.
    QStringList shownKeys() const { return m_keys; }

private:
    void rebuild();

    QVBoxLayout* m_box;
    QPointer<QWidget> m_card;
    QStringList m_keys;
};

}  // namespace zk
