/*
 * Judges recipient addresses per chain family and reads scanned payment codes into a record. The
 * check trims the text, hands it to the family's own test and then applies the rules shared by the
 * families: zero address, token contract, own address. Comparisons go through a normal form, so
 * two spellings of one address are equal where the chain ignores case. The scan parser cuts out
 * address, amount and token but leaves judging the address to the check.
 */
#include "platform/wallet_core/wallet_address.h"

#include "platform/wallet_core/wallet_btc.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_sol.h"

#include <QMap>

namespace zk::wallet {

namespace wallet_address_detail {

bool isBech32Btc(QStringView address) {
    const QString lower = address.toString().toLower();
    return lower.startsWith(QLatin1String("bc1")) || lower.startsWith(QLatin1String("tb1"));
}

// For Tron, byte 0 is the prefix and the last four of the 25 bytes are the checksum, so the 20
// bytes between them decide. Bitcoin and Solana have no zero form here and answer false.
bool isZero(QStringView family, QStringView address) {
    if (family == u"evm") return address == QLatin1String("0x0000000000000000000000000000000000000000");
    if (family == u"tron") {
        const std::optional<QByteArray> bytes = base58Decode(address);
        if (!bytes || bytes->size() != 25) return false;
        for (int i = 1; i <= 20; ++i)
            if (bytes->at(i) != 0) return false;
        return true;
    }
    return false;
}

// The dot is optional, but with one there must be a digit on both sides: "0.5" passes, ".5" and
// "1." do not. A second dot lands in the fraction and fails as a non-digit. Signs, spaces and
// digits of other scripts fail as well.
bool allDigitsDotted(QStringView text, int whole, int fraction) {
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QStringView w = dot < 0 ? text : text.first(dot);
    const QStringView f = dot < 0 ? QStringView() : text.sliced(dot + 1);
    const auto digits = [](QStringView s, int min, int max) {
        if (s.size() < min || s.size() > max) return false;
        for (const QChar c : s)
            if (c < u'0' || c > u'9') return false;
        return true;
    };
    return digits(w, 1, whole) && (dot < 0 || digits(f, 1, fraction));
}

// "amount" of a bitcoin URI in satoshi: up to 8 whole and 8 fraction digits, above zero.
std::optional<qint64> btcToSat(QStringView text) {
    if (!allDigitsDotted(text, 8, 8)) return std::nullopt;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const qint64 whole = (dot < 0 ? text : text.first(dot)).toLongLong();
    // Padding to eight digits makes the fraction count satoshi: "1.5" gives 1 and "50000000",
    // together 150000000. The largest input, 99999999.99999999, still fits into 64 bits.
    const QString fraction = (dot < 0 ? QString() : text.sliced(dot + 1).toString()).leftJustified(8, QLatin1Char('0'));
    const qint64 sats = whole * 100000000 + fraction.toLongLong();
    if (sats <= 0) return std::nullopt;
    return sats;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "+" as a space and %XX escapes; the value as it was when an escape is broken
// or the bytes are not UTF-8.
QString percentDecoded(const QString& value) {
    const QByteArray raw = value.toUtf8();
    QByteArray bytes;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '+') {
            bytes.append(' ');
        } else if (raw[i] != '%') {
            bytes.append(raw[i]);
        } else {
            // Both digits after the percent sign must exist, so i + 2 has to be a valid index. One
            // broken escape returns the whole value undecoded, not a half-decoded mix.
            if (i + 2 >= raw.size()) return value;
            const int hi = hexDigit(raw[i + 1]), lo = hexDigit(raw[i + 2]);
            if (hi < 0 || lo < 0) return value;
            bytes.append(static_cast<char>(hi * 16 + lo));
            i += 2;
        }
    }
    const QString decoded = QString::fromUtf8(bytes);
    // fromUtf8 puts a replacement character where bytes are invalid, so encoding again shows the
    // damage: "%FF" comes back as three other bytes, and the value is returned as written.
    if (decoded.toUtf8() != bytes) return value;
    return decoded;
}

}  // namespace wallet_address_detail

namespace wad = wallet_address_detail;

QString walletAddressIssueText(WalletAddressIssue issue) {
    switch (issue) {
    case WalletAddressIssue::empty:
        return QStringLiteral("WalletAddressIssue.empty");
    case WalletAddressIssue::format:
        return QStringLiteral("WalletAddressIssue.format");
    case WalletAddressIssue::checksum:
        return QStringLiteral("WalletAddressIssue.checksum");
    case WalletAddressIssue::network:
        return QStringLiteral("WalletAddressIssue.network");
    case WalletAddressIssue::zero:
        return QStringLiteral("WalletAddressIssue.zero");
    case WalletAddressIssue::contract:
        return QStringLiteral("WalletAddressIssue.contract");
    case WalletAddressIssue::self:
        return QStringLiteral("WalletAddressIssue.self");
    case WalletAddressIssue::notWallet:
        return QStringLiteral("WalletAddressIssue.notWallet");
    }
    return {};
}

