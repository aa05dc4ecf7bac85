/*
 * Splits typed or pasted text into clean recovery words and checks them against the word list. The
 * splitter lower-cases the text, cuts it at separators and strips each token, and the normaliser,
 * the live check and the cursor lookup all build on it, so they agree on what a word is. Prefix
 * searches use binary search and rely on the order that fromText enforces when it loads the list.
 * Because the text may be a real phrase, working copies are wiped along the way, with care not to
 * wipe a buffer that a result or the caller shares.
 */
#include "services/wallet/state/wallet_mnemonic.h"

#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_secure.h"

#include <QFile>

#include <sodium.h>

#include <algorithm>

namespace zk {

namespace wallet_mnemonic_detail {

// These characters are skipped and do not split: "ab", 0x200B, "le" is read as the one word
// "able".
bool isIgnored(char16_t c) { return c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF; }

// The separators that are white space; the typing test of check() uses these.
bool isSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isOpeningMark(char16_t c) { return c == u'#' || c == 0x2116 || c == u'(' || c == 0xFF08 || c == u'[' || c == 0x3010; }

bool isClosingMark(char16_t c) {
    switch (c) {
    case u'.': case u')': case 0xFF09: case u']': case 0x3011: case u':': case 0xFF1A: case 0x3001:
    case u',': case 0xFF0C: case u';': case 0xFF1B: case u'-': case 0x2013: case 0x2014:
        return true;
    default:
        return false;
    }
}

bool isEdgePunct(char16_t c) {
    switch (c) {
    case u'.': case u',': case u';': case u':': case u'!': case u'?': case 0x3001: case 0xFF0C: case 0x3002:
    case 0xFF1B: case 0xFF1A: case 0x00B7: case 0x2022: case u'*': case u'"': case u'\'': case 0x201C:
    case 0x201D: case 0x2018: case 0x2019: case u'(': case u')': case 0xFF08: case 0xFF09: case u'[':
    case u']': case 0x3010: case 0x3011: case u'#': case 0x2116: case u'-': case 0x2013: case 0x2014:
        return true;
    default:
        return false;
    }
}

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

[[noreturn]] void corrupt() { throw wallet::WalletFormatError(QStringLiteral("bip39 wordlist corrupt")); }

}  // namespace wallet_mnemonic_detail

namespace wmd = wallet_mnemonic_detail;

bool walletIsWordSeparator(char16_t c) {
    // A full stop is not a separator, so "1.abandon" arrives at walletStripWord as one token.
    return wmd::isSpace(c) || c == u',' || c == u';' || c == 0x3001 || c == 0xFF0C || c == 0xFF1B;
}

QString walletStripWord(const QString& token) {
    // Example: in "(12)abandon." the opening mark, two digits and closing mark move probe to 4,
    // then the edge trim drops the full stop and "abandon" is left.
    const qsizetype n = token.size();
    qsizetype at = 0;
    // A list number: opening marks, one or two digits, closing marks; nothing
    // is removed unless the digits are there.
    qsizetype probe = 0;
    while (probe < n && wmd::isOpeningMark(token[probe].unicode())) ++probe;
    // At most two digits count as a list number, so "123abandon" becomes "3abandon", which the
    // word check then reports.
    qsizetype digits = 0;
    while (digits < 2 && probe < n && wmd::isAsciiDigit(token[probe].unicode())) ++probe, ++digits;
    if (digits > 0) {
        while (probe < n && wmd::isClosingMark(token[probe].unicode())) ++probe;
        at = probe;
    }
    // Trims what the list number left over. A token of punctuation only ends with from and to both
    // at n and gives an empty string.
    qsizetype from = at;
    while (from < n && wmd::isEdgePunct(token[from].unicode())) ++from;
    qsizetype to = n;
    while (to > from && wmd::isEdgePunct(token[to - 1].unicode())) --to;
    return token.mid(from, to - from);
}

// Every piece of the phrase made on the way (the lower-case text, each token)
// is zero-filled; the words handed out have buffers of their own.
QStringList walletMnemonicWords(const QString& text) {
    QString lower = text.toLower();
    QStringList out;
    QString token;
    token.reserve(64);  // no regrowth leaves a piece behind for the words of a phrase
    const auto flush = [&] {
        if (token.isEmpty()) return;
        QString stripped = walletStripWord(token);
        // Built from pointer and length to get a buffer of its own: mid() may hand back the
        // token's buffer when nothing was stripped, and both are overwritten next.
        QString word(stripped.constData(), stripped.size());
        wallet::walletWipe(stripped);
        // The fill must come before the truncate, as it covers only the current size. Truncating
        // keeps the reserved capacity for the next word.
        std::fill(token.begin(), token.end(), QChar());
        token.truncate(0);
        // A token that strips to nothing is no word: in "1. abandon" the token "1." vanishes and
        // the count is one.
        if (!word.isEmpty()) out.append(std::move(word));
    };
    for (const QChar ch : lower) {
        const char16_t c = ch.unicode();
        if (walletIsWordSeparator(c)) flush();
        else if (!wmd::isIgnored(c)) token.append(ch);
    }
    // The last word usually has no separator behind it.
    flush();
    wallet::walletWipe(token);
    // toLower may return the same shared buffer when the text is already lower case, and that one
    // belongs to the caller.
    if (lower.constData() != text.constData()) wallet::walletWipe(lower);
    return out;
}

QString walletMnemonicNormalize(const QString& text) {
    QStringList words = walletMnemonicWords(text);
    QString out = words.join(QLatin1Char(' '));
    // Joining a single word may share its buffer with the result; wiping it then would blank the
    // phrase being returned.
    for (QString& word : words)
        if (word.constData() != out.constData()) wallet::walletWipe(word);
    return out;
}

// Word list --------------------------------------------------------------------------------------

const WalletBip39& WalletBip39::english() {
    // A throwing initialiser leaves the static unset, so a failed read is tried again next time.
    static const WalletBip39 list = [] {
        QFile file(QStringLiteral(":/assets/wallet/bip39_en.txt"));
        if (!file.open(QIODevice::ReadOnly)) wmd::corrupt();
        return fromText(QString::fromUtf8(file.readAll()));
    }();
    return list;
}

WalletBip39 WalletBip39::fromText(const QString& text) {
    WalletBip39 list;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        QString line = raw.trimmed();
        if (!line.isEmpty()) list.m_words.append(std::move(line));
    }
    if (list.m_words.size() != 2048) wmd::corrupt();
    list.m_wordSet = QSet<QString>(list.m_words.begin(), list.m_words.end());
    // A duplicate makes the set smaller than the list, so it is reported as corrupt before the
    // order is looked at.
    if (list.m_wordSet.size() != 2048) wmd::corrupt();
    for (const QString& word : std::as_const(list.m_words))
        for (const QChar c : word)
            if (c < u'a' || c > u'z') wmd::corrupt();
    // beginsAnyWord and candidates run std::lower_bound on this list, which gives wrong answers on
    // unsorted words.
    for (qsizetype i = 1; i < list.m_words.size(); ++i)
        if (!(list.m_words[i - 1] < list.m_words[i]))
            throw wallet::WalletFormatError(QStringLiteral("bip39 wordlist not sorted"));
    return list;
}

