// The sheet in which a store's owner adds one store-wide pay method: balance
// in the store's currency, points, crypto to an own address, offline with a
// note, or a payment QR code registered among the balance pay methods. The
// rules are plain functions over values; the sheet model holds the choices,
// loads a kind's data the first time it is chosen, and saves through the
// client (balance, points and crypto through the step-up, a QR code by
// binding it, offline plainly). It closes only after a success. A save whose
// answer never came is looked for among the store's methods (or bound codes)
// before it goes again, so a lost answer never adds a method twice.
#pragma once

#include "core/rx.h"
#include "core/snackbar_util.h"
#include "models/shop/common/shop_pay_method.h"
#include "routing/app_pages.h"
#include "services/shop/kit/shop_create_check.h"
#include "services/shop/kit/shop_lang_controllers.h"
#include "services/shop/pay/shop_pay_api.h"
#include "widgets/app_select_option.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// A crypto method's pair: the network id and the token id joined by "|" ("0": the native coin).
QString shopPayPair(const QString& networkid, const QString& tokenid);
// A row of kind 3 in a live state already takes that pair.
bool shopPayPairTaken(const ShopPayList& list, const QString& networkid, const QString& tokenid);
// Per offered network a group "net:<networkid>" of its free native coin and reviewed tokens;
// networks with nothing free are left out.
AppSelectOptions<QString> shopPayPairOptions(const QList<ShopCryptoNet>& nets, const ShopPayList& list);
// The offered network the pair names (its part before the first "|").
std::optional<ShopCryptoNet> shopPayNetOfPair(const QList<ShopCryptoNet>& nets, const QString& pair);
// The addresses usable on the network, in the client's order.
QList<ShopOwnerAddress> shopPayAddressesFor(const QList<ShopOwnerAddress>& addresses, const WalletNetwork& network);
// The kinds offered, in order: 1, 2, 3 with the wallet on, 4, 5 with the balance on.
QList<qint64> shopPayAddKinds(bool walletOn, bool balanceOn);
// The body of a new store-wide method of kind; pair, address and note only where the kind uses them.
Json shopPayNewBody(qint64 kind, const ShopPayStore& store, const QString& pair, const ShopOwnerAddress* address,
                    const ShopLabels& note);
// Any active QR row: a new binding replaces it.
bool shopPayHasActiveQr(const ShopPayList& list);

struct ShopPayAddDeps {
    ShopPayApi* api = nullptr;
    std::function<bool(const QString& flag)> featureOn;
    std::function<qint64()> nowMs;
    // The public-address question before a crypto method is saved; true to go on.
    std::function<QCoro::Task<bool>(QString address)> confirmPublic;
    // Opens a route after the sheet has closed.
    std::function<void(RouteId route)> open;
    std::function<void(const QString& text, MessageType type)> toast;
};

struct ShopPayAddState {
    std::optional<qint64> kind;
    bool cryptoLoading = false;
    std::optional<QString> cryptoError;
    std::optional<QList<ShopCryptoNet>> nets;
    QList<ShopOwnerAddress> addresses;
    std::optional<QString> pair;
    std::optional<QString> addressKey;  // "<addr_src>_<address>"
    bool qrLoading = false;
    std::optional<QString> qrError;
    std::optional<QList<ShopQrCandidate>> candidates;
    std::optional<QString> candidate;  // its bal_pmid
    bool showRequired = false;
    bool busy = false;
};

class ShopPayAddSheet : public QObject {
    Q_OBJECT
public:
    ShopPayAddSheet(ShopPayAddDeps deps, ShopPayStore store, ShopPayList list, QObject* parent = nullptr);
    ~ShopPayAddSheet() override;

    const ShopPayAddState& state() const { return m_state; }
    const ShopPayStore& store() const { return m_store; }
    const ShopPayList& list() const { return m_list; }
    ShopLangControllers& note() { return m_note; }
    // The time the QR section was built with.
    qint64 builtAt() const { return m_builtAt; }

    QList<qint64> kinds() const;
    bool canSubmit() const;
    AppSelectOptions<QString> pairOptions() const;
    std::optional<ShopCryptoNet> chosenNet() const;
    QList<ShopOwnerAddress> offeredAddresses() const;
    const ShopOwnerAddress* chosenAddress() const;
    // Not cooling (at builtAt) and not bound.
    bool choosable(const ShopQrCandidate& candidate) const;
    QMap<QString, QString> noteErrors() const;

    void chooseKind(qint64 kind);
    void choosePair(const QString& pair);
    void chooseAddress(const QString& key);
    void chooseCandidate(const QString& balPmid);
    // A note was typed in: its errors follow the text, nothing else is rebuilt.
    void typed() { Q_EMIT noteTyped(); }
    void retryCrypto();
    void retryQr();
    // Closes the sheet (false) and opens the balance pay methods or the wallet.
    void goBalance();
    void goWallet();
    void submit();
    QCoro::Task<> runSubmit();
    // The sheet went: late answers change nothing.
    void close() { m_closed = true; }

    static QString addressKey(const ShopOwnerAddress& a);

Q_SIGNALS:
    void changed();
    void noteTyped();
    // Close the sheet with result.
    void done(bool result);

private:
    QCoro::Task<> loadCrypto();
    QCoro::Task<> loadQr();
    // The method of a save that got no answer: true when this save goes on.
    QCoro::Task<bool> checkCreate(Json body);
    void set(const std::function<void(ShopPayAddState&)>& change);

    ShopPayAddDeps m_deps;
    ShopPayStore m_store;
    ShopPayList m_list;
    ShopLangControllers m_note;
    ShopPayAddState m_state;
    ShopCreateCheck m_create;
    qint64 m_builtAt = 0;
    bool m_closed = false;
};

}  // namespace zk
