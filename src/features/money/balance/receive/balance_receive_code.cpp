/*
 * Holds the code a receive page shows: a lasting static code, or in front of it a code for a set
 * amount that runs out. A timer counts the amount code down and falls back to the static one at
 * zero, while replacing, clearing or closing withdraws it from the server. The coroutines take a
 * QPointer to the object and test it and m_closed after a wait before touching members, since the
 * page may have gone meanwhile.
 */
#include "features/money/balance/receive/balance_receive_code.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "core/util/int_range.h"

#include <QDebug>
#include <QPointer>

#include <limits>
#include <typeinfo>

namespace zk {

namespace balance_receive_code_detail {

// Logs just the exception's dynamic type, never its message text.
void logFailure(const char* prefix, const std::exception& error) {
    if (dynamic_cast<const BalanceApiError*>(&error)) return;  // the transport showed it
    qDebug().noquote() << QString::fromLatin1(prefix) + QString::fromUtf8(typeid(error).name());
}

}  // namespace balance_receive_code_detail

BalanceReceiveCode::BalanceReceiveCode(BalanceReceiveCodeDeps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)) {}

void BalanceReceiveCode::toast(const QString& text, MessageType type) {
    if (m_deps.toast) m_deps.toast(text, type);
}

// False means a failed request or a page closed meanwhile; either way the static code held before
// stays in place.
QCoro::Task<bool> BalanceReceiveCode::loadStatic() {
    QPointer<BalanceReceiveCode> self(this);
    try {
        auto asking = m_deps.api.staticCode();
        BalanceStaticCode code = co_await asking;
        if (!self || m_closed) co_return false;
        m_static.set(std::move(code));
        co_return true;
    } catch (const std::exception& e) {
        balance_receive_code_detail::logFailure("balance.receive.static: ", e);
        co_return false;
    }
}

QString BalanceReceiveCode::content() const {
    if (m_amountCode.get()) return m_amountCode.get()->content;
    if (m_static.get()) return m_static.get()->content;
    return {};
}

void BalanceReceiveCode::withdraw(const QString& codeHash) { withdrawWith(m_deps.api, codeHash); }

// Works from its arguments alone, because makeAmountCode() calls it when the object may already be
// destroyed. The lambda takes its values as parameters, which are copied into the coroutine frame;
// captures would die with the temporary lambda at the first suspension. An empty hash means there
// is nothing to withdraw.
void BalanceReceiveCode::withdrawWith(const BalanceApi& api, const QString& codeHash) {
    if (codeHash.isEmpty()) return;
    // Silent; a failed withdrawal only leaves the code to expire.
    auto task = [](BalanceApi api, QString hash) -> QCoro::Task<> {
        try {
            co_await api.codeCancel(std::move(hash));
        } catch (const std::exception&) {
        }
    }(api, codeHash);
    runDetached(std::move(task), QStringLiteral("balance.receive.cancel"));
}

QCoro::Task<bool> BalanceReceiveCode::makeAmountCode(BalanceAsset asset, BigInt amount, QString remark) {
    QPointer<BalanceReceiveCode> self(this);
    const QString previous = m_amountCode.get() ? m_amountCode.get()->codeHash : QString();
    // Copied before the wait, as the api is still needed for withdrawing the new code if the
    // object has gone.
    const BalanceApi api = m_deps.api;
    std::optional<BalanceCode> code;
    try {
        auto asking = api.receiveCode(amount, asset.asset, remark);
        code = co_await asking;
    } catch (const std::exception& e) {
        balance_receive_code_detail::logFailure("balance.receive.amount: ", e);
        co_return false;
    }
    if (!self || m_closed) {
        // Issued after the page closed: nobody shows it.
        withdrawWith(api, code->codeHash);
        co_return false;
    }
    // The old code is withdrawn only once the new one has arrived, so a failed request leaves the
    // old code in use.
    withdraw(previous);
    m_amountCode.set(*code);
    m_amount.set(BalanceReceiveAmount{std::move(asset), std::move(amount), std::move(remark)});
    startTick();
    co_return true;
}

void BalanceReceiveCode::startTick() {
    m_tickTimer.reset();
    // Ticking at once shows the countdown without a second's delay. If the code has already run
    // out, this tick drops it and no timer is started.
    tick();
    if (m_amountCode.get()) {
        QPointer<BalanceReceiveCode> self(this);
        m_tickTimer = m_deps.time.periodic(1000, [self] {
            if (self) self->tick();
        });
    }
}

void BalanceReceiveCode::tick() {
    if (m_closed || !m_amountCode.get()) return;
    // With exp 1000 and the clock at 940 this gives 60 seconds; at 1000 it gives 0, and the page
    // returns to the static code.
    const qint64 left = saturatedDistance(m_amountCode.get()->exp, nowSec());
    if (left > 0) {
        m_secondsLeft.set(saturatedInt(left));
        return;
    }
    backToStatic();
    toast(zk::tr(QStringLiteral("balance_receive_expired")), MessageType::info);
}

void BalanceReceiveCode::backToStatic() {
    m_tickTimer.reset();
    m_amountCode.set(std::nullopt);
    m_amount.set(std::nullopt);
    m_secondsLeft.set(0);
}

void BalanceReceiveCode::clearAmount() {
    // The hash is copied first because backToStatic() erases the code that holds it.
    const QString hash = m_amountCode.get() ? m_amountCode.get()->codeHash : QString();
    backToStatic();
    withdraw(hash);
}

QCoro::Task<> BalanceReceiveCode::resetTask() {
    QPointer<BalanceReceiveCode> self(this);
    if (m_resetting.get()) co_return;
    if (!m_deps.askDanger) co_return;
    const bool confirmed = co_await m_deps.askDanger(zk::tr(QStringLiteral("balance_receive_reset_title")),
                                                     zk::tr(QStringLiteral("balance_receive_reset_desc")),
                                                     zk::tr(QStringLiteral("balance_receive_reset_verb")));
    // m_resetting is tested again after the question, since another call may have been confirmed
    // while this one was waiting.
    if (!self || m_closed || !confirmed || m_resetting.get()) co_return;
    m_resetting.set(true);
    try {
        auto asking = m_deps.api.staticCodeReset();
        std::optional<BalanceStaticCode> code = co_await asking;
        if (!self || m_closed) co_return;
        // An empty answer keeps the present static code and shows no success message.
        if (code) {
            m_static.set(std::move(*code));
            toast(zk::tr(QStringLiteral("balance_receive_reset_done")), MessageType::success);
        }
    } catch (const std::exception& e) {
        balance_receive_code_detail::logFailure("balance.receive.reset: ", e);
    }
    if (self && !m_closed) m_resetting.set(false);
}

QCoro::Task<bool> BalanceReceiveCode::loadAssets() {
    QPointer<BalanceReceiveCode> self(this);
    try {
        auto asking = m_deps.api.home();
        BalanceHome home = co_await asking;
        if (!self || m_closed) co_return false;
        m_assets.set(home.visibleAssets());
        co_return true;
    } catch (const std::exception&) {
        if (self && !m_closed) toast(zk::tr(QStringLiteral("msg_load_failed")), MessageType::fail);
        co_return false;
    }
}

void BalanceReceiveCode::close() {
    // Set first, so that requests still waiting discard their results; an amount code that arrives
    // later is withdrawn by makeAmountCode().
    m_closed = true;
    m_tickTimer.reset();
    if (m_amountCode.get()) withdraw(m_amountCode.get()->codeHash);
}

}  // namespace zk
