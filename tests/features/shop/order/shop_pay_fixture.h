// A payment page over a scripted server on manual time: the checkout it
// answers is a JSON the test edits; every call is recorded; a path can be set
// to fail with a key (and "why"), and the step-up of a points payment is a
// hook the test scripts.
#pragma once

#include "core/json.h"
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/result.h"
#include "core/translator.h"
#include "features/shop/order/shop_pay_controller.h"
#include "services/shop/order/shop_pay_calls.h"
#include "support/manual_time.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

namespace zk::test {

// Answers from its fields at the time of the call, so a test can edit them between two polls and
// the next request sees the change. Requests through post and stepUp are recorded before they are
// answered, so refused and thrown ones count too. Uploads through shotUpload leave no record.
struct ShopPayFakeServer {
    // Null until a test sets it, which must happen before a page with a valid id opens.
    Json checkout;
    QList<std::pair<QString, Json>> calls;
    // path -> (key, why) of the next answers of that path.
    QMap<QString, std::pair<QString, QString>> fail;
    // The amount is in smallest units: 18000000 at 6 decimals is 18 USDT. A test that takes a
    // quote sets expire_ms ahead of the clock.
    Json quote = Json{{"intentid", "9001"}, {"pay_to", "0x1111111111111111111111111111111111111111"},
                      {"amount", "18000000"}, {"symbol", "USDT"}, {"decimals", 6}, {"expire_ms", 0}};
    Json submit = Json{{"state", 7}};
    Json qr = Json{{"kind", 2}, {"label", ""}, {"payee", "Kopi Corner"}, {"content", "000201"}, {"currency", "MYR"},
                   {"amount", "4590"}, {"decimals", 2}};
    // Returning nothing stands for a verification the buyer closed. An empty hook gives the same
    // answer.
    std::function<std::optional<Json>(const Json& body, const std::function<bool(const std::optional<TxSummary>&)>& guard)>
        stepUp;

    int count(const QString& path) const {
        return int(std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.first == path; }));
    }

    // The functions capture this server by pointer, so it must stay in place and outlive whatever
    // holds the transport.
    ShopPayTransport transport() {
        ShopPayTransport t;
        t.post = [this](QString path, Json body, bool) -> QCoro::Task<Result> {
            calls.append({path, body});
            // The entry is not removed when used, so the path goes on failing, retries included,
            // until the test replaces or removes it.
            if (fail.contains(path)) {
                const auto [key, why] = fail.value(path);
                // The reason "pending" becomes {"args": {"why": "pending"}}. Without one the value
                // is an empty object.
                Json value = why.isEmpty() ? Json::object() : Json{{"args", Json{{"why", toStd(why)}}}};
                co_return Result::fromMap(Json{{"state", -1}, {"key", toStd(key)}, {"msg", ""}, {"value", value}});
            }
            // A path that is not listed below, such as the claim, succeeds with an empty object.
            Json value = Json::object();
            if (path == QLatin1String("/shop/checkout/get")) value = checkout;
            if (path == QLatin1String("/shop/pay/crypto/quote")) value = quote;
            if (path == QLatin1String("/shop/pay/crypto/submit")) value = submit;
            if (path == QLatin1String("/shop/pay/qr/view")) value = qr;
            co_return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", value}});
        };
        t.stepUp = [this](QString path, Json body, std::function<bool(const std::optional<TxSummary>&)> guard)
            -> QCoro::Task<std::optional<Json>> {
            calls.append({path, body});
            // An exception from the hook passes through the task to whoever awaits it, which is
            // how tests script a failed payment.
            co_return stepUp ? stepUp(body, guard) : std::nullopt;
        };
        t.shotUpload = [](QString, QString, QString, ShopClaimShot) -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("fk1");
        };
        return t;
    }
};

// One order of one store with the given rows.
inline Json shopPayOrder(const QString& orderid, Json rows, const QString& store = QStringLiteral("Kopi Corner")) {
    // setRow() relies on the rows lying under pay.rows. The order "1" gets the number SO1.
    return Json{{"orderid", toStd(orderid)}, {"no", "SO" + toStd(orderid)}, {"merchantid", "501"}, {"locationid", "0"},
                {"store", Json{{"name", toStd(store)}}}, {"pay", Json{{"rows", std::move(rows)}}}};
}

// The extras are written last, so they can replace the standard fields as well as add new ones.
inline Json shopPayRow(const QString& payid, int method, int state, Json extra = Json::object()) {
    Json r{{"payid", toStd(payid)}, {"kind", 1}, {"method", method}, {"state", state}};
    for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
    return r;
}

// Each text as its key and parameters, so a test sees what was asked for.
class ShopPayTexts : public Translator {
public:
    // Binds itself for the whole process and unbinds when destroyed, so it must exist before code
    // asks for a text.
    ShopPayTexts() { Registry::instance().bind<Translator>(this); }
    ~ShopPayTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        // The key need with the value 3 USDT gives "[key need=3 USDT]". QMap iterates in key
        // order, so the order in which a test lists parameters does not affect a comparison.
        QStringList parts{key};
        for (auto it = params.cbegin(); it != params.cend(); ++it) parts.append(it.key() + QLatin1Char('=') + it.value());
        return QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
    }
};

