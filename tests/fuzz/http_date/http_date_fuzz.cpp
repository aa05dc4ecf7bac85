// The "Date" header of a reply: it sets the clock of staff signatures and the
// clock the pin list's expiry is checked against.
#include "fuzz_util.h"
#include "platform/pinning/tls_pin_overrides.h"
#include "services/staff/signing/http_date_parser.h"

#include <QTimeZone>

namespace {

// Every date read is a real moment a clock can hold.
void checkMoment(const QDateTime& moment) {
    ZK_FUZZ_CHECK(moment.isValid());
    ZK_FUZZ_CHECK(QDateTime::fromMSecsSinceEpoch(moment.toMSecsSinceEpoch(), QTimeZone::utc()) == moment);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QString text = fuzz::textOf(data, size);
    try {
        checkMoment(HttpDateParser::parse(text));
    } catch (const HttpDateFormatError&) {
    }
    if (const auto moment = parseHttpDate(text)) checkMoment(*moment);
    return 0;
}
