#include "page_parts/wallet/ui/wallet_address_text.h"

#include "services/wallet/wallet_address_marks.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/text_scale.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QFontDatabase>

namespace zk {

namespace wallet_address_text_detail {

constexpr QChar kBreak(0x200B);  // zero width space: a line may break here

// The text with a break chance between any two characters, so an address or a
// hash longer than its line wraps instead of running out of the box.
QString breakable(const QString& text) {
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && !text[i].isSpace() && !text[i - 1].isSpace()) out += kBreak;
        out += text[i];
    }
    return out;
}

}  // namespace wallet_address_text_detail

WalletAddressText::WalletAddressText(WalletAddressTextArgs args, QWidget* parent) : QLabel(parent), m_args(std::move(args)) {
    if (!m_args.key.isEmpty()) setObjectName(m_args.key);
    switch (m_args.kind) {
    case WalletAddressKind::address: m_marks = walletAddressMarks(m_args.text); break;
    case WalletAddressKind::safety: m_marks = walletSafetyCodeMarks(m_args.text); break;
    case WalletAddressKind::hash: break;
    }
    setWordWrap(true);
    setAlignment(m_args.align);
    if (m_args.tone == WalletAddressTone::muted) setProperty("textRole", QStringLiteral("secondary"));
    if (m_args.selectable) {
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // A selection copied from here carries the break chances: the clipboard gets the bare text.
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            connect(clipboard, &QClipboard::dataChanged, this, [this, clipboard] {
                const QString copied = clipboard->text();
                if (!copied.contains(wallet_address_text_detail::kBreak)) return;
                QString bare = copied;
                bare.remove(wallet_address_text_detail::kBreak);
                if (!bare.isEmpty() && m_args.text.contains(bare)) clipboard->setText(bare);
            });
    }
    render();
}

bool WalletAddressText::event(QEvent* e) {
    const bool out = QLabel::event(e);
    // A repolish puts back the font and palette of the first polish.
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::PaletteChange) render();
    return out;
}

void WalletAddressText::render() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(KitTextScale::points(m_args.pointSize));
    if (font() != f) setFont(f);
    namespace d = wallet_address_text_detail;
    if (m_marks.isEmpty()) {
        setTextFormat(Qt::PlainText);
        setText(d::breakable(m_args.text));
        return;
    }
    // Only printable ASCII gets marks, and every run is escaped.
    const QString danger = presentThemeColor().dangerAction().name();
    QString html;
    int at = 0;
    for (qsizetype i = 0; i + 1 < m_marks.size(); i += 2) {
        const int start = m_marks[i];
        const int end = m_marks[i + 1];
        if (start > at) html += d::breakable(m_args.text.mid(at, start - at)).toHtmlEscaped() + d::kBreak;
        html += QStringLiteral("<b style=\"color:%1\">").arg(danger) +
                d::breakable(m_args.text.mid(start, end - start)).toHtmlEscaped() + QStringLiteral("</b>");
        at = end;
        if (at < m_args.text.size()) html += d::kBreak;
    }
    if (at < m_args.text.size()) html += d::breakable(m_args.text.mid(at)).toHtmlEscaped();
    setTextFormat(Qt::RichText);
    setText(html);
}

}  // namespace zk
