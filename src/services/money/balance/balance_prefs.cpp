/*
 * Stores two values per account in the default KvBox, a boolean and a string, each under its own
 * prefix followed by the account. Every call returns early for an empty account, so no key without
 * an owner is written. A missing value, or one of another JSON type, reads as the default: false
 * or an empty string.
 */
#include "services/money/balance/balance_prefs.h"

#include "core/kv_box.h"

namespace zk {

namespace balance_prefs_detail {

QString hideKey(const QString& account) { return QStringLiteral("balance_hide:") + account; }
QString methodKey(const QString& account) { return QStringLiteral("pay_payment_method:") + account; }

}  // namespace balance_prefs_detail

bool BalancePrefs::readHidden(const QString& account) {
    if (account.isEmpty()) return false;
    const auto v = KvBox::defaultBox().get(balance_prefs_detail::hideKey(account));
    return v && v->is_boolean() && v->get<bool>();
}

void BalancePrefs::writeHidden(const QString& account, bool hidden) {
    if (account.isEmpty()) return;
    KvBox::defaultBox().put(balance_prefs_detail::hideKey(account), hidden);
}

QString BalancePrefs::readPayMethod(const QString& account) {
    if (account.isEmpty()) return {};
    const auto v = KvBox::defaultBox().get(balance_prefs_detail::methodKey(account));
    return v && v->is_string() ? toQString(v->get<std::string>()) : QString();
}

void BalancePrefs::writePayMethod(const QString& account, const QString& source) {
    // An empty source leaves the last stored choice in place; it does not erase it.
    if (account.isEmpty() || source.isEmpty()) return;
    KvBox::defaultBox().put(balance_prefs_detail::methodKey(account), toStd(source));
}

// Both arguments are taken by value, so they stay valid while receiveClear is awaited.
QCoro::Task<> BalancePrefs::clearAccount(QString account, std::function<QCoro::Task<>(QString)> receiveClear) {
    if (account.isEmpty()) co_return;
    KvBox& box = KvBox::defaultBox();
    // Each key goes on its own: a save that fails for one leaves no reason to keep the other.
    box.remove(balance_prefs_detail::hideKey(account));
    box.remove(balance_prefs_detail::methodKey(account));
    if (receiveClear) co_await receiveClear(account);
}

}  // namespace zk
