// The merchant's product editor: one product of a store loaded (or the limits
// and capabilities of a new one), edited in place by the page's sections,
// checked, saved as a draft or published. Saves run one at a time; a change
// counter tells whether the user kept editing while a save ran, so the dirty
// flag is cleared only when nothing was typed meanwhile. A save that meets
// someone else's newer copy merges against the copy this editor loaded: what
// only the other side changed is taken, what only this user changed is kept,
// and a field both changed waits for the user to pick one of the two values.
// A new product whose save got no answer is looked for among the store's
// products before it goes again, so a lost answer never makes it twice.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/result.h"
#include "models/shop/common/shop_category.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_product_edit.h"
#include "services/shop/kit/shop_create_check.h"
#include "services/shop/product/shop_product_api.h"
#include "widgets/app_block_editing.h"
#include "widgets/translate_handle.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zk {

class TranslateService;

struct ShopProductEditArgs {
    ShopManage store;
    QString productid = QStringLiteral("0");  // "0": a new product
};

// A field that this user and another staff member both changed since the
// editor loaded the product: both values, for the user to pick one.
struct ShopEditorClash {
    QString field;   // the product's form key: "title", "skus", "category" ...
    QString mine;    // this user's value as shown
    QString theirs;  // the other side's value as shown
    // Writes the other side's value into the product; keeping this user's needs nothing.
    std::function<void(ShopProductEdit& product)> takeTheirs;
};

// The merge of three copies of one product: the one the editor loaded, this
// user's and the server's newer one. The product carries the server's version
// and server-set fields, every field only one side changed from that side,
// and this user's value of each clash until the user picks.
struct ShopEditorMerge {
    ShopProductEdit product;
    QList<ShopEditorClash> clashes;
};

struct ShopProductEditDeps {
    // Reads throw ShopFeatureOffError or ShopManageError.
    std::function<QCoro::Task<ShopProductEdit>(QString merchantid, QString productid)> get;
    std::function<QCoro::Task<ShopProductMeta>(QString merchantid, QString category)> meta;
    std::function<QCoro::Task<ShopProductCheck>(ShopProductEdit product)> check;
    // The transport's Result; the value of a success reads with ShopSaveResult::fromJson.
    std::function<QCoro::Task<Result>(ShopProductEdit product, QString intent)> save;
    // The store's products whose titles hold keyword (the first page); throws on failure.
    std::function<QCoro::Task<QList<ShopProductBrief>>(QString merchantid, QString keyword)> find;
    std::function<QCoro::Task<QList<ShopOptGroup>>(QString merchantid)> optGroups;
    std::function<QCoro::Task<QList<ShopCField>>(QString merchantid)> cfields;
    std::function<QCoro::Task<QList<ShopSection>>(QString merchantid)> sections;
    // None: the category has no template.
    std::function<QCoro::Task<std::optional<ShopTemplate>>(QString category)> templateOf;
    std::function<QCoro::Task<std::optional<ShopCategoryTree>>()> categoryTree;
    std::function<std::optional<ShopCategoryTree>()> cachedTree;
    std::function<ShopEditorMerge(const ShopProductEdit& loaded, const ShopProductEdit& mine,
                                 const ShopProductEdit& theirs)>
        merge;
    // The gallery's upload set-up for the store and the product's limits.
    std::function<AppBlockSetup(QString merchantid, int images, int videos)> mediaSetup;
    AppBlockServices mediaServices;  // null members: the kit's
    // One private picture picked and uploaded; none when cancelled.
    std::function<QCoro::Task<std::optional<ShopMedia>>(QString merchantid)> pickOneImage;
    // The other areas' checks before every save (the slots that are on, in order): the
    // message of the first that stops it, or none.
    std::function<std::optional<QString>(const ShopProductEdit& product)> slotCheck;
    // The store's lists and the product's details go stale after a save.
    std::function<void(QString merchantid, QString productid)> changed;
    // A product the server no longer has: its private pictures are dropped.
    std::function<void(QString merchantid, QString productid)> forget;
    std::function<void(QString text, MessageType kind)> toast;
    std::function<QCoro::Task<bool>()> confirmLeave;
    // Leaves the page; true after a publish.
    std::function<void(bool published)> close;
    std::function<QString()> uiLang;  // "zh", "en", "ms" or another code
    // The translation service; null: the saved title and subtitle are never offered translated.
    TranslateService* translate = nullptr;
    // Whether text written in the store's language is offered translated to this reader.
    std::function<bool(const QString& lang)> needsTranslation;
    // The product as buyers will see it (merchantid, productid); ends when the page closes.
    std::function<QCoro::Task<>(QString merchantid, QString productid)> preview;
    // The shared catalogue's menu of a saved product: whether the store offers it, and the menu
    // itself (true when the product should load again). None: no menu.
    std::function<bool(const ShopManage& store, bool saved)> catalogMenuVisible;
    std::function<QCoro::Task<bool>(const ShopManage& store, const ShopProductEdit& product, bool dirty)> catalogMenu;
};

