/*
 * Reads and edits an industry template in two forms: the raw JSON document for settings,
 * capabilities, week hours and sections, and a list of role records for the presets. Editors reach
 * their lists through shopDocList, while plain readings go through the rd helpers and leave the
 * document alone. Section edits address a row by index through sectionAt, so an index taken before
 * an add or a delete may name another row afterwards. Role edits rely on the order of the list,
 * because a new preset goes in front of a closing "finance".
 */
#include "services/staff/shop_admin/shop_industry_rules.h"

#include "models/shop/common/shop_staff.h"
#include "models/staff/shop_admin/shop_admin_read.h"

#include <QRegularExpression>

#include <algorithm>

namespace zk {

namespace shop_industry_rules_detail {

namespace rd = shop_admin_read;

// The order counts: shopTplRolesComplete appends in it, so an empty list becomes manager, finance,
// with "finance" last where shopTplRoleAdd looks for it.
const QStringList& fixedPresets() {
    static const QStringList codes = {QStringLiteral("manager"), QStringLiteral("finance")};
    return codes;
}

// Returns right after the erase, which invalidates the iterator. Entries that are not strings are
// passed over, since get_ref would throw on them.
bool removeCode(Json& list, const std::string& code) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->is_string() && it->get_ref<const std::string&>() == code) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

bool hasCode(const Json& list, const std::string& code) {
    for (const Json& item : rd::list(list)) {
        if (item.is_string() && item.get_ref<const std::string&>() == code) return true;
    }
    return false;
}

}  // namespace shop_industry_rules_detail

const QRegularExpression& shopIndustryCodeRe() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9_]{2,32}")));
    return re;
}

// A sign is let through: "-5" gives -5, which shopIndustryError refuses as below 1, while "1.5" or
// a ten-digit number gives 0.
qint64 shopIndustryLockOf(const QString& typed) {
    // Up to nine digits, as the field's counter says; anything else is no lock (0), which the check refuses.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]{1,9}")));
    const QString t = typed.trimmed();
    return digits.match(t).hasMatch() ? t.toLongLong() : 0;
}

std::optional<QString> shopIndustryError(const AdminIndustryDetail& detail) {
    namespace rd = shop_industry_rules_detail::rd;
    // Matched without surrounding blanks, so " food " passes; the record itself is not trimmed
    // here.
    if (!shopIndustryCodeRe().match(detail.code.trimmed()).hasMatch()) return QStringLiteral("shoplib_ind_err_code");
    if (auto key = shopLabelsError(detail.name, QStringLiteral("zh"), 32)) return key;
    if (auto key = shopLabelsError(detail.intro, QStringLiteral("zh"), 500, false)) return key;
    if (detail.categories.size() > 3) return QStringLiteral("shoplib_ind_err_categories");
    // Read from the document and not from a field of the record, so typed minutes must be stored
    // there before this check can see them.
    if (rd::integer(rd::at(rd::at(detail.doc, "settings"), "lock_minutes")) < 1)
        return QStringLiteral("shoplib_ind_err_lock");
    return std::nullopt;
}

qint64 shopIndustryModesShown(const Json& doc) {
    namespace rd = shop_industry_rules_detail::rd;
    const qint64 modes = rd::integer(rd::at(rd::at(doc, "settings"), "modes"));
    return modes == 0 ? 1 : modes;
}

QString shopIndustryTitle(const AdminIndustryDetail& detail) { return detail.name.pick(QStringLiteral("zh")); }

bool shopCapAlwaysAllowed(const QString& code) {
    return code == QLatin1String("base") || code == QLatin1String("attrs") || code == QLatin1String("aftersale");
}

// A code found in both lists counts as on, because "caps_on" is looked at first.
int shopCapChoice(const Json& doc, const QString& code) {
    namespace d = shop_industry_rules_detail;
    const std::string c = toStd(code);
    if (d::hasCode(d::rd::at(doc, "caps_on"), c)) return 1;
    if (d::hasCode(d::rd::at(doc, "caps_off"), c)) return 2;
    return 0;
}

// The numbers are the ones shopCapChoose takes and shopCapChoice returns.
QList<int> shopCapOptions(const QString& code) {
    if (shopCapAlwaysAllowed(code)) return {0, 1};
    return {0, 1, 2};
}

