// A one-line field for recovery words and other secrets: no input method
// learns it (Qt::ImhSensitiveData), copy and cut do nothing, and its menu
// offers only paste.
//
// Object name: as given; the menu's one action is "wallet_secret_paste".
#pragma once

#include <QLineEdit>

namespace zk {

class WalletSecretField : public QLineEdit {
    Q_OBJECT
public:
    explicit WalletSecretField(QWidget* parent = nullptr);
    // The menu the field shows on a right click (the caller owns it).
    QMenu* pasteOnlyMenu();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// Hides its content while the window is not the active one, so recovery words
// never stay on a screen the person has turned away from. Object names:
// "wallet_words_hidden" for the placeholder.
class WalletSecureScope : public QWidget {
    Q_OBJECT
public:
    explicit WalletSecureScope(QWidget* content, QWidget* parent = nullptr);
    bool contentVisible() const;
    // Shows the words again or hides them, following the window.
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_content;
    QWidget* m_hidden;
    QObject* m_watched = nullptr;
};

}  // namespace zk