struct ShopProductEditState {
    bool loaded = false;  // a product is held
    bool failed = false;  // no product and the last load failed
    bool featureOff = false;
    bool saving = false;
    bool dirty = false;
    bool showMore = false;
    bool refreshFailed = false;
    bool publishedUnsaved = false;
    bool tplFailed = false;
    bool catFailed = false;
    int uploads = 0;  // single pictures being picked and uploaded
    // Field path -> text, in insertion order.
    QList<std::pair<QString, QString>> errors;
    QStringList violationTexts;  // the first five, as the notice lists them
    QList<std::pair<QString, std::pair<QString, QString>>> clashes;  // field -> (mine, theirs)
    // Raised whenever the form's make-up changes: a product applied, "more"
    // toggled, a template, library, section list or tree arrived, a section asked.
    quint64 layout = 0;

    bool operator==(const ShopProductEditState&) const = default;
};

class ShopProductEditController : public BaseController {
    Q_OBJECT
public:
    ShopProductEditController(ShopProductEditDeps deps, ShopProductEditArgs args, QObject* parent = nullptr);
    ~ShopProductEditController() override;
    void onClose() override;

    const Rx<ShopProductEditState>& state() const { return m_state; }
    const ShopManage& store() const { return m_args.store; }
    const ShopProductEditArgs& args() const { return m_args; }
    const ShopProductEditDeps& deps() const { return m_deps; }

    // What the sections edit and read. Null until the first load.
    ShopProductEdit* product() { return m_product ? &*m_product : nullptr; }
    const ShopProductEdit* product() const { return m_product ? &*m_product : nullptr; }
    const std::optional<ShopTemplate>& tpl() const { return m_tpl; }
    const std::optional<QList<ShopOptGroup>>& ogLib() const { return m_ogLib; }
    const std::optional<QList<ShopCField>>& cfLib() const { return m_cfLib; }
    const QList<ShopSection>& storeSections() const { return m_storeSections; }
    const std::optional<ShopCategoryTree>& catTree() const { return m_catTree; }
    const QMap<QString, ShopMedia>& mediaByKey() const { return m_mediaByKey; }
    AppBlockEditing& media();
    // The editor of one image attribute ("c." and the id for a custom field), made on first use.
    AppBlockEditing& imageEditor(const QString& key);
    quint64 gen() const { return m_gen; }
    // The reload slot sections ask for: the product again, the edits kept.
    std::function<QCoro::Task<>()> keepEditsReload();
    bool isNewPage() const { return m_args.productid.isEmpty() || m_args.productid == QLatin1String("0"); }
    bool canEdit() const;  // the store is open and the user may edit products
    // What every price of this product is typed and saved in: the product's own currency
    // (points are whole), the store's for a new product.
    QString currency() const;

    // The error text of a path, or of the first path below it.
    std::optional<QString> err(const QString& path) const;

    // The translation of the saved title and subtitle; null unless offered.
    TranslateHandle* translation() const { return m_trHandle; }
    // A field's translated text ("title" or "subtitle") while the translation shows; "" otherwise.
    QString translated(const QString& field) const;
    // The input a translation may be copied into: the interface language when it is a shop
    // language other than the store's; "" otherwise.
    QString fillLang() const;
    // Copies the field's translation into the fillLang input.
    void fillTranslation(const QString& field);

    // The text fields: read when a save collects them.
    const ShopLabels& titleText() const { return m_title; }
    const ShopLabels& subtitleText() const { return m_subtitle; }
    const QString& priceText() const { return m_priceText; }
    const QString& unitNameText() const { return m_unitNameText; }
    void setTitle(const QString& lang, const QString& text);
    void setSubtitle(const QString& lang, const QString& text);
    void setTitles(const ShopLabels& labels);
    void setSubtitles(const ShopLabels& labels);
    void setPriceText(const QString& text);
    void setUnitNameText(const QString& text);

