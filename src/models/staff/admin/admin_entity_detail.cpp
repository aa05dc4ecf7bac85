/*
 * Reads an entity submission for admin review, writes it back to JSON and works out which file
 * slots to show. Unlike a tolerant reader, fromJson throws AdminEntityFormatError when a number,
 * id, flag, slot or nested map is malformed, while plain texts are taken as they come. Files are
 * kept as slot and token pairs in slot order, and the slot functions at the end combine them with
 * the announced file counts.
 */
#include "models/staff/admin/admin_entity_detail.h"

#include "core/json.h"
#include "models/staff/admin/admin_review_read.h"

#include <QRegularExpression>

#include <algorithm>

namespace zk {

namespace admin_entity_detail_read {

// Never returns, which lets the callers below use a value right after their check without an else
// branch.
[[noreturn]] void fail(const char* name) { throw AdminEntityFormatError(std::string("admin_entity.") + name); }

QString text(const Json& map, const char* key) { return jsonText(admin_review_read::at(map, key)); }

// key finds the value and name goes into the error, so a nested field can be reported with its
// path, such as "kyc.doctype".
qint64 integer(const Json& map, const char* key, const char* name) {
    const std::optional<qint64> v = admin_review_read::exactInt(admin_review_read::at(map, key));
    if (!v) fail(name);
    return *v;
}

qint64 integerOr0(const Json& map, const char* key, const char* name) {
    // Only an absent or null value gives 0; one that is present but not an exact integer still
    // throws.
    if (admin_review_read::at(map, key).is_null()) return 0;
    return integer(map, key, name);
}

int count(const Json& map, const char* key, int max) {
    const qint64 v = integerOr0(map, key, key);
    // The range is checked before the cast, so the narrowing to int cannot lose anything.
    if (v < 0 || v > max) fail(key);
    return static_cast<int>(v);
}

QString id(const Json& map, const char* key) {
    const std::optional<QString> v = admin_review_read::idText(admin_review_read::at(map, key));
    if (!v) fail(key);
    return *v;
}

// An absent map reads as a shared empty one, so its fields take their own defaults; any other type
// throws. The reference points into map or to the static, so map must outlive it.
const Json& object(const Json& map, const char* key) {
    static const Json empty = Json::object();
    const Json& v = admin_review_read::at(map, key);
    if (v.is_null()) return empty;
    if (!v.is_object()) fail(key);
    return v;
}

// Takes the digits after the underscore: "lic_3" gives 3 and "auth_2" gives 2.
int slotNumber(const QString& slot) { return slot.mid(slot.indexOf(QLatin1Char('_')) + 1).toInt(); }

}  // namespace admin_entity_detail_read

bool entitySlotOk(const QString& slot) {
    // The anchored pattern applies to both alternatives as a whole, so "lic_12" or "xauth_1" does
    // not pass.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("lic_[1-8]|auth_[12]")));
    return re.match(slot).hasMatch();
}

int entitySlotOrder(const QString& slot) {
    const int n = admin_entity_detail_read::slotNumber(slot);
    // The offset puts authorisation slots after all licence slots: lic_8 gives 8, auth_1 gives
    // 101.
    return slot.startsWith(QStringLiteral("auth_")) ? n + 100 : n;
}

AdminEntityDetail AdminEntityDetail::fromJson(const Json& value) {
    namespace r = admin_entity_detail_read;
    if (!value.is_object()) r::fail("detail");
    const Json& kyc = r::object(value, "kyc");
    const Json& dup = r::object(value, "dup");
    const Json& files = r::object(value, "files");
    AdminEntityDetail d;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString slot = toQString(it.key());
        // One unknown slot name rejects the whole detail, so later code can rely on a lic_ or
        // auth_ prefix and a number.
        if (!entitySlotOk(slot)) r::fail("slot");
        const QString token = jsonText(it.value());
        // A slot with an empty token is dropped and so counts as having no file.
        if (!token.isEmpty()) d.files.append({slot, token});
    }
    // Puts the pairs in slot order whatever the order of keys in the reply, for example lic_1,
    // lic_2, auth_1.
    std::stable_sort(d.files.begin(), d.files.end(),
                     [](const auto& a, const auto& b) { return entitySlotOrder(a.first) < entitySlotOrder(b.first); });
    const qint64 repSelf = r::integerOr0(value, "rep_self", "rep_self");
    // Checked as qint64 before it is narrowed; 2 or -1 throws, an absent value is 0.
    if (repSelf != 0 && repSelf != 1) r::fail("rep_self");
    d.repSelf = static_cast<int>(repSelf);
    const Json& renew = admin_review_read::at(value, "renew");
    // Absent and null mean false, but a number such as 1 is an error rather than true.
    if (!renew.is_null() && !renew.is_boolean()) r::fail("renew");
    d.renew = renew.is_boolean() && renew.get<bool>();
    // The ids and attempts have no fallback: a reply without them throws.
    d.instid = r::id(value, "instid");
    d.sn = r::id(value, "sn");
    d.attempts = r::integer(value, "attempts", "attempts");
    d.etype = r::integerOr0(value, "etype", "etype");
    d.doctype = r::text(value, "doctype");
    d.country = r::text(value, "country");
    d.name = r::text(value, "name");
    d.regno = r::text(value, "regno");
    d.rep = r::text(value, "rep");
    d.addr = r::text(value, "addr");
    d.expire = r::text(value, "expire");
    d.kycRealname = r::text(kyc, "realname");
    d.kycDoctype = r::integerOr0(kyc, "doctype", "kyc.doctype");
    d.kycCountry = r::text(kyc, "country");
    d.dupRegAccounts = r::integerOr0(dup, "reg_accounts", "dup.reg_accounts");
    d.dupPersonLines = r::integerOr0(dup, "person_lines", "dup.person_lines");
    d.dupAttemptNo = r::integerOr0(dup, "attempt_no", "dup.attempt_no");
    d.submitMs = r::integerOr0(value, "submit_ms", "submit_ms");
    // The limits 8 and 2 match the highest slot numbers that entitySlotOk accepts.
    d.filesN = r::count(value, "files_n", 8);
    d.authFilesN = r::count(value, "auth_files_n", 2);
    return d;
}