// Clears the code from both lists first, so choice 0 needs no step of its own: being in neither
// list is the default.
void shopCapChoose(Json& doc, const QString& code, int choice) {
    namespace d = shop_industry_rules_detail;
    const std::string c = toStd(code);
    // Adding a member to the ordered map may move the others: make both before holding either.
    shopDocList(doc, "caps_off");
    Json& on = shopDocList(doc, "caps_on");
    Json& off = shopDocList(doc, "caps_off");
    d::removeCode(on, c);
    d::removeCode(off, c);
    if (choice == 1) on.push_back(c);
    // Asking for "base" off leaves it in neither list, so shopCapChoice then reads 0, not 2.
    if (choice == 2 && !shopCapAlwaysAllowed(code)) off.push_back(c);
}

QList<ShopSeg> shopWeekDay(const Json& week, int d) {
    namespace rd = shop_industry_rules_detail::rd;
    QList<ShopSeg> segs;
    for (const Json& entry : rd::list(week)) {
        if (!entry.is_object() || rd::integer(rd::at(entry, "d")) != d) continue;
        segs.append(ShopSeg{rd::integer(rd::at(entry, "s")), rd::integer(rd::at(entry, "e"))});
    }
    return segs;
}

// Builds a new array and leaves week alone. With entries for days 1, 2, 1 and two new segments for
// day 1, the result holds days 2, 1, 1. Empty segs clear the day.
Json shopWeekWith(const Json& week, int d, const QList<ShopSeg>& segs) {
    namespace rd = shop_industry_rules_detail::rd;
    Json out = Json::array();
    for (const Json& entry : rd::list(week)) {
        // Entries of other days are copied whole, extra keys included; day d's are rebuilt below
        // with "d", "s" and "e" alone.
        if (entry.is_object() && rd::integer(rd::at(entry, "d")) != d) out.push_back(entry);
    }
    for (const ShopSeg& seg : segs) {
        Json entry = Json::object();
        entry["d"] = d;
        entry["s"] = seg.s;
        entry["e"] = seg.e;
        out.push_back(std::move(entry));
    }
    return out;
}

QStringList shopSectionKeys(const Json& doc) {
    namespace rd = shop_industry_rules_detail::rd;
    QStringList keys;
    for (const Json& sec : rd::list(rd::at(doc, "sections"))) {
        keys.append(rd::text(rd::at(sec, "key")));
        keys.append(shopDocKeysOf(rd::at(sec, "children")));
    }
    return keys;
}

// Two sections with three children and none give (1 + 3) + (1 + 0) = 5.
int shopSectionCount(const Json& doc) {
    namespace rd = shop_industry_rules_detail::rd;
    int n = 0;
    for (const Json& sec : rd::list(rd::at(doc, "sections"))) n += 1 + int(rd::list(rd::at(sec, "children")).size());
    return n;
}

QString shopSectionAdd(Json& doc, int parent, const ShopLabels& name) {
    // Picked from the keys of both levels before the entry goes in, so a child never shares a key
    // with a top-level section.
    const QString key = shopDocKey(QStringLiteral("s"), shopSectionKeys(doc));
    Json& list = shopDocList(doc, "sections");
    Json entry = Json::object();
    entry["key"] = toStd(key);
    entry["name"] = name.toJson();
    if (parent < 0) {
        list.push_back(std::move(entry));
        return key;
    }
    // The entry is dropped here, though "sections" may already have been made by the call above.
    if (parent >= int(list.size()) || !list[size_t(parent)].is_object()) return {};
    shopDocList(list[size_t(parent)], "children").push_back(std::move(entry));
    return key;
}

namespace shop_industry_rules_detail {

// Gives a pointer into doc, good only until the lists around it change. {2, -1} is the third
// section and {2, 0} its first child; null means no such row.
Json* sectionAt(Json& doc, ShopSecAt at) {
    Json& list = shopDocList(doc, "sections");
    if (at.top < 0 || at.top >= int(list.size())) return nullptr;
    Json& top = list[size_t(at.top)];
    // Returned before the map test, so a top-level entry that is no map can still be deleted; a
    // rename tests for itself.
    if (at.child < 0) return &top;
    if (!top.is_object()) return nullptr;
    // Looked up with find, so that asking for a child does not add "children" to a section without
    // it.
    const auto kids = top.find("children");
    if (kids == top.end() || !kids->is_array() || at.child >= int(kids->size())) return nullptr;
    return &(*kids)[size_t(at.child)];
}

}  // namespace shop_industry_rules_detail