bool WalletBip39::beginsAnyWord(const QString& prefix) const {
    if (prefix.isEmpty()) return false;
    // Finds the first word not less than the prefix. Words starting with the prefix would begin
    // right there, so a look at one word is enough.
    const auto it = std::lower_bound(m_words.begin(), m_words.end(), prefix);
    return it != m_words.end() && it->startsWith(prefix);
}

WalletWordCheck WalletBip39::check(const QString& text, bool typing) const {
    QStringList words = walletMnemonicWords(text);
    // Only white space ends the typing here; behind a comma the last word still counts as being
    // typed.
    const bool lastTyping = typing && !text.isEmpty() && !wmd::isSpace(text.back().unicode());
    WalletWordCheck out;
    out.count = int(words.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        if (m_wordSet.contains(word)) continue;
        if (lastTyping && i == words.size() - 1 && beginsAnyWord(word)) continue;
        // The word is copied into its own buffer, since the list is wiped below. "abandon xyz
        // able" gives count 3 and one bad word, "xyz" at position 2.
        out.bad.append({int(i + 1), QString(word.constData(), word.size())});
    }
    // The words of a phrase typed so far: this runs on every keystroke.
    for (QString& word : words) wallet::walletWipe(word);
    return out;
}

QStringList WalletBip39::candidates(const QString& prefix) const {
    if (prefix.size() < 3) return {};
    QStringList out;
    for (auto it = std::lower_bound(m_words.begin(), m_words.end(), prefix);
         it != m_words.end() && out.size() < 13 && it->startsWith(prefix); ++it)
        out.append(*it);
    // A finished word needs no completion. When longer words share it, as "action" does with
    // "act", the whole group is returned, the exact match included.
    if (out.size() == 1 && out.front() == prefix) return {};
    return out;
}

