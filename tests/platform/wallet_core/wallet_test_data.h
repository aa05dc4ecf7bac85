// Reading the wallet core's vector files (tests/data/wallet/, each naming its source).
#pragma once

#include "core/json.h"
#include "support/test_util.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace zk::test::wallet_data {

// The standard 12-word test phrase.
inline const QByteArray kAbandon =
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";

// Problems are recorded with ADD_FAILURE, since the fatal ASSERT macros need a function that
// returns void. The test then goes on with an empty object.
inline Json load(const QString& name) {
    QFile f(dataPath(QStringLiteral("wallet/") + name));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << name.toStdString();
        return Json::object();
    }
    const std::optional<Json> json = parseJson(f.readAll());
    if (!json) ADD_FAILURE() << "not JSON: " << name.toStdString();
    return json.value_or(Json::object());
}

inline QString text(const Json& v) { return QString::fromStdString(v.get<std::string>()); }

inline QByteArray hex(const Json& v) {
    QByteArray h = QByteArray::fromStdString(v.get<std::string>());
    // fromHex skips the x but would keep the 0, so "0xab" would become the two bytes 00 ab.
    if (h.startsWith("0x")) h = h.mid(2);
    return QByteArray::fromHex(h);
}

// Doesn't strip a 0x prefix, so pass bare digits.
inline QByteArray hex(const char* h) { return QByteArray::fromHex(QByteArray(h)); }

}  // namespace zk::test::wallet_data
