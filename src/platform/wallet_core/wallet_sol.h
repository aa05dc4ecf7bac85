// Solana: addresses (base58 keys, whether one can be a wallet), Ed25519
// verification and program-derived addresses (field arithmetic over public
// data with big integers, not constant-time), fees, the decoding of a legacy
// transaction and the check that a signed one is exactly the requested
// transfer, and the vault's side: the legacy message of a transfer and its
// signing.
#pragma once

#include "platform/wallet_core/wallet_requests.h"
#include "platform/wallet_core/wallet_secure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace zk::wallet {

inline constexpr char kSolSystemProgram[] = "11111111111111111111111111111111";
inline constexpr char kSolTokenProgram[] = "TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA";
inline constexpr char kSolAtaProgram[] = "ATokenGPvbdGVxr1b2hvZbsiqW5xWH25efTNsLJA8knL";
inline constexpr char kSolComputeBudget[] = "ComputeBudget111111111111111111111111111111";
inline constexpr char kSolRentSysvar[] = "SysvarRent111111111111111111111111111111111";

// The 32 bytes of an address of 32 to 44 characters (not trimmed), or none.
std::optional<QByteArray> walletSolDecode(QStringView text);
QString walletSolEncode(QByteArrayView bytes);
// Whether 32 bytes decode to a point of edwards25519.
bool walletSolOnCurve(QByteArrayView bytes);
// Whether the point's order divides 8 (false when the bytes do not decode).
bool walletSolSmallOrder(QByteArrayView bytes);
// A point of the curve that is not of small order and not a well-known program.
bool walletSolIsWallet(QStringView address);
// RFC 8032 verification without the cofactor; S must be below the group order.
bool walletEd25519Verify(QByteArrayView publicKey, QByteArrayView message, QByteArrayView signature);
// The first bump from 255 down whose hash is off the curve; none for more
// than 15 seeds, a seed over 32 bytes or a program id that is not 32 bytes.
std::optional<QByteArray> walletSolFindPda(const QList<QByteArray>& seeds, QByteArrayView programId);
// The associated token account of an owner and a mint (SPL token program).
std::optional<QString> walletSolAta(QStringView owner, QStringView mint);
// Lamports: 5000 + ceil(limit * price / 1,000,000), price in micro-lamports.
QString walletSolFee(qint64 cuLimit, QStringView cuPrice);
// The fee of a request, none when its price is not 1 to 20 digits.
std::optional<QString> walletSolRequestFee(const SolanaTransferRequest& request);

// Solana's compact length: 7 bits a byte, least significant first, at most 3 bytes.
QByteArray walletShortvecEncode(quint16 value);

struct WalletSolInstruction {
    QString programId;
    QStringList accounts;
    QByteArray data;
};

struct WalletSolTx {
    QList<QByteArray> signatures;  // 64 bytes each
    int requiredSignatures = 0;
    int readonlySigned = 0;
    int readonlyUnsigned = 0;
    QStringList accountKeys;
    QString recentBlockhash;
    QList<WalletSolInstruction> instructions;
    QByteArray message;  // what the signatures sign
};

// Throws WalletFormatError "sol tx: not base64", "sol tx: truncated", "sol tx:
// shortvec too long", "sol tx: non-canonical shortvec", "sol tx: shortvec
// overflow", "sol tx: versioned message", "sol tx: index out of range", "sol
// tx: trailing bytes" or "sol tx: bad header".
WalletSolTx walletSolDecodeTx(QStringView raw);
// The first signature in base58 (the transaction id); "sol tx: no signature"
// when there is none.
QString walletSolSignature(QStringView raw);
// None when the transaction is the requested transfer signed by the sender;
// otherwise the first reason ("signature", "blockhash", "compute_budget.limit",
// "transfer", "token", "create_ata", "instruction", ...). Never throws.
std::optional<QString> walletSolanaSignedMatches(const SolanaTransferRequest& request, QStringView raw);

// The legacy message of a transfer: the compute budget, then the SOL transfer,
// or the creation of the recipient's token account when asked and the checked
// token transfer. Throws WalletException(failed, "request.<key>").
QByteArray walletSolMessage(const SolanaTransferRequest& request);
// The signed transaction in base64, signed with the sender's 32-byte seed;
// WalletException(failed, "request.from is not this wallet") for another key.
QString walletSolSignTx(const SolanaTransferRequest& request, const SecureBytes& seed);

}  // namespace zk::wallet