// Cursor -----------------------------------------------------------------------------------------

std::optional<WalletWordAt> walletWordAtCursor(const WalletTextValue& value) {
    const QString& text = value.text;
    // Negative offsets, the default of WalletTextValue, mean no cursor, and differing ones mean a
    // selection.
    if (value.start() < 0 || value.end() < 0 || value.start() != value.end()) return std::nullopt;
    const int base = value.base;
    if (base < 0 || base > text.size()) return std::nullopt;
    int start = base;
    while (start > 0 && !walletIsWordSeparator(text[start - 1].unicode())) --start;
    int end = base;
    while (end < text.size() && !walletIsWordSeparator(text[end].unicode())) ++end;
    if (start == base) return std::nullopt;
    // Only the part before the cursor is looked up. In "abandon able" with the cursor at 11, start
    // is 8, end is 12 and the prefix is "abl".
    const QStringList words = walletMnemonicWords(text.mid(start, base - start));
    if (words.size() != 1) return std::nullopt;
    return WalletWordAt{start, end, words.front()};
}

std::optional<WalletTextValue> walletReplaceWord(const WalletTextValue& value, const WalletWordAt& at,
                                                 const QString& word) {
    const QString& text = value.text;
    // The position may come from an earlier state of the text, so it is checked against the
    // present length.
    if (at.start < 0 || at.start > at.end || at.end > text.size()) return std::nullopt;
    const bool separatorFollows = at.end < text.size() && walletIsWordSeparator(text[at.end].unicode());
    QString next = text.left(at.start) + word + (separatorFollows ? QString() : QStringLiteral(" ")) + text.mid(at.end);
    if (next.size() > kWalletPhraseMaxChars) return std::nullopt;
    // The extra one steps over the separator, found or just added. Replacing 8 to 11 of "abandon
    // abl" with "able" gives "abandon able " and the cursor at 8 + 4 + 1 = 13.
    const int cursor = at.start + int(word.size()) + 1;
    return WalletTextValue{std::move(next), cursor, cursor};
}

QList<int> walletPickVerifyPositions(int n) {
    if (n <= 0) return {};
    // Repeated calls are fine: libsodium returns 1 when it is already initialised and a negative
    // value only on failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium unavailable");
    QList<int> all(n);
    for (int i = 0; i < n; ++i) all[i] = i;
    // A Fisher-Yates shuffle. The bound of randombytes_uniform is exclusive, so i + 1 lets an
    // element stay in place, which an even shuffle needs.
    for (int i = n - 1; i > 0; --i)
        std::swap(all[i], all[int(randombytes_uniform(uint32_t(i + 1)))]);
    // For n = 12 this leaves four distinct positions from 0 to 11; for n = 3 all three remain, in
    // shuffled order.
    all.resize(qMin(n, 4));
    return all;
}

}  // namespace zk
