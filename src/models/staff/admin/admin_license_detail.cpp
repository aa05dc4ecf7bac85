/*
 * Reads a business-licence submission and looks up its file tokens by slot. Numbers may come as
 * integers or as decimal text, and unusable file entries are dropped one by one without failing
 * the read. The reader leaves files sorted by slot with ties in reply order, and token depends on
 * that order to pick among duplicates.
 */
#include "models/staff/admin/admin_license_detail.h"

#include "models/common/json_read.h"
#include "models/staff/admin/admin_review_read.h"

#include <algorithm>
#include <climits>

namespace zk {

namespace admin_license_detail_read {

// An integer as it is, else the value's text as a decimal integer; none when neither.
std::optional<qint64> integerOrText(const Json& value) {
    if (value.is_number_integer()) {
        // An unsigned value above INT64_MAX, such as 9223372036854775808, would turn negative in
        // the conversion below, so it counts as unreadable.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            return std::nullopt;
        }
        return value.get<qint64>();
    }
    bool ok = false;
    const qint64 v = jsonText(value).toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

QString text(const Json& map, const char* key) { return jsonText(admin_review_read::at(map, key)); }

}  // namespace admin_license_detail_read

AdminLicenseDetail AdminLicenseDetail::fromJson(const Json& value) {
    namespace r = admin_license_detail_read;
    using admin_review_read::at;
    if (!value.is_object()) throw AdminLicenseFormatError("admin_license.detail");
    AdminLicenseDetail d;
    if (const Json& files = at(value, "files"); files.is_array()) {
        for (const Json& f : files) {
            if (!f.is_object()) continue;
            // An unreadable slot becomes -1, which the range check below then drops together with
            // real negative slots.
            const qint64 slot = r::integerOrText(at(f, "slot")).value_or(-1);
            const QString token = r::text(f, "token");
            // The upper bound has to be tested before the cast to int, which would otherwise
            // change a larger slot into a different number.
            if (slot < 0 || slot > INT_MAX || token.isEmpty()) continue;
            d.files.append({static_cast<int>(slot), token});
        }
        // The sort must be stable: with slots 2, 0, 2 the result is 0, 2, 2, and the two entries
        // for slot 2 keep their reply order, so token(2) returns the one sent first.
        std::stable_sort(d.files.begin(), d.files.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    d.merchantName = r::text(value, "merchant_name");
    d.ownerSn = r::text(value, "owner_sn");
    d.kind = r::text(value, "kind");
    d.licno = r::text(value, "licno");
    d.expireDate = r::text(value, "expire_date");
    d.kindName = r::text(value, "kind_name");
    d.submitMs = json_read::lenientInteger(at(value, "submit_ms")).value_or(0);
    d.fileCount = r::integerOrText(at(value, "file_count")).value_or(0);
    return d;
}

QString AdminLicenseDetail::token(int slot) const {
    for (const auto& [s, t] : files) {
        if (s == slot) return t;
    }
    return {};
}

}  // namespace zk
