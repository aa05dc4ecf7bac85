// The receive choice the receive page showed last, per account on this
// device: "crypto" or "pm:" and a pay method id. The platform code is never
// stored: a missing entry means it. Storage failures read as nothing stored.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class ReceivePrefs {
public:
    static QString readMethod(const QString& sn);
    // "" or "platform" removes the entry.
    static void writeMethod(const QString& sn, const QString& id);
    static QCoro::Task<> clearAccount(QString sn);
};

}  // namespace zk