// Uses the same keys and nesting that fromJson reads; a field added to one must be added to the
// other.
Json AdminEntityDetail::toJson() const {
    Json files = Json::object();
    for (const auto& [slot, token] : this->files) files[slot.toStdString()] = token.toStdString();
    return Json{{"instid", instid.toStdString()},
                {"sn", sn.toStdString()},
                {"attempts", attempts},
                {"renew", renew},
                {"etype", etype},
                {"doctype", doctype.toStdString()},
                {"country", country.toStdString()},
                {"name", name.toStdString()},
                {"regno", regno.toStdString()},
                {"rep", rep.toStdString()},
                {"rep_self", repSelf},
                {"addr", addr.toStdString()},
                {"expire", expire.toStdString()},
                {"kyc", Json{{"realname", kycRealname.toStdString()},
                             {"doctype", kycDoctype},
                             {"country", kycCountry.toStdString()}}},
                {"files_n", filesN},
                {"auth_files_n", authFilesN},
                {"files", files},
                {"dup", Json{{"reg_accounts", dupRegAccounts},
                             {"person_lines", dupPersonLines},
                             {"attempt_no", dupAttemptNo}}},
                {"submit_ms", submitMs}};
}

QString AdminEntityDetail::token(const QString& slot) const {
    for (const auto& [s, t] : files) {
        if (s == slot) return t;
    }
    // An empty result means no file in that slot, as fromJson stores no empty tokens.
    return {};
}

// Leaves out the file tokens and the dup counts, so two replies that differ only in those still
// count as the same submission. A new submitted field must be added here by hand.
bool AdminEntityDetail::sameSubmission(const AdminEntityDetail& o) const {
    return instid == o.instid && sn == o.sn && attempts == o.attempts && submitMs == o.submitMs && renew == o.renew &&
           etype == o.etype && doctype == o.doctype && country == o.country && name == o.name && regno == o.regno &&
           rep == o.rep && repSelf == o.repSelf && addr == o.addr && expire == o.expire && filesN == o.filesN &&
           authFilesN == o.authFilesN && kycRealname == o.kycRealname && kycDoctype == o.kycDoctype &&
           kycCountry == o.kycCountry;
}

// Lists every slot from 1 up to the highest one expected or uploaded. With filesN 2, authFilesN 0,
// repSelf 0 and a file in lic_3 it gives lic_1, lic_2, lic_3 and auth_1.
QStringList entityRequiredSlots(const AdminEntityDetail& detail) {
    // At least one licence slot is required even when the count is 0.
    int lic = std::max(detail.filesN, 1);
    // When repSelf is 0, one authorisation slot is required even if none was announced.
    int auth = std::max(detail.authFilesN, detail.repSelf == 0 ? 1 : 0);
    for (const auto& [slot, token] : detail.files) {
        // A file numbered above the announced count raises the total, so gaps below it are listed
        // as well.
        const int n = admin_entity_detail_read::slotNumber(slot);
        if (slot.startsWith(QStringLiteral("lic_"))) lic = std::max(lic, n);
        else auth = std::max(auth, n);
    }
    QStringList out;
    for (int i = 1; i <= lic; ++i) out << QStringLiteral("lic_%1").arg(i);
    for (int i = 1; i <= auth; ++i) out << QStringLiteral("auth_%1").arg(i);
    return out;
}

// Starts from the required slots, so one without a file is shown too and its absence can be seen.
QStringList entityShownSlots(const AdminEntityDetail& detail) {
    QStringList out = entityRequiredSlots(detail);
    for (const auto& [slot, token] : detail.files) {
        if (!out.contains(slot)) out << slot;
    }
    // Sorted again because appended slots land at the end, whatever their number.
    std::stable_sort(out.begin(), out.end(),
                     [](const QString& a, const QString& b) { return entitySlotOrder(a) < entitySlotOrder(b); });
    return out;
}

}  // namespace zk
