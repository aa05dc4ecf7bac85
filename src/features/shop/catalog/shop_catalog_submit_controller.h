// Offering one store product to the shared catalogue, or offering it again:
// the product and the server's preview are loaded, the merchant corrects the
// title and subtitle in the three languages, the description per language and
// the SKUs' barcodes, acknowledges the platform's terms and submits. Unchanged
// texts go as null and unchanged barcodes not at all; the server's refusals
// land on their fields; a version conflict reloads under the edits.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_product_edit.h"
#include "models/shop/catalog/shop_catalog.h"
#include "services/shop/kit/shop_lang_controllers.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zk {

struct ShopCatalogSubmitDeps {
    // Throw ShopFeatureOffError or ShopManageError.
    std::function<QCoro::Task<ShopProductEdit>(QString merchantid, QString productid)> product;
    std::function<QCoro::Task<ShopCatalogSubmitPreview>(QString merchantid, QString productid, QString lang)> preview;
    // The write's Result; the page explains its five keys itself.
    std::function<QCoro::Task<Result>(ShopCatalogSubmit submission)> submit;
    // The description page of one language (text only); none when left without "done".
    std::function<QCoro::Task<std::optional<QList<ShopDescBlock>>>(
        QString lang, QList<ShopDescBlock> blocks, ShopProductLimits limits, QMap<QString, ShopMedia> media)>
        editDesc;
    // The discard question; true lets the page go.
    std::function<QCoro::Task<bool>()> confirmLeave;
    std::function<void(QString text, MessageType kind)> toast;
    std::function<QString()> uiLang;  // "zh" when none
    // A failure's "args" (shopErrArgs); none: no field is named.
    std::function<std::optional<Json>(const Result&)> errArgs;
};

struct ShopCatalogSubmitArgs {
    ShopManage store;
    QString productid;
    QString catalogid = QStringLiteral("0");
    QString version;
    bool manualReview = false;
};

struct ShopCatalogSubmitState {
    bool loading = true;
    bool error = false;
    bool featureOff = false;
    bool notSubmittable = false;
    bool submitting = false;
    bool dirty = false;
    bool acknowledged = false;
    QMap<QString, QString> errors;  // "title", "subtitle", "desc", "barcodes.<skuid>"
    QString topError;
    int fields = 0;  // raised whenever the text fields were made anew
};

class ShopCatalogSubmitController : public BaseController {
    Q_OBJECT
public:
    ShopCatalogSubmitController(ShopCatalogSubmitDeps deps, ShopCatalogSubmitArgs args, QObject* parent = nullptr);
    ~ShopCatalogSubmitController() override;

    const Rx<ShopCatalogSubmitState>& state() const { return m_state; }
    const ShopCatalogSubmitArgs& args() const { return m_args; }
    const std::optional<ShopProductEdit>& product() const { return m_product; }
    const std::optional<ShopCatalogSubmitPreview>& preview() const { return m_preview; }
    const std::optional<ShopCatalogDesc>& editedDesc() const { return m_editedDesc; }
    bool allowed() const;
    bool resubmit() const;
    QString lang() const;
    ShopLangControllers* titles() { return m_titles.get(); }
    ShopLangControllers* subtitles() { return m_subtitles.get(); }
    // Null for a SKU the preview does not name.
    TextController* barcode(const QString& skuid);
    // The description's languages in order (the store's first) and the blocks each has now.
    QStringList descLangs() const;
    int blockCount(const QString& lang) const;
    QString err(const QString& key) const { return m_state.get().errors.value(key); }

    void start();
    void reload(bool keep = false) { launch(load(keep)); }
    void typed();
    void setAcknowledged(bool on);
    void editDesc(const QString& lang) { launch(editDescTask(lang)); }
    void submit() { launch(submitTask()); }
    // Back: leaves at once unless dirty, then only after the question.
    void leave() { launch(leaveTask()); }

    QCoro::Task<> load(bool keep = false);
    QCoro::Task<> editDescTask(QString lang);
    QCoro::Task<> submitTask();
    QCoro::Task<> leaveTask();

Q_SIGNALS:
    // true after a submission; false when left otherwise.
    void closeWith(bool submitted);

private:
    QString uiLang() const;
    void failed(const Result& r);

    ShopCatalogSubmitDeps m_deps;
    ShopCatalogSubmitArgs m_args;
    Rx<ShopCatalogSubmitState> m_state;
    std::optional<ShopProductEdit> m_product;
    std::optional<ShopCatalogSubmitPreview> m_preview;
    std::optional<ShopCatalogDesc> m_editedDesc;
    std::unique_ptr<ShopLangControllers> m_titles;
    std::unique_ptr<ShopLangControllers> m_subtitles;
    ShopLabels m_initialTitle;
    ShopLabels m_initialSubtitle;
    std::vector<std::pair<QString, std::unique_ptr<TextController>>> m_barcodes;
    QMap<QString, QString> m_initialBarcodes;
    bool m_started = false;
};

}  // namespace zk
