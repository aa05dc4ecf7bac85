/*
 * Runs the choice of an industry template over two controllers, while the pages themselves come in
 * as callables. shopPickIndustry makes the picker controller and gives it a preview callable,
 * which makes a fresh preview controller for each tap, starts its load and waits for the answer. A
 * true answer makes the picker emit picked, which closes it with the brief; false leaves it
 * waiting for another tap. Two text helpers serve the pages' rows.
 */
#include "page_parts/shop/clone/shop_industry_pick.h"

#include "core/keep_captures.h"
#include "core/text/count_text.h"
#include "core/translator.h"

#include <QPointer>

namespace zk {

QString shopIndustryCountsText(const ShopIndustryBrief& brief) {
    const auto part = [&brief](const char* key, const char* kind) {
        return zk::trCount(QString::fromLatin1(key), brief.count(QString::fromLatin1(kind)));
    };
    QStringList parts{part("shopcln_tpl_n_sections", "sections"), part("shopcln_tpl_n_products", "products")};
    if (brief.count(QStringLiteral("venues")) > 0) parts << part("shopcln_tpl_n_venues", "venues");
    parts << part("shopcln_tpl_n_roles", "roles");
    return parts.join(QStringLiteral(" · "));
}

QString shopIndustryIconName(const ShopIndustryBrief& brief,
                             const std::function<QString(const QString& id)>& categoryName) {
    if (brief.iconCategory.isEmpty() || !categoryName) return brief.name;
    const QString name = categoryName(brief.iconCategory);
    // A category name that is empty or starts with '#' is passed over for the template's own name.
    return name.isEmpty() || name.startsWith(QLatin1Char('#')) ? brief.name : name;
}

ShopIndustryPreviewController::ShopIndustryPreviewController(Load load, ShopIndustryBrief brief, QString currency,
                                                             QObject* parent)
    : BaseController(parent), m_load(std::move(load)), m_brief(std::move(brief)), m_currency(std::move(currency)) {
    updateTitle(m_brief.name);
}

// Serves the first load and the retry alike. A detail loaded earlier stays in the state while this
// runs, and also when it fails.
QCoro::Task<> ShopIndustryPreviewController::load() {
    if (!m_load) co_return;
    // The controller may be destroyed while the load is awaited; guard is null then, and no member
    // is touched.
    QPointer guard = this;
    m_state.update([](ShopIndustryPreviewState& s) { s.failed = false; });
    std::optional<ShopIndustryView> detail;
    try {
        detail = co_await m_load(m_brief.industryid, m_currency);
    } catch (const std::exception&) {
        detail.reset();
    }
    if (!guard) co_return;
    m_state.update([&detail](ShopIndustryPreviewState& s) {
        if (detail)
            s.detail = std::move(detail);
        else
            s.failed = true;
    });
}

ShopIndustryPickController::ShopIndustryPickController(Preview preview, QList<ShopIndustryBrief> templates,
                                                       QString currency, QObject* parent)
    : BaseController(parent),
      m_preview(std::move(preview)),
      m_templates(std::move(templates)),
      m_currency(std::move(currency)) {
    updateTitle(zk::tr(QStringLiteral("shopcln_tpl_pick_title")));
}

// Takes brief by value, as the caller's reference may be gone by the time the preview closes.
QCoro::Task<> ShopIndustryPickController::openTask(ShopIndustryBrief brief) {
    if (!m_preview) co_return;
    QPointer guard = this;
    const bool taken = co_await m_preview(brief, m_currency);
    if (!guard || !taken) co_return;
    Q_EMIT picked(brief);
}

QCoro::Task<std::optional<ShopIndustryBrief>> shopPickIndustry(ShopIndustryPickPorts ports,
                                                               QList<ShopIndustryBrief> templates, QString currency) {
    if (!ports.showPicker) co_return std::nullopt;
    auto showPreview = ports.showPreview;
    auto load = ports.load;
    // A coroutine lambda reads its captures from the lambda object, not from its own frame, so
    // that object has to outlive the wait for the preview.
    ShopIndustryPickController::Preview preview = keepCaptures([showPreview, load](ShopIndustryBrief brief,
                                                                      QString cur) -> QCoro::Task<bool> {
        if (!showPreview) co_return false;
        auto* c = new ShopIndustryPreviewController(load, std::move(brief), std::move(cur));
        c->start();
        co_return co_await showPreview(c);
    });
    auto* picker = new ShopIndustryPickController(std::move(preview), std::move(templates), std::move(currency));
    auto showing = ports.showPicker(picker);
    co_return co_await showing;
}

}  // namespace zk
