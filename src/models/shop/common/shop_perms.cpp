/*
 * Orders, names and gates permission codes for whoever hands them on. The grant checks share one
 * sequence: an owner passes at once, the owner-only codes then fail for everybody else, and only
 * after that do the user's own codes count. Names and prerequisites come from the catalogue passed
 * in, with built-in texts and defaults behind it.
 */
#include "models/shop/common/shop_perms.h"

#include "core/text/lang_marks.h"
#include "core/translator.h"
#include "models/shop/common/shop_values.h"

namespace zk {

const QStringList& shopPermCodes() {
    return ShopMy::allPerms();
}

bool shopPermOwnerOnly(const QString& code) {
    return code == QLatin1String("staff") || code == QLatin1String("withdraw");
}

const QList<ShopPermDef>& shopPermFallbackCatalog() {
    // Built on first use and then kept, so the returned reference stays valid. The empty name
    // sends shopPermName on to the translated text.
    static const QList<ShopPermDef> all = [] {
        QList<ShopPermDef> out;
        for (const QString& code : shopPermCodes()) out.append(ShopPermDef{code, QString(), shopPermBuiltinDeps(code)});
        return out;
    }();
    return all;
}

QList<ShopPermDef> shopPermCatalogOr(const QList<ShopPermDef>& fromServer) {
    return fromServer.isEmpty() ? shopPermFallbackCatalog() : fromServer;
}

QStringList shopPermsOrdered(const QStringList& perms) {
    QStringList out;
    for (const QString& code : shopPermCodes())
        if (perms.contains(code)) out.append(code);
    // The contains test also drops repeats: {"x", "product", "x"} becomes {"product", "x"}.
    for (const QString& code : perms)
        if (!out.contains(code)) out.append(code);
    return out;
}

bool shopGrantable(const ShopMy& my, const QString& code) {
    if (my.owner()) return true;
    if (shopPermOwnerOnly(code)) return false;
    // Codes held only at some location grant nothing store-wide.
    return my.perms.contains(code);
}

bool shopGrantableAt(const ShopMy& my, const QString& locationid, const QString& code) {
    if (my.owner()) return true;
    if (shopPermOwnerOnly(code)) return false;
    // An id that shopIdOk rejects falls through to the store-wide codes below.
    if (shopIdOk(locationid)) return my.permsAt(locationid).contains(code);
    return my.perms.contains(code);
}

bool shopRoleGrantableAt(const ShopMy& my, const QString& locationid, const QStringList& perms) {
    for (const QString& code : perms)
        if (!shopGrantableAt(my, locationid, code)) return false;
    return true;
}

QString shopPermName(const QString& code, const QList<ShopPermDef>& catalog) {
    // An entry with an empty name does not end the search, so a later duplicate can still supply
    // one.
    for (const ShopPermDef& d : catalog)
        if (d.code == code && !d.name.isEmpty()) return d.name;
    const QString key = QStringLiteral("shopm_perm_") + code;
    const QString text = zk::tr(key);
    // A key without a text comes back unchanged.
    return text == key ? code : text;
}

QStringList shopPermDepsOf(const QString& code, const QList<ShopPermDef>& catalog) {
    // As checking and unchecking read it: a later entry of the code wins.
    for (auto it = catalog.crbegin(); it != catalog.crend(); ++it)
        if (it->code == code) return it->deps;
    // Reached only when the catalogue lacks the code: an entry with empty deps has already
    // returned, which lifts the default prerequisites.
    return shopPermBuiltinDeps(code);
}

QString shopPermDepsText(const QString& code, const QList<ShopPermDef>& catalog) {
    QStringList names;
    // Direct prerequisites only; theirs are not followed.
    for (const QString& need : shopPermDepsOf(code, catalog)) names.append(shopPermName(need, catalog));
    return joinedList(names);
}

}  // namespace zk
