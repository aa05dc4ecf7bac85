// The rules of the identity verification page and its document form: the
// three steps of a record, the primary action, texts, taps and the notice,
// and the document form's check and body.
#pragma once

#include "core/json.h"
#include "models/account/kyc/kyc_info.h"
#include "services/account/verification/entity_flow.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

enum class KycPhase { loading, error, ready };
enum class KycPrimary { none, fillDoc, refillDoc, startFace, redoFace, commit };

struct KycNoticeSpec {
    VerifyIcon icon = VerifyIcon::hourglass;
    bool warn = false;
    QString textKey;
    bool operator==(const KycNoticeSpec&) const = default;
};

// Exactly three steps, 1 document, 2 face, 3 review; a missing one is 1 "todo",
// 2 and 3 "locked"; entries of other numbers are ignored.
QList<KycStepView> kycStepsOf(const KycInfo& info);
KycPrimary kycPrimaryOf(const QList<KycStepView>& steps);
// Possibly the empty text (no status line).
QString kycStepSubtitleKey(const KycStepView& step);
// 1 or 2.
int kycRedoStepOf(const KycInfo& info, const QList<KycStepView>& steps);
// Review step's code when 1 or more, else the record's; 1-4 and 6 have texts, the rest "kyc_reject_5".
QString kycRejectKey(const KycInfo& info, const QList<KycStepView>& steps);
// States 2 to 5; none otherwise.
std::optional<KycNoticeSpec> kycNoticeOf(int state);
bool kycStepTappable(const KycStepView& step);
QString kycStepTitleKey(int step);
// 1 "doc_id_card" … 4 "doc_residence", any other "unknown".
QString kycDocTypeKey(int doctype);
bool kycShowDiscard(int state);

// The identity document form as its controller holds it.
struct KycDocForm {
    QString country;
    int doctype = 0;
    QString realname, idno, birthday, expire;
    QString frontKey, backKey;

    bool canCapture() const { return !country.isEmpty() && doctype > 0; }
    // "kyc_pick_country_first", "kyc_need_both_sides", or none.
    std::optional<QString> localError() const;
    // The body of the document save, texts trimmed.
    Json payload() const;
};

// The key of the form's first local error, "" for none.
QString kycDocErrorKey(const KycDocForm& form);

}  // namespace zk
