// One identity-verification submission under review. The reader is strict: a
// reply that breaks a rule throws AdminKycFormatError naming the first rule it
// broke ("admin_kyc.sn", "admin_kyc.files", ...).
#pragma once

#include "core/json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zk {

class AdminKycFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The photos of a submission, in their order on the page.
enum class KycFileSlot { Front, Back, Face };

inline constexpr KycFileSlot kKycFileSlots[] = {KycFileSlot::Front, KycFileSlot::Back, KycFileSlot::Face};

// "front", "back", "face": the slot's key in "files" and in object names.
QString kycSlotName(KycFileSlot slot);

struct AdminKycDetail {
    QString sn;
    QString country;
    QString realname;
    QString idno;
    QString birthday;
    QString expire;
    qint64 attempts = 0;
    qint64 doctype = 0;  // 1 to 4; any other value is an unnamed document
    QStringList faceactions;
    // The submitted photos' download tokens, non-empty only.
    QMap<KycFileSlot, QString> files;

    static AdminKycDetail fromJson(const Json& value);
};

// Front, back unless the document is of type 2 (one-sided), face.
QList<KycFileSlot> kycRequiredSlots(qint64 doctype);
// "admin_kyc_doc_1" … "admin_kyc_doc_4", "admin_kyc_doc_0" for any other type.
QString kycDocLabelKey(qint64 doctype);
// The translation of kycDocLabelKey.
QString kycDocLabel(qint64 doctype);
// The translation key of a liveness action; none for an action without one.
std::optional<QString> faceActionReviewKey(const QString& action);

}  // namespace zk
