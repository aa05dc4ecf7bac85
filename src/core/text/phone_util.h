// Telephone numbers against the built-in country table.
#pragma once

#include "core/text/position_source.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

namespace zk {

class CountryCodeSource;

// What calculatePhoneCode proposes: the code of the country the server named for
// the device ("" when none), and the codes whose pattern the number matches, in
// table order (with the position code appended when there is one).
struct PhoneCodeGuess {
    QString positionCode;
    QStringList candidates;
    bool operator==(const PhoneCodeGuess&) const = default;
};

class PhoneUtil {
public:
    // Pattern used when a code is empty or unknown.
    static QString defaultPhoneRegex() { return QStringLiteral("^[0-9]{4,18}$"); }

    static bool isValidPhoneNumber(const QString& code, const QString& number);
    static QString getPhoneRegex(const QString& code);
    // Contact numbers of stores and addresses: digit groups joined by single
    // spaces or hyphens, 4 to 15 digits, at most 24 characters, no "+".
    static bool isContactPhone(const QString& text);
    static QString display(const QString& code, const QString& number);
    // "+<code> <rest>" split at the longest known code: (digits without "+", rest).
    static std::optional<std::pair<QString, QString>> splitIntl(const QString& text);
    static QString getPhoneCode(const QString& isoCode);
    static bool isMybePhoneNumber(const QString& text);
};

// The phone code guess of the phone inputs and its memory: the first device
// position and the first position code obtained, kept for the life of the
// object (start-up builds one for the process).
class PhoneCodeLocator {
public:
    // source: the device position; none counts as the location service being off.
    explicit PhoneCodeLocator(PositionSource* source = nullptr) : m_source(source) {}

    // Never throws.
    QCoro::Task<PhoneCodeGuess> calculate(QString number, CountryCodeSource& server);

    const std::optional<GeoPosition>& devicePosition() const { return m_devicePosition; }
    const QString& positionCode() const { return m_positionCode; }

    // Shortest decimal text that reads back to the same value, integral values
    // with ".0" ("101.5", "3.0", "-0.1").
    static QString coordinateText(double value);

private:
    QCoro::Task<> askServer(std::optional<GeoPosition> at, CountryCodeSource& server);

    PositionSource* m_source;
    std::optional<GeoPosition> m_devicePosition;
    QString m_positionCode;
};

}  // namespace zk
