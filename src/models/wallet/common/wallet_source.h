// Who pays from the wallet pages: the account's own-key wallet ("local"), a
// wallet reached over WalletConnect ("walletconnect"), or an EVM address bound
// to the account and held in an external wallet app ("ext:" and its EIP-55
// form). Sources are compared by key.
#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace zk {

enum class WalletSourceKind { local, walletConnect, external };

struct WalletSource {
    WalletSourceKind kind = WalletSourceKind::local;
    QString address;  // external: EIP-55
    QString label;    // external: the wallet app's name; may be empty
    int extKind = 1;  // external: 1 pays on any chain, 2 only on verifyChain
    bool connected = false;
    qint64 verifyChain = 0;

    static WalletSource local() { return {}; }
    static WalletSource walletConnect() {
        WalletSource s;
        s.kind = WalletSourceKind::walletConnect;
        return s;
    }
    static WalletSource external(QString address, QString label = {}, int extKind = 1, bool connected = false,
                                 qint64 verifyChain = 0) {
        WalletSource s;
        s.kind = WalletSourceKind::external;
        s.address = std::move(address);
        s.label = std::move(label);
        s.extKind = extKind;
        s.connected = connected;
        s.verifyChain = verifyChain;
        return s;
    }

    bool isLocal() const { return kind == WalletSourceKind::local; }
    bool isExternal() const { return kind == WalletSourceKind::external; }
    QString key() const {
        switch (kind) {
        case WalletSourceKind::local: return QStringLiteral("local");
        case WalletSourceKind::walletConnect: return QStringLiteral("walletconnect");
        case WalletSourceKind::external: return QStringLiteral("ext:") + address;
        }
        return {};
    }
    bool operator==(const WalletSource&) const = default;
};

// What the source sheet is opened with; its answer is the tapped source, none when
// dismissed or closed by the add or create button (which then run their action).
struct WalletSourcePick {
    WalletSource current;
    QList<WalletSource> sources;
    QString title;  // translated
    std::function<QString(const WalletSource&)> assetOf;  // the wallet app's logo asset; "" when none
    std::function<void()> onAdd;                          // none: no connect button
    std::function<void()> onCreateLocal;                  // none: no create button
};

}  // namespace zk
