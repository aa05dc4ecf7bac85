// A one-line field for recovery words and other secrets: no input method
// learns it (Qt::ImhSensitiveData), copy and cut do nothing, and its menu
// offers only paste.
//
// Object name: as given; the menu's one action is "menu_paste".
#pragma once

#include <QLineEdit>

#include <functional>

namespace zk {

class WalletSecretField : public QLineEdit {
    Q_OBJECT
public:
    explicit WalletSecretField(QWidget* parent = nullptr);
    // The menu the field shows on a right click (the caller owns it); null
    // when nothing could be pasted.
    QMenu* pasteOnlyMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// Takes the window's protected mode (screen captures kept out) while alive()
// holds; answers the release. Start-up lends the screen service's hold.
using WalletSecureHold = std::function<std::function<void()>(std::function<bool()> alive)>;

// Hides its content while the page is covered by another page or the window
// is not the active one, so recovery words never stay on a screen the person
// has turned away from, and keeps the window protected while the page is not
// covered. Object names: "wallet_words_hidden" for the placeholder.
class WalletSecureScope : public QWidget {
    Q_OBJECT
public:
    explicit WalletSecureScope(QWidget* content, WalletSecureHold hold = {}, QWidget* parent = nullptr);
    ~WalletSecureScope() override;
    bool contentVisible() const;
    bool covered() const { return m_covered; }
    bool holding() const { return static_cast<bool>(m_release); }
    // Shows the words again or hides them, following the window.
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setCovered(bool covered);
    void secure(bool on);

    QWidget* m_content;
    QWidget* m_hidden;
    QObject* m_watched = nullptr;
    WalletSecureHold m_hold;
    std::function<void()> m_release;
    bool m_covered = false;
    bool m_started = false;
};

}  // namespace zk
