// A failed reply of a buyer order or checkout payment call other than
// "feature.off": the server's dotted key, its message and its arguments.
#pragma once

#include "core/json.h"

#include <QString>

#include <stdexcept>

namespace zk {

class ShopOrderFailure : public std::runtime_error {
public:
    ShopOrderFailure(QString key, QString message, Json args);
    const QString& key() const { return m_key; }
    const QString& message() const { return m_message; }
    const Json& args() const { return m_args; }
    // The text form of the arguments' "why", "" when absent.
    QString why() const;

    // The arguments of a failed reply's value: its "args" map, else the value
    // itself when it is a map, else nothing.
    static Json argsOf(const Json& value);

private:
    QString m_key;
    QString m_message;
    Json m_args;
};

}  // namespace zk
