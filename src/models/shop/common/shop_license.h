// A store's business licences as the merchant and the platform's reviewers
// read them: each licence, the kinds the platform knows, the kinds a store
// must hold and the texts of states and refusal reasons. Readers never fail:
// a wrong-typed value reads as empty, 0 or the empty text.
#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QDateTime>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct ShopLicenseState {
    static constexpr qint64 pending = 1;
    static constexpr qint64 approved = 2;
    static constexpr qint64 rejected = 3;
    static constexpr qint64 expired = 4;

    // "shoplic_state_1" to "_4"; "shoplic_state_0" for 0 and any other value.
    static QString labelKey(qint64 state);
    static QString label(qint64 state);
};

// "shoplic_reject_1" to "_4" translated; any other code as its decimal number.
QString shopLicenseRejectLabel(qint64 code);

struct ShopLicense {
    QString licid;
    QString kind;
    QString licnoMask;  // masked by the server, shown as it comes
    qint64 state = 0;
    qint64 expireMs = 0;  // below 1: no expiry
    qint64 rejectCode = 0;

    static ShopLicense fromJson(const Json& value);

    // Calendar days from now's local date to the expiry's local date (in now's
    // zone), negative once past; none without an expiry. Counted as dates, so a
    // daylight-saving change in between never takes a day off.
    std::optional<qint64> daysLeft(const QDateTime& now) const;
    // Approved with 0 to 30 days left.
    bool expiringAt(const QDateTime& now) const;
};

class ShopLicenseKinds {
public:
    // An array of {"code", "name"}; empty codes and repeats (after the first) are skipped.
    static ShopLicenseKinds fromJson(const Json& value);

    const QStringList& codes() const { return m_codes; }
    // The name sent for code, else the code itself.
    QString name(const QString& code) const;

private:
    QStringList m_codes;
    QHash<QString, QString> m_names;
};

struct ShopLicenseList {
    QStringList required;  // in the platform's order; no element skipped
    QList<ShopLicense> licenses;
    ShopLicenseKinds kinds;

    static ShopLicenseList fromJson(const Json& value);
    // Some licence of the kind is approved.
    bool covered(const QString& kind) const;
    // Some licence of the kind waits for review.
    bool pending(const QString& kind) const;
};

// A photograph picked for a submission.
struct ShopLicenseImage {
    QByteArray bytes;
    QString name;
    // "image/png" for a name ending ".png" in any case, else "image/jpeg".
    QString contentType() const;
};

// The submission's "expire_date": year-month-day, month and day in two digits.
QString shopLicenseDateText(const QDate& date);

}  // namespace zk
