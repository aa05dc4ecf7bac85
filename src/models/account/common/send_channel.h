// The ways of sending a verification code that the step-up dialog offers.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct SendChannel {
    QString id;
    QString labelKey;
    // Name of the symbol the dialog shows (Material icon name).
    QString icon;

    // The label in the present language.
    QString label() const;

    // "device", "sms", "whatsapp", "telegram", "email", in that order.
    static const QList<SendChannel>& all();
    static std::optional<SendChannel> byId(const QString& id);

    bool operator==(const SendChannel&) const = default;
};

}  // namespace zk