bool shopSectionRename(Json& doc, ShopSecAt at, const ShopLabels& name) {
    Json* sec = shop_industry_rules_detail::sectionAt(doc, at);
    // A row may be a string or an array, on which the keyed access below would throw.
    if (!sec || !sec->is_object()) return false;
    (*sec)["name"] = name.toJson();
    return true;
}

bool shopSectionDelete(Json& doc, ShopSecAt at) {
    // Serves as the range check for all that follows: the erases below use the indexes unchecked.
    if (!shop_industry_rules_detail::sectionAt(doc, at)) return false;
    Json& list = shopDocList(doc, "sections");
    if (at.child < 0) {
        list.erase(list.begin() + at.top);
        return true;
    }
    // sectionAt has shown that "children" is there and is an array, so this adds nothing. The
    // array stays when its last child goes.
    Json& kids = list[size_t(at.top)]["children"];
    kids.erase(kids.begin() + at.child);
    return true;
}

// The manager's set is drawn from shopTplPerms, so a permission added there reaches newly made
// managers too, "promo" excepted. Any preset but the two fixed ones gives an empty set.
QSet<QString> shopTplFixedPerms(const QString& preset) {
    QSet<QString> perms;
    if (preset == QLatin1String("manager")) {
        for (const QString& p : shopTplPerms()) {
            if (p != QLatin1String("promo")) perms.insert(p);
        }
    } else if (preset == QLatin1String("finance")) {
        perms = {QStringLiteral("finance"), QStringLiteral("withdraw")};
    }
    return perms;
}

bool shopTplFixed(const QString& preset) { return shop_industry_rules_detail::fixedPresets().contains(preset); }

// A preset already present keeps its permissions and its place. A list with only "finance" becomes
// finance, manager, and later additions then go to the end.
bool shopTplRolesComplete(QList<ShopTplRole>& roles) {
    bool added = false;
    for (const QString& code : shop_industry_rules_detail::fixedPresets()) {
        const bool present =
            std::any_of(roles.cbegin(), roles.cend(), [&](const ShopTplRole& r) { return r.preset == code; });
        if (present) continue;
        ShopTplRole role;
        role.preset = code;
        role.perms = shopTplFixedPerms(code);
        roles.append(std::move(role));
        added = true;
    }
    return added;
}

std::optional<QString> shopTplRoleAdd(QList<ShopTplRole>& roles, const QString& typed) {
    const QString code = typed.trimmed();
    if (code.isEmpty()) return std::nullopt;
    // Tested before the pattern, so a code already in the list is reported as a duplicate even if
    // its form would be refused.
    const bool exists =
        std::any_of(roles.cbegin(), roles.cend(), [&](const ShopTplRole& r) { return r.preset == code; });
    if (exists) return QStringLiteral("shoplib_role_err_dup");
    if (!shopTplPresetRe().match(code).hasMatch()) return QStringLiteral("shoplib_role_err_key");
    ShopTplRole role;
    role.preset = code;
    role.perms = {QStringLiteral("product")};
    const bool financeLast = !roles.isEmpty() && roles.last().preset == QLatin1String("finance");
    // With manager, finance the index is 2 - 1 = 1, giving manager, new, finance.
    roles.insert(financeLast ? roles.size() - 1 : roles.size(), std::move(role));
    return std::nullopt;
}

// Turns the set into a list for the permission helpers and stores their answer back as the whole
// new set.
void shopTplRoleTick(ShopTplRole& role, const QString& perm, bool on) {
    QStringList now;
    // Known permissions go first in the order of shopTplPerms, as a QSet has no order to rely on.
    for (const QString& p : shopTplPerms()) {
        if (role.perms.contains(p)) now.append(p);
    }
    // Permissions that shopTplPerms does not know are passed along as well, so they are not lost
    // merely by building the list.
    for (const QString& p : role.perms) {
        if (!now.contains(p)) now.append(p);
    }
    const QStringList next = on ? shopPermsCheck(now, perm, {}) : shopPermsUncheck(now, perm, {});
    role.perms.clear();
    for (const QString& p : next) role.perms.insert(p);
}

}  // namespace zk
