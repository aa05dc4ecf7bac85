// The industry template editor's rules on the record and on the document
// parts edited beside it: the template check, the settings' readings, the
// capability choice, the week hours, the sections and the role presets.
// Everything edits the live document in place and never throws.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_hours.h"
#include "models/staff/shop_admin/shop_industry_doc.h"
#include "models/staff/shop_admin/shop_tpl_role.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <optional>

namespace zk {

// 2 to 32 of lower-case ASCII letters, digits and "_".
const QRegularExpression& shopIndustryCodeRe();
// The typed lock minutes, trimmed; 0 for anything but a whole number of up to nine digits.
qint64 shopIndustryLockOf(const QString& typed);
// The first failing rule's key: code, name, introduction, categories, lock minutes.
std::optional<QString> shopIndustryError(const AdminIndustryDetail& detail);
// The sale modes on display: a stored 0 shows as 1 (it is written back as
// stored unless an option is picked).
qint64 shopIndustryModesShown(const Json& doc);
// The template's title: its zh name, else the first non-empty.
QString shopIndustryTitle(const AdminIndustryDetail& detail);

// "base", "attrs" and "aftersale" can never be switched off.
bool shopCapAlwaysAllowed(const QString& code);
// 0 default, 1 on ("caps_on"), 2 off ("caps_off").
int shopCapChoice(const Json& doc, const QString& code);
QList<int> shopCapOptions(const QString& code);
// Takes code out of both lists (each made when missing) and puts it where choice says.
void shopCapChoose(Json& doc, const QString& code, int choice);

// The segments of weekday d, in list order; entries that are no maps are skipped.
QList<ShopSeg> shopWeekDay(const Json& week, int d);
// The week with day d replaced: the other map entries unchanged and in
// order (a "d" outside 1 to 7 included), then day d's new segments.
Json shopWeekWith(const Json& week, int d, const QList<ShopSeg>& segs);

// A section row: its index at the top level and, for a child, its index under it.
struct ShopSecAt {
    int top = 0;
    int child = -1;
};
// The keys of every section and child, in display order.
QStringList shopSectionKeys(const Json& doc);
// Top-level sections plus all their children; never repairs.
int shopSectionCount(const Json& doc);
// Appends a section at the top level (parent < 0) or under the top-level
// section parent; its key is the next free "sN" over both levels. "" when parent is no section.
QString shopSectionAdd(Json& doc, int parent, const ShopLabels& name);
bool shopSectionRename(Json& doc, ShopSecAt at, const ShopLabels& name);
// A top-level section goes with its children; nothing else changes.
bool shopSectionDelete(Json& doc, ShopSecAt at);

// Presets every list holds, with the permissions they start with.
QSet<QString> shopTplFixedPerms(const QString& preset);
bool shopTplFixed(const QString& preset);
// Appends a missing "manager" and then "finance"; true when one was added.
bool shopTplRolesComplete(QList<ShopTplRole>& roles);
// Adds a preset from the typed code (trimmed): before a last "finance",
// else at the end, with the one permission "product". The error key when
// refused; none and no change for a blank text.
std::optional<QString> shopTplRoleAdd(QList<ShopTplRole>& roles, const QString& typed);
// Ticking adds what the permission needs; clearing drops what no longer stands.
void shopTplRoleTick(ShopTplRole& role, const QString& perm, bool on);

}  // namespace zk
