#include "page_parts/wallet/parts/ui/wallet_address_text.h"

#include "services/wallet/state/wallet_address_marks.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/text_scale.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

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

// A label's height of one line and of two for a font and text format, learnt
// from the first text of printable ASCII laid out in it: the heights of such
// texts' lines do not depend on their characters, and laying out a text that
// may break anywhere is costly (a refund's page shows sixteen addresses and
// hashes in one font).
struct LineHeights {
    int one = -1;
    int two = -1;
};

QHash<QString, LineHeights>& lineHeights() {
    static QHash<QString, LineHeights> heights;
    return heights;
}

bool plainAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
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

int WalletAddressText::linesAt(int width) const {
    // Greedy, as the text layout fills a line that may break before any
    // character: a space may hang past the end, anything else starts a line.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetricsF plain(font());
    const QFontMetricsF marked(bold);
    qreal used = 0;
    int lines = 1;
    qsizetype mark = 0;
    for (qsizetype i = 0; i < m_args.text.size(); ++i) {
        while (mark + 1 < m_marks.size() && i >= m_marks[mark + 1]) mark += 2;
        const bool inMark = mark + 1 < m_marks.size() && i >= m_marks[mark] && i < m_marks[mark + 1];
        const QChar c = m_args.text[i];
        const qreal advance = inMark ? marked.horizontalAdvance(c) : plain.horizontalAdvance(c);
        if (!c.isSpace() && used > 0 && used + advance > width) {
            ++lines;
            used = 0;
        }
        used += advance;
    }
    return lines;
}

int WalletAddressText::heightForWidth(int width) const {
    const auto it = m_heights.constFind(width);
    if (it != m_heights.cend()) return *it;
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right();
    int h = 0;
    if (inner <= 0 || m_args.text.isEmpty()) {
        h = QLabel::heightForWidth(width);
    } else {
        // Laying out a break-anywhere text is costly at every trial width; the
        // label's own layout is asked twice (one line, two lines) and the rest
        // counted, each further line as high as the second.
        if (m_oneLine < 0) {
            namespace d = wallet_address_text_detail;
            const int margins = m.top() + m.bottom() + 2 * margin();
            const bool shared = d::plainAscii(m_args.text);
            const QString key = font().key() + QLatin1Char('|') + QString::number(int(textFormat())) + QLatin1Char('|') +
                                QString::number(margins);
            const d::LineHeights known = shared ? d::lineHeights().value(key) : d::LineHeights{};
            if (known.one >= 0) {
                m_oneLine = known.one;
                m_twoLines = known.two;
            } else {
                m_oneLine = QLabel::heightForWidth(QWIDGETSIZE_MAX);
                const QFontMetricsF fm(font());
                const int two = int(std::ceil(fm.horizontalAdvance(m_args.text) / 2 + fm.maxWidth() * 2));
                m_twoLines = linesAt(two) == 2 ? QLabel::heightForWidth(two + m.left() + m.right()) : -1;
                if (m_twoLines <= m_oneLine) m_twoLines = m_oneLine + fontMetrics().lineSpacing();
                else if (shared) {
                    if (d::lineHeights().size() >= 64) d::lineHeights().clear();
                    d::lineHeights().insert(key, {m_oneLine, m_twoLines});
                }
            }
        }
        h = m_oneLine + (linesAt(inner) - 1) * (m_twoLines - m_oneLine);
    }
    if (m_heights.size() > 32) m_heights.clear();
    m_heights.insert(width, h);
    return h;
}

QSize WalletAddressText::minimumSizeHint() const {
    if (m_minHint.isValid()) return m_minHint;
    ensurePolished();
    // As narrow as its widest character (bold where marked), one line high.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics plain(font());
    const QFontMetrics marked(bold);
    int widest = 0;
    for (const QChar c : m_args.text) widest = std::max({widest, plain.horizontalAdvance(c), marked.horizontalAdvance(c)});
    const QMargins m = contentsMargins();
    m_minHint = QSize(widest + m.left() + m.right(), heightForWidth(QWIDGETSIZE_MAX));
    return m_minHint;
}

QSize WalletAddressText::sizeHint() const {
    if (m_hint.isValid()) return m_hint;
    ensurePolished();
    // The proportions a wrapped label prefers, from the one-line width without
    // trial layouts: about 5:3 of width to height, never wider than one line.
    QFont bold = font();
    bold.setBold(true);
    const int line = std::max(1, QFontMetrics(font()).height());
    const int full = std::max(QFontMetrics(font()).horizontalAdvance(m_args.text),
                              QFontMetrics(bold).horizontalAdvance(m_args.text));
    const int golden = int(std::sqrt(5.0 * line * full / 3.0));
    const int width = std::clamp(golden * 6 / 5, minimumSizeHint().width(), std::max(full, 1));
    const QMargins m = contentsMargins();
    m_hint = QSize(width + m.left() + m.right(), heightForWidth(width + m.left() + m.right()));
    return m_hint;
}

bool WalletAddressText::event(QEvent* e) {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::ContentsRectChange) {
        m_heights.clear();
        m_oneLine = m_twoLines = -1;
        m_hint = m_minHint = QSize();
    }
    const bool out = QLabel::event(e);
    // A repolish puts back the font and palette of the first polish.
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::PaletteChange) render();
    return out;
}

void WalletAddressText::render() {
    const QString before = text();
    const QFont fontBefore = font();
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(KitTextScale::points(m_args.pointSize));
    if (font() != f) setFont(f);
    namespace d = wallet_address_text_detail;
    if (m_marks.isEmpty()) {
        setTextFormat(Qt::PlainText);
        setText(d::breakable(m_args.text));
    } else {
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
    if (text() != before || font() != fontBefore) {
        m_heights.clear();
        m_oneLine = m_twoLines = -1;
        m_hint = m_minHint = QSize();
    }
}

}  // namespace zk
