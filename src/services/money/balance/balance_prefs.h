// Per-account choices of the balance pages kept on the device: whether amounts
// are hidden, and the pay source chosen last on the pay-code page. Removing an
// account drops them; signing out keeps them.
#pragma once


#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class BalancePrefs {
public:
    static bool readHidden(const QString& account);
    static void writeHidden(const QString& account, bool hidden);
    static QString readPayMethod(const QString& account);
    static void writePayMethod(const QString& account, const QString& source);
    // Removes this account's keys, then runs receiveClear (the receive page's
    // own key); never fails.
    static QCoro::Task<> clearAccount(QString account, std::function<QCoro::Task<>(QString)> receiveClear = {});
};

}  // namespace zk