// An unknown family answers format. An empty contract or self skips that comparison.
std::optional<WalletAddressIssue> WalletAddressCheck::check(QStringView family, QStringView address,
                                                            QStringView contract, QStringView self, bool testnet) {
    const QStringView a = address.trimmed();
    if (a.isEmpty()) return WalletAddressIssue::empty;
    std::optional<WalletAddressIssue> issue;
    if (family == u"evm") {
        issue = evm(a);
    } else if (family == u"tron") {
        issue = tron(a);
    } else if (family == u"btc") {
        issue = btc(a, testnet);
    } else if (family == u"sol") {
        issue = sol(a);
    } else {
        return WalletAddressIssue::format;
    }
    // Errors of form go first, because the tests below compare addresses and mean something only
    // for well-formed ones.
    if (issue) return issue;
    if (wad::isZero(family, a)) return WalletAddressIssue::zero;
    if (!contract.isEmpty() && sameAddress(family, contract, a)) return WalletAddressIssue::contract;
    if (!self.isEmpty() && sameAddress(family, self, a)) return WalletAddressIssue::self;
    return std::nullopt;
}

std::optional<WalletAddressIssue> WalletAddressCheck::evm(QStringView address) {
    if (!isEvmAddressText(address)) return WalletAddressIssue::format;
    const QStringView digits = address.sliced(2);
    // EIP-55 keeps its checksum in the letter case, so digits in a single case carry none and are
    // accepted as they are. Mixed case has to match the checksummed spelling exactly.
    if (digits == digits.toString().toLower() || digits == digits.toString().toUpper()) return std::nullopt;
    if (eip55(address) != address) return WalletAddressIssue::checksum;
    return std::nullopt;
}

// The 25 decoded bytes are the prefix 0x41, a 20-byte account and four checksum bytes, which are
// the start of the double SHA-256 over the first 21.
std::optional<WalletAddressIssue> WalletAddressCheck::tron(QStringView address) {
    if (!address.startsWith(u'T') || address.size() != 34) return WalletAddressIssue::format;
    const std::optional<QByteArray> bytes = base58Decode(address);
    if (!bytes || bytes->size() != 25 || static_cast<unsigned char>(bytes->at(0)) != 0x41)
        return WalletAddressIssue::format;
    if (sha256d(bytes->left(21)).left(4) != bytes->right(4)) return WalletAddressIssue::checksum;
    return std::nullopt;
}

// The second try, with the other net, serves only to tell a valid address of the wrong network
// from an unreadable one. A bad checksum comes out as format, since walletParseBtc does not say
// why it failed.
std::optional<WalletAddressIssue> WalletAddressCheck::btc(QStringView address, bool testnet) {
    if (walletParseBtc(address, testnet)) return std::nullopt;
    if (walletParseBtc(address, !testnet)) return WalletAddressIssue::network;
    return WalletAddressIssue::format;
}

// A text may decode and still not be a wallet; the two cases get different issues, so the form is
// tested first.
std::optional<WalletAddressIssue> WalletAddressCheck::sol(QStringView address) {
    if (!walletSolDecode(address)) return WalletAddressIssue::format;
    if (!walletSolIsWallet(address)) return WalletAddressIssue::notWallet;
    return std::nullopt;
}

// This does not validate: a malformed EVM text just comes back trimmed. Base58 texts keep their
// case, because there the case is part of the value.
QString WalletAddressCheck::canonical(QStringView family, QStringView address) {
    const QStringView a = address.trimmed();
    if (family == u"evm" && isEvmAddressText(a)) return eip55(a);
    if (family == u"btc" && wad::isBech32Btc(a)) return a.toString().toLower();
    return a.toString();
}

// Neither side is checked for form, so two equal malformed texts count as the same address.
bool WalletAddressCheck::sameAddress(QStringView family, QStringView a, QStringView b) {
    if (family == u"btc") return canonical(family, a) == canonical(family, b);
    return walletNormalizeAddress(family, a) == walletNormalizeAddress(family, b);
}

std::optional<QString> WalletAddressCheck::tronFromHex(QStringView hex) {
    QStringView h = hex.startsWith(u"0x") ? hex.sliced(2) : hex;
    // 42 hex digits are 21 bytes, the prefix 0x41 and the account; the checksum is added by the
    // encoding below. Only a lower-case "0x" is cut off, so "0X" fails on the length.
    if (h.size() != 42 || !h.startsWith(u"41")) return std::nullopt;
    const std::optional<QByteArray> bytes = hexDecode(h);
    if (!bytes) return std::nullopt;
    return base58CheckEncode(*bytes);
}

// The qualified name is needed: inside the class the plain name means this member, which would
// call itself.
QString WalletAddressCheck::base58Encode(QByteArrayView bytes) { return zk::wallet::base58Encode(bytes); }

std::optional<QByteArray> WalletAddressCheck::base58Decode(QStringView text) { return zk::wallet::base58Decode(text); }

QString walletNormalizeAddress(QStringView family, QStringView address) {
    const QString a = address.trimmed().toString();
    if (family == u"evm") return a.toLower();
    if (family == u"btc" && wad::isBech32Btc(a)) return a.toLower();
    return a;
}

