// The built-in list of WalletConnect wallet apps ("assets/wallets/wallets.json")
// and the cleaning of texts wallets hand us (names, error messages).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct CuratedWallet {
    QString id;
    QString name;  // trimmed
    QString rdns;
    QString logo;  // "assets/wallets/<id>.png", a resource beside the list
    QStringList match;  // peer names the wallet announces itself under

    // Link shapes the list is checked against; the desktop app opens no wallet by link.
    static bool nativeShapeOk(const QString& link);
    static QString schemeOfNative(const QString& link);
    static bool universalShapeOk(const QString& link);
};

// The entry's first problem ("field:<key>", "id", "name", ..., "item"), none when it is fine.
std::optional<QString> curatedWalletProblem(const QByteArray& entryJson);
// Entries with a problem and repeated ids are left out; bad JSON or version gives an empty list.
QList<CuratedWallet> parseCuratedWallets(const QByteArray& text);
// The built-in asset; an empty list when it cannot be read.
QList<CuratedWallet> loadCuratedWallets(const QString& path = QStringLiteral(":/assets/wallets/wallets.json"));
std::optional<CuratedWallet> matchCuratedWallet(const QList<CuratedWallet>& list, const QString& id,
                                                const QString& peerName);

// At most 32 / 200 code points, invisible characters removed, combining marks capped.
QString sanitizeInjectedName(const QString& text);
QString sanitizeWalletMessage(const QString& text);

// The first user-perceived character of the trimmed name in upper case; "?" for a blank name.
QString walletInitial(const QString& name);

}  // namespace zk
