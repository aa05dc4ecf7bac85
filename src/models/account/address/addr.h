// The address book's records: one whole address as the editor reads and saves
// it, one row of the list, the list with its maximum, the tag codes and the
// field a failed save names. Every reader is lenient: any JSON value reads,
// missing or ill-typed values give the defaults.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <QList>
#include <QString>

#include <functional>

namespace zk {

struct Addr {
    QString addrid = QStringLiteral("0");  // "0": not saved yet
    QString name;
    QString phone_cc;  // digits, no "+"
    QString phone;
    QString country;  // ISO code, upper case
    QString region1;
    QString region1_id;  // "" when typed
    QString region2;
    QString region3;
    QString detail;
    QString postcode;
    QString lat;
    QString lon;
    int tag = 0;
    QString tag_text;
    bool is_default = false;

    static Addr fromJson(const Json& value);
    // The save body, keys in the server's order; "region1_id" "0" when empty,
    // "tag_text" only with the custom tag.
    Json toJson() const;
    bool operator==(const Addr&) const = default;
};

// Resolves a region id to its name, the fallback when unknown.
using AddrRegionName = std::function<QString(const QString& id, const QString& fallback)>;

struct AddrBrief {
    QString addrid;
    QString name;
    QString phone_mask;
    QString region1;
    QString region1_id;
    QString region2;
    QString region3;
    QString detail;
    QString tag_text;
    int tag = 0;
    bool is_default = false;

    static AddrBrief fromJson(const Json& value);
    // The address in one line: region 1 (its tree name when regionName knows
    // the id), region 2, region 3 and detail, the empty parts left out.
    QString line(const AddrRegionName& regionName = {}) const;
    bool operator==(const AddrBrief&) const = default;
};

struct AddressList {
    static constexpr int kDefaultMax = 20;
    QList<AddrBrief> rows;
    int max = kDefaultMax;

    // A list reply's value: rows under "addrs", the maximum under "max".
    static AddressList fromJson(const Json& value);
    bool full() const { return rows.size() >= max; }
    bool operator==(const AddressList&) const = default;
};

namespace AddressTag {
inline constexpr int none = 0;
inline constexpr int home = 1;
inline constexpr int work = 2;
inline constexpr int school = 3;
inline constexpr int custom = 9;
// The codes the editor offers, in its order.
QList<int> codes();
bool known(int tag);
// The label key of a code; codes outside the table name "no tag".
QString labelKey(int tag);
// The translated label; a custom tag shows its own text when it has one.
QString label(int tag, const QString& custom = {});
}  // namespace AddressTag

// The server field a failed save rejected: the value as text, or an object's
// "field"; "" otherwise.
QString addressBadField(const Result& result);

// The lenient readers of address replies.
namespace addr_read {
QString s(const Json& value);
bool b(const Json& value);
QString rid(const Json& value);
qint64 integer(const Json& value);
}  // namespace addr_read

}  // namespace zk
