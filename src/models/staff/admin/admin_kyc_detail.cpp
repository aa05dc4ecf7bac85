/*
 * Reads an identity submission into AdminKycDetail and holds the fixed tables that go with it:
 * slot names, required photos, document labels and liveness action keys. The reader checks the
 * outer shapes first and the numbers later, and the first failing check throws through fail, so
 * the order of the checks decides which rule a doubly broken reply names. Text fields are taken as
 * they come and cannot break a rule of their own.
 */
#include "models/staff/admin/admin_kyc_detail.h"

#include "core/translator.h"
#include "models/staff/admin/admin_review_read.h"

namespace zk {

namespace admin_kyc_detail_read {

// Marked noreturn because callers go on as if the check had passed: integer dereferences its
// optional right after the call.
[[noreturn]] void fail(const char* name) { throw AdminKycFormatError(std::string("admin_kyc.") + name); }

qint64 integer(const Json& value, const char* name) {
    const std::optional<qint64> v = admin_review_read::exactInt(value);
    if (!v) fail(name);
    return *v;
}

QString text(const Json& map, const char* key) { return jsonText(admin_review_read::at(map, key)); }

}  // namespace admin_kyc_detail_read

QString kycSlotName(KycFileSlot slot) {
    switch (slot) {
    case KycFileSlot::Front: return QStringLiteral("front");
    case KycFileSlot::Back: return QStringLiteral("back");
    case KycFileSlot::Face: return QStringLiteral("face");
    }
    return {};
}

AdminKycDetail AdminKycDetail::fromJson(const Json& value) {
    namespace r = admin_kyc_detail_read;
    using admin_review_read::at;
    if (!value.is_object()) r::fail("detail");
    const Json& actions = at(value, "faceactions");
    if (!actions.is_null() && !actions.is_array()) r::fail("faceactions");
    const Json& files = at(value, "files");
    if (!files.is_null() && !files.is_object()) r::fail("files");
    AdminKycDetail d;
    for (KycFileSlot slot : kKycFileSlots) {
        // The temporary byte array behind constData lives until the end of this statement, long
        // enough for the lookup. Keeping the pointer in a variable of its own would leave it
        // dangling.
        const QString token = jsonText(at(files, kycSlotName(slot).toUtf8().constData()));
        // An empty token is left out, so a slot found in files has a token that can be used.
        if (!token.isEmpty()) d.files.insert(slot, token);
    }
    const std::optional<QString> sn = admin_review_read::idText(at(value, "sn"));
    if (!sn) r::fail("sn");
    d.sn = *sn;
    d.attempts = r::integer(at(value, "attempts"), "attempts");
    // The level is checked but not stored: a null one passes, while one that is no exact integer
    // still fails the read.
    if (const Json& level = at(value, "level"); !level.is_null()) r::integer(level, "level");
    // A null document type leaves doctype at 0, which gets the "admin_kyc_doc_0" label and the
    // three-photo rule.
    if (const Json& type = at(value, "doctype"); !type.is_null()) d.doctype = r::integer(type, "doctype");
    d.country = r::text(value, "country");
    d.realname = r::text(value, "realname");
    d.idno = r::text(value, "idno");
    d.birthday = r::text(value, "birthday");
    d.expire = r::text(value, "expire");
    if (actions.is_array()) {
        for (const Json& a : actions) d.faceactions << jsonText(a);
    }
    return d;
}

QList<KycFileSlot> kycRequiredSlots(qint64 doctype) {
    if (doctype == 2) return {KycFileSlot::Front, KycFileSlot::Face};
    // Unknown types fall here too, so a doctype of 0 or 9 asks for the back photo as well.
    return {KycFileSlot::Front, KycFileSlot::Back, KycFileSlot::Face};
}

QString kycDocLabelKey(qint64 doctype) {
    switch (doctype) {
    case 1: return QStringLiteral("admin_kyc_doc_1");
    case 2: return QStringLiteral("admin_kyc_doc_2");
    case 3: return QStringLiteral("admin_kyc_doc_3");
    case 4: return QStringLiteral("admin_kyc_doc_4");
    default: return QStringLiteral("admin_kyc_doc_0");
    }
}

QString kycDocLabel(qint64 doctype) { return tr(kycDocLabelKey(doctype)); }

// The match is exact and case-sensitive: "nod" has a key, "Nod" has none.
std::optional<QString> faceActionReviewKey(const QString& action) {
    if (action == QLatin1String("blink")) return QStringLiteral("action_face_blink");
    if (action == QLatin1String("turn_left")) return QStringLiteral("action_face_turn_left");
    if (action == QLatin1String("turn_right")) return QStringLiteral("action_face_turn_right");
    if (action == QLatin1String("nod")) return QStringLiteral("action_face_nod");
    if (action == QLatin1String("mouth")) return QStringLiteral("action_face_mouth");
    return std::nullopt;
}

}  // namespace zk
