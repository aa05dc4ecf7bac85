// The staff's records of the library merchants copy from: industry template
// rows, platform catalogue rows and entries, clone jobs with what only staff
// see, and the two list filters. Each wraps the record merchants see and adds
// the staff-only fields; no reply shape makes a reader throw.
#pragma once

#include "core/json.h"
#include "models/shop/catalog/shop_catalog.h"
#include "models/shop/clone/shop_clone.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// An id as text: null, "" and "0" give "".
QString shopIdText(const Json& value);
// A list's elements as texts (null as ""); anything else gives an empty list.
QStringList shopLibStrs(const Json& value);
// True for true, the number 1 and the texts "1" and "true".
bool shopLibFlag(const Json& value);
// "zh", "en" or "ms".
bool shopLibLangOk(const QString& code);

struct AdminIndustryRow {
    ShopIndustryBrief brief;
    qint64 state = 1;  // 2 listed
    qint64 uses = 0;

    static AdminIndustryRow fromJson(const Json& value);
    // Still being filled by an import from a store.
    bool importing() const;
};

struct AdminCatalogRow {
    ShopCatalogItem item;
    qint64 state = 2;   // 2 listed, 4 in review, 1, 3 and 5 not listed
    qint64 source = 1;  // 2 a merchant's submission
    qint64 reports = 0;
    qint64 updated = 0;  // epoch ms; 0 or less: none

    static AdminCatalogRow fromJson(const Json& value);
};

// One catalogue entry in full. The reply is kept whole; the staff fields are
// read from it on demand.
class AdminCatalogDetail {
public:
    static AdminCatalogDetail fromJson(const Json& value);

    const Json& raw() const { return m_raw; }
    const ShopCatalogDetail& detail() const { return m_detail; }
    QString catalogid() const;
    // The entry document itself (an empty map when the reply held none).
    const Json& doc() const;
    // The entry-level reference prices beside the document.
    const Json& refPrice() const;
    // The first of "zh", "en", "ms" the title has text in; "" when none.
    QString lang() const;
    // The token every write of the entry sends back; "0" when none.
    QString version() const;
    qint64 state() const;
    qint64 ver() const;
    qint64 source() const;
    QString reason() const;
    qint64 reports() const;
    qint64 ackMs() const;
    qint64 submitterRole() const;
    QString submitterSn() const;
    bool mediaMoving() const;
    qint64 uses() const;
    QString srcProductid() const;
    QString srcMerchant() const;

private:
    Json m_raw = Json::object();
    ShopCatalogDetail m_detail;
};

struct AdminCloneJob {
    ShopCloneJob job;
    QString userSn;
    qint64 attempts = 0;
    QString lastError;
    QString worker;
    qint64 leaseMs = 0;
    QList<ShopCloneIssue> issues;
    QString industryid;

    static AdminCloneJob fromJson(const Json& value);
    // Offered by the state alone; the server refuses what it does not allow.
    bool canCancel() const;
    bool canRetry() const;
};

struct AdminCatalogFilter {
    qint64 state = 0;  // 0 any
    qint64 tier = 0;
    qint64 source = 0;
    QString category;  // "" any

    int count() const;
    AdminCatalogFilter copy(std::optional<qint64> state = std::nullopt, std::optional<qint64> tier = std::nullopt,
                            std::optional<qint64> source = std::nullopt,
                            std::optional<QString> category = std::nullopt) const;
    bool operator==(const AdminCatalogFilter&) const = default;
};

struct AdminCloneFilter {
    qint64 state = 0;
    QString userSn;
    QString merchantid;
    bool stuck = false;

    // The user serial number does not count: the search field shows it.
    int count() const;
    AdminCloneFilter copy(std::optional<qint64> state = std::nullopt, std::optional<QString> userSn = std::nullopt,
                          std::optional<QString> merchantid = std::nullopt,
                          std::optional<bool> stuck = std::nullopt) const;
    bool operator==(const AdminCloneFilter&) const = default;
};

// One page of a library list.
template <typename T>
struct AdminLibPage {
    QList<T> items;
    QString next;  // "" at the end
};

}  // namespace zk
