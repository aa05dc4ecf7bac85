/*
 * Turns a pushed verification-code map into a timed banner. handleVerifyCode() takes the login
 * state and account from the session, lets read() validate the map, then builds the text with
 * message() and the stay with durationMs(). Nothing is kept between calls except the banner's tag,
 * through which a newer code replaces the one on screen. A map that fails a check ends the path
 * without a message.
 */
#include "services/device_code/device_code_popup.h"
#include "core/registry.h"

#include "core/net/session_gateway.h"
#include "core/snackbar_util.h"
#include "core/translator.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zk {

namespace device_code_popup_detail {

QString textOf(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it == map.end() ? QString() : jsonText(*it);
}

// Accepts ASCII 0 to 9 only, so digits of other scripts fail even at the right length.
bool allDigits(const QString& s, qsizetype length) {
    if (s.size() != length) return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Unix seconds from a number or a numeric text; none otherwise.
std::optional<qint64> secondsOf(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // Rejects infinities, NaN and huge values before the cast, because converting a double
        // that does not fit qint64 is undefined.
        if (!std::isfinite(d) || std::abs(d) > 1e15) return std::nullopt;
        // The fraction is dropped: 1700000000.9 gives 1700000000.
        return static_cast<qint64>(d);
    }
    if (it->is_string()) {
        bool ok = false;
        // Surrounding spaces are tolerated, but the whole text must be one integer: " 1700000000 "
        // parses, "12.5" gives none.
        const qint64 v = QString::fromStdString(it->get<std::string>()).trimmed().toLongLong(&ok);
        if (ok) return v;
    }
    return std::nullopt;
}

QString channelKey(DeviceCodePopupData::Channel channel) {
    switch (channel) {
    case DeviceCodePopupData::Channel::email: return QStringLiteral("channel_email");
    case DeviceCodePopupData::Channel::mobile: return QStringLiteral("channel_sms");
    case DeviceCodePopupData::Channel::device: break;
    }
    return QStringLiteral("channel_device");
}

}  // namespace device_code_popup_detail

std::optional<DeviceCodePopupData> DeviceCodePopup::read(const Json& map, bool loggedIn, const QString& activeSn) {
    namespace d = device_code_popup_detail;
    if (!loggedIn || !map.is_object()) return std::nullopt;
    DeviceCodePopupData data;
    data.sn = d::textOf(map, "sn");
    // The empty check comes first because an empty "sn" would otherwise equal an empty activeSn.
    if (data.sn.isEmpty() || data.sn != activeSn) return std::nullopt;
    data.code = d::textOf(map, "code");
    data.reqcode = d::textOf(map, "reqcode");
    // Both stay text, so leading zeros survive: "004217" is shown with all six digits.
    if (!d::allDigits(data.code, 6) || !d::allDigits(data.reqcode, 5)) return std::nullopt;
    data.action = d::textOf(map, "action").trimmed();
    data.txline = d::textOf(map, "txline").trimmed();
    const QString field = d::textOf(map, "field");
    // Any other or absent "field" leaves the default Channel::device.
    if (field == QLatin1String("emailcode")) {
        data.channel = DeviceCodePopupData::Channel::email;
    } else if (field == QLatin1String("mobilecode")) {
        data.channel = DeviceCodePopupData::Channel::mobile;
    }
    data.expSec = d::secondsOf(map, "exp");
    return data;
}

QString DeviceCodePopup::message(const DeviceCodePopupData& data, qint64 nowSec) {
    namespace d = device_code_popup_detail;
    QStringList lines;
    lines << tr(QStringLiteral("devcode_popup_code"), {{QStringLiteral("code"), data.code},
                                                      {QStringLiteral("reqcode"), data.reqcode}});
    lines << tr(QStringLiteral("devcode_popup_channel"), {{QStringLiteral("channel"), tr(d::channelKey(data.channel))}});
    if (!data.action.isEmpty()) lines << data.action;
    if (!data.txline.isEmpty()) lines << data.txline;
    // An absent or past expiry leaves this line out, so the text never counts zero or negative
    // seconds.
    if (data.expSec && *data.expSec > nowSec) {
        lines << tr(QStringLiteral("devcode_popup_expires"),
                    {{QStringLiteral("seconds"), QString::number(*data.expSec - nowSec)}});
    }
    lines << tr(QStringLiteral("verify_code_pushed_warn"));
    return lines.join(QLatin1Char('\n'));
}

int DeviceCodePopup::durationMs(const DeviceCodePopupData& data, qint64 nowSec) {
    // Uses the same test as message(), so a banner without an expiry line gets the default stay.
    if (!data.expSec || *data.expSec <= nowSec) return kDefaultDurationMs;
    const qint64 left = *data.expSec - nowSec;
    // The cap is applied in seconds before multiplying, which keeps the result within int: 90
    // seconds left gives 90000, 900 left is cut to 300 and gives 300000.
    return static_cast<int>(std::min<qint64>(left, kMaxDurationMs / 1000) * 1000);
}

void DeviceCodePopup::handleVerifyCode(const Json& map, const Clock& clock) {
    SessionGateway* session = tryFind<SessionGateway>();
    if (!session) return;
    const auto data = read(map, session->isLoggedIn(), session->sn());
    if (!data) return;
    // Without a window the banner would only go to the log, and a code must not.
    if (!SnackbarUtil::host()) return;
    // Read once, so the seconds in the text and the banner's stay are counted from the same
    // moment.
    const qint64 now = clock.nowSec();
    BannerOptions options;
    options.durationMs = durationMs(*data, now);
    // The code is usually asked for while another device is in front: wait for this window.
    options.holdUntilForegroundMs = options.durationMs;
    options.icon = SnackIcon::phoneLinkLock;
    options.tag = QString::fromLatin1(kBannerTag);
    SnackbarUtil::dismissTag(options.tag);  // a newer code replaces the older one
    SnackbarUtil::banner(message(*data, now), tr(QStringLiteral("verify_code_pushed_title")), std::move(options));
}

}  // namespace zk
