/*
 * Reads the replies about managing stores into records: one store's settings, the list of own
 * stores with invites and transfers, the entities a store can be opened under, sections and log
 * entries. The fromJson readers take their argument as a map and pick fields by key, calling one
 * another for nested records. ShopMy answers permission questions from two sources, codes for the
 * whole store and codes per location, and ownership overrides both. ShopEntities pairs a list of
 * options with a default index; the text an option gives as its value is what byValue later looks
 * up.
 */
#include "models/shop/common/shop_manage.h"

#include "core/json.h"
#include "models/shop/common/shop_read.h"

namespace zk {

namespace rd = shop_read;

namespace shop_manage_detail {

// Keeps "no media" apart from a media record whose fields are empty.
std::optional<ShopMedia> mediaIf(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return ShopMedia::fromJson(value);
}

// Either sign is enough, so a store counts as official when the reply carries only the flag or
// only kind 3.
bool officialOf(const Json& m) {
    return rd::flag(rd::at(m, "official")) || rd::integer(rd::at(m, "kind")) == 3;
}

// nameMask() and regTail() both cut at this text, so they always split a label at the same place.
const QString kSep = QString::fromUtf8(" \u00b7 ");

}  // namespace shop_manage_detail

QStringList shopStrs(const Json& value) {
    QStringList out;
    for (const Json& item : rd::list(value))
        out.append(item.is_string() ? rd::str(item) : toQString(item.dump()));
    return out;
}

// Hands back the badge as raw JSON, unchanged. A badge whose text is blank counts as none, so a
// caller needn't test for an empty one.
std::optional<Json> shopBadgeJson(const Json& value) {
    if (!value.is_object() || rd::str(rd::at(value, "text")).trimmed().isEmpty()) return std::nullopt;
    return value;
}

ShopQuota ShopQuota::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    // The values are matched to the members by position, and all six come from the same reader, so
    // two swapped lines would still compile. Keep the order equal to the declaration's.
    return ShopQuota{rd::integer(rd::at(m, "stores")),    rd::integer(rd::at(m, "used")),
                     rd::integer(rd::at(m, "locations")), rd::integer(rd::at(m, "staff")),
                     rd::integer(rd::at(m, "products")),  rd::integer(rd::at(m, "venues"))};
}

Json ShopQuota::toJson() const {
    return Json{{"stores", stores}, {"used", used},         {"locations", locations},
                {"staff", staff},   {"products", products}, {"venues", venues}};
}

ShopKyc ShopKyc::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    return ShopKyc{rd::flag(rd::at(m, "passed")), rd::integer(rd::at(m, "level")), rd::intOr(m, "need", 3)};
}

// What permsAt() gives an owner, in this order. A new permission code has to be added here too:
// can() would grant it to the owner at once, but permsAt() wouldn't list it.
const QStringList& ShopMy::allPerms() {
    // Adjacent literals are joined as they stand; without the blank that ends the first one,
    // "aftersale" and "review" would become a single code.
    static const QStringList all = QStringLiteral(
                                       "product stock accept order venue kitchen cashier booking verify aftersale "
                                       "review finance withdraw settings staff promo")
                                       .split(QLatin1Char(' '));
    return all;
}

ShopMy ShopMy::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopMy my;
    my.rel = rd::integer(rd::at(m, "rel"));
    // Repeated codes are dropped and the first occurrence keeps its place.
    for (const QString& p : shopStrs(rd::at(m, "perms")))
        if (!my.perms.contains(p)) my.perms.append(p);
    my.locations = shopStrs(rd::at(m, "locations"));
    // A location with no codes still gets an entry, with an empty list.
    for (const auto& [loc, codes] : rd::map(rd::at(m, "perms_by_location")).items()) {
        QStringList held;
        for (const QString& p : shopStrs(codes))
            if (!held.contains(p)) held.append(p);
        my.permsByLocation.append({toQString(loc), held});
    }
    return my;
}

bool ShopMy::can(const QString& perm) const {
    return owner() || perms.contains(perm);
}

bool ShopMy::canAt(const QString& locationid, const QString& perm) const {
    // A permission for the whole store holds at any location, so the location's own codes matter
    // only when this fails.
    if (can(perm)) return true;
    for (const auto& [loc, codes] : permsByLocation)
        if (loc == locationid) return codes.contains(perm);
    return false;
}

