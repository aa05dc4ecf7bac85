// The wallet's keys: BIP-39 phrases (the English list, assets/wallet/
// bip39_en.txt) and their seeds (PBKDF2-HMAC-SHA512), BIP-32 over secp256k1,
// SLIP-10 over ed25519, the derivation paths of each chain and the addresses
// they give. Every secret (entropy, phrase, seed, key, chain code) is held in
// SecureBytes.
//
// Paths (docs/wallet/wallet.md): EVM m/44'/60'/0'/0/i, Tron m/44'/195'/0'/0/i,
// Bitcoin BIP-84 m/84'/0'/0'/0/i (testnet m/84'/1'/0'/0/i), Solana SLIP-10
// m/44'/501'/i'/0'. The vault uses index 0.
#pragma once

#include "platform/wallet_core/wallet_requests.h"
#include "platform/wallet_core/wallet_secure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace zk::wallet {

// The BIP-39 word list: 2048 distinct lower-case words in ascending order.
class WalletWordList {
public:
    // The built-in English list (read once from the resource); throws
    // WalletFormatError ("bip39 wordlist corrupt") when it is unusable.
    static const WalletWordList& english();
    // None unless the text has exactly 2048 such words, one a line.
    static std::optional<WalletWordList> fromText(QByteArrayView text);

    const QList<QByteArray>& words() const { return m_words; }
    // The word's index, or -1.
    int indexOf(QByteArrayView word) const;

private:
    QList<QByteArray> m_words;
};

// 16, 20, 24, 28 or 32 random bytes from libsodium (12 to 24 words).
SecureBytes walletNewEntropy(int bytes = 16);
// The phrase of the entropy: words joined by single spaces, UTF-8. Throws
// ArgumentError ("entropy") for another size.
SecureBytes walletMnemonicFromEntropy(const SecureBytes& entropy, const WalletWordList& list = WalletWordList::english());
// The entropy of a phrase (12, 15, 18, 21 or 24 list words separated by single
// spaces, with a matching checksum), or none.
std::optional<SecureBytes> walletMnemonicToEntropy(QByteArrayView phrase,
                                                   const WalletWordList& list = WalletWordList::english());
bool walletMnemonicValid(QByteArrayView phrase, const WalletWordList& list = WalletWordList::english());
// The 64-byte seed: PBKDF2-HMAC-SHA512, 2048 rounds, salt "mnemonic" and the
// passphrase (both NFKD).
SecureBytes walletMnemonicToSeed(QByteArrayView phrase, QStringView passphrase = {});

inline constexpr quint32 kHardened = 0x80000000U;

// "m/44'/60'/0'/0/0" (or "h"/"H" for hardened); throws ArgumentError ("path").
std::vector<quint32> walletParsePath(QStringView path);

// A BIP-32 node over secp256k1; a neutered one has no private key.
class WalletHdKey {
public:
    // The master node of a seed (16 to 64 bytes).
    static WalletHdKey fromSeed(QByteArrayView seed);
    // An extended key ("xprv"/"xpub", "tprv"/"tpub"); throws WalletFormatError
    // "bip32.checksum", "bip32.length", "bip32.version", "bip32.depth",
    // "bip32.private_key" or "bip32.public_key".
    static WalletHdKey fromBase58(QStringView text);

    // CKDpriv, or CKDpub for a neutered node (hardened indexes then refused).
    // Throws WalletException(failed, "bip32.derive") for an invalid child.
    WalletHdKey derive(quint32 index) const;
    WalletHdKey derivePath(QStringView path) const;
    WalletHdKey neutered() const;

    bool hasPrivateKey() const { return !m_key.isEmpty(); }
    const SecureBytes& privateKey() const { return m_key; }
    const QByteArray& publicKey() const { return m_publicKey; }  // 33 bytes
    const SecureBytes& chainCode() const { return m_chainCode; }
    int depth() const { return m_depth; }
    quint32 parentFingerprint() const { return m_parentFingerprint; }
    quint32 childNumber() const { return m_childNumber; }
    quint32 fingerprint() const;
    // "xprv" when it has the private key, else "xpub" (mainnet versions). An
    // "xprv" text is itself the secret and passes through ordinary memory: the
    // vault never writes one; tests and vectors do.
    QString toBase58() const;

private:
    SecureBytes m_key;
    SecureBytes m_chainCode;
    QByteArray m_publicKey;
    int m_depth = 0;
    quint32 m_parentFingerprint = 0;
    quint32 m_childNumber = 0;
};

// A SLIP-10 node over ed25519 (hardened derivation only).
class WalletEdKey {
public:
    static WalletEdKey fromSeed(QByteArrayView seed);
    // Indexes below 2^31 are hardened as SLIP-10 requires for ed25519.
    WalletEdKey derive(quint32 index) const;
    WalletEdKey derivePath(QStringView path) const;
    const SecureBytes& privateKey() const { return m_key; }  // the 32-byte Ed25519 seed
    const SecureBytes& chainCode() const { return m_chainCode; }
    QByteArray publicKey() const;  // 32 bytes

private:
    SecureBytes m_key;
    SecureBytes m_chainCode;
};

// The derivation path of a family's key ("evm", "tron", "btc", "sol").
QString walletPathFor(QStringView family, bool testnet, quint32 index = 0);
// The signing key of a family: a secp256k1 private key, or the Ed25519 seed
// for "sol". Throws ArgumentError ("family") for another family.
SecureBytes walletSigningKey(QByteArrayView seed, QStringView family, bool testnet, quint32 index = 0);
// The address of a family's signing key.
QString walletAddressOfKey(QStringView family, bool testnet, const SecureBytes& key);
QString walletAddressAt(QByteArrayView seed, QStringView family, bool testnet, quint32 index = 0);
// The five addresses of an account (index 0).
WalletAddresses walletAddressesOf(QByteArrayView seed);

// The vault's "signDigest": the 32-byte digest (hex) signed with the family's
// key; "evm", "tron" and "btc" give r, s and 27 + recovery id (65 bytes), "sol"
// an Ed25519 signature of the 32 bytes; lower-case hex. Throws ArgumentError
// ("digest", "family").
QString walletSignDigest(QByteArrayView seed, QStringView family, QStringView digestHex, bool testnet = false);

}  // namespace zk::wallet
