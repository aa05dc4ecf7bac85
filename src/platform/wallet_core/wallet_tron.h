// Tron: the address of a key, the vault's transfer (TRX or TRC-20) as the
// hand-written protobuf of Transaction.raw with its SHA-256 transaction id and
// the JSON form nodes take, and the check that a signed transaction is the
// requested transfer.
#pragma once

#include "core/json.h"
#include "platform/wallet_core/wallet_requests.h"
#include "platform/wallet_core/wallet_secure.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace zk::wallet {

// "T" and base58check of 0x41 and the last 20 bytes of Keccak-256 of the key's
// 64 coordinate bytes (a 65-byte uncompressed key).
QString walletTronAddressOfPublicKey(QByteArrayView publicKey);

struct WalletTronTx {
    QByteArray rawData;  // Transaction.raw, serialised
    QString txid;        // SHA-256 of rawData, lower-case hex
    Json json;           // {"visible", "txID", "raw_data", "raw_data_hex"}, without a signature
};

// The unsigned transaction: a reference to the prepared block (its number's
// last 2 bytes and bytes 8 to 15 of its id), expiring 10 minutes after that
// block. Throws WalletException(failed, "request.<key>").
WalletTronTx walletTronBuild(const TronTransferRequest& request);
// The signed transaction as JSON text (with "signature": [r, s, 27 + recovery
// id in hex]); WalletException(failed, "request.from is not this wallet") for
// another key.
QString walletTronSignTx(const TronTransferRequest& request, const SecureBytes& privateKey);

// True when the signed JSON is the transfer the request describes (owner,
// recipient, amount or token call, fee limit). Never throws.
bool walletTronSignedMatches(const TronTransferRequest& request, QStringView signedJson);

}  // namespace zk::wallet
