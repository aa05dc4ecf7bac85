/*
 * Holds the add sheet's fields, checks the typed prices and sends the products to the store chunk
 * by chunk. The constructor settles the mode: a detail with 2 to kShopCatalogChunk SKUs gets one
 * price field per SKU, anything else the single field m_price. start() fetches the sections once,
 * setChosen() keeps the picked ids in the state, and submitTask() gives every item the same ids
 * and prices. The coroutines hold a QPointer to the controller and test it after a completed
 * await, since the sheet may be gone by then.
 */
#include "features/shop/catalog/shop_catalog_add_controller.h"

#include "core/text/count_text.h"
#include "core/text/lang_marks.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "features/shop/catalog/shop_catalog_rules.h"

#include <QPointer>

namespace zk {

ShopCatalogAddController::ShopCatalogAddController(ShopCatalogAddDeps deps, ShopManage store,
                                                   QList<ShopCatalogItem> items,
                                                   std::optional<ShopCatalogDetail> detail, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)), m_detail(std::move(detail)) {
    // perSku() reads m_detail, which the initialiser list has filled by now; the item comes from
    // there too, not from the moved-from parameter.
    m_items = m_detail ? QList<ShopCatalogItem>{m_detail->item} : std::move(items);
    if (perSku()) {
        // Each field is allocated on its own, so a pointer from skuPrice() stays valid however the
        // vector moves its entries.
        for (const ShopCatalogSkuView& s : m_detail->skus)
            m_skuPrices.emplace_back(s.specKey,
                                     std::make_unique<TextController>(shopCatalogPriceInput(s.refPrice, currency())));
    } else if (m_detail) {
        m_price.setText(ShopMoney::input(m_detail->item.refPrice, currency()));
    }
}

ShopCatalogAddController::~ShopCatalogAddController() = default;

bool ShopCatalogAddController::perSku() const {
    // With a limit of 20, a product of 1 SKU and one of 21 both fall back to the single price
    // field; tooMany() tells the second case apart.
    return m_detail && m_detail->skus.size() >= 2 && m_detail->skus.size() <= kShopCatalogChunk;
}

bool ShopCatalogAddController::tooMany() const {
    return m_detail && m_detail->skus.size() > kShopCatalogChunk;
}

QList<ShopCatalogSkuView> ShopCatalogAddController::skus() const {
    return perSku() ? m_detail->skus : QList<ShopCatalogSkuView>{};
}

TextController* ShopCatalogAddController::skuPrice(const QString& specKey) {
    for (auto& [key, text] : m_skuPrices)
        if (key == specKey) return text.get();
    return nullptr;
}

QString ShopCatalogAddController::title() const {
    if (batch())
        return zk::trCount(QStringLiteral("shopcat_add_n_title"), m_items.size());
    return zk::tr(QStringLiteral("shopcat_add_to_store"));
}

QString ShopCatalogAddController::subtitle() const {
    return m_detail ? m_detail->item.title : QString();
}

QString ShopCatalogAddController::priceLabel() const {
    const QString key =
        batch() || tooMany() ? QStringLiteral("shopcat_add_price_all") : QStringLiteral("shopcat_add_price");
    return withBracketed(zk::tr(key), currency());
}

QString ShopCatalogAddController::okLabel() const {
    if (batch())
        return zk::tr(QStringLiteral("shopcat_add_n"), {{QStringLiteral("n"), QString::number(m_items.size())}});
    return zk::tr(QStringLiteral("shopcat_add_to_store"));
}

QString ShopCatalogAddController::sectionName(const ShopSection& section) const {
    const QString ui = m_deps.uiLang ? m_deps.uiLang() : QStringLiteral("zh");
    return section.name.pick(ui, m_store.lang);
}

int ShopCatalogAddController::priceMaxLength() const {
    // A currency with 2 decimals gives 18 characters.
    return ShopCurrency::scale(currency()) + 16;
}

void ShopCatalogAddController::start() {
    if (std::exchange(m_started, true)) return;
    launch(loadSections());
}

QCoro::Task<> ShopCatalogAddController::loadSections() {
    if (!m_deps.sections) co_return;
    QPointer guard = this;
    QList<ShopSection> sections;
    try {
        sections = co_await m_deps.sections(m_store.merchantid);
    } catch (...) {
        // Without sections the products are added to none.
        co_return;
    }
    if (!guard) co_return;
    m_state.update([&](ShopCatalogAddState& s) { s.sections = std::move(sections); });
}

void ShopCatalogAddController::setChosen(QStringList sectionids) {
    m_state.update([&](ShopCatalogAddState& s) { s.chosen = std::move(sectionids); });
}

std::optional<QString> ShopCatalogAddController::parse(const QString& text) const {
    // Blank and invalid differ: blank gives an optional that holds an empty string, which
    // submitTask() accepts as no price, while nullopt marks a text that was refused.
    if (text.trimmed().isEmpty()) return QString();
    return shopCatalogPrice(text, currency());
}

QCoro::Task<> ShopCatalogAddController::submitTask() {
    // The flag is read here and set below with no await in between, so a second submit during a
    // run ends at once.
    if (m_state.get().submitting || !m_deps.use) co_return;
    QMap<QString, QString> errors;
    const QString err = QStringLiteral("shopcat_err_price");
    QString price;
    if (!perSku()) {
        const std::optional<QString> one = parse(m_price.value());
        if (!one)
            errors.insert(QString(), zk::tr(err));
        else
            price = *one;
    }
    QList<QPair<QString, QString>> skuPrices;
    if (perSku()) {
        for (const auto& [key, text] : m_skuPrices) {
            const QString typed = text->value();
            // A blank SKU field is no error: that SKU is left out of the list.
            if (typed.trimmed().isEmpty()) continue;
            const std::optional<QString> amount = parse(typed);
            if (!amount)
                errors.insert(key, zk::tr(err));
            else
                skuPrices.append({key, *amount});
        }
    }
    // The whole map is replaced, so marks from an earlier try vanish even when this one fails on
    // another field.
    m_state.update([&](ShopCatalogAddState& s) { s.errors = errors; });
    if (!errors.isEmpty()) co_return;

    QList<ShopCatalogUseItem> items;
    const QStringList chosen = m_state.get().chosen;
    for (const ShopCatalogItem& i : std::as_const(m_items))
        items.append(ShopCatalogUseItem{i.catalogid, i.ver, chosen, perSku() ? QString() : price, skuPrices});

    QPointer guard = this;
    m_state.update([](ShopCatalogAddState& s) { s.submitting = true; });
    QList<ShopCatalogUseResult> results;
    bool failed = false;
    const QString merchantid = m_store.merchantid;
    const auto chunks = shopCatalogChunks(items);
    for (const QList<ShopCatalogUseItem>& chunk : chunks) {
        std::optional<ShopCatalogUseOutcome> outcome;
        try {
            outcome = co_await m_deps.use(merchantid, chunk);
        } catch (...) {
            outcome.reset();
        }
        if (!guard) co_return;
        // A throw and a state below 1 count alike. With 45 products in chunks of 20, 20 and 5, a
        // failure in the second leaves the third unsent and closes the sheet with the first
        // chunk's results.
        if (!outcome || outcome->result.state() < 1) {
            failed = true;
            break;
        }
        results.append(outcome->items);
    }
    m_state.update([](ShopCatalogAddState& s) { s.submitting = false; });
    // The first chunk failed: the sheet stays for another try (the client showed why).
    if (failed && results.isEmpty()) co_return;
    Q_EMIT closeWith(results);
}

}  // namespace zk
