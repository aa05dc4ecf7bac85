/*
 * Loads one catalogue entry into observable state and runs the adding and reporting flows, whose
 * sheets, requests and navigation are all callbacks from the deps. A load that brings an entry may
 * also create the translation handle, through which shown() then passes texts. Each task holds a
 * QPointer to the controller and tests it after an await, because the page can be gone by the time
 * the answer comes. An add that fails because the entry changed leads back into load().
 */
#include "features/shop/catalog/shop_catalog_detail_controller.h"

#include "core/translator.h"
#include "features/shop/catalog/shop_catalog_rules.h"
#include "models/shop/common/shop_query.h"
#include "widgets/translate_handle.h"

#include <QPointer>

namespace zk {

// With an app language of "zh_CN", "zh-Hant" gives false since both reduce to "zh", while "en-US"
// reduces to "en" and gives true.
bool shopCatalogNeedsTranslation(const QString& lang, const QString& appLang) {
    const auto primary = [](const QString& code) {
        return QString(code).replace(QLatin1Char('-'), QLatin1Char('_')).section(QLatin1Char('_'), 0, 0).toLower();
    };
    if (lang.isEmpty()) return false;
    return primary(lang) != primary(appLang);
}

ShopCatalogDetailController::ShopCatalogDetailController(ShopCatalogDetailDeps deps, ShopManage store,
                                                         QString catalogid, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)), m_catalogid(std::move(catalogid)) {}

ShopCatalogDetailController::~ShopCatalogDetailController() {
    m_gen.invalidate();
}

QString ShopCatalogDetailController::uiLang() const {
    const QString lang = m_deps.uiLang ? m_deps.uiLang() : QString();
    return lang.isEmpty() ? QStringLiteral("zh") : lang;
}

QString ShopCatalogDetailController::descLang() const {
    const auto& d = m_state.get().detail;
    return d ? d->descLangFor(uiLang()) : uiLang();
}

QString ShopCatalogDetailController::shown(const QString& field, const QString& source) const {
    return m_translation ? m_translation->t(field, source) : source;
}

// The flags are tested beside the entry because a failed reload leaves the old one in place: an
// entry found to be gone still has its detail but can't be added.
bool ShopCatalogDetailController::canAdd() const {
    const ShopCatalogDetailState& s = m_state.get();
    return s.detail && !s.featureOff && !s.notFound && shopCatalogCanAdd(m_store);
}

void ShopCatalogDetailController::start() {
    if (std::exchange(m_started, true)) return;
    launch(load());
}

// Starting a load takes a new ticket, which makes the answer of an earlier one still running count
// for nothing.
QCoro::Task<> ShopCatalogDetailController::load() {
    if (!m_deps.get) co_return;
    QPointer guard = this;
    const quint64 ticket = m_gen.next();
    m_state.update([](ShopCatalogDetailState& s) {
        s.loading = true;
        s.error = false;
    });
    std::optional<ShopCatalogDetail> detail;
    bool off = false;
    bool gone = false;
    try {
        detail = co_await m_deps.get(m_store.merchantid, m_catalogid);
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const ShopManageError& e) {
        gone = e.key() == QLatin1String("shop.catalog_not_found");
    } catch (...) {
    }
    // The guard comes first, since m_gen is a member and can't be read once the controller is
    // destroyed.
    if (!guard || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&](ShopCatalogDetailState& s) {
        s.loading = false;
        s.featureOff = off;
        s.notFound = gone;
        // Error is set for a feature that is off and for a missing entry too, so those flags have
        // to be looked at to tell the cases apart.
        s.error = !detail;
        if (detail) s.detail = *detail;
    });
    if (detail) offerTranslation(*detail);
}

void ShopCatalogDetailController::offerTranslation(const ShopCatalogDetail& detail) {
    // A handle that exists is kept, so reloads neither replace it nor connect its observers twice.
    if (m_translation || !m_deps.translate) return;
    const QString ui = uiLang();
    if (!detail.title.of(ui).isEmpty()) return;
    if (!shopCatalogNeedsTranslation(detail.sourceLang(), ui)) return;
    m_translation = new TranslateHandle(TranslateHandle::catalogue, m_catalogid, m_deps.translate, this);
    // The page draws the translated texts again whenever the handle changes.
    const auto touch = [this] { m_state.refresh(); };
    m_translation->showing().changes(this, [touch](bool) { touch(); });
    m_translation->translations().changes(this, [touch](const std::optional<QMap<QString, QString>>&) { touch(); });
    m_translation->busy().changes(this, [touch](bool) { touch(); });
    // The handle is a plain field outside m_state, so setting it notifies nobody; this refresh
    // makes the page read it for the first time.
    touch();
}

QCoro::Task<> ShopCatalogDetailController::addTask() {
    const ShopCatalogDetailState& now = m_state.get();
    if (!now.detail || now.adding || !m_deps.addSheet) co_return;
    QPointer guard = this;
    // Copied before the wait, because a reload can replace the entry in the state while the sheet
    // is open.
    const ShopCatalogDetail detail = *now.detail;
    m_state.update([](ShopCatalogDetailState& s) { s.adding = true; });
    const std::optional<QList<ShopCatalogUseResult>> results = co_await m_deps.addSheet(m_store, detail);
    if (!guard) co_return;
    // Cleared before the results are examined, so a dismissed sheet also makes adding possible
    // again.
    m_state.update([](ShopCatalogDetailState& s) { s.adding = false; });
    if (!results || results->isEmpty()) co_return;
    const ShopCatalogUseResult first = results->first();
    if (first.ok()) {
        if (m_deps.changed) m_deps.changed(m_store.merchantid);
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopcat_added_one")), MessageType::success);
        if (m_deps.openEditor) m_deps.openEditor(m_store, first.productid);
        co_return;
    }
    if (m_deps.toast) m_deps.toast(shopCatalogUseFailText(first), MessageType::warn);
    // The entry shown is out of date in this case, so it is fetched again for the next try.
    if (first.key == QLatin1String("shop.catalog_changed")) co_await load();
}

QCoro::Task<> ShopCatalogDetailController::reportTask() {
    if (!m_deps.pickReport || !m_deps.report) co_return;
    QPointer guard = this;
    const std::optional<ShopCatalogReport> picked = co_await m_deps.pickReport();
    if (!guard || !picked) co_return;
    const Result r = co_await m_deps.report(m_catalogid, *picked);
    if (!guard) co_return;
    if (r.isSuccess() && m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopcat_reported")), MessageType::success);
}

}  // namespace zk