    // Intents.
    void start();
    // Every section calls it after changing the product.
    void touch();
    // A section changed what the form shows (a new category, a row added): the page builds again.
    void relayout();
    void toggleMore();
    // A saved product has a preview; none while new.
    bool canPreview() const;
    void openPreview();
    // The catalogue's "more" menu shows for a loaded, saved product of a store that offers it.
    bool canCatalogMenu() const;
    void openCatalogMenu() { launch(catalogMenuTask()); }
    QCoro::Task<> catalogMenuTask();
    void addPictures() { launch(media().addImages()); }
    // The after-sale terms: policy 0 to 2, days kept when the policy goes to 0.
    void setAftersale(int policy, std::optional<int> days);
    int aftersalePolicy() const;
    int aftersaleDays() const;
    void save(const QString& intent) { launch(saveTask(intent)); }
    void retry() { launch(load(m_state.get().dirty)); }
    void retryRefresh();
    void reloadOgLib() { launch(loadOgLib()); }
    void reloadCfLib() { launch(loadCfLib()); }
    void reloadCatTree() { launch(loadCatTree()); }
    // A category picked: its template, limits and capabilities load.
    void pickCategory(const QString& category);
    // The SKU matrix changed: a single price typed before the first value carries over.
    void specsChanged();
    // Picks one picture for a SKU; a save waits while it runs.
    QCoro::Task<std::optional<ShopMedia>> pickImage();
    // A clash settled: this user's value, or the other side's.
    void pickClash(const QString& field, bool theirs);
    void upgradeTemplate();
    void pendingRefresh();
    // The back button: asks before dropping edits.
    void leave() { launch(leaveTask()); }

    QCoro::Task<> load(bool keepEdits = false, bool afterSave = false);
    QCoro::Task<> saveTask(QString intent);

    // Field path -> translation key of the local checks before publishing.
    QList<std::pair<QString, QString>> precheck() const;
    // The text of a server violation: "shop.cat_closed" reads as the category's
    // message; names in "args.missing" follow in full-width parentheses.
    static QString violationText(const ShopViolation& v);

private:
    QString pid() const;
    void apply(ShopProductEdit product, bool keepEdits);
    void applyTexts();
    void fillMedia();
    void offerTranslation();
    void collectTexts();
    bool collect();
    bool uploading() const;
    void setErrors(QList<std::pair<QString, QString>> errors, const QList<ShopViolation>& violations);
    void showViolations(const QList<ShopViolation>& violations);
    // Drops the messages on path and below it, the server's among them.
    void clearErrorsOf(const QString& path);
    void edit(const std::function<void(ShopProductEditState&)>& change);
    void say(const QString& key, MessageType kind, const QString& n = {});
    QCoro::Task<> loadTemplate(QString category);
    QCoro::Task<> metaFor(QString category);
    QCoro::Task<> loadOgLib();
    QCoro::Task<> loadCfLib();
    QCoro::Task<> loadSections();
    QCoro::Task<> loadCatTree();
    QCoro::Task<> leaveTask();
    QCoro::Task<> refreshTask();
    // The new product of a save that got no answer: true when this save goes on.
    QCoro::Task<bool> checkCreate(QString intent);

    ShopProductEditDeps m_deps;
    ShopProductEditArgs m_args;
    Rx<ShopProductEditState> m_state;
    LoadGeneration m_loads;
    std::optional<ShopProductEdit> m_product;
    // The copy as last loaded or saved: the base a conflict merges against.
    std::optional<ShopProductEdit> m_base;
    std::optional<ShopTemplate> m_tpl;
    std::optional<QList<ShopOptGroup>> m_ogLib;
    std::optional<QList<ShopCField>> m_cfLib;
    QList<ShopSection> m_storeSections;
    std::optional<ShopCategoryTree> m_catTree;
    QMap<QString, ShopMedia> m_mediaByKey;
    QList<ShopViolation> m_violations;
    QList<ShopEditorClash> m_clashes;
    ShopLabels m_title, m_subtitle;
    QString m_priceText, m_unitNameText;
    std::unique_ptr<AppBlockEditing> m_media;
    QPointer<TranslateHandle> m_trHandle;
    QMap<QString, std::shared_ptr<AppBlockEditing>> m_imgEdits;
    std::optional<QString> m_savedPid;
    // A new product's save without an answer, and the product it sent.
    ShopCreateCheck m_create;
    std::optional<ShopProductEdit> m_lostSent;
    quint64 m_applied = 0;  // raised by every copy of the server's taken in
    quint64 m_gen = 0;  // raised by every touch
    bool m_refreshing = false;
    bool m_started = false;
};

}  // namespace zk
