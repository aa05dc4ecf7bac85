/*
 * Holds the fixed table of sending channels and looks entries up by id.
 */
#include "models/account/common/send_channel.h"

#include "core/translator.h"

namespace zk {

// Translated at each call, because the shared table stores only the key and outlives a change of
// language.
QString SendChannel::label() const { return tr(labelKey); }

const QList<SendChannel>& SendChannel::all() {
    static const QList<SendChannel> kChannels = {
        {QStringLiteral("device"), QStringLiteral("channel_device"), QStringLiteral("phonelink_lock")},
        {QStringLiteral("sms"), QStringLiteral("channel_sms"), QStringLiteral("sms")},
        {QStringLiteral("whatsapp"), QStringLiteral("channel_whatsapp"), QStringLiteral("chat")},
        {QStringLiteral("telegram"), QStringLiteral("channel_telegram"), QStringLiteral("send")},
        {QStringLiteral("email"), QStringLiteral("channel_email"), QStringLiteral("email")},
    };
    return kChannels;
}

// The match is case-sensitive; the caller gets a copy, and an unknown id gives none.
std::optional<SendChannel> SendChannel::byId(const QString& id) {
    for (const auto& c : all())
        if (c.id == id) return c;
    return std::nullopt;
}

}  // namespace zk
