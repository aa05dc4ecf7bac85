/*
 * Asks a wallet to sign a text within a time limit, and reads recorded answers straight from an
 * account's store. wcPersonalSign() lets the wallet's answer and a timer settle one completer,
 * then checks the answer's form. wcReadHistory() needs the same dapp run lock as WcHost, so while
 * another process holds it the result is an empty map.
 */
#include "services/wallet/ext/wc/wc_personal_sign.h"

#include "core/json.h"
#include "core/uncaught_error.h"
#include "services/wallet/ext/wc/wc_completer.h"
#include "services/wallet/ext/wc/wc_core.h"
#include "services/wallet/ext/wc/wc_dapp_client.h"
#include "services/wallet/ext/wc/wc_store.h"
#include "services/wallet/ext/wc/wc_vault.h"

#include <QRegularExpression>
#include <QSet>
#include <QTimer>

namespace zk {

namespace wc_sign_detail {
// Runs detached, so it takes its arguments by value and sends every error into out, where the
// waiting wcPersonalSign() throws it.
QCoro::Task<> pipe(QCoro::Task<Json> task, WcCompleter<Json> out) {
    try {
        Json v = co_await task;
        out.complete(std::move(v));
    } catch (...) {
        out.fail(std::current_exception());
    }
}
}  // namespace wc_sign_detail

// The text goes as the hex of its UTF-8 bytes, message first and address second: "Hi" becomes
// "0x4869".
Json wcPersonalSignParams(const QString& text, const QString& address) {
    return Json::array({(QStringLiteral("0x") + QString::fromLatin1(text.toUtf8().toHex())).toStdString(),
                        address.toStdString()});
}

bool wcIsSignature(const Json& answer) {
    // 130 hex digits are 65 bytes, or 132 characters with the prefix. Only the form is checked,
    // not who signed.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-fA-F]{130}")));
    return answer.is_string() && re.match(toQString(answer.get<std::string>())).hasMatch();
}

QCoro::Task<QString> wcPersonalSign(WcDapp& dapp, QString topic, qint64 chainId, QString text, QString address,
                                    std::chrono::milliseconds limit) {
    WcCompleter<Json> answer;
    const qint64 id = dapp.newRequestId();
    runDetached(wc_sign_detail::pipe(dapp.request(chainId, QStringLiteral("personal_sign"),
                                                  wcPersonalSignParams(text, address), id, topic),
                                     answer),
                QStringLiteral("wc personal sign"));
    auto timer = std::make_shared<QTimer>();
    timer->setSingleShot(true);
    // The timeout ends only this wait; the request already handed to the client is not withdrawn.
    QObject::connect(timer.get(), &QTimer::timeout, [answer]() mutable {
        answer.fail(std::make_exception_ptr(WcSignFailure(QStringLiteral("wallet_ext_sign_timeout"))));
    });
    timer->start(limit);
    auto fut = answer.future();
    const Json result = co_await fut;
    timer->stop();
    if (!wcIsSignature(result)) throw WcSignFailure(QStringLiteral("wallet_ext_sign_failed"));
    co_return toQString(result.get<std::string>());
}

QCoro::Task<std::map<qint64, JsonRpcRecordView>> wcReadHistory(std::shared_ptr<WcVault> vault, QString sn,
                                                               QList<qint64> ids) {
    std::map<qint64, JsonRpcRecordView> out;
    const QSet<qint64> wanted(ids.begin(), ids.end());
    if (!vault || sn.isEmpty() || wanted.isEmpty()) co_return out;
    std::shared_ptr<WcRunLock> lock;
    std::shared_ptr<WcStore> store;
    try {
        lock = co_await vault->runLock(sn, WcRole::dapp);
        store = co_await WcStore::open(vault, sn);
        const Json history = store->storage().get(QLatin1String(kWcHistoryKey));
        if (history.is_object()) {
            for (qint64 id : wanted) {
                // Keys are decimal text, so id 17 is looked up as "17". A record still without a
                // response is left out of the result.
                auto it = history.find(std::to_string(id));
                if (it == history.end() || !it->is_object() || !it->contains("response") || (*it)["response"].is_null())
                    continue;
                out.emplace(id, wcRecordView((*it)["response"]));
            }
        }
    } catch (...) {
        // All or nothing: a failure partway drops the records already gathered, and the caller
        // sees an empty map, not an error.
        out.clear();
    }
    // Placed after the catch block, where co_await is not allowed. The store closes while the lock
    // is still held; either can be null if the opening failed early.
    if (store) {
        try {
            co_await store->close();
        } catch (...) {
        }
    }
    if (lock) {
        try {
            co_await lock->release();
        } catch (...) {
        }
    }
    co_return out;
}

QCoro::Task<std::map<qint64, JsonRpcRecordView>> wcReadHistoryOn(const WcVaultSource* source, QString sn,
                                                                 QList<qint64> ids) {
    // Without a source the vault stays null, which wcReadHistory() answers with an empty map.
    std::shared_ptr<WcVault> vault = source ? source->vault() : nullptr;
    auto reading = wcReadHistory(std::move(vault), std::move(sn), std::move(ids));
    co_return co_await reading;
}

}  // namespace zk
