/*
 * Edits a combo product's groups and their items in place, as JSON inside the product. Access runs
 * through shopComboGroups and shopComboItems, which repair the stored shape first, so the other
 * code can index the lists as arrays of maps. The accept functions turn sheet input into a small
 * map of fields, and the edit tasks merge that map into the stored entry. Each task awaits its
 * sheets or reads, then checks that the model still lives and looks its group up again before
 * writing.
 */
#include "features/shop/editing/shop_edit_sec_combo.h"

#include "core/text/shop_money.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_product_edit.h"
#include "models/shop/common/shop_read.h"
#include "services/shop/editing/shop_edit_rules.h"
#include "services/shop/editing/shop_spec_logic.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace zk {

namespace shop_edit_sec_combo_detail {

namespace rd = shop_read;

// A stored value that is a list of maps as it is; else its map entries, stored back.
Json& mapsAt(Json& holder, const char* key) {
    // A missing key is created here as null, fails the array test below and ends up as an empty
    // list. The holder must be a map or null, since indexing any other JSON type by key throws.
    Json& stored = holder[key];
    if (stored.is_array() && std::all_of(stored.begin(), stored.end(), [](const Json& v) { return v.is_object(); }))
        return stored;
    // Built apart from the stored value because that value is still being read: [{"a":1}, 5, null]
    // becomes [{"a":1}].
    Json list = Json::array();
    if (stored.is_array())
        for (const Json& v : stored)
            if (v.is_object()) list.push_back(v);
    stored = std::move(list);
    return stored;
}

// Counts characters as a reader sees them, not UTF-16 units: "e" followed by a combining accent
// has size 2 but counts as 1. Empty text gives 0.
int graphemes(const QString& text) {
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (f.toNextBoundary() >= 0) ++n;
    return n;
}

// Blank text, a fraction or a number too large for 64 bits gives none; " 3 " gives 3.
std::optional<qint64> whole(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString addPrice(const Json& row) {
    const QString p = rd::str(rd::at(row, "add_price"));
    return p.isEmpty() ? QStringLiteral("0") : p;
}

}  // namespace shop_edit_sec_combo_detail

namespace cmb = shop_edit_sec_combo_detail;

Json& shopComboGroups(ShopProductEdit& product) {
    // A combo that is unset or not a map is replaced whole, which gives mapsAt a holder it can
    // index by key.
    if (!product.combo || !product.combo->is_object()) product.combo = Json{{"groups", Json::array()}};
    return cmb::mapsAt(*product.combo, "groups");
}

Json& shopComboItems(Json& group) { return cmb::mapsAt(group, "items"); }

QString shopComboGroupName(const Json& group, const QString& lang) {
    return ShopLabels::fromJson(cmb::rd::at(group, "name")).pick(lang);
}

QString shopComboGroupRule(const Json& group) {
    QString text = zk::tr(QStringLiteral("shopp_combo_rule"),
                          {{QStringLiteral("min"), QString::number(cmb::rd::integer(cmb::rd::at(group, "min_n")))},
                           {QStringLiteral("max"), QString::number(cmb::rd::integer(cmb::rd::at(group, "max_n")))}});
    if (cmb::rd::flag(cmb::rd::at(group, "repeat")))
        text += QStringLiteral(" · ") + zk::tr(QStringLiteral("shopp_combo_repeat"));
    return text;
}

// The "_label" text is put there by addItemTask; an item without it falls back to its id, so
// "skuid" 42 reads "SKU #42".
QString shopComboItemTitle(const Json& item) {
    const QString label = cmb::rd::str(cmb::rd::at(item, "_label"));
    return label.isEmpty() ? QStringLiteral("SKU #") + cmb::rd::str(cmb::rd::at(item, "skuid")) : label;
}

QString shopComboItemSubtitle(const Json& item, const QString& cur) {
    QString text = QStringLiteral("×") + cmb::rd::str(cmb::rd::at(item, "qty"));
    // An empty price comes back as "0", so one comparison hides the surcharge for both cases.
    const QString price = cmb::addPrice(item);
    if (price != QLatin1String("0")) text += QStringLiteral(" · +") + ShopMoney::text(price, cur);
    if (cmb::rd::flag(cmb::rd::at(item, "dflt"))) text += QStringLiteral(" · ") + zk::tr(QStringLiteral("shopp_og_default"));
    return text;
}

std::optional<Json> shopComboGroupAccept(const Json& group, const QString& lang, const QString& name,
                                         const QString& min, const QString& max, bool repeat) {
    const QString n = name.trimmed();
    // Unreadable input becomes -1, which the range test refuses along with real negatives. Limits
    // "0" and "2" pass, "3" and "2" fail because the maximum is below the minimum, and a blank
    // minimum fails as -1.
    const qint64 lo = cmb::whole(min).value_or(-1);
    const qint64 hi = cmb::whole(max).value_or(-1);
    if (n.isEmpty() || cmb::graphemes(n) > 32 || lo < 0 || hi < 1 || hi < lo) return std::nullopt;
    // Starts from the group's stored labels, as the text typed here is for one language only.
    const ShopLabels names = ShopLabels::fromJson(cmb::rd::at(group, "name")).withLang(lang, n);
    return Json{{"name", names.toJson()}, {"min_n", lo}, {"max_n", hi}, {"repeat", repeat}};
}

std::optional<Json> shopComboItemAccept(const QString& qty, const QString& price, const QString& cur, bool opts,
                                        bool dflt) {
    const std::optional<QString> q = shopComboQty(qty);
    // A blank price counts as no surcharge, while the quantity gets no such default and must
    // satisfy shopComboQty.
    const QString typed = price.trimmed().isEmpty() ? QStringLiteral("0") : price;
    const std::optional<QString> p = ShopMoney::parse(typed, cur);
    if (!q || !p) return std::nullopt;
    return Json{{"qty", toStd(*q)}, {"add_price", toStd(*p)}, {"with_opts", opts}, {"dflt", dflt}};
}

ShopComboModel::ShopComboModel(ShopProductEdit& product, QString lang, QString cur, std::function<void()> onChanged,
                               ShopComboPorts ports, QObject* parent)
    : QObject(parent),
      m_product(product),
      m_lang(std::move(lang)),
      m_cur(std::move(cur)),
      m_onChanged(std::move(onChanged)),
      m_ports(std::move(ports)) {}

const Json& ShopComboModel::groups() const {
    Json& groups = shopComboGroups(m_product);
    // Normalises the items of each group too, so a reader of the result finds an "items" array in
    // every one. This writes to the product despite the const.
    for (Json& g : groups) shopComboItems(g);
    return groups;
}

void ShopComboModel::removeGroup(int gi) {
    Json& groups = shopComboGroups(m_product);
    if (gi < 0 || gi >= int(groups.size())) return;
    groups.erase(groups.begin() + gi);
    changed();
}

void ShopComboModel::removeItem(int gi, int ii) {
    Json& groups = shopComboGroups(m_product);
    if (gi < 0 || gi >= int(groups.size())) return;
    // The group index has to be checked before this line, because indexing a JSON array past its
    // end does not fail cleanly.
    Json& items = shopComboItems(groups[std::size_t(gi)]);
    if (ii < 0 || ii >= int(items.size())) return;
    items.erase(items.begin() + ii);
    changed();
}

void ShopComboModel::editGroup(int gi) { runDetached(editGroupTask(gi), QStringLiteral("shop combo group")); }
void ShopComboModel::editItem(int gi, int ii) { runDetached(editItemTask(gi, ii), QStringLiteral("shop combo item")); }
void ShopComboModel::addItem(int gi) { runDetached(addItemTask(gi), QStringLiteral("shop combo add")); }

QCoro::Task<> ShopComboModel::editGroupTask(int gi) {
    if (!m_ports.groupSheet) co_return;
    const Json& before = shopComboGroups(m_product);
    if (gi >= int(before.size())) co_return;
    // A null group tells the sheet that a new one is being added.
    const Json group = gi >= 0 ? before[std::size_t(gi)] : Json();
    QPointer<ShopComboModel> guard = this;
    const std::optional<Json> result = co_await m_ports.groupSheet(group);
    if (!guard || !result) co_return;
    Json& groups = shopComboGroups(m_product);
    if (gi < 0) {
        // The new group starts with an empty item list, since the sheet's result carries only the
        // name, limits and repeat flag.
        Json made{{"items", Json::array()}};
        for (auto it = result->begin(); it != result->end(); ++it) made[it.key()] = it.value();
        QList<Json> rows(groups.begin(), groups.end());
        // The temporary id is worked out from the rows present before the new group joins them,
        // and set after the merge so that no sheet field replaces it.
        made["cgid"] = toStd(ShopProductEdit::tempIdFor(rows, "cgid"));
        groups.push_back(std::move(made));
    } else {
        if (gi >= int(groups.size())) co_return;
        // Merged key by key, so fields the sheet does not return, such as "cgid" and "items",
        // survive the edit.
        for (auto it = result->begin(); it != result->end(); ++it) groups[std::size_t(gi)][it.key()] = it.value();
    }
    changed();
}

QCoro::Task<> ShopComboModel::editItemTask(int gi, int ii) {
    if (!m_ports.itemSheet) co_return;
    Json& groups = shopComboGroups(m_product);
    if (gi < 0 || gi >= int(groups.size())) co_return;
    const Json& items = shopComboItems(groups[std::size_t(gi)]);
    if (ii < 0 || ii >= int(items.size())) co_return;
    const Json item = items[std::size_t(ii)];
    QPointer<ShopComboModel> guard = this;
    const std::optional<Json> result = co_await m_ports.itemSheet(item);
    if (!guard || !result) co_return;
    // Both lists are fetched and bounded again, as references taken before the wait may no longer
    // be valid. The lower bounds were checked above and cannot have changed.
    Json& now = shopComboGroups(m_product);
    if (gi >= int(now.size())) co_return;
    Json& list = shopComboItems(now[std::size_t(gi)]);
    if (ii >= int(list.size())) co_return;
    // Only the returned fields are overwritten; "skuid" and "_label" stay as they were.
    for (auto it = result->begin(); it != result->end(); ++it) list[std::size_t(ii)][it.key()] = it.value();
    changed();
}

QCoro::Task<> ShopComboModel::addItemTask(int gi) {
    if (!m_ports.list || !m_ports.get || !m_ports.pick) co_return;
    QPointer<ShopComboModel> guard = this;
    const QString merchantid = m_product.merchantid;
    const QString self = m_product.productid;
    // Any failure of the two reads ends the action quietly.
    std::optional<ShopProductPage> page;
    try {
        page = co_await m_ports.list(merchantid);
    } catch (const std::exception&) {
    }
    if (!guard || !page) co_return;
    AppSelectOptions<QString> products;
    for (const ShopProductBrief& p : page->items) {
        // Leaving out the product being edited keeps a combo from containing itself.
        if (p.state != 1 || p.productid == self) continue;
        products.push_back({p.productid, p.title, ShopMoney::range(p.priceMin, p.priceMax, p.currency)});
    }
    const QString title = zk::tr(QStringLiteral("shopp_combo_pick"));
    const std::optional<QString> searchHint = zk::tr(QStringLiteral("shopp_search_hint"));
    const std::optional<QString> productid =
        co_await m_ports.pick(QStringLiteral("shop_combo_prod_"), products, title, searchHint);
    if (!guard || !productid) co_return;
    std::optional<ShopProductEdit> picked;
    try {
        picked = co_await m_ports.get(merchantid, *productid);
    } catch (const std::exception&) {
    }
    if (!guard || !picked) co_return;
    QList<ShopSku> usable;
    for (const ShopSku& s : picked->skus)
        if (s.skuid != QLatin1String("0") && !s.skuid.isEmpty() && s.state == 1) usable << s;
    if (usable.isEmpty()) co_return;
    // A single usable SKU is taken without asking; the second picker opens only when there are
    // several.
    ShopSku sku = usable.first();
    if (usable.size() > 1) {
        AppSelectOptions<QString> skus;
        for (const ShopSku& s : usable)
            skus.push_back({s.skuid, ShopSpecLogic::label(picked->specs, s, m_lang), ShopMoney::text(s.price, m_cur)});
        const QString skuTitle = picked->title.pick(m_lang);
        const std::optional<QString> skuid =
            co_await m_ports.pick(QStringLiteral("shop_combo_sku_"), skus, skuTitle, std::nullopt);
        if (!guard || !skuid) co_return;
        for (const ShopSku& s : usable)
            if (s.skuid == *skuid) sku = s;
    }
    QString label = picked->title.pick(m_lang);
    if (!picked->specs.isEmpty()) label += QStringLiteral(" · ") + ShopSpecLogic::label(picked->specs, sku, m_lang);
    Json& groups = shopComboGroups(m_product);
    // The group is looked up only after the last wait, so one removed while the pickers were open
    // ends the action with nothing added.
    if (gi < 0 || gi >= int(groups.size())) co_return;
    // Starts at quantity 1 with no surcharge, which shopComboItemSubtitle shows as "×1";
    // editItemTask can change both later.
    shopComboItems(groups[std::size_t(gi)])
        .push_back(Json{{"skuid", toStd(sku.skuid)}, {"qty", "1"}, {"add_price", "0"}, {"with_opts", false},
                        {"dflt", false}, {"_label", toStd(label)}});
    changed();
}

void ShopComboModel::changed() {
    Q_EMIT rowsChanged();
    if (m_onChanged) m_onChanged();
}

}  // namespace zk
