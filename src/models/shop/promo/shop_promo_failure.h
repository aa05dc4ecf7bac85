// The failure the promotion clients throw for a failed call other than
// "feature.off" (a transport failure has an empty key). It is FailKeyed, so a
// page's load failure of "system.permission_denied" shows the lock-out state.
#pragma once

#include "core/util/load_fail.h"

#include <QString>

#include <stdexcept>

namespace zk {

class ShopPromoFailure : public std::runtime_error, public FailKeyed {
public:
    ShopPromoFailure(QString key, QString message)
        : std::runtime_error(("ShopPromoFailure(" + key + ")").toStdString()),
          m_key(std::move(key)),
          m_message(std::move(message)) {}

    QString key() const override { return m_key; }
    // The server's message; may be empty.
    const QString& message() const { return m_message; }

private:
    QString m_key;
    QString m_message;
};

}  // namespace zk
