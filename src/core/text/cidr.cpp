#include "core/text/cidr.h"

#include "core/json.h"
#include "core/text/big_int.h"

#include <QHash>

namespace zk {

namespace cidr_detail {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

int hexValue(QChar c) {
    if (isDigit(c)) return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
    return -1;
}

// Four dot-separated decimal parts of one to three digits, each 0..255, no leading zero.
std::optional<QByteArray> parseV4(QStringView text) {
    QByteArray out(4, '\0');
    int part = 0;
    int digits = 0;
    int value = 0;
    bool leadingZero = false;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == QLatin1Char('.')) {
            if (digits == 0 || part > 3 || value > 255 || (leadingZero && digits > 1)) return std::nullopt;
            out[part++] = char(value);
            digits = value = 0;
            leadingZero = false;
            continue;
        }
        const QChar c = text[i];
        if (!isDigit(c) || ++digits > 3) return std::nullopt;
        if (digits == 1) leadingZero = c == QLatin1Char('0');
        value = value * 10 + (c.unicode() - '0');
    }
    if (part != 4) return std::nullopt;
    return out;
}

// Groups separated by ":"; the last may be a dotted quad when allowed. Appends 16-bit groups.
bool parseGroups(QStringView text, bool quadAllowed, QList<quint16>& out) {
    if (text.isEmpty()) return true;
    const QList<QStringView> groups = text.split(QLatin1Char(':'));
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView g = groups[i];
        if (quadAllowed && i == groups.size() - 1 && g.contains(QLatin1Char('.'))) {
            const auto quad = parseV4(g);
            if (!quad) return false;
            out.append(quint16((quint8(quad->at(0)) << 8) | quint8(quad->at(1))));
            out.append(quint16((quint8(quad->at(2)) << 8) | quint8(quad->at(3))));
            continue;
        }
        if (g.isEmpty() || g.size() > 4) return false;
        int v = 0;
        for (QChar c : g) {
            const int h = hexValue(c);
            if (h < 0) return false;
            v = v * 16 + h;
        }
        out.append(quint16(v));
    }
    return true;
}

std::optional<QByteArray> parseV6(QStringView text) {
    QList<quint16> head;
    QList<quint16> tail;
    const qsizetype gap = text.indexOf(QLatin1String("::"));
    if (gap >= 0) {
        if (text.indexOf(QLatin1String("::"), gap + 1) >= 0) return std::nullopt;
        if (!parseGroups(text.left(gap), false, head)) return std::nullopt;
        if (!parseGroups(text.mid(gap + 2), true, tail)) return std::nullopt;
        // "::" stands for at least one zero group.
        if (head.size() + tail.size() > 7) return std::nullopt;
    } else {
        if (!parseGroups(text, true, head) || head.size() != 8) return std::nullopt;
    }
    QByteArray out(16, '\0');
    for (qsizetype i = 0; i < head.size(); ++i) {
        out[2 * i] = char(head[i] >> 8);
        out[2 * i + 1] = char(head[i] & 0xFF);
    }
    const qsizetype start = 8 - tail.size();
    for (qsizetype i = 0; i < tail.size(); ++i) {
        out[2 * (start + i)] = char(tail[i] >> 8);
        out[2 * (start + i) + 1] = char(tail[i] & 0xFF);
    }
    return out;
}

std::optional<QByteArray> parseAddr(QStringView text) {
    if (text.isEmpty() || text.contains(QLatin1Char('%'))) return std::nullopt;
    if (text.contains(QLatin1Char(':'))) return parseV6(text);
    return parseV4(text);
}

bool isMapped(const QByteArray& b) {
    if (b.size() != 16) return false;
    for (int i = 0; i < 10; ++i) {
        if (b[i] != '\0') return false;
    }
    return quint8(b[10]) == 0xFF && quint8(b[11]) == 0xFF;
}

QByteArray masked(const QByteArray& bytes, int prefix) {
    QByteArray out = bytes;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int keep = prefix - 8 * int(i);
        if (keep >= 8) continue;
        if (keep <= 0) {
            out[i] = '\0';
        } else {
            out[i] = char(quint8(out[i]) & quint8(0xFF << (8 - keep)));
        }
    }
    return out;
}

