// Address checks per chain family ("evm", "tron", "btc", "sol") for every
// address the wallet sends to, registers or compares, and the parser of
// scanned payment codes (a bare address, or an "ethereum:", "tron:",
// "bitcoin:" or "solana:" payment URI). Pure functions; checks never throw.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace zk::wallet {

// What is wrong with an address, in the order the check tests.
enum class WalletAddressIssue { empty, format, checksum, network, zero, contract, self, notWallet };
// "WalletAddressIssue.checksum".
QString walletAddressIssueText(WalletAddressIssue issue);

struct WalletAddressCheck {
    // None when the trimmed address is a usable recipient of the family: not
    // empty, of the family's form and checksum (Bitcoin: of the given net; Solana:
    // a wallet), not the zero address, not the token's contract, not self.
    static std::optional<WalletAddressIssue> check(QStringView family, QStringView address, QStringView contract = {},
                                                   QStringView self = {}, bool testnet = false);
    static std::optional<WalletAddressIssue> evm(QStringView address);
    static std::optional<WalletAddressIssue> tron(QStringView address);
    static std::optional<WalletAddressIssue> btc(QStringView address, bool testnet);
    static std::optional<WalletAddressIssue> sol(QStringView address);

    // How the wallet stores, sends and shows an address: EIP-55 for EVM, lower
    // case for bech32 Bitcoin, else the trimmed text.
    static QString canonical(QStringView family, QStringView address);
    // Bitcoin by canonical form; the others by walletNormalizeAddress (EVM
    // without case, Tron and Solana exactly).
    static bool sameAddress(QStringView family, QStringView a, QStringView b);
    // "41" and 40 hex digits (an optional "0x" before) as a base58check Tron
    // address; none for anything else.
    static std::optional<QString> tronFromHex(QStringView hex);

    static QString base58Encode(QByteArrayView bytes);
    static std::optional<QByteArray> base58Decode(QStringView text);
};

// The comparison form of the wallet's stored addresses: trimmed; lower case for
// "evm", and for "btc" when it is bech32 ("bc1"/"tb1"); otherwise unchanged.
// (The same rule as the wallet store's normalize, which keeps this module free
// of the store.)
QString walletNormalizeAddress(QStringView family, QStringView address);

// A scanned text read as a payment.
struct WalletScanned {
    QString address;
    bool amountIgnored = false;      // the code named an amount that is not carried over
    std::optional<QString> amount;   // whole coins as written, only when usable
    std::optional<qint64> sats;      // Bitcoin URIs: the amount in satoshi
    std::optional<QString> mint;     // Solana URIs: "spl-token"
    std::optional<QString> contract;  // EVM token links ("ethereum:<contract>/transfer"): the token
    bool mintMismatch = false;       // set by forSolanaMint and forEvmToken

    // The record itself when its mint is the given one (none equals none); else
    // only the address, flagged as meant for another token.
    WalletScanned forSolanaMint(const std::optional<QString>& mint) const;
    // The record itself unless it is a token link for another contract than
    // the given one (any case; none: the coin); then only the address, flagged.
    WalletScanned forEvmToken(const std::optional<QString>& contract) const;
    bool operator==(const WalletScanned&) const = default;
};

// Never fails: what it cannot read becomes the address, which the check refuses.
WalletScanned walletParseScanned(QStringView text);

}  // namespace zk::wallet
