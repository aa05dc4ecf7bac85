// One platform catalogue entry on one page: its texts in three languages,
// media, category with its template's attributes, specs and SKUs, reference
// prices per entry and per SKU, description blocks, and for a stored entry
// its state operations and an audit close. The loaded entry is the reference
// for unsaved changes; only this page writes, and every write carries the
// entry's version (a conflict rereads the stored entry).
#pragma once

#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/rx.h"
#include "features/staff/shop_library_editor/shop_catalog_edit_parts.h"
#include "models/shop/common/shop_category.h"
#include "models/shop/common/shop_product.h"
#include "models/staff/shop_admin/shop_library_records.h"
#include "repositories/staff/shop_admin/shop_library_admin_api.h"
#include "services/shop/editing/shop_spec_logic.h"
#include "services/shop/kit/shop_create_check.h"
#include "services/staff/shop_admin/shop_catalog_specs.h"
#include "services/staff/shop_admin/shop_library_pages.h"
#include "widgets/app_block_editing.h"

#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class TranslateHandle;
class TranslateService;

struct ShopCatQuestion {
    QString title, text, confirm;
};

// A SKU's reference prices edited on a sheet titled with its label; none when left.
using ShopSkuRefsEdit = std::function<QCoro::Task<std::optional<ShopRefPrices>>(QString title, ShopRefPrices stored)>;

struct ShopCatalogEditDeps {
    QString catalogid;  // "" for a new entry
    std::shared_ptr<ShopLibraryAdminApi> api;
    bool readOnly = false;
    ShopLibraryAuditClose audit;  // none: no audit card
    QString auditNote;
    // The category's template; none when it has none; throws when it cannot be read.
    std::function<QCoro::Task<std::optional<ShopTemplate>>(QString category)> loadTemplate;
    // Cancel, discard or save before a state change with unsaved edits.
    ShopLibDirtyAsk askDirty;
    // A danger question; true goes on.
    std::function<QCoro::Task<bool>(ShopCatQuestion)> confirm;
    // Leaving with edits; true lets the page go.
    std::function<QCoro::Task<bool>()> confirmLeave;
    // A category id picked, none when left.
    std::function<QCoro::Task<std::optional<QString>>(QString current)> pickCategory;
    // The language's new blocks, none when left without "done".
    std::function<QCoro::Task<std::optional<QList<ShopDescBlock>>>(QString lang, QList<ShopDescBlock> blocks,
                                                                   QMap<QString, ShopMedia> media)>
        editDesc;
    ShopSkuRefsEdit editSkuRefs;
    // The title's translation into the app's language: the service (none: nothing offered),
    // the app's language code and whether a text in a language needs translating for it.
    TranslateService* translate = nullptr;
    std::function<QString()> uiLang;
    std::function<bool(const QString& lang)> needsTranslation;
    // Where new pictures and videos upload; null members: the kit's.
    AppBlockServices mediaServices;
    // Closes the page with its result (true: something was written).
    std::function<void(bool wrote)> done;
};

