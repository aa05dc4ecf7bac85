/*
 * Turns the wizard's editable fields into the options a check or start sends, the errors shown on
 * fields and the rows of the counts card. Nothing derived is cached: opts rebuilds its result from
 * the fields on each call, so an edit that alters the signature also ends the validity of an
 * earlier check. The check result feeds back as well, since it decides which overwrite choices
 * reach opts. Changes of source or target run through sourceTouched, retarget and the location
 * setters, which drop choices tied to the old one. Location drafts and mappings exist once
 * setSourceLocations has run with a list.
 */
#include "features/shop/clone/shop_clone_form.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_values.h"

#include <QSet>

namespace zk {

namespace shop_clone_form_detail {

QString n(qint64 value) {
    return QString::number(value);
}

// A count entry as the counts card shows it: a map's "picked", else its "total", else the entry.
QString countText(const Json& entry) {
    // A null "picked" counts as absent: {"picked": null, "total": 12} gives the text of 12, while
    // {"picked": 3, "total": 12} gives that of 3.
    if (entry.is_object()) {
        const auto picked = entry.find("picked");
        if (picked != entry.end() && !picked->is_null()) return shop_read::str(*picked);
        return shop_read::str(shop_read::at(entry, "total"));
    }
    return shop_read::str(entry);
}

}  // namespace shop_clone_form_detail

// A store handed over in the setup wins over the setup's own kind and forces kind 3. The language
// is cut to two lower-case letters, so "zh-CN" becomes "zh".
ShopCloneForm::ShopCloneForm(ShopCloneSetup setup, const QString& uiLang, const QString& region)
    : draft(uiLang, region), m_setup(std::move(setup)), m_uiLang(uiLang.left(2).toLower()) {
    srcKind = m_setup.other ? 3 : m_setup.kind;
    srcMine = m_setup.mine;
    mode = m_setup.mode;
    target = m_setup.target;
    for (const QString& part : ShopCloneOpts::partKeys()) parts.insert(part, true);
}

QString ShopCloneForm::srcId() const {
    // The prefix keeps template 12, as "i12", apart from a store whose id is 12. Without a chosen
    // template the result is a bare "i", so test srcReady rather than an empty id.
    if (srcKind == 2) return QStringLiteral("i") + (industry ? industry->industryid : QString());
    if (srcKind == 3) return m_setup.other ? m_setup.other->merchantId : QString();
    return srcMine;
}

QString ShopCloneForm::key() const {
    return srcId() + QLatin1Char('/') + QString::number(mode) + QLatin1Char('/') + target;
}

bool ShopCloneForm::srcReady() const {
    if (srcKind == 2) return industry.has_value();
    if (srcKind == 3) return m_setup.other.has_value();
    return shopIdOk(srcMine);
}

bool ShopCloneForm::targetReady() const {
    return mode == 1 || shopIdOk(target);
}

const ShopCloneMine* ShopCloneForm::mineSrc() const {
    // The pointer returned below points into the sources list and dangles once that list is
    // replaced. Null means either that the sources are not loaded or that the store is not among
    // them.
    if (!sources) return nullptr;
    for (const ShopCloneMine& m : sources->mine)
        if (m.merchantid == srcMine) return &m;
    return nullptr;
}

bool ShopCloneForm::manager() const {
    const ShopCloneMine* m = mineSrc();
    // Needs the loaded sources: until then mineSrc is null and this is false, even for a store the
    // user merely manages.
    return srcKind == 1 && mode == 1 && m && m->role != QLatin1String("owner");
}

QString ShopCloneForm::sourceMerchantid() const {
    if (srcKind == 3) return m_setup.other ? m_setup.other->merchantId : QString();
    return srcMine;
}

QString ShopCloneForm::sourceCurrency() const {
    if (const ShopCloneCheck* c = checkSource()) return c->currency;
    return m_setup.other ? m_setup.other->currency : QString();
}

QList<ShopCloneOverwriteView> ShopCloneForm::overwriteItems() const {
    QList<ShopCloneOverwriteView> out;
    const ShopCloneCheck* c = checkSource();
    if (!c) return out;
    for (const ShopCloneOverwriteView& v : c->overwriteView) {
        // Offered items outside the known keys are skipped, so they can be neither shown nor sent.
        if (!ShopCloneOpts::overwriteKeys().contains(v.item)) continue;
        if (v.item == QLatin1String("images") && srcKind != 1) continue;
        out.append(v);
    }
    return out;
}

ShopCloneOpts ShopCloneForm::opts() const {
    ShopCloneOpts o;
    o.sourceKind = srcKind;
    o.sourceMerchantid = sourceMerchantid();
    o.industryid = industry ? industry->industryid : QString();
    o.mode = mode;
    o.targetMerchantid = target;
    o.parts = parts;
    // Walks the offered items rather than the chosen ones, so the order of ticking does not affect
    // the signature. A choice the present check source does not offer stays in the field but is
    // not sent, and an item offered twice is sent once.
    for (const ShopCloneOverwriteView& v : overwriteItems())
        if (overwrite.contains(v.item) && !o.overwrite.contains(v.item)) o.overwrite << v.item;
    o.pickSections = pick.sections;
    o.pickProducts = pick.products;
    if (srcLocs) {
        for (const ShopCloneSrcLocation& loc : *srcLocs) {
            ShopCloneLoc l;
            l.from = loc.id;
            if (mode == 1) {
                // A location without a draft is still listed, with the default build, place and
                // name values.
                const auto it = locDrafts.find(loc.id);
                if (it != locDrafts.end()) {
                    l.build = it->second.build;
                    l.place = it->second.place;
                    l.name = it->second.names->read();
                }
            } else {
                l.build = true;
                l.to = locMap.value(loc.id, QStringLiteral("0"));
            }
            o.locations.append(std::move(l));
        }
    }
    o.newStore = mode == 1 ? draft.cloneFields() : Json::object();
    return o;
}

QMap<QString, QString> ShopCloneForm::errors() const {
    QMap<QString, QString> out;
    if (!srcReady()) out.insert(QStringLiteral("source"), QStringLiteral("shopcln_err_source"));
    if (!targetReady()) out.insert(QStringLiteral("target"), QStringLiteral("shopcln_err_target"));
    // An import has no new-store fields or location drafts to validate, so it ends with the source
    // and target errors at most.
    if (mode != 1) return out;
    for (const auto& [key, message] : draft.errors(false)) out.insert(key, message);
    if (!srcLocs) return out;
    for (const ShopCloneSrcLocation& loc : *srcLocs) {
        const auto it = locDrafts.find(loc.id);
        // A location that will not be built may stay incomplete without blocking the form.
        if (it == locDrafts.end() || !it->second.build) continue;
        const ShopCloneLocDraft& d = it->second;
        // A place without coordinates is as much an error as no place. The key carries the
        // location id, so location 5 reports under "loc_5" and a bad name under "locname_5".
        if (!d.place || !d.place->hasCoord())
            out.insert(QStringLiteral("loc_") + loc.id,
                       draft.kind == 1 ? QStringLiteral("shopm_err_place_p") : QStringLiteral("shopm_err_place"));
        if (const std::optional<QString> e =
                shopLabelsError(d.names->read(), draft.lang, ShopNewStoreDraft::kNameMax, false))
            out.insert(QStringLiteral("locname_") + loc.id, *e);
    }
    return out;
}

QString ShopCloneForm::pickMode() const {
    // Products are tested first, so a pick holding both products and sections reports "products".
    if (!pick.products.isEmpty()) return QStringLiteral("products");
    if (!pick.sections.isEmpty()) return QStringLiteral("sections");
    return QStringLiteral("all");
}

QString ShopCloneForm::pickSummary() const {
    namespace d = shop_clone_form_detail;
    QStringList parts;
    if (!pick.sections.isEmpty())
        parts << zk::trCountOf(QStringLiteral("shopcln_picked_sections"), {{QStringLiteral("n"), d::n(pick.sections.size())}});
    if (!pick.products.isEmpty())
        parts << zk::trCountOf(QStringLiteral("shopcln_picked_products"), {{QStringLiteral("n"), d::n(pick.products.size())}});
    if (!pick.sections.isEmpty() || !pick.products.isEmpty())
        parts << zk::trCountOf(QStringLiteral("shopcln_picked_total"), {{QStringLiteral("n"), d::n(pick.total)}});
    return parts.join(QStringLiteral(" · "));
}

QList<ShopCloneCountRow> ShopCloneForm::countRows(const ShopCloneCheck& check) const {
    namespace d = shop_clone_form_detail;
    QList<ShopCloneCountRow> rows;
    const QString picked = check.productsPicked();
    // The narrowed product count takes precedence over the full one when the check supplies it.
    rows.append({QStringLiteral("products"), picked.isEmpty() ? check.countOf(QStringLiteral("products")) : picked,
                 check.limitOf(QStringLiteral("products"))});
    static const QStringList keys = {"locations", "sections", "roles",      "optgroups",   "cfields",
                                     "resources", "stocks",   "pricelists", "price_rules", "ship_tpls"};
    for (const QString& key : keys) {
        const std::string k = toStd(key);
        // An item the check did not count gets no row, rather than a zero.
        if (!check.counts.is_object() || !check.counts.contains(k)) continue;
        rows.append({key, d::countText(check.counts[k]), check.limitOf(key)});
    }
    // A new store uses up one place of the store limit, hence the fixed count of 1; an import adds
    // no store.
    if (mode == 1 && check.limits.is_object() && check.limits.contains("stores"))
        rows.append({QStringLiteral("stores"), QStringLiteral("1"), check.limitOf(QStringLiteral("stores"))});
    return rows;
}

QList<ShopCloneMine> ShopCloneForm::targetChoices() const {
    QList<ShopCloneMine> out;
    if (!sources) return out;
    for (const ShopCloneMine& m : sources->mine)
        if (!(srcKind == 1 && m.merchantid == srcMine)) out.append(m);
    return out;
}

void ShopCloneForm::sourceTouched() {
    pick = ShopClonePick{};
    overwrite.clear();
    // A store is never its own import target.
    if (srcKind == 1 && srcMine == target && !target.isEmpty()) retarget(QString());
    dirty = true;
}

void ShopCloneForm::followOffline() {
    if (srcKind != 2) return;
    for (auto& [id, d] : locDrafts)
        if (!d.touched) d.build = draft.offline;
}

void ShopCloneForm::retarget(const QString& merchantid) {
    target = merchantid;
    overwrite.clear();
    dirty = true;
    // The old target's locations are no choice for the new one.
    targetLocs.clear();
    // The source ids stay as keys and fall back to the store level, so no mapping can name a
    // location of the previous target.
    for (auto it = locMap.begin(); it != locMap.end(); ++it) it.value() = QStringLiteral("0");
}

void ShopCloneForm::setTargetLocations(const QList<ShopLocation>& all) {
    targetLocs.clear();
    QSet<QString> ids;
    for (const ShopLocation& l : all) {
        if (l.state != 1) continue;
        targetLocs.append(l);
        ids.insert(l.locationid);
    }
    // With {"5": "9"} and only location 7 in use, location 5 falls back to "0"; a mapping to 7
    // would be kept.
    for (auto it = locMap.begin(); it != locMap.end(); ++it)
        if (it.value() != QLatin1String("0") && !ids.contains(it.value())) it.value() = QStringLiteral("0");
}

void ShopCloneForm::clearSourceLocations() {
    locsLoading = true;
    // An empty list means loading here, whereas no list at all means the load failed. Until the
    // answer arrives, opts sends no locations.
    srcLocs = QList<ShopCloneSrcLocation>{};
    locDrafts.clear();
    locMap.clear();
}

void ShopCloneForm::setSourceLocations(std::optional<QList<ShopCloneSrcLocation>> locs) {
    locsLoading = false;
    if (!locs) loadedSrcId.clear();
    srcLocs = std::move(locs);
    locDrafts.clear();
    locMap.clear();
    if (!srcLocs) return;
    for (const ShopCloneSrcLocation& loc : *srcLocs) {
        ShopCloneLocDraft d;
        // A template's venue starts from the offline switch, which followOffline later keeps in
        // step; a real store's locations start as built.
        d.build = srcKind == 2 ? draft.offline : true;
        d.names->set(sameInAll(loc.name));
        locDrafts.emplace(loc.id, std::move(d));
        locMap.insert(loc.id, QStringLiteral("0"));
    }
}

void ShopCloneForm::forcePersonal() {
    if (!manager() || draft.kind == 1) return;
    draft.kind = 1;
    draft.group.reset();
}

QString ShopCloneForm::idemFor(const std::string& signature, const std::function<QString()>& makeKey) {
    // Only the latest signature is remembered. Starts with options A, A, B, A call makeKey three
    // times: the second A reuses its key, but the last one gets a new key because B replaced it.
    if (m_idem.isEmpty() || m_idemSig != signature) {
        m_idem = makeKey();
        m_idemSig = signature;
    }
    return m_idem;
}

ShopLabels ShopCloneForm::sameInAll(const QString& name) {
    QMap<QString, QString> texts;
    // An empty name yields labels with no texts at all, not an empty text per language.
    if (!name.isEmpty())
        for (const QString& lang : ShopLabels::langs()) texts.insert(lang, name);
    return ShopLabels(texts);
}

}  // namespace zk
