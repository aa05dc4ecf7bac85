/*
 * Builds and checks the text, hash and JSON of a wallet login proof. localSign drives the rest: it
 * validates the nonce and address, composes the message from the checksummed address, hashes it,
 * has the vault sign the digest, and wraps the checked signature as JSON. The other functions keep
 * no state and depend on their arguments alone.
 */
#include "services/account/step_up/wallet_proof.h"
#include "core/json.h"

#include <QCryptographicHash>

namespace zk::wallet_proof {

namespace wallet_proof_detail {

// An empty view passes, so callers check the length first.
bool isHex(QStringView s) {
    for (QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
    return true;
}

}  // namespace wallet_proof_detail

// This is the original Keccak padding that Ethereum uses; Sha3_256 gives a different digest for
// the same bytes.
QByteArray keccak256(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Keccak_256); }

std::optional<QString> checksumAddress(const QString& address) {
    if (address.size() != 42 || !address.startsWith(QLatin1String("0x"))) return std::nullopt;
    const QStringView body = QStringView(address).mid(2);
    if (!wallet_proof_detail::isHex(body)) return std::nullopt;
    const QString lower = body.toString().toLower();
    const QString upper = body.toString().toUpper();
    // EIP-55 hashes the ASCII text of the lower-case digits, not the 20 bytes they stand for.
    const QByteArray hash = keccak256(lower.toLatin1()).toHex();
    QString out = QStringLiteral("0x");
    for (int i = 0; i < 40; ++i) {
        const QChar c = lower[i];
        const char h = hash[i];
        const int nibble = h <= '9' ? h - '0' : h - 'a' + 10;
        // A letter goes upper-case when the hash digit at its position is 8 or more: 'a' over '9'
        // becomes 'A', over '7' it stays 'a'.
        const bool up = c.isLetter() && nibble >= 8;
        out += up ? c.toUpper() : c;
    }
    const bool uniform = body == lower || body == upper;
    if (!uniform && out != address) return std::nullopt;
    return out;
}

bool validNonce(const QString& nonce) {
    if (nonce.size() != 32) return false;
    for (QChar c : nonce)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
    return true;
}

QString loginMessage(const QString& checksummed, const QString& nonce) {
    return QStringLiteral("Zem Ko wallet login\nchain: evm\naddress: ") + checksummed + QStringLiteral("\nnonce: ") + nonce;
}

QByteArray loginDigest(const QString& message) {
    const QByteArray body = message.toUtf8();
    QByteArray data;
    data.append(char(0x19));
    data.append("Zem Ko Wallet Login:\n");
    // Counts the message's bytes: 20 + 11 + 9 + 42 + 8 + 32 = 122 for a checksummed address and a
    // valid nonce, so the text "122" goes in.
    data.append(QByteArray::number(body.size()));
    data.append(body);
    return keccak256(data);
}

QString proofJson(const QString& checksummed, const QString& signatureHex) {
    Json j = Json::object();
    j["kind"] = "proof";
    j["address"] = checksummed.toStdString();
    j["signature"] = ("0x" + signatureHex.toLower()).toStdString();
    j["source"] = 1;
    j["wallet"] = "";
    return toQString(j.dump());
}

QCoro::Task<QString> localSign(WalletVault& vault, QString sn, QString address, QString nonce, WalletUnlock unlock) {
    if (!validNonce(nonce)) throw WalletArgumentError("wallet login: the nonce must be 32 lower-case hex digits");
    const std::optional<QString> checksummed = checksumAddress(address);
    if (!checksummed) throw WalletArgumentError("wallet login: not an EVM address");
    const QByteArray digest = loginDigest(loginMessage(*checksummed, nonce));
    auto signing = vault.signDigest(sn, QStringLiteral("evm"), QString::fromLatin1(digest.toHex()), std::move(unlock));
    QString signature = co_await signing;
    // The prefix is optional in the vault's answer: 132 characters starting with 0x become 130,
    // which is 65 bytes, and proofJson puts the prefix back.
    if (signature.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) signature = signature.mid(2);
    if (signature.size() != 130 || !wallet_proof_detail::isHex(signature))
        throw WalletException(WalletError::failed, QStringLiteral("signature"));
    const QString proof = proofJson(*checksummed, signature);
    co_return proof;
}

}  // namespace zk::wallet_proof
