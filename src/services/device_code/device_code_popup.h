// The verification-code popup for a code that the server delivered to this
// device: the code is shown in a banner only when it belongs to the signed-in
// account and has the expected shape; anything else is ignored.
#pragma once

#include "core/clock.h"
#include "core/json.h"

#include <QString>

#include <functional>
#include <optional>

namespace zk {

struct DeviceCodePopupData {
    enum class Channel { device, email, mobile };

    QString code;     // six digits
    QString reqcode;  // five digits: the request the code answers
    QString sn;
    QString action;
    QString txline;
    Channel channel = Channel::device;
    std::optional<qint64> expSec;  // Unix seconds
};

class DeviceCodePopup {
public:
    static constexpr const char* kBannerTag = "devcode";
    static constexpr int kDefaultDurationMs = 60000;
    static constexpr int kMaxDurationMs = 300000;

    // What to show for map, or none when it must not be shown: nobody signed
    // in, "sn" empty or not the active account's, "code" not six digits or
    // "reqcode" not five digits.
    static std::optional<DeviceCodePopupData> read(const Json& map, bool loggedIn, const QString& activeSn);

    // Shows map under the installed session; any other map is ignored. clock:
    // the wall clock the expiry is counted on.
    static void handleVerifyCode(const Json& map, const Clock& clock = Clock::system());

    // The banner's text lines and how long it stays, at nowSec (Unix seconds).
    static QString message(const DeviceCodePopupData& data, qint64 nowSec);
    static int durationMs(const DeviceCodePopupData& data, qint64 nowSec);
};

}  // namespace zk