class ShopCatalogEditController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kTitleMax = 120;
    static constexpr int kMaxImages = 9;
    static constexpr int kMaxVideos = 1;

    explicit ShopCatalogEditController(ShopCatalogEditDeps deps, QObject* parent = nullptr);
    ~ShopCatalogEditController() override;

    void onInit() override;

    // Bumped on every change the page draws again for (not for typing).
    const Rx<int>& changes() const { return m_changes; }
    // Bumped when the SKU list changed under the matrix.
    const Rx<int>& skuChanges() const { return m_skuChanges; }

    const QString& catalogid() const { return m_catalogid; }
    const std::optional<AdminCatalogDetail>& detail() const { return m_detail; }
    bool isNew() const { return m_catalogid.isEmpty(); }
    bool readOnly() const { return m_deps.readOnly; }
    bool loaded() const { return m_loaded; }
    const QString& loadErrorText() const { return m_loadErrorText; }
    bool busy() const { return m_busy; }
    bool dirty() const { return m_dirty; }
    bool changed() const { return m_changed; }
    const std::optional<QString>& formError() const { return m_formError; }
    const QString& version() const { return m_version; }
    const Json& doc() const { return m_doc; }
    QString pageTitle() const;

    // The offer of the stored title in the app's language; none when not offered.
    TranslateHandle* translation() const { return m_translation; }
    // While the translation shows: the translated title, else the stored one.
    QString translatedTitle() const;

    // Content.
    const QString& lang() const { return m_lang; }
    void setLang(const QString& lang);
    QString titleText(const QString& lang) const { return m_title.value(lang); }
    QString subtitleText(const QString& lang) const { return m_subtitle.value(lang); }
    void setTitleText(const QString& lang, const QString& text);
    void setSubtitleText(const QString& lang, const QString& text);
    QString category() const;
    QCoro::Task<> pickCategory();
    // Another category: its attributes go, its template is read.
    void setCategory(const QString& category);
    // The product form's code, "1" when the document holds none.
    QString form() const;
    void setForm(const QString& code);

    // Media: the pictures and videos in order, stored ones as finished blocks; a new
    // editor at every fill, so a grid drawn over it goes with the page's next drawing.
    AppBlockEditing& media() const { return *m_mediaEdit; }
    // The loaded entry's item of a stored key (with its signed addresses); none for a new upload.
    std::optional<ShopMedia> storedMedia(const QString& key) const;
    // A block still uploading, or failed.
    bool mediaBusy() const;

    // Specs and SKUs, edited in place by the matrix.
    QList<ShopSpecDim>* dims() { return &m_dims; }
    QList<ShopSkuRef>* skus() { return &m_skus; }
    ShopLocalNumbers* numbers() { return &m_numbers; }
    bool hasSpecs() const;
    void specsChanged();
    const QString& barcodeText() const { return m_barcode; }
    const QString& weightText() const { return m_weight; }
    void setBarcodeText(const QString& text);
    void setWeightText(const QString& text);
    QString skuLabel(int index) const;
    ShopRefPrices skuRefs(int index) const;
    QCoro::Task<> editSkuRef(int index);

    // Entry-level reference prices.
    const ShopCatRefRows& refs() const { return m_refs; }
    void addRef();
    void removeRef(int index);
    void setRefCurrency(int index, const QString& currency);
    void setRefAmount(int index, const QString& amount);

    // Attributes of the category's template.
    const std::optional<ShopTemplate>& tpl() const { return m_template; }
    bool templateFailed() const { return m_templateFailed; }
    // The fields shown: state 1, neither "image" nor "resource".
    QList<ShopField> attrFields() const;
    Json attrValue(const QString& key) const;
    void setAttr(const QString& key, const Json& value);
    QCoro::Task<> loadTemplate();

    // Description blocks per language.
    QList<ShopDescBlock> desc(const QString& lang) const { return m_desc.value(lang); }
    QCoro::Task<> editDesc(QString lang);

    // State card.
    ShopCatStateOps stateOps() const;
    const QString& reason() const { return m_reason; }
    bool takedown() const { return m_takedown; }
    void setReason(const QString& reason);
    void setTakedown(bool on);
    QCoro::Task<> runState(QString op);

    // Audit card.
    bool auditShown() const { return bool(m_deps.audit) && !m_deps.readOnly; }
    const QString& auditNote() const { return m_deps.auditNote; }
    bool auditDone() const { return m_auditDone; }
    QCoro::Task<> auditPass();
    QCoro::Task<> auditUnlist();

    // The document as it would be saved with the entry-level prices; none with formError set.
    std::optional<std::pair<Json, ShopRefPrices>> collect();
    QCoro::Task<> save();
    QCoro::Task<> load();
    // Back: asks first while edited (never in read-only mode).
    QCoro::Task<> leave();

    void setDone(std::function<void(bool)> done) { m_deps.done = std::move(done); }

private:
    // A confirmed SKU sheet: false (nothing taken) when a row fails its check.
    bool setSkuRefs(int index, const ShopRefPrices& typed);
    void apply(const std::optional<AdminCatalogDetail>& entry);
    // After a create whose answer was lost: looks the entry up before it goes again; false: send nothing.
    QCoro::Task<bool> checkCreate(Json doc);
    void renewMedia();
    void watchTranslate();
    Json mediaItems() const;
    void touch();
    void bump() { m_changes.set(m_changes.get() + 1); }
    // A write that did not go as asked: what of the stored entry is read back.
    void afterFailure(const WriteOutcome<Json>& outcome);
    bool editable() const { return !m_deps.readOnly; }

    ShopCatalogEditDeps m_deps;
    Rx<int> m_changes{0};
    Rx<int> m_skuChanges{0};
    QString m_catalogid;
    std::optional<AdminCatalogDetail> m_detail;
    Json m_doc = Json::object();
    QString m_version = QStringLiteral("0");
    QString m_lang = QStringLiteral("zh");
    QMap<QString, QString> m_title, m_subtitle;
    AppBlockEditing* m_mediaEdit = nullptr;
    TranslateHandle* m_translation = nullptr;
    QMap<QString, Json> m_storedMedia;  // key -> the loaded item
    ShopLocalNumbers m_numbers;
    QList<ShopSpecDim> m_dims;
    QList<ShopSkuRef> m_skus;
    QMap<QString, ShopRefPrices> m_skuRefs;
    QString m_barcode, m_weight;
    ShopCatRefRows m_refs;
    std::optional<ShopTemplate> m_template;
    bool m_templateFailed = false;
    bool m_hadSpecs = false;
    QMap<QString, QList<ShopDescBlock>> m_desc;
    QString m_reason;
    bool m_takedown = false;
    bool m_loaded = false, m_busy = false, m_dirty = false, m_changed = false, m_auditDone = false;
    QString m_loadErrorText;
    std::optional<QString> m_formError;
    ShopCreateCheck m_create;
};

}  // namespace zk
