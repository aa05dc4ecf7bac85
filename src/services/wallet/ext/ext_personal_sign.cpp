/*
 * Turns one text into a personal_sign request and waits for whichever comes first, the wallet's
 * answer or the time limit. The service is started, a session topic is picked by chain, and a
 * detached request writes its outcome into a shared Race while the caller sleeps on a waker.
 * Failures on the way become an ExtSignFailure carrying a message key.
 */
#include "services/wallet/ext/ext_personal_sign.h"

#include "core/json.h"
#include "core/caught.h"
#include "core/async_util.h"
#include "core/uncaught_error.h"
#include "core/waker.h"
#include "services/wallet/ext/ext_errors.h"
#include "services/wallet/ext/ext_wallet_service.h"
#include "services/wallet/ext/ext_wc_ports.h"

#include <QPointer>
#include <QRegularExpression>

namespace zk {

namespace ext_personal_sign_detail {

// Shared by the waiting caller and the detached request. Either side may finish first, so both
// hold it by shared_ptr: after a timeout, a late answer still has somewhere to land.
struct Race {
    bool done = false;
    Json answer;
    std::exception_ptr error;
    FlightSignal signal;
};

// Nothing thrown by the request leaves this task; it is kept in the race for the caller to
// translate. The QPointer covers a client destroyed before the request starts.
QCoro::Task<> ask(QPointer<ExtDapp> dapp, QString topic, qint64 chain, Json params, qint64 id, std::shared_ptr<Race> race) {
    try {
        if (!dapp) throw ExtClientClosed();
        auto asking = dapp->request(std::move(topic), chain, QStringLiteral("personal_sign"), std::move(params), id);
        race->answer = co_await asking;
    } catch (...) {
        race->error = std::current_exception();
    }
    // Set before the signal, because the woken caller reads done to tell an answer from a timeout.
    race->done = true;
    Q_EMIT race->signal.done();
}

// Sorts a failed start by exception type: an unavailable service and a busy vault have their own
// keys, and everything else reads as the relay being offline.
QString startKey(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ExtUnavailable&) {
        return QStringLiteral("wallet_ext_unavailable_sign");
    } catch (const ExtVaultBusy&) {
        return QStringLiteral("wallet_wc_other_tab");
    } catch (...) {
        return QStringLiteral("wallet_ext_relay_offline");
    }
}

// Exactly 65 bytes in hex after "0x". The pattern is anchored at both ends, so a longer string
// that merely contains a signature does not pass.
bool isSignature(const Json& answer) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-fA-F]{130}")));
    return answer.is_string() && re.match(toQString(answer.get<std::string>())).hasMatch();
}

}  // namespace ext_personal_sign_detail

QCoro::Task<QString> extPersonalSign(ExtWalletService* service, ExtAddress address, QString text, qint64 chainId,
                                     OneShotTimerFactory timers, std::chrono::milliseconds limit) {
    namespace d = ext_personal_sign_detail;
    if (!service) throw ExtSignFailure(QStringLiteral("wallet_ext_unavailable_sign"));
    if (address.source == 2) throw ExtSignFailure(QStringLiteral("wallet_ext_injected_gone"));
    QPointer<ExtWalletService> self(service);
    auto starting = caught([service] { return service->ensureStarted(false); });
    const Caught<ExtDapp*> started = co_await starting;
    if (started.error) throw ExtSignFailure(d::startKey(started.error));
    ExtDapp* dapp = started.value.value_or(nullptr);
    // The service may have been destroyed during the start, so self is tested before the raw
    // pointer is used again below.
    if (!self || !dapp) throw ExtSignFailure(QStringLiteral("wallet_ext_relay_offline"));

    // The preferred chain goes first and duplicates are skipped: chainId 56 with configured chains
    // 1, 56, 137 gives 56, 1, 137. The first chain with a topic wins.
    QList<qint64> chains;
    if (chainId > 0) chains << chainId;
    if (service->config()) {
        for (const qint64 c : service->config()->chainIds())
            if (c != chainId && !chains.contains(c)) chains << c;
    }
    QString topic;
    qint64 chain = 0;
    for (const qint64 c : chains) {
        topic = service->topicFor(address.address, c);
        if (!topic.isEmpty()) {
            chain = c;
            break;
        }
    }
    if (topic.isEmpty()) throw ExtSignFailure(QStringLiteral("wallet_ext_session_gone"));

    // The message travels as the hex of its UTF-8 bytes, followed by the address: "hi" becomes
    // "0x6869".
    const Json params = Json::array({(QStringLiteral("0x") + QString::fromLatin1(text.toUtf8().toHex())).toStdString(),
                                     address.address.toStdString()});
    auto race = std::make_shared<d::Race>();
    runDetached(d::ask(QPointer<ExtDapp>(dapp), topic, chain, params, dapp->newRequestId(), race),
                QStringLiteral("ext personal sign"));
    // The detached task can finish before runDetached returns. Its signal would then have fired
    // with nobody connected, so waiting here would last until the timeout.
    if (!race->done) {
        Waker waker;
        QObject::connect(&race->signal, &FlightSignal::done, &waker, [&waker] { waker.notify(); });
        OneShotTimerFactory start = timers;
        if (!start) start = [](qint64 ms, std::function<void()> fire) { return startOneShot(ms, std::move(fire)); };
        // Timer and answer wake the same waker. The timer is declared after it and so destroyed
        // first, which keeps its callback from outliving the waker it refers to.
        auto timer = start(limit.count(), [&waker] { waker.notify(); });
        co_await waker.next();
    }
    if (!race->done) throw ExtSignFailure(QStringLiteral("wallet_ext_sign_timeout"));
    if (race->error) {
        QString key = extErrorKeyOf(race->error, ExtPhase::sign);
        // The general wallet error is replaced by the key that speaks of signing; other keys pass
        // through unchanged.
        if (key == QLatin1String("wallet_ext_wallet_error")) key = QStringLiteral("wallet_ext_sign_failed");
        throw ExtSignFailure(key);
    }
    if (!d::isSignature(race->answer)) throw ExtSignFailure(QStringLiteral("wallet_ext_sign_failed"));
    co_return toQString(race->answer.get<std::string>());
}

}  // namespace zk
