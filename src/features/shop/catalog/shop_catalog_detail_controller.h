// One shared-catalogue product before it is taken into a store: its pictures,
// badges, texts, reference price, specs, option groups, description and
// attributes; a translation when the entry has no title in the user's
// language; adding it (the add sheet, then the product editor in this page's
// place) and reporting it. A failed reload keeps the entry shown.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/catalog/shop_catalog.h"
#include "page_parts/shop/catalog/shop_catalog_entries.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class TranslateHandle;
class TranslateService;

struct ShopCatalogDetailDeps {
    // Throws ShopFeatureOffError or ShopManageError.
    std::function<QCoro::Task<ShopCatalogDetail>(QString merchantid, QString catalogid)> get;
    // The report's Result; its failure is shown by the client.
    std::function<QCoro::Task<Result>(QString catalogid, ShopCatalogReport report)> report;
    // The report sheet; none: no report action.
    std::function<QCoro::Task<std::optional<ShopCatalogReport>>()> pickReport;
    // The add sheet for this product; none when dismissed.
    std::function<QCoro::Task<std::optional<QList<ShopCatalogUseResult>>>(ShopManage store, ShopCatalogDetail detail)>
        addSheet;
    // The store's cached catalogue searches and product lists go stale.
    std::function<void(QString merchantid)> changed;
    // The product editor in this page's place.
    std::function<void(ShopManage store, QString productid)> openEditor;
    std::function<void(QString text, MessageType kind)> toast;
    std::function<QString()> uiLang;  // "zh" when none
    // The translation service; null: nothing is offered translated.
    TranslateService* translate = nullptr;
};

struct ShopCatalogDetailState {
    std::optional<ShopCatalogDetail> detail;
    bool loading = true;
    bool error = false;
    bool featureOff = false;
    bool notFound = false;
    bool adding = false;
};

class ShopCatalogDetailController : public BaseController {
    Q_OBJECT
public:
    ShopCatalogDetailController(ShopCatalogDetailDeps deps, ShopManage store, QString catalogid,
                                QObject* parent = nullptr);
    ~ShopCatalogDetailController() override;

    const Rx<ShopCatalogDetailState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    const QString& catalogid() const { return m_catalogid; }
    // Made at most once, after the first entry whose title lacks the UI language.
    TranslateHandle* translation() const { return m_translation; }
    QString uiLang() const;
    // The language of the description shown (descFor's).
    QString descLang() const;
    // A translatable text as shown: through the translation when there is one.
    QString shown(const QString& field, const QString& source) const;
    bool canAdd() const;
    bool canReport() const { return static_cast<bool>(m_deps.pickReport) && m_state.get().detail.has_value(); }

    void start();
    void reload() { launch(load()); }
    void add() { launch(addTask()); }
    void report() { launch(reportTask()); }

    QCoro::Task<> load();
    QCoro::Task<> addTask();
    QCoro::Task<> reportTask();

private:
    void offerTranslation(const ShopCatalogDetail& detail);

    ShopCatalogDetailDeps m_deps;
    ShopManage m_store;
    QString m_catalogid;
    Rx<ShopCatalogDetailState> m_state;
    LoadGeneration m_gen;
    TranslateHandle* m_translation = nullptr;
    bool m_started = false;
};

// True when the language (its primary subtag, "-" read as "_") differs from the app's; false for "".
bool shopCatalogNeedsTranslation(const QString& lang, const QString& appLang);

}  // namespace zk
