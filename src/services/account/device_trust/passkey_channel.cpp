#include "services/account/device_trust/passkey_channel.h"

#include <QVariantList>
#include <QVariantMap>

namespace zk {

QVariant PasskeyChannel::toVariant(const Json& value) {
    switch (value.type()) {
    case Json::value_t::object: {
        QVariantMap map;
        for (const auto& [k, v] : value.items()) map.insert(toQString(k), toVariant(v));
        return map;
    }
    case Json::value_t::array: {
        QVariantList list;
        for (const auto& v : value) list.push_back(toVariant(v));
        return list;
    }
    case Json::value_t::string:
        return toQString(value.get<std::string>());
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
        return QVariant::fromValue<qint64>(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return QVariant::fromValue<quint64>(value.get<quint64>());
    case Json::value_t::number_float:
        return value.get<double>();
    default:
        return {};
    }
}

QCoro::Task<QVariant> PasskeyChannel::isSupported() {
    co_return co_await m_channel.invoke(QStringLiteral("isSupported"));
}

QCoro::Task<QVariant> PasskeyChannel::create(Json options) {
    QVariantMap args;
    args.insert(QStringLiteral("options"), toVariant(options));
    co_return co_await m_channel.invoke(QStringLiteral("create"), args);
}

}  // namespace zk