WalletScanned WalletScanned::forSolanaMint(const std::optional<QString>& wanted) const {
    // Mints are compared with case, as base58 demands. A code without a mint does not fit a wanted
    // token either. On a mismatch the amount is dropped, because it was meant in another token.
    if (mint == wanted) return *this;
    WalletScanned other;
    other.address = address;
    other.mintMismatch = true;
    return other;
}

WalletScanned WalletScanned::forEvmToken(const std::optional<QString>& wanted) const {
    // A code without a contract passes for any token, unlike a Solana code without a mint. A token
    // link fails when no token is wanted, as the coin itself is then being sent.
    if (!contract || (wanted && contract->compare(*wanted, Qt::CaseInsensitive) == 0)) return *this;
    WalletScanned other;
    other.address = address;
    other.mintMismatch = true;
    return other;
}

WalletScanned walletParseScanned(QStringView text) {
    const QString trimmed = text.trimmed().toString();
    WalletScanned out;
    // Without a colon, or with one at the very start, the scheme stays empty and the whole text is
    // taken as a bare address. The same happens to unknown schemes.
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    const QString scheme = colon > 0 ? trimmed.left(colon).toLower() : QString();
    if (scheme != QLatin1String("ethereum") && scheme != QLatin1String("tron") && scheme != QLatin1String("bitcoin") &&
        scheme != QLatin1String("solana")) {
        out.address = trimmed;
        return out;
    }
    QString rest = trimmed.mid(colon + 1);
    if (rest.startsWith(QLatin1String("//"))) rest = rest.mid(2);
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    const QString path = question < 0 ? rest : rest.left(question);
    const QString query = question < 0 ? QString() : rest.mid(question + 1);
    QMap<QString, QString> params;
    for (const QString& item : query.split(QLatin1Char('&'))) {
        // Splitting an empty query gives one empty item, which is skipped here, as are the gaps of
        // "a=1&&b=2".
        if (item.isEmpty()) continue;
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? item : item.left(eq)).toLower();
        // A repeated key overwrites the earlier one: "amount=1&amount=2" leaves 2. The value is
        // decoded after the split, so an escaped "&" or "=" stays part of it.
        params.insert(key, eq < 0 ? QString() : wad::percentDecoded(item.mid(eq + 1)));
    }
    const bool amountFlag = params.contains(QStringLiteral("value")) || params.contains(QStringLiteral("amount")) ||
                            params.contains(QStringLiteral("uint256"));
    if (scheme == QLatin1String("bitcoin")) {
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            // BIP-21 makes a URI invalid for a reader that does not know one of its "req-"
            // parameters. None is known here, so no payment is read and the whole text becomes the
            // address.
            if (it.key().startsWith(QLatin1String("req-"))) {
                out.address = trimmed;
                return out;
            }
        }
        out.address = path.trimmed();
        if (params.contains(QStringLiteral("amount"))) {
            const QString amount = params.value(QStringLiteral("amount")).trimmed();
            out.sats = wad::btcToSat(amount);
            // amount and sats are set together or not at all. "amount=0" gives neither and raises
            // amountIgnored.
            if (out.sats) out.amount = amount;
        }
        out.amountIgnored = amountFlag && !out.sats;
        return out;
    }
    if (scheme == QLatin1String("solana")) {
        const QString amount = params.value(QStringLiteral("amount")).trimmed();
        // Only the form is tested here; the number of decimals the token allows is not known at
        // this point.
        if (params.contains(QStringLiteral("amount")) && wad::allDigitsDotted(amount, 20, 20)) out.amount = amount;
        const QString mint = params.value(QStringLiteral("spl-token")).trimmed();
        if (!mint.isEmpty()) out.mint = mint;
        out.address = path.trimmed();
        out.amountIgnored = amountFlag && !out.amount;
        return out;
    }
    // The path of the remaining two schemes is a target with an optional function after the slash.
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    QString target = slash < 0 ? path : path.left(slash);
    const QString function = slash < 0 ? QString() : path.mid(slash + 1).toLower();
    if (scheme == QLatin1String("ethereum")) {
        // "ethereum:pay-0xabc@1/transfer?address=0xdef" first loses "pay-" and "@1", leaving 0xabc
        // as the target and "transfer" as the function.
        if (target.startsWith(QLatin1String("pay-"), Qt::CaseInsensitive)) target = target.mid(4);
        const qsizetype at = target.indexOf(QLatin1Char('@'));
        if (at >= 0) target = target.left(at);
        if (function == QLatin1String("transfer")) {
            // In a transfer link the path names the token and the recipient is a parameter, so the
            // target must be saved as the contract before it is overwritten. Without an address
            // parameter the address ends up empty, which the check reports.
            const QString token = target.trimmed();
            if (!token.isEmpty()) out.contract = token;
            target = params.value(QStringLiteral("address"));
        }
    }
    out.address = target.trimmed();
    // No amount is taken over from these two schemes, so one that is named counts as ignored.
    out.amountIgnored = amountFlag;
    return out;
}

}  // namespace zk::wallet