QStringList ShopMy::permsAt(const QString& locationid) const {
    if (owner()) return allPerms();
    // The store-wide codes come first, then those the location adds. With "order" for the store
    // and "stock order" at the location the result is "order stock".
    QStringList out = perms;
    for (const auto& [loc, codes] : permsByLocation) {
        if (loc != locationid) continue;
        for (const QString& p : codes)
            if (!out.contains(p)) out.append(p);
    }
    return out;
}

// No value means no restriction, because the permission holds for the whole store; an empty list
// means it is held nowhere. Callers must keep the two apart.
std::optional<QStringList> ShopMy::locationsWith(const QString& perm) const {
    if (can(perm)) return std::nullopt;
    QStringList out;
    // Location keys that fail shopIdOk are left out here, although canAt() still matches them.
    for (const auto& [loc, codes] : permsByLocation)
        if (shopIdOk(loc) && codes.contains(perm) && !out.contains(loc)) out.append(loc);
    return out;
}

std::optional<ShopPendingTransfer> ShopPendingTransfer::fromJsonOrNull(const Json& value) {
    // An empty map means the same as no map: nothing is being transferred.
    if (!value.is_object() || value.empty()) return std::nullopt;
    return ShopPendingTransfer{rd::str(rd::at(value, "to_sn")), rd::str(rd::at(value, "to_name")),
                               rd::integer(rd::at(value, "expire_ms")), rd::flag(rd::at(value, "can_cancel"))};
}

ShopManage ShopManage::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopManage s;
    s.merchantid = rd::str(rd::at(m, "merchantid"));
    s.kind = rd::integer(rd::at(m, "kind"));
    s.official = shop_manage_detail::officialOf(m);
    s.name = ShopLabels::fromJson(rd::at(m, "name"));
    s.intro = ShopLabels::fromJson(rd::at(m, "intro"));
    s.logo = rd::str(rd::at(m, "logo"));
    s.cover = rd::str(rd::at(m, "cover"));
    s.logoMedia = shop_manage_detail::mediaIf(rd::at(m, "logo_media"));
    s.coverMedia = shop_manage_detail::mediaIf(rd::at(m, "cover_media"));
    s.imageBase = rd::str(rd::at(m, "image_base"));
    // s is freshly made, so s.lang still holds its declared default and serves as the fallback;
    // the default is thus written in one place only.
    s.lang = rd::strOrEmpty(m, "lang", s.lang);
    s.currency = rd::str(rd::at(m, "currency"));
    s.country = rd::str(rd::at(m, "country"));
    s.tz = rd::str(rd::at(m, "tz"));
    s.modes = rd::intOr(m, "modes", 1);
    s.viewMode = rd::integer(rd::at(m, "view_mode"));
    s.vis = rd::integer(rd::at(m, "vis"));
    s.state = rd::intOr(m, "state", 1);
    s.stateReason = rd::str(rd::at(m, "state_reason"));
    s.version = rd::str(rd::at(m, "version"));
    s.my = ShopMy::fromJson(rd::at(m, "my"));
    s.quota = ShopQuota::fromJson(rd::at(m, "quota"));
    s.currencyLocked = rd::flag(rd::at(m, "currency_locked"));
    s.needLocation = rd::flag(rd::at(m, "need_location"));
    s.categories = shopStrs(rd::at(m, "categories"));
    s.open = ShopOpenState::fromJson(rd::at(m, "open"));
    s.transfer = ShopPendingTransfer::fromJsonOrNull(rd::at(m, "transfer"));
    s.lockMinutes = rd::intOr(m, "lock_minutes", 15);
    // The limit sits one level deeper, in "limits"; the extra map() lets a reply without that
    // member read as an empty one.
    s.lockMinutesMax = rd::integer(rd::at(rd::map(rd::at(m, "limits")), "lock_minutes_max"));
    s.clonable = rd::flag(rd::at(m, "clonable"));
    s.clonableWhy = rd::str(rd::at(m, "clonable_why"));
    // Assigned only when the key is present, so a missing count leaves the member as declared
    // instead of being written as a count of 0. entity_line below is handled alike.
    if (rd::has(m, "clone_count")) s.cloneCount = rd::integer(rd::at(m, "clone_count"));
    s.entityType = rd::intOr(m, "entity_type", 1);
    s.entityVerified = rd::flag(rd::at(m, "entity_verified"));
    s.entityBadge = shopBadgeJson(rd::at(m, "entity_badge"));
    if (rd::has(m, "entity_line")) s.entityLine = rd::str(rd::at(m, "entity_line"));
    s.entityLabelMask = rd::str(rd::at(m, "entity_label_mask"));
    s.entityState = rd::integer(rd::at(m, "entity_state"));
    return s;
}

