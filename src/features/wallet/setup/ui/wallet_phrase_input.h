// The recovery-phrase input of the import page and the completions under it.
//
// WalletPhraseEdit: several lines of words that no input method learns, at
// most kWalletPhraseMaxChars characters (a longer paste is cut), copy and cut
// do nothing (WalletNoCopy) and the menu offers only paste ("menu_paste").
//
// WalletWordSuggest: the list words that begin with a query, as a wrap of
// chips; a chip hands its word to the page. Chips are named keyPrefix + index.
#pragma once

#include "features/wallet/setup/wallet_import_controller.h"  // the word tools

#include <QPlainTextEdit>
#include <QWidget>

#include <functional>

namespace zk {

class WalletPhraseEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit WalletPhraseEdit(QWidget* parent = nullptr);
    ~WalletPhraseEdit() override;

    QString text() const { return toPlainText(); }
    // The text with its selection (anchor and caret as character offsets).
    WalletTextValue value() const;
    void setValue(const WalletTextValue& value);
    // Overwrites what the document held and empties it.
    void wipe();
    // Null when nothing could be pasted.
    QMenu* pasteOnlyMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void cutToLimit();
    bool m_cutting = false;
};

class WalletWordSuggest : public QWidget {
    Q_OBJECT
public:
    WalletWordSuggest(QString keyPrefix, std::function<void(const QString&)> onPick, QWidget* parent = nullptr);

    // Shows the completions of query from list (none without a list).
    void setQuery(const WalletBip39* list, const QString& query);
    const QStringList& shown() const { return m_shown; }

private:
    QString m_keyPrefix;
    std::function<void(const QString&)> m_onPick;
    QWidget* m_chips = nullptr;
    QStringList m_shown;
};

}  // namespace zk
