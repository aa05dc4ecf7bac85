#include "services/account/verification/kyc_rules.h"

namespace zk {

namespace kyc_rules_detail {

QString statusOf(const QList<KycStepView>& steps, int n) {
    for (const KycStepView& s : steps)
        if (s.step() == n) return s.status();
    return {};
}

bool is(const QString& s, const char* text) { return s == QLatin1String(text); }

}  // namespace kyc_rules_detail

using kyc_rules_detail::is;
using kyc_rules_detail::statusOf;

QList<KycStepView> kycStepsOf(const KycInfo& info) {
    QList<KycStepView> out;
    for (int n = 1; n <= 3; ++n) {
        const KycStepView* found = nullptr;
        for (const KycStepView& s : info.steps())
            if (s.step() == n) {
                found = &s;
                break;
            }
        out.append(found ? *found
                         : KycStepView(n, n == 1 ? QStringLiteral("todo") : QStringLiteral("locked"), {}, 0, 0));
    }
    return out;
}

KycPrimary kycPrimaryOf(const QList<KycStepView>& steps) {
    const QString doc = statusOf(steps, 1), face = statusOf(steps, 2), review = statusOf(steps, 3);
    if (is(doc, "todo")) return KycPrimary::fillDoc;
    if (is(doc, "redo")) return KycPrimary::refillDoc;
    if (is(face, "todo")) return KycPrimary::startFace;
    if (is(face, "redo")) return KycPrimary::redoFace;
    if (is(review, "todo")) return KycPrimary::commit;
    if (is(review, "expired") || is(review, "rejected")) return KycPrimary::refillDoc;
    return KycPrimary::none;
}

QString kycStepSubtitleKey(const KycStepView& step) {
    const QString& s = step.status();
    const bool face = step.step() == 2;
    if (is(s, "todo") || is(s, "redo")) return face ? QStringLiteral("kyc_st_on_phone") : QStringLiteral("kyc_st_") + s;
    if (is(s, "locked")) return face ? QStringLiteral("kyc_st_locked_face") : QStringLiteral("kyc_st_locked_review");
    if (is(s, "done") || is(s, "reviewing") || is(s, "passed") || is(s, "rejected") || is(s, "expired"))
        return QStringLiteral("kyc_st_") + s;
    return {};
}

int kycRedoStepOf(const KycInfo& info, const QList<KycStepView>& steps) {
    if (info.redostep() == 1 || info.redostep() == 2) return info.redostep();
    return is(statusOf(steps, 2), "redo") ? 2 : 1;
}

QString kycRejectKey(const KycInfo& info, const QList<KycStepView>& steps) {
    int code = info.rejectcode();
    for (const KycStepView& s : steps)
        if (s.step() == 3) {
            if (s.rejectcode() >= 1) code = s.rejectcode();
            break;
        }
    const bool known = (code >= 1 && code <= 4) || code == 6;
    return QStringLiteral("kyc_reject_") + QString::number(known ? code : 5);
}

std::optional<KycNoticeSpec> kycNoticeOf(int state) {
    switch (state) {
    case 2: return KycNoticeSpec{VerifyIcon::hourglass, false, QStringLiteral("kyc_notice_reviewing")};
    case 3: return KycNoticeSpec{VerifyIcon::verifiedUser, false, QStringLiteral("kyc_notice_passed")};
    case 4: return KycNoticeSpec{VerifyIcon::warning, true, QStringLiteral("kyc_notice_rejected")};
    case 5: return KycNoticeSpec{VerifyIcon::eventBusy, true, QStringLiteral("kyc_notice_expired")};
    default: return std::nullopt;
    }
}

bool kycStepTappable(const KycStepView& step) {
    const QString& s = step.status();
    if (is(s, "locked") || is(s, "todo")) return true;
    if (is(s, "redo")) return step.step() == 1 || step.step() == 2;
    if (is(s, "done")) return step.step() == 1;
    return false;
}

QString kycStepTitleKey(int step) {
    if (step == 1) return QStringLiteral("kyc_step_doc");
    if (step == 2) return QStringLiteral("kyc_step_face");
    return QStringLiteral("kyc_step_review");
}

QString kycDocTypeKey(int doctype) {
    switch (doctype) {
    case 1: return QStringLiteral("doc_id_card");
    case 2: return QStringLiteral("doc_passport");
    case 3: return QStringLiteral("doc_driver_license");
    case 4: return QStringLiteral("doc_residence");
    default: return QStringLiteral("unknown");
    }
}

bool kycShowDiscard(int state) { return state == 1 || state == 4 || state == 5; }

QString kycDocErrorKey(const KycDocForm& form) {
    if (!form.canCapture()) return QStringLiteral("kyc_pick_country_first");
    if (form.frontKey.isEmpty() || form.backKey.isEmpty()) return QStringLiteral("kyc_need_both_sides");
    return {};
}

std::optional<QString> KycDocForm::localError() const {
    const QString key = kycDocErrorKey(*this);
    if (key.isEmpty()) return std::nullopt;
    return key;
}

Json KycDocForm::payload() const {
    Json out = Json::object();
    out["doctype"] = doctype;
    out["country"] = toStd(country);
    out["realname"] = toStd(realname.trimmed());
    out["idno"] = toStd(idno.trimmed());
    out["birthday"] = toStd(birthday.trimmed());
    out["expire"] = toStd(expire.trimmed());
    out["frontkey"] = toStd(frontKey);
    out["backkey"] = toStd(backKey);
    return out;
}

}  // namespace zk