ShopMineItem ShopMineItem::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopMineItem i;
    i.merchantid = rd::str(rd::at(m, "merchantid"));
    i.official = shop_manage_detail::officialOf(m);
    i.name = rd::str(rd::at(m, "name"));
    i.logoMedia = shop_manage_detail::mediaIf(rd::at(m, "logo_media"));
    i.state = rd::integer(rd::at(m, "state"));
    i.stateReason = rd::str(rd::at(m, "state_reason"));
    i.rel = rd::intOr(m, "rel", 1);
    i.roles = shopStrs(rd::at(m, "roles"));
    i.open = ShopOpenState::fromJson(rd::at(m, "open"));
    const QString job = rd::str(rd::at(m, "clone_job"));
    // After this cloneJob is either empty or an id that shopIdOk accepts, so testing for empty is
    // enough.
    i.cloneJob = shopIdOk(job) ? job : QString();
    i.entityBadge = shopBadgeJson(rd::at(m, "entity_badge"));
    return i;
}

ShopInviteItem ShopInviteItem::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopInviteItem i;
    i.merchantid = rd::str(rd::at(m, "merchantid"));
    i.name = rd::str(rd::at(m, "name"));
    i.logoMedia = shop_manage_detail::mediaIf(rd::at(m, "logo_media"));
    i.inviterName = rd::str(rd::at(m, "inviter_name"));
    i.inviterSn = rd::str(rd::at(m, "inviter_sn"));
    i.scope = rd::strOr(m, "scope", i.scope);
    i.roles = shopStrs(rd::at(m, "roles"));
    i.expireMs = rd::integer(rd::at(m, "expire_ms"));
    return i;
}

ShopTransferItem ShopTransferItem::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    // Four texts in a row are matched by position; the order must follow the declaration, as a
    // swap would go unnoticed by the compiler.
    return ShopTransferItem{rd::str(rd::at(m, "merchantid")), rd::str(rd::at(m, "name")),
                            rd::str(rd::at(m, "from_name")), rd::str(rd::at(m, "from_sn")),
                            rd::integer(rd::at(m, "expire_ms"))};
}

ShopMine ShopMine::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    // Open and closed stores share one item type, so only the position tells the first two lists
    // apart.
    return ShopMine{rd::listOf<ShopMineItem>(rd::at(m, "stores"), ShopMineItem::fromJson),
                    rd::listOf<ShopMineItem>(rd::at(m, "closed"), ShopMineItem::fromJson),
                    rd::listOf<ShopInviteItem>(rd::at(m, "invites"), ShopInviteItem::fromJson),
                    rd::listOf<ShopTransferItem>(rd::at(m, "transfers"), ShopTransferItem::fromJson)};
}

ShopGroupChoice ShopGroupChoice::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    return ShopGroupChoice{rd::str(rd::at(m, "groupid")), rd::str(rd::at(m, "name")), rd::str(rd::at(m, "avatar")),
                           rd::integer(rd::at(m, "role")), rd::flag(rd::at(m, "has_store"))};
}

ShopEntityOption ShopEntityOption::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopEntityOption o;
    o.kind = rd::integer(rd::at(m, "kind"));
    o.kindName = rd::str(rd::at(m, "kind_name"));
    o.lineid = rd::strOr(m, "lineid", o.lineid);
    o.verified = rd::flag(rd::at(m, "verified"));
    o.allowed = rd::flag(rd::at(m, "allowed"));
    o.need = rd::str(rd::at(m, "need"));
    o.labelMask = rd::str(rd::at(m, "label_mask"));
    // Read only when a map is there, so an option without a quota has none rather than one made of
    // zeros.
    if (rd::at(m, "quota").is_object()) o.quota = ShopQuota::fromJson(rd::at(m, "quota"));
    return o;
}

Json ShopEntityOption::toJson() const {
    Json out = {{"kind", kind},         {"kind_name", toStd(kindName)}, {"lineid", toStd(lineid)},
                {"verified", verified}, {"allowed", allowed},           {"need", toStd(need)}};
    // label_mask and quota are written only when set, in step with fromJson: an option without a
    // quota still has none after being read back.
    if (!labelMask.isEmpty()) out["label_mask"] = toStd(labelMask);
    if (quota) out["quota"] = quota->toJson();
    return out;
}

