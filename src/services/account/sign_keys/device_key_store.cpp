/*
 * Calls the host's signing key functions over a native channel and turns their loosely typed
 * answers into checked values. Each operation first learns whether the host supports keys, through
 * supportedChecked and the answer cached in the shared state, and only then invokes its own
 * channel method. Empty results mean that there is no usable answer, while DeviceKeyUnavailable
 * tells callers that a key may exist but could not be reached. Signatures arrive as DER and leave
 * as base64 of 64 raw bytes.
 */
#include "services/account/sign_keys/device_key_store.h"

#include <QDebug>
#include <QVariantMap>

#include <algorithm>
#include <exception>

namespace zk {

namespace device_key_store_detail {

QString describe(const std::exception& e) {
    // The channel's own error carries a code worth logging, which what() alone might not show.
    if (const auto* p = dynamic_cast<const PlatformChannelError*>(&e)) {
        return QStringLiteral("PlatformChannelError(%1, %2)").arg(p->code(), p->message());
    }
    return QString::fromUtf8(e.what());
}

bool keyUnavailable(const PlatformChannelError& e) { return e.code() == QLatin1String("key_unavailable"); }

// The host's message, or its code when it sent none.
QString messageOf(const PlatformChannelError& e) { return e.message().isEmpty() ? e.code() : e.message(); }

QVariant aliasArgs(const QString& alias) {
    // An invalid QVariant means that the call carries no arguments at all, which differs from
    // sending an empty alias.
    if (alias.isEmpty()) return {};
    QVariantMap args;
    args.insert(QStringLiteral("alias"), alias);
    return args;
}

// The text of an answer; anything but a text counts as no answer.
QString textAnswer(const QVariant& answer) {
    return answer.typeId() == QMetaType::QString ? answer.toString() : QString();
}

std::optional<bool> boolAnswer(const QVariant& answer) {
    // A missing or wrongly typed answer stays distinct from false. Support and presence read it as
    // false, while isHardware passes it on as unknown.
    if (answer.typeId() == QMetaType::Bool) return answer.toBool();
    return std::nullopt;
}

struct DerInt {
    QByteArray bytes;
    // The position just past this integer, where the next one has to start or the input has to
    // end.
    qsizetype next = 0;
};

// An INTEGER at pos: tag 0x02, a short-form length of 1..127, that many bytes.
std::optional<DerInt> readInt(const QByteArray& der, qsizetype pos) {
    // Both the tag and the length byte must be inside the input before either is read.
    if (pos + 2 > der.size() || quint8(der.at(pos)) != 0x02) return std::nullopt;
    const int len = quint8(der.at(pos + 1));
    if (len < 1 || len > 127) return std::nullopt;
    const qsizetype start = pos + 2;
    if (start + len > der.size()) return std::nullopt;
    return DerInt{der.mid(start, len), start + len};
}

// Right-aligns the integer in its 32-byte half, without its leading zeros.
bool placeInt(const QByteArray& value, QByteArray& out, int offset) {
    // DER puts a zero byte in front when the top bit is set, so a 32-byte number can arrive as 33
    // bytes: lead is then 1 and len 32. The loop stops before the last byte, so the number zero
    // keeps one.
    qsizetype lead = 0;
    while (lead < value.size() - 1 && value.at(lead) == '\0') ++lead;
    const qsizetype len = value.size() - lead;
    if (len > 32) return false;
    // Short numbers are padded on the left by the zeros already in out: 31 bytes start at offset +
    // 1. out needs at least offset + 32 bytes.
    std::copy(value.constBegin() + lead, value.constEnd(), out.begin() + offset + (32 - len));
    return true;
}

}  // namespace device_key_store_detail

DeviceKeyStore::DeviceKeyStore() : m_channel(QString::fromLatin1(kChannel)) {}

QCoro::Task<bool> DeviceKeyStore::supportedChecked(NativeChannel channel, std::shared_ptr<State> state) {
    // The channel and the state come in by value, so the coroutine holds its own copies across the
    // awaits.
    if (state->supported) {
        const bool cached = *state->supported;
        co_return cached;
    }
    // A host without the channel (every desktop) is answered here rather than
    // by the call's exception: unwinding it reads the unwind tables of every
    // frame on the way, pages a start has no other use for.
    if (!NativeChannel::hasNativeSide(channel.name())) {
        state->supported = false;
        co_return false;
    }
    QVariant answer;
    try {
        answer = co_await channel.invoke(QStringLiteral("isSupported"));
    } catch (const MissingChannelError&) {
        // A missing channel is a lasting answer, so it is cached, unlike the failures below.
        state->supported = false;
        co_return false;
    } catch (const std::exception& e) {
        // Not cached: the next call asks again.
        const QString text = device_key_store_detail::describe(e);
        qWarning().noquote() << "devicekey: isSupported failed:" << text;
        throw DeviceKeyUnavailable(QStringLiteral("isSupported: ") + text);
    }
    // An answer that is not a bool counts as unsupported, and that is cached too.
    const bool supported = device_key_store_detail::boolAnswer(answer).value_or(false);
    state->supported = supported;
    co_return supported;
}

QCoro::Task<bool> DeviceKeyStore::isSupported() {
    // Folds "could not be determined" into false. Operations that must tell the two apart call
    // supportedChecked directly.
    try {
        auto task = supportedChecked(m_channel, m_state);
        const bool supported = co_await task;
        co_return supported;
    } catch (const DeviceKeyUnavailable&) {
        co_return false;
    }
}

QCoro::Task<DeviceKeyPresence> DeviceKeyStore::presence() {
    // Copied, and m_state handed over, before the first suspension, so nothing after an await
    // reads a member of the store.
    const NativeChannel channel = m_channel;
    try {
        auto task = supportedChecked(channel, m_state);
        if (!co_await task) co_return DeviceKeyPresence::absent;
        const QVariant answer = co_await channel.invoke(QStringLiteral("hasKey"));
        co_return device_key_store_detail::boolAnswer(answer).value_or(false) ? DeviceKeyPresence::present
                                                                              : DeviceKeyPresence::absent;
    } catch (const std::exception& e) {
        qWarning().noquote() << "devicekey: presence unknown:" << e.what();
        // Kept apart from absent, so that a failed query is not taken for a missing key.
        co_return DeviceKeyPresence::unavailable;
    }
}

// The empty alias makes aliasArgs send no arguments.
QCoro::Task<QString> DeviceKeyStore::generate() { return generate(QString()); }

QCoro::Task<QString> DeviceKeyStore::generate(QString alias) {
    const NativeChannel channel = m_channel;
    auto supportTask = supportedChecked(channel, m_state);
    // An unsupported host gives an empty text, as does an answer that is not a text. A failed call
    // throws instead, so callers can tell "no key possible" from "not now".
    if (!co_await supportTask) co_return QString();
    QString pub;
    try {
        pub = device_key_store_detail::textAnswer(
            co_await channel.invoke(QStringLiteral("generate"), device_key_store_detail::aliasArgs(alias)));
    } catch (const std::exception& e) {
        const QString text = device_key_store_detail::describe(e);
        qWarning().noquote() << "devicekey: generate failed:" << text;
        throw DeviceKeyUnavailable(QStringLiteral("generate: ") + text);
    }
    // Tested before the prefix is added; otherwise a missing key would come back as a non-empty
    // text holding only the kind and the colon.
    if (pub.isEmpty()) co_return QString();
    co_return QString::fromLatin1(kKind) + QLatin1Char(':') + pub;
}

QCoro::Task<QString> DeviceKeyStore::publicKey() { return publicKey(QString::fromLatin1(kAdminAlias)); }

QCoro::Task<QString> DeviceKeyStore::publicKey(QString alias) {
    const NativeChannel channel = m_channel;
    auto supportTask = supportedChecked(channel, m_state);
    if (!co_await supportTask) co_return QString();
    QString pub;
    try {
        pub = device_key_store_detail::textAnswer(
            co_await channel.invoke(QStringLiteral("publicKey"), device_key_store_detail::aliasArgs(alias)));
    } catch (const std::exception& e) {
        const QString text = device_key_store_detail::describe(e);
        qWarning().noquote() << "devicekey: publicKey failed:" << text;
        throw DeviceKeyUnavailable(QStringLiteral("publicKey: ") + text);
    }
    if (pub.isEmpty()) co_return QString();
    co_return QString::fromLatin1(kKind) + QLatin1Char(':') + pub;
}

QCoro::Task<std::optional<QString>> DeviceKeyStore::sign(QByteArray bytes) {
    return sign(QString(), std::move(bytes));
}

QCoro::Task<std::optional<QString>> DeviceKeyStore::sign(QString alias, QByteArray message) {
    const NativeChannel channel = m_channel;
    auto supportTask = supportedChecked(channel, m_state);
    if (!co_await supportTask) co_return std::nullopt;
    QVariantMap args;
    // The bytes travel as base64 text inside the argument map, and the signature comes back the
    // same way.
    args.insert(QStringLiteral("data"), QString::fromLatin1(message.toBase64()));
    if (!alias.isEmpty()) args.insert(QStringLiteral("alias"), alias);
    QString answer;
    try {
        answer = device_key_store_detail::textAnswer(co_await channel.invoke(QStringLiteral("sign"), args));
    } catch (const PlatformChannelError& e) {
        qWarning().noquote() << "devicekey: sign failed:" << device_key_store_detail::describe(e);
        // Only this code is raised to the caller, since the key itself cannot be used. Other
        // failures give no signature and are just logged.
        if (device_key_store_detail::keyUnavailable(e))
            throw DeviceKeyUnavailable(QStringLiteral("sign: ") + device_key_store_detail::messageOf(e));
        co_return std::nullopt;
    } catch (const std::exception& e) {
        qWarning().noquote() << "devicekey: sign failed:" << e.what();
        co_return std::nullopt;
    }
    if (answer.isEmpty()) co_return std::nullopt;
    // Strict decoding: by default Qt skips invalid characters and would return different bytes
    // instead of reporting an error.
    const auto decoded = QByteArray::fromBase64Encoding(answer.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) co_return std::nullopt;
    const auto raw = derToRawSignature(*decoded);
    if (!raw) {
        qWarning().noquote() << "devicekey: the host's signature is not a P-256 DER signature";
        co_return std::nullopt;
    }
    co_return QString::fromLatin1(raw->toBase64());
}

QCoro::Task<std::optional<bool>> DeviceKeyStore::isHardware() {
    return isHardware(QString::fromLatin1(kAdminAlias));
}

QCoro::Task<std::optional<bool>> DeviceKeyStore::isHardware(QString alias) {
    const NativeChannel channel = m_channel;
    auto supportTask = supportedChecked(channel, m_state);
    if (!co_await supportTask) co_return std::nullopt;
    QVariant answer;
    try {
        answer = co_await channel.invoke(QStringLiteral("isHardware"), device_key_store_detail::aliasArgs(alias));
    } catch (const MissingChannelError&) {
        co_return std::nullopt;
    } catch (const PlatformChannelError& e) {
        qWarning().noquote() << "devicekey: isHardware failed:" << device_key_store_detail::describe(e);
        if (device_key_store_detail::keyUnavailable(e))
            throw DeviceKeyUnavailable(QStringLiteral("isHardware: ") + device_key_store_detail::messageOf(e));
        co_return std::nullopt;
    }
    co_return device_key_store_detail::boolAnswer(answer);
}

QCoro::Task<> DeviceKeyStore::deleteKey() { return remove(QString::fromLatin1(kAdminAlias)); }

QCoro::Task<> DeviceKeyStore::remove(QString alias) {
    const NativeChannel channel = m_channel;
    // Uses the form that does not throw: removal is best effort, and when support is unclear
    // nothing is tried. A failed delete is logged and not reported to the caller.
    auto supportTask = isSupported();
    if (!co_await supportTask) co_return;
    try {
        co_await channel.invoke(QStringLiteral("delete"), device_key_store_detail::aliasArgs(alias));
    } catch (const std::exception& e) {
        qWarning().noquote() << "devicekey: delete failed:" << device_key_store_detail::describe(e);
    }
}

std::optional<QByteArray> DeviceKeyStore::derToRawSignature(const QByteArray& input) {
    const QByteArray der(input.constData(), input.size());  // a copy of our own
    const qsizetype total = der.size();
    // The shortest possible form has 8 bytes: a two-byte header and two integers of three bytes
    // each. The check also guarantees that the bytes at 1 and 2 exist.
    if (total < 8 || quint8(der.at(0)) != 0x30) return std::nullopt;
    const int lenByte = quint8(der.at(1));
    qsizetype seqLen = 0;
    qsizetype content = 0;
    // 0x81 announces one further length byte, so the content starts at 3. Longer length forms are
    // refused, as a P-256 signature never needs them.
    if (lenByte == 0x81) {
        seqLen = quint8(der.at(2));
        content = 3;
    } else if (lenByte > 0x80) {
        return std::nullopt;
    } else {
        seqLen = lenByte;
        content = 2;
    }
    // The stated length must match the input exactly, so cut-off input and trailing bytes are both
    // refused. For 30 44 and 68 more bytes, 2 + 68 equals the total of 70.
    if (content + seqLen != total) return std::nullopt;
    const auto r = device_key_store_detail::readInt(der, content);
    if (!r) return std::nullopt;
    const auto s = device_key_store_detail::readInt(der, r->next);
    // The second integer has to end where the input ends. In the 70-byte example r starts at 2 and
    // ends before 36, and s runs from 36 to 70.
    if (!s || s->next != total) return std::nullopt;
    // r fills bytes 0 to 31 and s bytes 32 to 63. The zeros set here are the padding placeInt
    // relies on.
    QByteArray raw(64, '\0');
    if (!device_key_store_detail::placeInt(r->bytes, raw, 0) || !device_key_store_detail::placeInt(s->bytes, raw, 32))
        return std::nullopt;
    return raw;
}

}  // namespace zk
