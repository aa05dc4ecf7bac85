/*
 * Reads a store's capabilities, the pack they follow and the changes another pack would bring out
 * of JSON, then works out what switching one capability does to the others. The readers fill plain
 * records and share no state. Of the three walks over the resulting list, shopCapsBlockedDeps
 * follows "deps" forward to find what hinders switching on, shopCapsLockedNeeds follows them
 * backward to find what hinders switching off, and shopCapsToggle computes the new codes. The
 * toggle refuses nothing, so a caller that wants to stop a switch has to ask the other two first.
 */
#include "models/shop/common/shop_caps.h"

#include "models/shop/common/shop_read.h"

#include <algorithm>
#include <functional>

namespace zk {

namespace rd = shop_read;

namespace shop_caps_detail {

// Texts of a list; a null entry gives "", unlike the shop's general reader.
QStringList texts(const Json& value) {
    QStringList out;
    for (const Json& item : rd::list(value)) out.append(item.is_null() ? QString() : rd::str(item));
    return out;
}

// The first entry wins when a code occurs twice. The pointer leads into the caller's list and
// lasts only while that list is neither changed nor destroyed; an unknown code gives null.
const ShopCap* capOf(const QList<ShopCap>& caps, const QString& code) {
    for (const ShopCap& c : caps)
        if (c.code == code) return &c;
    return nullptr;
}

}  // namespace shop_caps_detail

ShopCap ShopCap::fromJson(const Json& value) {
    namespace d = shop_caps_detail;
    const Json& v = rd::map(value);
    ShopCap c;
    c.code = rd::str(rd::at(v, "code"));
    c.name = rd::str(rd::at(v, "name"));
    c.group = rd::strOrEmpty(v, "group", QStringLiteral("base"));
    c.core = rd::flag(rd::at(v, "core"));
    c.on = rd::flag(rd::at(v, "on"));
    c.effective = rd::flag(rd::at(v, "effective"));
    c.why = rd::str(rd::at(v, "why"));
    c.deps = d::texts(rd::at(v, "deps"));
    c.inUse = rd::integer(rd::at(v, "in_use"));
    // The reason alone is enough to lock, so shopCapsLockedNeeds can test this one field. It needs
    // c.why, which is why that is read earlier.
    c.locked = rd::flag(rd::at(v, "locked")) || c.why == QLatin1String("category_must");
    return c;
}

ShopCapPackInfo ShopCapPackInfo::fromJson(const Json& value) {
    const Json& v = rd::map(value);
    ShopCapPackInfo p;
    p.dictitem = rd::str(rd::at(v, "dictitem"));
    if (p.dictitem == QLatin1String("0")) p.dictitem.clear();
    p.name = rd::str(rd::at(v, "name"));
    p.version = rd::integer(rd::at(v, "version"));
    p.packid = rd::str(rd::at(v, "packid"));
    p.latest = rd::integer(rd::at(v, "latest"));
    p.latestPackid = rd::str(rd::at(v, "latest_packid"));
    p.update = rd::flag(rd::at(v, "update"));
    p.catChanged = rd::flag(rd::at(v, "cat_changed"));
    return p;
}

ShopCaps ShopCaps::fromJson(const Json& value) {
    const Json& v = rd::map(value);
    ShopCaps out;
    out.caps = rd::listOf<ShopCap>(rd::at(v, "caps"), &ShopCap::fromJson);
    out.version = rd::strOrEmpty(v, "version", QStringLiteral("0"));
    out.pack = ShopCapPackInfo::fromJson(rd::at(v, "pack"));
    return out;
}

// Borrows from this object's caps, so do not keep the result of a call on a temporary.
const ShopCap* ShopCaps::of(const QString& code) const { return shop_caps_detail::capOf(caps, code); }

ShopPackParamDiff ShopPackParamDiff::fromJson(const Json& value) {
    const Json& v = rd::map(value);
    ShopPackParamDiff p;
    p.cap = rd::str(rd::at(v, "cap"));
    p.key = rd::str(rd::at(v, "key"));
    p.name = rd::str(rd::at(v, "name"));
    p.oldValue = rd::at(v, "old");
    p.newValue = rd::at(v, "new");
    return p;
}

ShopPackDiff ShopPackDiff::fromJson(const Json& value) {
    namespace d = shop_caps_detail;
    const Json& v = rd::map(value);
    ShopPackDiff out;
    out.to = rd::str(rd::at(v, "to"));
    out.toVersion = rd::integer(rd::at(v, "to_version"));
    out.capsOn = d::texts(rd::at(v, "caps_on"));
    out.params = rd::listOf<ShopPackParamDiff>(rd::at(v, "params"), &ShopPackParamDiff::fromJson);
    return out;
}

QStringList shopCapsToggle(const QList<ShopCap>& caps, const QStringList& on, const QString& code, bool turnOn,
                           const QSet<QString>& blocked) {
    namespace d = shop_caps_detail;
    QStringList result = on;
    if (turnOn) {
        std::function<void(const QString&)> add = [&](const QString& c) {
            if (c != code && blocked.contains(c)) return;
            // A code that is already on ends its branch, which prevents duplicates; the
            // dependencies of a code that was on before are therefore not visited.
            if (result.contains(c)) return;
            // Appended before its dependencies are walked, or a cycle would never end: with A and
            // B needing each other, switching on A gives A, B, and the step back to A stops at the
            // check above.
            result.append(c);
            if (const ShopCap* cap = d::capOf(caps, c))
                for (const QString& dep : cap->deps) add(dep);
        };
        add(code);
    } else {
        std::function<void(const QString&)> drop = [&](const QString& c) {
            // Removal doubles as the visited mark. With A needing B and B needing C, dropping C
            // removes C, B and A; were B not on, the walk would stop there and A would stay.
            if (result.removeAll(c) == 0) return;
            for (const ShopCap& cap : caps)
                if (cap.deps.contains(c)) drop(cap.code);
        };
        drop(code);
    }
    return result;
}

QStringList shopCapsBlockedDeps(const QList<ShopCap>& caps, const QString& code, const QSet<QString>& blocked) {
    namespace d = shop_caps_detail;
    QSet<QString> seen;
    QStringList found;
    std::function<void(const QString&)> walk = [&](const QString& c) {
        if (seen.contains(c)) return;
        seen.insert(c);
        const ShopCap* cap = d::capOf(caps, c);
        if (!cap) return;
        for (const QString& dep : cap->deps) {
            // A blocked dependency is reported but not entered, so what lies behind it stays
            // unreported. If A needs B and C, B needs D, and C and D are blocked, the answer for A
            // is D, C.
            if (!blocked.contains(dep)) {
                walk(dep);
            } else if (!found.contains(dep)) {
                found.append(dep);
            }
        }
    };
    walk(code);
    return found;
}

QStringList shopCapsLockedNeeds(const QList<ShopCap>& caps, const QString& code) {
    QSet<QString> reached{code};
    QSet<QString> locked;
    // Passes repeat until one adds nothing, because a capability may stand before the one it
    // needs. For the list A (needs B), B (needs C) and code C, the first pass reaches B, the
    // second A, the third ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const ShopCap& cap : caps) {
            // Since code starts out as reached, it is never reported itself, even when locked.
            if (reached.contains(cap.code)) continue;
            const bool needs = std::any_of(cap.deps.begin(), cap.deps.end(),
                                           [&](const QString& dep) { return reached.contains(dep); });
            if (!needs) continue;
            reached.insert(cap.code);
            if (cap.locked) locked.insert(cap.code);
            grew = true;
        }
    }
    QStringList out;
    // Walking the list again restores its order, which the set does not keep.
    for (const ShopCap& cap : caps)
        if (locked.contains(cap.code) && !out.contains(cap.code)) out.append(cap.code);
    return out;
}

}  // namespace zk