QString ShopEntityOption::value() const {
    // The key that identifies an option in a selection. An option without a line is named by its
    // kind, so kind 2 gives "p:2"; the prefix keeps it from being mistaken for a lineid of "2".
    return line() ? lineid : QStringLiteral("p:") + QString::number(kind);
}

QString ShopEntityOption::nameMask() const {
    // Cut at the last separator, since the name may contain one itself: "A · B · 123" gives "A ·
    // B" here and "123" from regTail(). Without a separator the whole label is the name and the
    // tail is empty.
    const qsizetype at = labelMask.lastIndexOf(shop_manage_detail::kSep);
    return at < 0 ? labelMask : labelMask.left(at);
}

QString ShopEntityOption::regTail() const {
    const qsizetype at = labelMask.lastIndexOf(shop_manage_detail::kSep);
    // Skips the whole separator, which is three characters long with its blanks.
    return at < 0 ? QString() : labelMask.mid(at + shop_manage_detail::kSep.size());
}

std::optional<ShopEntities> ShopEntities::fromJsonOrNull(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return ShopEntities{rd::listOf<ShopEntityOption>(rd::at(value, "options"), ShopEntityOption::fromJson),
                        rd::intOr(value, "default", -1)};
}

Json ShopEntities::toJson() const {
    Json list = Json::array();
    for (const ShopEntityOption& o : options) list.push_back(o.toJson());
    return Json{{"options", list}, {"default", defaultIndex}};
}

// Complements blocked(): the two split the options between them and keep their order.
QList<ShopEntityOption> ShopEntities::allowed() const {
    QList<ShopEntityOption> out;
    for (const ShopEntityOption& o : options)
        if (o.allowed) out.append(o);
    return out;
}

QList<ShopEntityOption> ShopEntities::blocked() const {
    QList<ShopEntityOption> out;
    for (const ShopEntityOption& o : options)
        if (!o.allowed) out.append(o);
    return out;
}

std::optional<ShopEntityOption> ShopEntities::byValue(const QString& v) const {
    for (const ShopEntityOption& o : options)
        if (o.allowed && o.value() == v) return o;
    return std::nullopt;
}

QString ShopEntities::defaultValue() const {
    // The index counts in the full options list, blocked ones included, not in what allowed()
    // returns. It comes from the reply, so both ends are checked before it is used.
    if (defaultIndex < 0 || defaultIndex >= options.size()) return {};
    const ShopEntityOption& o = options[static_cast<qsizetype>(defaultIndex)];
    // A default that points at a blocked option gives "", the same answer as having no default.
    return o.allowed ? o.value() : QString();
}

ShopOpenCheck ShopOpenCheck::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopOpenCheck c;
    c.quota = ShopQuota::fromJson(rd::at(m, "quota"));
    c.kyc = ShopKyc::fromJson(rd::at(m, "kyc"));
    c.groups = rd::listOf<ShopGroupChoice>(rd::at(m, "groups"), ShopGroupChoice::fromJson);
    c.tzDevice = rd::str(rd::at(m, "tz_device"));
    // Kept as raw JSON; no record is built from the entries here.
    c.industries = rd::list(rd::at(m, "industries"));
    // Stays without a value when the reply has no entities map, which differs from a map with an
    // empty options list.
    c.entities = ShopEntities::fromJsonOrNull(rd::at(m, "entities"));
    return c;
}

ShopSection ShopSection::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    // A parentid of "0" is the fallback when the reply names no parent.
    return ShopSection{rd::str(rd::at(m, "sectionid")), rd::strOrEmpty(m, "parentid", QStringLiteral("0")),
                       ShopLabels::fromJson(rd::at(m, "name")), rd::intOr(m, "state", 1),
                       rd::integer(rd::at(m, "seq"))};
}

ShopOplog ShopOplog::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    return ShopOplog{rd::str(rd::at(m, "logid")), rd::str(rd::at(m, "actor_sn")), rd::str(rd::at(m, "actor_name")),
                     rd::integer(rd::at(m, "action")), rd::integer(rd::at(m, "create_ms"))};
}

ShopOplogPage ShopOplogPage::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    return ShopOplogPage{rd::listOf<ShopOplog>(rd::at(m, "logs"), ShopOplog::fromJson), rd::flag(rd::at(m, "more"))};
}

}  // namespace zk
