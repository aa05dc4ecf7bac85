/*
 * Reads the staff's view of library templates, catalogue entries and clone jobs, and holds the two
 * list filters. The row and job readers parse the merchant record and the staff fields from the
 * same map. AdminCatalogDetail instead keeps the reply itself and answers most questions from it
 * at each call. The filters are plain values: copy makes a changed one, count says how many
 * conditions are set.
 */
#include "models/staff/shop_admin/shop_library_records.h"

#include "models/staff/shop_admin/shop_admin_read.h"

namespace zk {

namespace shop_library_records_detail {

namespace rd = shop_admin_read;

// An integer under key, fallback when the key is absent or null.
qint64 intOr(const Json& m, const char* key, qint64 fallback) {
    // Only null or a missing key takes the fallback; a 0 that was sent stays 0, so state 0 does
    // not turn into 1 or 2.
    const Json& v = rd::at(m, key);
    return v.is_null() ? fallback : rd::integer(v);
}

}  // namespace shop_library_records_detail

QString shopIdText(const Json& value) {
    const QString text = shop_admin_read::text(value);
    return text == QLatin1String("0") ? QString() : text;
}

QStringList shopLibStrs(const Json& value) {
    // Checked here so that a single text is not taken for a list of one.
    if (!value.is_array()) return {};
    return shop_admin_read::texts(value);
}

bool shopLibFlag(const Json& value) {
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        // An exact match: "True", " 1" and "yes" all read false. Values that are not text are left
        // to the general flag reader.
        return s == "1" || s == "true";
    }
    return shop_admin_read::flag(value);
}

bool shopLibLangOk(const QString& code) {
    return code == QLatin1String("zh") || code == QLatin1String("en") || code == QLatin1String("ms");
}

AdminIndustryRow AdminIndustryRow::fromJson(const Json& value) {
    namespace d = shop_library_records_detail;
    const Json& m = d::rd::map(value);
    AdminIndustryRow row;
    row.brief = ShopIndustryBrief::fromJson(m);
    // The fallback repeats the member's default, so a row without a state looks the same as a
    // fresh one.
    row.state = d::intOr(m, "state", 1);
    row.uses = d::rd::integer(d::rd::at(m, "uses"));
    return row;
}

// Goes by the code's prefix alone, case included; the state is not consulted.
bool AdminIndustryRow::importing() const { return brief.code.startsWith(QLatin1String("draft_")); }

AdminCatalogRow AdminCatalogRow::fromJson(const Json& value) {
    namespace d = shop_library_records_detail;
    const Json& m = d::rd::map(value);
    AdminCatalogRow row;
    row.item = ShopCatalogItem::fromJson(m);
    // A row without a state counts as listed (2), whereas AdminCatalogDetail::state reads the same
    // absence as 0.
    row.state = d::intOr(m, "state", 2);
    row.source = d::intOr(m, "source", 1);
    row.reports = d::rd::integer(d::rd::at(m, "reports"));
    row.updated = d::rd::integer(d::rd::at(m, "update_ms"));
    return row;
}

AdminCatalogDetail AdminCatalogDetail::fromJson(const Json& value) {
    AdminCatalogDetail out;
    out.m_raw = shop_library_records_detail::rd::map(value);
    // Parsed from the stored copy, after it is set, so m_raw and m_detail describe the same entry.
    // A reply that is no map leaves an empty map, and the accessors then give their empty values.
    out.m_detail = ShopCatalogDetail::fromJson(out.m_raw);
    return out;
}

QString AdminCatalogDetail::catalogid() const { return shopIdText(shop_admin_read::at(m_raw, "catalogid")); }

// When the reply holds a document, this refers into m_raw: the reference lasts no longer than this
// object and ends when the object is assigned anew. The same goes for refPrice.
const Json& AdminCatalogDetail::doc() const { return shop_admin_read::map(shop_admin_read::at(m_raw, "doc")); }

const Json& AdminCatalogDetail::refPrice() const {
    return shop_admin_read::map(shop_admin_read::at(m_raw, "ref_price"));
}

QString AdminCatalogDetail::lang() const {
    // The order is the preference: a title with English and Malay text but no Chinese gives "en".
    for (const char* code : {"zh", "en", "ms"}) {
        if (!m_detail.title.of(QLatin1String(code)).isEmpty()) return QLatin1String(code);
    }
    return {};
}

QString AdminCatalogDetail::version() const {
    const QString v = shop_admin_read::text(shop_admin_read::at(m_raw, "version"));
    // Never empty, so a write always has a token to send back.
    return v.isEmpty() ? QStringLiteral("0") : v;
}

