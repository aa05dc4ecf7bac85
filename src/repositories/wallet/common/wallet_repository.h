// The wallet's calls of the application server: every path below "/wallet/".
// The server, not the app, talks to the chains, so configuration, balances,
// prices, address registration, fee preparation, broadcast, transaction
// status, history, tokens, sign requests between devices and the external
// wallets' payments all go through here. Never throws for a server failure;
// a value of the wrong shape answers a reply without a record.
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/reply.h"
#include "core/result.h"
#include "models/wallet/common/wallet_amount.h"
#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_history.h"
#include "models/wallet/common/wallet_net.h"
#include "models/wallet/common/wallet_prepared.h"
#include "models/wallet/common/wallet_relay_request.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace zk {

class WalletSignedTx;

class WalletRepository : public BaseRepository {
public:
    using BaseRepository::BaseRepository;

    // Silent unless said otherwise.
    QCoro::Task<Reply<WalletConfig>> config(WalletNet net);
    // The local wallet's balances without an address; an external wallet's with it.
    QCoro::Task<Reply<QList<WalletBalance>>> balance(QString network, WalletNet net, QString address = {});
    QCoro::Task<Reply<WalletPrices>> prices(QStringList fiats = {});
    // The account's registered addresses.
    QCoro::Task<Reply<QList<WalletAddressInfo>>> list(WalletNet net);
    // Not silent unless asked; the value holds "message".
    QCoro::Task<Result> challenge(QString chain, QString address, WalletNet net, bool silent = false);
    QCoro::Task<Result> registerAddress(QString chain, QString address, QString signature, WalletNet net);
    // The body of replacing a registered address (posted through the step-up exchange).
    static Json replaceBody(const QString& chain, const QString& address, WalletNet net);
    // Not silent: the first post of a step-up exchange.
    QCoro::Task<Result> begin(QString path, Json body);
    QCoro::Task<Result> tokenSearch(QString network, QString query, int page, WalletNet net);
    // The reply read for family (the network's).
    QCoro::Task<Reply<WalletPreparedPtr>> prepare(QString family, QString network, QString to, QString contract,
                                                  QString amount, WalletNet net);
    QCoro::Task<Result> txStatus(QString network, QString txid, WalletNet net);
    // None when the reply has no list at all.
    QCoro::Task<Reply<QList<WalletRelayRequest>>> signList();
    QCoro::Task<Result> signReject(QString reqid);
    QCoro::Task<Reply<WalletRelayRequest>> signGet(QString reqid);
    QCoro::Task<Reply<WalletRelayRequest>> signClaim(QString reqid);
    QCoro::Task<Result> signCancel(QString reqid);
    // state: the last state seen (0 for none).
    QCoro::Task<Reply<WalletRelayRequest>> signWatch(QString reqid, int state);
    QCoro::Task<Result> signComplete(QString reqid, QString txid);
    // The value's "txid" (a non-empty text).
    QCoro::Task<Reply<QString>> broadcast(const WalletSignedTx& tx, WalletNet net);
    QCoro::Task<Reply<WalletHistoryPage>> history(QString network, QString cursor, WalletNet net, QString address = {});
    // Not silent. op: "add", "remove", "hide" or "unhide".
    QCoro::Task<Result> tokenSet(QString network, QString op, WalletNet net, QString contract = {}, qint64 tokenId = 0);
    QCoro::Task<Reply<WalletTokenPreview>> tokenLookup(QString network, QString contract, WalletNet net);
    QCoro::Task<Result> remove(QString chain, WalletNet net, bool silent = false);
    // Another account's registered addresses.
    QCoro::Task<Result> addressOf(QString sn, WalletNet net, QString chain = {});
    static Json visibilityBody(const QString& chain, int visibility, WalletNet net);

    // External wallets; always the main net.
    QCoro::Task<Result> extList();
    QCoro::Task<Result> extPrepare(QString network, QString from, QString to, QString contract, QString amount,
                                   WalletNet net);
    QCoro::Task<Result> extReceipt(QString network, QString txid, QString from, QString to, QString value, QString data,
                                   WalletNet net);
    // Not silent.
    QCoro::Task<Result> extRemove(QString address);
    QCoro::Task<Result> extLookup(QString network, QString from, qint64 nonce, QString to, QString value, QString data,
                                  qint64 sinceSeconds, QStringList exclude, WalletNet net);
    QCoro::Task<Result> extNonce();
    QCoro::Task<Result> extBind(QString message, QString signature, QString walletId);
    static Json extReceiveBody(const QString& address, int visibility);
};

}  // namespace zk