// Members are built from top to bottom and destroyed in reverse, and later ones hold pointers to
// earlier ones: calls uses server, and sender uses store and clock. Keep that order when adding a
// member.
class ShopPayFixture : public ::testing::Test {
protected:
    ShopPayTexts texts;
    ManualTime time;
    TimeSource clock = time.source();
    ShopPayFakeServer server;
    std::unique_ptr<ShopPayCalls> calls = std::make_unique<ShopPayCalls>(server.transport());
    // A guest's store: records in memory only.
    ShopCryptoSentStore store{
        ShopCryptoSentDeps{ShopLocalStore::device, [] { return QString(); }, {}, &time.clock, {}, {}}};
    // Submissions go through calls and so appear in the server's record. The sender belongs to the
    // fixture, so it outlives a page that a test closes.
    ShopCryptoSender sender{ShopCryptoSenderDeps{
        &store,
        [this](ShopCryptoSent s) { return calls->cryptoSubmit(s.m, s.o, s.payid, s.i, s.tx); },
        &clock,
        nullptr}};
    QList<std::pair<QString, MessageType>> said;
    QStringList copied;
    // Empty until a page has opened the wallet. Calling it reports a transfer in the wallet's
    // place.
    std::function<void(const WalletTransferOutcome&)> walletSent;
    QList<WalletMerchantPay> opened;
    ShopPayCaps caps{false, true};
    std::optional<QString> typedHash;
    ShopPayClaimEnd claimEnd{true, {}};
    int claimSheets = 0;
    std::function<QString(qint64)> timeText = [](qint64 ms) { return QString::number(ms); };

    // The controller borrows calls and sender, so it has to be destroyed before the fixture.
    ShopPayDeps deps() {
        ShopPayDeps d;
        d.api = calls.get();
        d.sender = &sender;
        d.time = time.source();
        d.newIdem = [] { return QStringLiteral("idem-1"); };
        // Turns a quote into a target on a fixed network and contract, without setting an expiry
        // or the top-up flag.
        d.resolve = [](QString, QString, ShopCryptoQuote q, QString store) -> QCoro::Task<std::optional<ShopCryptoTarget>> {
            WalletMerchantPay pay;
            pay.network = QStringLiteral("eth");
            pay.contract = QStringLiteral("0xdac17f958d2ee523a2206206994597c13d831ec7");
            pay.symbol = q.symbol;
            pay.decimals = q.decimals;
            pay.payTo = q.payTo;
            pay.amount = q.amount;
            pay.merchantName = store;
            co_return ShopCryptoTarget{pay, QStringLiteral("Ethereum")};
        };
        d.open = [this](bool, WalletMerchantPay pay, std::function<void(const WalletTransferOutcome&)> onSent)
            -> QCoro::Task<ShopPayWalletStart> {
            opened.append(pay);
            // A later opening replaces the callback, so walletSent belongs to the latest entry of
            // opened.
            walletSent = std::move(onSent);
            co_return ShopPayWalletStart::opened;
        };
        d.caps = [this]() -> QCoro::Task<ShopPayCaps> { co_return ShopPayCaps(caps); };
        d.askHash = [this](std::function<bool(const QString&)>) -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(typedHash); };
        // This lambda can suspend at the claim request. Captures live in the lambda object and not
        // in the coroutine's frame, so they must be kept until it resumes.
        d.claimSheet = keepCaptures([this](ShopPayClaimOps ops) -> QCoro::Task<std::optional<ShopPayClaimEnd>> {
            ++claimSheets;
            // A claim that was not filed sends no request and only returns its end.
            if (claimEnd.filed) co_await ops.submit(QStringLiteral("REF1"), {});
            co_return std::optional<ShopPayClaimEnd>(claimEnd);
        });
        d.say = [this](QString text, MessageType type) { said.append({text, type}); };
        d.copy = [this](QString text) { copied.append(text); };
        d.timeText = timeText;
        return d;
    }

    std::unique_ptr<ShopPayController> open(const QString& checkoutid = QStringLiteral("7001")) {
        auto c = std::make_unique<ShopPayController>(deps(), checkoutid, ShopPayHints{});
        c->onInit();
        // Lets the work queued by onInit() run, so a test receives the page with its first load
        // done.
        QCoreApplication::processEvents();
        return c;
    }

    qint64 now() const { return time.clock.nowMs(); }
    const ShopPayPart* partOf(const ShopPayController& c, const QString& key) const { return shopPayPartOf(c.model(), key); }
    // Presses the part's button (or a notice's action).
    bool press(const ShopPayController& c, const QString& key) {
        const ShopPayPart* p = partOf(c, key);
        // False means the part is missing or has no action, so a test that asserts on press() also
        // checks that the button was offered.
        if (!p || !p->action) return false;
        const std::function<void()> action = p->action;  // the model is made anew while it runs
        action();
        QCoreApplication::processEvents();
        return true;
    }
    // Edits the server's copy only. The page notices at its next load.
    void setRow(int order, int row, const char* field, Json value) {
        server.checkout["orders"][order]["pay"]["rows"][row][field] = std::move(value);
    }
};

}  // namespace zk::test