qint64 AdminCatalogDetail::state() const { return shop_admin_read::integer(shop_admin_read::at(m_raw, "state")); }
qint64 AdminCatalogDetail::ver() const { return shop_admin_read::integer(shop_admin_read::at(m_raw, "ver")); }
qint64 AdminCatalogDetail::source() const { return shop_library_records_detail::intOr(m_raw, "source", 1); }
QString AdminCatalogDetail::reason() const { return shop_admin_read::text(shop_admin_read::at(m_raw, "reason")); }
qint64 AdminCatalogDetail::reports() const { return shop_admin_read::integer(shop_admin_read::at(m_raw, "reports")); }
qint64 AdminCatalogDetail::ackMs() const { return shop_admin_read::integer(shop_admin_read::at(m_raw, "ack_ms")); }

qint64 AdminCatalogDetail::submitterRole() const {
    return shop_admin_read::integer(shop_admin_read::at(m_raw, "submitter_role"));
}

QString AdminCatalogDetail::submitterSn() const {
    return shop_admin_read::text(shop_admin_read::at(m_raw, "submitter_sn"));
}

bool AdminCatalogDetail::mediaMoving() const { return shopLibFlag(shop_admin_read::at(m_raw, "media_moving")); }
// Comes from the parsed item, not from m_raw as its neighbours do.
qint64 AdminCatalogDetail::uses() const { return m_detail.item.uses; }

QString AdminCatalogDetail::srcProductid() const {
    return shop_admin_read::text(shop_admin_read::at(m_raw, "src_productid"));
}

QString AdminCatalogDetail::srcMerchant() const {
    return shop_admin_read::text(shop_admin_read::at(m_raw, "src_merchant"));
}

AdminCloneJob AdminCloneJob::fromJson(const Json& value) {
    namespace d = shop_library_records_detail;
    const Json& m = d::rd::map(value);
    AdminCloneJob job;
    job.job = ShopCloneJob::fromJson(m);
    job.userSn = d::rd::text(d::rd::at(m, "user_sn"));
    job.attempts = d::rd::integer(d::rd::at(m, "attempts"));
    job.lastError = d::rd::text(d::rd::at(m, "last_error"));
    job.worker = d::rd::text(d::rd::at(m, "worker"));
    job.leaseMs = d::rd::integer(d::rd::at(m, "lease_ms"));
    for (const Json& item : d::rd::list(d::rd::at(m, "issues"))) job.issues.append(ShopCloneIssue::fromJson(item));
    // Through shopIdText, so a job without an industry has "" here and not "0".
    job.industryid = shopIdText(d::rd::at(m, "industryid"));
    return job;
}

bool AdminCloneJob::canCancel() const {
    const qint64 s = job.state;
    // State 5 can be both cancelled and retried, since canRetry accepts it too; 1, 2 and 7 can
    // only be cancelled.
    return s == 1 || s == 2 || s == 5 || s == 7;
}

bool AdminCloneJob::canRetry() const { return job.state == 5; }

int AdminCatalogFilter::count() const {
    // Counts conditions, not their values: state 4 with a category set gives 2.
    return int(state != 0) + int(tier != 0) + int(source != 0) + int(!category.isEmpty());
}

AdminCatalogFilter AdminCatalogFilter::copy(std::optional<qint64> state_, std::optional<qint64> tier_,
                                            std::optional<qint64> source_, std::optional<QString> category_) const {
    AdminCatalogFilter f = *this;
    // An argument left out keeps the current value; to clear a condition pass 0, or "" for the
    // category. Passing nothing for it does not reset it.
    if (state_) f.state = *state_;
    if (tier_) f.tier = *tier_;
    if (source_) f.source = *source_;
    if (category_) f.category = std::move(*category_);
    return f;
}

// A filter with only userSn set therefore counts 0, yet it still differs from a default one under
// ==.
int AdminCloneFilter::count() const { return int(stuck) + int(state != 0) + int(!merchantid.isEmpty()); }

AdminCloneFilter AdminCloneFilter::copy(std::optional<qint64> state_, std::optional<QString> userSn_,
                                        std::optional<QString> merchantid_, std::optional<bool> stuck_) const {
    AdminCloneFilter f = *this;
    if (state_) f.state = *state_;
    if (userSn_) f.userSn = std::move(*userSn_);
    if (merchantid_) f.merchantid = std::move(*merchantid_);
    if (stuck_) f.stuck = *stuck_;
    return f;
}

}  // namespace zk
