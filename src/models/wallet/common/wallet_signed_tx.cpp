/*
 * Admits a signed transaction only when its raw text has the form of its family. fromSigner first
 * compares the network with the request's own, then goes through checked, which can also be called
 * directly; the constructor is private, and checked is where it is called. The raw text is stored
 * unchanged, and payload derives the broadcast form from it on demand.
 */
#include "models/wallet/common/wallet_signed_tx.h"

#include "models/wallet/common/wallet_read.h"
#include "models/wallet/common/wallet_sign_request.h"

#include <QByteArray>
#include <QRegularExpression>

#include <vector>

namespace zk {

namespace wallet_signed_tx_detail {

const QRegularExpression& evmRaw() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("0x(?:[0-9a-fA-F]{2})+")));
    return re;
}
const QRegularExpression& btcRaw() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("(?:[0-9a-f]{2})+")));
    return re;
}
const QRegularExpression& base64() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9+/]+={0,2}")));
    return re;
}

[[noreturn]] void badTx() { throw WalletFormatError(QStringLiteral("wallet.tx")); }

void checkSol(const QString& raw) {
    // The pattern alone would take "QUI", so the length test asks for complete groups of four,
    // padding included.
    if (raw.isEmpty() || raw.size() % 4 != 0 || !base64().match(raw).hasMatch()) badTx();
    const auto decoded = QByteArray::fromBase64Encoding(raw.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) badTx();
    // The limit is on decoded bytes: 1644 characters ending in one "=" decode to 411 * 3 - 1 =
    // 1232 and still fit.
    if (decoded.decoded.isEmpty() || decoded.decoded.size() > 1232) {
        throw WalletFormatError(QStringLiteral("wallet.tx.size"));
    }
}

void checkTron(const QString& raw) {
    const std::optional<Json> parsed = parseJson(raw.toUtf8());
    if (!parsed || !parsed->is_object()) badTx();
    // Iterative walk: the parser already bounds the depth.
    std::vector<const Json*> open{&*parsed};
    while (!open.empty()) {
        const Json* v = open.back();
        open.pop_back();
        if (v->is_structured()) {
            // Nested values are visited too, so 0.5 or 9007199254740992 at any depth refuses the
            // transaction; digits inside a text are not examined.
            for (const Json& child : *v) open.push_back(&child);
        } else if (v->is_number() && !wallet_read::safeInteger(*v)) {
            throw WalletFormatError(QStringLiteral("wallet.tx.number"));
        }
    }
}

}  // namespace wallet_signed_tx_detail

WalletSignedTx WalletSignedTx::checked(const QString& network, const QString& family, const QString& raw) {
    namespace d = wallet_signed_tx_detail;
    if (family == QLatin1String("evm")) {
        if (!d::evmRaw().match(raw).hasMatch()) d::badTx();
    } else if (family == QLatin1String("tron")) {
        d::checkTron(raw);
    } else if (family == QLatin1String("btc")) {
        if (!d::btcRaw().match(raw).hasMatch()) d::badTx();
    } else if (family == QLatin1String("sol")) {
        d::checkSol(raw);
    } else {
        throw WalletFormatError(QStringLiteral("wallet.family"));
    }
    if (network.isEmpty()) throw WalletFormatError(QStringLiteral("wallet.network"));
    return WalletSignedTx(network, family, raw);
}

WalletSignedTx WalletSignedTx::fromSigner(const QString& network, const WalletSignRequest& request, const QString& raw) {
    const std::optional<QString> own = request.network();
    // Tron requests have no network, so without this exception own would be none and never equal
    // the given one.
    if (request.family() != QLatin1String("tron") && own != network) {
        throw WalletFormatError(QStringLiteral("wallet.network"));
    }
    return checked(network, request.family(), raw);
}

Json WalletSignedTx::payload() const {
    // checkTron has already parsed this text as an object, so the empty object is a mere fallback.
    if (m_family == QLatin1String("tron")) return parseJson(m_raw.toUtf8()).value_or(Json::object());
    return toStd(m_raw);
}

}  // namespace zk
