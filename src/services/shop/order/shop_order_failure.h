// A failed reply of a buyer order or checkout payment call other than
// "feature.off": the server's dotted key, its message and its arguments.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <QString>

#include <exception>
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

// A buyer order or payment reply read as the calls read it: its value as a map
// (an empty one when it has none); "feature.off" throws ShopFeatureOffError,
// any other failure ShopOrderFailure.
Json shopOrderReplyValue(const Result& result);
// The same, read in place: a reference into the result (or to an empty map) that lives as long as it.
const Json& shopOrderReplyMap(const Result& result);

// How a shop page's failed read shows: the shop switched off, the thing gone
// ("shop.not_found"), or any other failure.
enum class ShopLoadFail { none, off, notFound, other };
ShopLoadFail shopLoadFailOf(const std::exception_ptr& error);

}  // namespace zk