// An integer as the platform reads one: an optional "-", then decimal digits or "0x" and
// hexadecimal ones; blanks around were trimmed by the caller. A leading "+" is refused.
std::optional<int> parsePrefix(QStringView text) {
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && text.front() == QLatin1Char('-')) {
        negative = true;
        text = text.mid(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == QLatin1Char('0') && (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X'))) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty()) return std::nullopt;
    qint64 v = 0;
    for (QChar c : text) {
        const int d = base == 16 ? hexValue(c) : (isDigit(c) ? c.unicode() - '0' : -1);
        if (d < 0) return std::nullopt;
        // Anything past a few hundred is out of range anyway; keep reading to refuse bad digits.
        if (v < 100000) v = v * base + d;
    }
    return int(negative ? -v : v);
}

QString v6Text(const QByteArray& b) {
    quint16 groups[8];
    for (int i = 0; i < 8; ++i) groups[i] = quint16((quint8(b[2 * i]) << 8) | quint8(b[2 * i + 1]));
    int bestStart = -1;
    int bestLen = 0;
    for (int i = 0; i < 8;) {
        if (groups[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < 8 && groups[j] == 0) ++j;
        if (j - i > bestLen) {
            bestStart = i;
            bestLen = j - i;
        }
        i = j;
    }
    const auto join = [&](int from, int to) {
        QStringList parts;
        for (int i = from; i < to; ++i) parts.append(QString::number(groups[i], 16));
        return parts.join(QLatin1Char(':'));
    };
    if (bestLen < 2) return join(0, 8);
    return join(0, bestStart) + QLatin1String("::") + join(bestStart + bestLen, 8);
}

bool isSeparator(QChar c) {
    return c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QChar(0xFF0C) ||
           c == QChar(0xFF1B) || c == QChar(0x3001);
}

}  // namespace cidr_detail

std::optional<Cidr> Cidr::parse(QStringView text) {
    using namespace cidr_detail;
    text = text.trimmed();
    if (text.isEmpty() || text.contains(QLatin1Char('%'))) return std::nullopt;
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    const QStringView addrText = slash < 0 ? text : text.left(slash);
    auto bytes = parseAddr(addrText);
    if (!bytes) return std::nullopt;
    const int width = int(bytes->size()) * 8;
    int prefix = width;
    if (slash >= 0) {
        const QStringView prefixText = text.mid(slash + 1);
        if (prefixText.trimmed().startsWith(QLatin1Char('+'))) return std::nullopt;
        const auto p = parsePrefix(prefixText);
        if (!p || *p < 0 || *p > width) return std::nullopt;
        prefix = *p;
    }
    if (isMapped(*bytes) && prefix >= 96) {
        *bytes = bytes->right(4);
        prefix -= 96;
    }
    return Cidr(masked(*bytes, prefix), prefix);
}

std::optional<QByteArray> Cidr::parseAddress(QStringView text) {
    using namespace cidr_detail;
    text = text.trimmed();
    if (text.contains(QLatin1Char('/'))) return std::nullopt;
    auto bytes = parseAddr(text);
    if (!bytes) return std::nullopt;
    if (isMapped(*bytes)) return bytes->right(4);
    return bytes;
}

QString Cidr::sizeText() const {
    const BigInt size = BigInt(1) << hostBits();
    return toQString(size.str());
}

bool Cidr::contains(const QByteArray& address) const {
    if (address.size() != bytes_.size()) return false;
    // The network's bits after the prefix are zero: compare the prefix's bytes only.
    for (qsizetype i = 0; i < bytes_.size(); ++i) {
        const int keep = prefix_ - 8 * int(i);
        if (keep <= 0) return true;
        const quint8 mask = keep >= 8 ? 0xFF : quint8(0xFF << (8 - keep));
        if ((quint8(address[i]) & mask) != quint8(bytes_[i])) return false;
    }
    return true;
}

QString Cidr::toString() const {
    QString address;
    if (isV4()) {
        QStringList parts;
        for (char c : bytes_) parts.append(QString::number(quint8(c)));
        address = parts.join(QLatin1Char('.'));
    } else {
        address = cidr_detail::v6Text(bytes_);
    }
    return address + QLatin1Char('/') + QString::number(prefix_);
}

size_t qHash(const Cidr& cidr, size_t seed) noexcept {
    return ::qHash(cidr.bytes(), ::qHash(cidr.prefix(), seed));
}

bool allowsAddress(const QList<Cidr>& ranges, QStringView address) {
    if (ranges.isEmpty()) return true;
    const auto bytes = Cidr::parseAddress(address);
    if (!bytes) return false;
    for (const Cidr& range : ranges) {
        if (range.contains(*bytes)) return true;
    }
    return false;
}

QStringList splitCidrInput(QStringView text) {
    QStringList out;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool sep = i == text.size() || cidr_detail::isSeparator(text[i]);
        if (!sep) {
            if (start < 0) start = i;
            continue;
        }
        if (start >= 0) {
            const QString piece = text.mid(start, i - start).trimmed().toString();
            if (!piece.isEmpty()) out.append(piece);
            start = -1;
        }
    }
    return out;
}

}  // namespace zk
