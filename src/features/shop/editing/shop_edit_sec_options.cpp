/*
 * Manages the option groups attached to a product and the SKUs each group is limited to. The
 * product stores just group ids and SKU ids, and names come from a library that is asked for again
 * at each use, so a library loaded later shows up the next time rows are built. User steps run as
 * detached tasks that await a port, check that the model still exists, then write to
 * product.optgroups and report through changed(). The free functions at the top prepare the SKU
 * list for the sheet and turn its ticks into an answer.
 */
#include "features/shop/editing/shop_edit_sec_options.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_product_edit.h"
#include "models/shop/common/shop_read.h"
#include "services/shop/editing/shop_spec_logic.h"

#include <QPointer>

namespace zk {

namespace shop_edit_sec_options_detail {

namespace rd = shop_read;

QString ogidOf(const Json& entry) { return rd::str(rd::at(entry, "ogid")); }

}  // namespace shop_edit_sec_options_detail

namespace od = shop_edit_sec_options_detail;

namespace shop_edit_sec_options_detail {

// The arguments are taken by value so that they live in the coroutine's frame until the page ends.
// The reload is skipped when the object behind alive is gone by then, or when the page throws.
QCoro::Task<> afterPage(std::function<QCoro::Task<>()> page, QPointer<QObject> alive, std::function<void()> reload) {
    co_await page();
    if (alive && reload) reload();
}

}  // namespace shop_edit_sec_options_detail

void shopEditAfterPage(std::function<QCoro::Task<>()> page, QPointer<QObject> alive, std::function<void()> reload) {
    // Calling an empty std::function would throw, so a missing page ends the call here.
    if (!page) return;
    runDetached(od::afterPage(std::move(page), std::move(alive), std::move(reload)), QStringLiteral("shop library page"));
}

QList<ShopSku> shopOgSkusListed(const ShopProductEdit& product) {
    QList<ShopSku> out;
    for (const ShopSku& s : product.skus)
        if (s.skuid != QLatin1String("0")) out << s;
    return out;
}

QList<std::pair<QString, QString>> shopOgSkusRows(const ShopProductEdit& product, const QString& lang) {
    QList<std::pair<QString, QString>> out;
    for (const ShopSku& s : shopOgSkusListed(product)) out.append({s.skuid, ShopSpecLogic::label(product.specs, s, lang)});
    return out;
}

// The answer follows the product's SKU order and drops ids the product lacks: with SKUs 5, 0 and
// 9, choosing 9, 5 and 3 gives 5, 9.
QStringList shopOgSkusAnswer(const ShopProductEdit& product, const QSet<QString>& chosen) {
    QStringList out;
    for (const ShopSku& s : shopOgSkusListed(product))
        if (chosen.contains(s.skuid)) out << s.skuid;
    return out;
}

ShopOptionsModel::ShopOptionsModel(ShopProductEdit& product, Library library, QString uiLang, QString storeLang,
                                   std::function<void()> onChanged, ShopOptionsPorts ports, QObject* parent)
    : QObject(parent),
      m_product(product),
      m_library(std::move(library)),
      m_uiLang(std::move(uiLang)),
      m_storeLang(std::move(storeLang)),
      m_onChanged(std::move(onChanged)),
      m_ports(std::move(ports)) {}

QString ShopOptionsModel::nameOf(const ShopOptGroup& g) const { return g.name.pick(m_uiLang, m_storeLang); }

bool ShopOptionsModel::skusChoosable() const { return !m_product.specs.isEmpty(); }

QList<ShopOgRow> ShopOptionsModel::rows() const {
    QList<ShopOgRow> out;
    for (const Json& entry : m_product.optgroups) {
        ShopOgRow row;
        row.ogid = od::ogidOf(entry);
        // The id stands in as the name, such as "#8", until the library is there and holds the
        // group.
        row.name = QStringLiteral("#") + row.ogid;
        if (const auto& lib = m_library())
            for (const ShopOptGroup& g : *lib)
                if (g.ogid == row.ogid) row.name = nameOf(g);
        if (skusChoosable()) {
            // An empty or missing list means that the group goes with every SKU, so the subtitle
            // shows a count only for a list with entries.
            const Json& skus = od::rd::at(entry, "skus");
            row.subtitle = skus.is_array() && !skus.empty()
                               ? zk::trCount(QStringLiteral("shopp_og_skus_n"), skus.size())
                               : zk::tr(QStringLiteral("shopp_og_skus_all"));
        }
        out << row;
    }
    return out;
}

AppSelectOptions<QString> ShopOptionsModel::offerable() const {
    AppSelectOptions<QString> out;
    const auto& lib = m_library();
    // Without a library nothing can be offered, which also makes canAdd() false.
    if (!lib) return out;
    QSet<QString> attached;
    for (const Json& entry : m_product.optgroups) attached.insert(od::ogidOf(entry));
    // Only active groups are offered, but rows() names an attached group whatever its state.
    for (const ShopOptGroup& g : *lib)
        if (g.state == 1 && !attached.contains(g.ogid)) out.push_back({g.ogid, nameOf(g)});
    return out;
}

bool ShopOptionsModel::canAdd() const {
    // The limit comes from the product itself, and reaching it blocks adding even when groups are
    // left to offer.
    return !offerable().empty() && qint64(m_product.optgroups.size()) < m_product.limits.optgroupsPerProduct;
}

void ShopOptionsModel::remove(int i) {
    if (i < 0 || i >= int(m_product.optgroups.size())) return;
    m_product.optgroups.removeAt(i);
    changed();
}

void ShopOptionsModel::add() { runDetached(addTask(), QStringLiteral("shop options add")); }
void ShopOptionsModel::chooseSkus(int i) { runDetached(chooseSkusTask(i), QStringLiteral("shop options skus")); }
void ShopOptionsModel::openLibrary() { runDetached(libraryTask(), QStringLiteral("shop options library")); }

void ShopOptionsModel::retry() {
    if (m_ports.reload) m_ports.reload();
}

QCoro::Task<> ShopOptionsModel::addTask() {
    if (!canAdd() || !m_ports.pick) co_return;
    QPointer<ShopOptionsModel> guard = this;
    const AppSelectOptions<QString> options = offerable();
    const QString title = zk::tr(QStringLiteral("shopp_sec_options"));
    const std::optional<QString> ogid = co_await m_ports.pick(QStringLiteral("shop_edit_og_opt_"), options, title);
    if (!guard || !ogid) co_return;
    // The empty "skus" list makes a new group apply to all SKUs until chooseSkusTask narrows it.
    m_product.optgroups.append(Json{{"ogid", toStd(*ogid)}, {"skus", Json::array()}});
    changed();
}

QCoro::Task<> ShopOptionsModel::chooseSkusTask(int i) {
    if (!skusChoosable() || !m_ports.skusSheet || i < 0 || i >= int(m_product.optgroups.size())) co_return;
    // The group id is remembered instead of the index, which may point at another entry after the
    // wait.
    const QString ogid = od::ogidOf(m_product.optgroups[i]);
    QStringList selected;
    for (const Json& s : od::rd::list(od::rd::at(m_product.optgroups[i], "skus"))) selected << od::rd::str(s);
    QPointer<ShopOptionsModel> guard = this;
    const std::optional<QStringList> chosen = co_await m_ports.skusSheet(selected);
    // No answer leaves the entry alone; an empty answer is stored and widens the group to all SKUs
    // again.
    if (!guard || !chosen) co_return;
    // The entry is found again by its group: the list may have changed meanwhile.
    for (Json& entry : m_product.optgroups) {
        if (od::ogidOf(entry) != ogid) continue;
        Json skus = Json::array();
        for (const QString& id : *chosen) skus.push_back(toStd(id));
        entry["skus"] = std::move(skus);
        changed();
        // Stops at the first match; if the group was removed meanwhile, the loop ends without a
        // change and the choice is dropped.
        co_return;
    }
}

QCoro::Task<> ShopOptionsModel::libraryTask() {
    if (!m_ports.library) co_return;
    QPointer<ShopOptionsModel> guard = this;
    co_await m_ports.library();
    if (!guard) co_return;
    // The library is reloaded after its page closes, as groups may have been changed there;
    // without a reload port this does nothing.
    retry();
}

void ShopOptionsModel::changed() {
    Q_EMIT rowsChanged();
    if (m_onChanged) m_onChanged();
}

}  // namespace zk
