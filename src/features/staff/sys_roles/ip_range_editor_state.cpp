/*
 * Turns typed or pasted text into a list of distinct new ranges and keeps the input line in step
 * with it. edited(), submit(), paste() and addMine() all go through addRaw(), which sorts tokens
 * into accepted, refused, duplicate and over the limit, and replaces m_bad and m_note. The
 * line-editing callers then put the refused tokens back into m_line with the cursor at the end, so
 * they can be corrected. The remaining queries compare the stored ranges with each other or with
 * the user's own address.
 */
#include "features/staff/sys_roles/ip_range_editor_state.h"

#include "core/text/count_text.h"
#include "core/translator.h"

#include <QRegularExpression>

namespace zk {

namespace ip_range_editor_detail {

// Everything before the last run of separators, and the unfinished token after it.
const QRegularExpression& trailingToken() {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(
            QStringLiteral("(.*)[\\s,;\\x{FF0C}\\x{FF1B}\\x{3001}]+([^\\s,;\\x{FF0C}\\x{FF1B}\\x{3001}]*)")),
                                       QRegularExpression::DotMatchesEverythingOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

}  // namespace ip_range_editor_detail

IpRangeEditorState::IpRangeEditorState(const QStringList& initial, QString myIp, int maxNets)
    : m_myIp(std::move(myIp)), m_maxNets(maxNets) {
    for (const QString& text : initial) {
        if (auto net = Cidr::parse(text)) m_nets.append(*net);
    }
}

QStringList IpRangeEditorState::addRaw(const QString& text) {
    QStringList rejected;
    int duplicates = 0;
    bool over = false;
    // Accepted ranges join m_nets at once, so a repeat within the same text counts as a duplicate
    // too. The duplicate test precedes the limit test: in a full list, a range already held is
    // noted as a duplicate, not as over the limit.
    for (const QString& token : splitCidrInput(text)) {
        const auto net = Cidr::parse(token);
        if (!net) {
            rejected.append(token);
        } else if (m_nets.contains(*net)) {
            ++duplicates;
        } else if (m_nets.size() < m_maxNets) {
            m_nets.append(*net);
        } else {
            // Tokens over the limit are reported through the note alone; they are not among the
            // refused ones handed back.
            over = true;
        }
    }
    m_bad = rejected;
    QStringList parts;
    if (duplicates > 0) parts.append(zk::tr(QStringLiteral("sys_ip_dup"), {{QStringLiteral("n"), QString::number(duplicates)}}));
    if (over) parts.append(zk::trCount(QStringLiteral("sys_ip_over"), m_maxNets));
    m_note = parts.join(QStringLiteral(" · "));
    return rejected;
}

void IpRangeEditorState::setLineToRejected(const QStringList& rejected) {
    m_line = rejected.join(QLatin1Char(' '));
    m_cursor = int(m_line.size());
}

void IpRangeEditorState::edited(const QString& text, int cursor) {
    m_line = text;
    m_cursor = std::clamp(cursor, 0, int(text.size()));
    const QRegularExpressionMatch m = ip_range_editor_detail::trailingToken().match(text);
    // Without a separator the token is still being typed, and with nothing but blanks before it
    // there is nothing to take; the line then stays as entered.
    if (!m.hasMatch() || m.captured(1).trimmed().isEmpty()) return;
    QStringList pieces = addRaw(m.captured(1));
    // The unfinished token goes behind the refused ones, so typing continues at its end. If "x" is
    // refused, "x, 10.0" becomes "x 10.0".
    pieces.append(m.captured(2));
    pieces.removeAll(QString());
    m_line = pieces.join(QLatin1Char(' '));
    m_cursor = int(m_line.size());
}

void IpRangeEditorState::submit() { setLineToRejected(addRaw(m_line)); }

bool IpRangeEditorState::paste(const QString& clip, int selStart, int selEnd) {
    if (clip.trimmed().isEmpty()) return false;
    const int size = int(m_line.size());
    if (selStart < 0 || selEnd < 0 || selStart > size || selEnd > size) selStart = selEnd = size;
    if (selStart > selEnd) std::swap(selStart, selEnd);
    const QString before = m_line.left(selStart);
    const QString after = m_line.mid(selEnd);
    const QString combined = before + clip + after;
    // With text behind the selection the paste is in the middle of a line, so it is merged
    // unparsed and the cursor lands right after it: pasting "1" over the first two characters of
    // "ab cd" gives "1 cd" with cursor 1.
    if (!after.trimmed().isEmpty()) {
        m_line = combined;
        m_cursor = int(before.size() + clip.size());
        return true;
    }
    setLineToRejected(addRaw(combined));
    return true;
}

bool IpRangeEditorState::offersMine() const {
    const auto mine = Cidr::parseAddress(m_myIp);
    // An own address that does not parse could not be added, so it is not offered.
    if (!mine) return false;
    for (const Cidr& net : m_nets) {
        if (net.contains(*mine)) return false;
    }
    return true;
}

void IpRangeEditorState::addMine() { addRaw(m_myIp); }

void IpRangeEditorState::remove(const Cidr& net) {
    // Takes out the first equal entry; repeats from the initial list would stay.
    const qsizetype at = m_nets.indexOf(net);
    if (at >= 0) m_nets.removeAt(at);
}

void IpRangeEditorState::clearAll() {
    m_nets.clear();
    m_note.clear();
}

std::optional<Cidr> IpRangeEditorState::coveredBy(const Cidr& net) const {
    for (const Cidr& other : m_nets) {
        // A strictly shorter prefix is required, so a /8 can cover a /24 but not the reverse, and
        // two ranges never cover each other.
        if (other == net || other.prefix() >= net.prefix()) continue;
        if (other.contains(net.bytes())) return other;
    }
    return std::nullopt;
}

bool IpRangeEditorState::holdsMine(const Cidr& net) const {
    const auto mine = Cidr::parseAddress(m_myIp);
    return mine && net.contains(*mine);
}

QString groupThousands(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes in where the digits left are a multiple of three: for "65536" that is i = 2
        // with three left, giving "65,536".
        if (i > 0 && (n - i) % 3 == 0) out.append(QLatin1Char(','));
        out.append(digits[i]);
    }
    return out;
}

QString cidrCountLabel(const Cidr& net) {
    if (net.isHost()) return zk::tr(QStringLiteral("sys_ip_single"));
    if (net.hostBits() >= 32) return zk::tr(QStringLiteral("sys_ip_huge"));
    return zk::trCountOf(QStringLiteral("sys_ip_count"), {{QStringLiteral("n"), groupThousands(net.sizeText())}});
}

}  // namespace zk
