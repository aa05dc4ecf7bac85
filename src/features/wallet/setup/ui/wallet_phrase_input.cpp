#include "features/wallet/setup/ui/wallet_phrase_input.h"

#include "core/translator.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/wallet_no_copy.h"
#include "widgets/ui/wrap_layout.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QVBoxLayout>

namespace zk {

WalletPhraseEdit::WalletPhraseEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                        Qt::ImhPreferLowercase);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);  // the undo stack would keep old words
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    const int line = fontMetrics().lineSpacing();
    setMinimumHeight(line * 4 + 16);
    setMaximumHeight(line * 8 + 16);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { cutToLimit(); });
    new WalletNoCopy(this);  // the words never reach the clipboard from here
}

WalletPhraseEdit::~WalletPhraseEdit() {
    // The wipe changes the text: whoever listens may be half destroyed by now
    // (the page that owns this edit), so nothing it emits leaves here.
    blockSignals(true);
    wipe();
}

void WalletPhraseEdit::cutToLimit() {
    if (m_cutting) return;
    // Counted in the document: a copy of the words on every keystroke would outlive it.
    if (document()->characterCount() - 1 <= kWalletPhraseMaxChars) return;
    m_cutting = true;
    QTextCursor cursor(document());
    cursor.setPosition(kWalletPhraseMaxChars);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_cutting = false;
}

WalletTextValue WalletPhraseEdit::value() const {
    const QTextCursor cursor = textCursor();
    return {toPlainText(), cursor.anchor(), cursor.position()};
}

void WalletPhraseEdit::setValue(const WalletTextValue& value) {
    setPlainText(value.text.left(kWalletPhraseMaxChars));
    const int length = int(toPlainText().size());
    QTextCursor cursor(document());
    cursor.setPosition(qBound(0, value.base, length));
    cursor.setPosition(qBound(0, value.extent, length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void WalletPhraseEdit::wipe() {
    // Overwrite in place first so the document's old blocks hold no words.
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    const qsizetype length = document()->characterCount() - 1;
    if (length > 0) cursor.insertText(QString(length, QLatin1Char(' ')));
    clear();
}

QMenu* WalletPhraseEdit::pasteOnlyMenu() { return walletPasteOnlyMenu(this); }

void WalletPhraseEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = pasteOnlyMenu();
    if (!menu) return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool WalletPhraseEdit::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void WalletPhraseEdit::insertFromMimeData(const QMimeData* source) {
    // Plain text only; whatever passes the limit is cut by textChanged.
    if (source && source->hasText()) insertPlainText(source->text());
}

WalletWordSuggest::WalletWordSuggest(QString keyPrefix, std::function<void(const QString&)> onPick, QWidget* parent)
    : QWidget(parent), m_keyPrefix(std::move(keyPrefix)), m_onPick(std::move(onPick)) {
    setObjectName(m_keyPrefix + QStringLiteral("scroll"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 0, 0);
    m_chips = new QWidget;
    new WrapLayout(m_chips, 8, 8);
    col->addWidget(m_chips);
    hide();
}

void WalletWordSuggest::setQuery(const WalletBip39* list, const QString& query) {
    const QStringList next = list ? list->candidates(query) : QStringList();
    if (next == m_shown) return;  // the same chips stay; nothing moves
    m_shown = next;
    QLayout* wrap = m_chips->layout();
    clearLayoutLater(wrap);
    for (int i = 0; i < m_shown.size(); ++i) {
        auto* chip = new QPushButton(plainButtonText(m_shown[i]));
        chip->setObjectName(m_keyPrefix + QString::number(i));
        chip->setProperty("variant", QStringLiteral("outlined"));
        chip->setFocusPolicy(Qt::NoFocus);  // a tap keeps the focus in the input
        chip->setMinimumHeight(32);
        const QString word = m_shown[i];
        connect(chip, &QPushButton::clicked, this, [this, word] {
            if (m_onPick) m_onPick(word);
        });
        wrap->addWidget(chip);
    }
    setVisible(!m_shown.isEmpty());
    updateGeometry();
}

}  // namespace zk
