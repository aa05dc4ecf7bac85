/*
 * Carries one store product from loading to its submission to the catalogue, with every step run
 * as a coroutine that publishes its outcome through one observable state. Loading fetches the
 * product and then a preview, and builds the text fields together with the values they started
 * from. Submitting compares the fields with those starting values, so only real changes are sent
 * along with the preview's revision. Each coroutine that waits on a dependency checks afterwards
 * that the controller still exists before touching a member. A conflicting revision leads back
 * into loading, this time without rebuilding the title and subtitle fields.
 */
#include "features/shop/catalog/shop_catalog_submit_controller.h"

#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "page_parts/shop/catalog/shop_catalog_entries.h"

#include <QPointer>

namespace zk {

ShopCatalogSubmitController::ShopCatalogSubmitController(ShopCatalogSubmitDeps deps, ShopCatalogSubmitArgs args,
                                                         QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_args(std::move(args)) {}

ShopCatalogSubmitController::~ShopCatalogSubmitController() = default;

bool ShopCatalogSubmitController::allowed() const {
    return shopCatalogCanSubmit(m_args.store);
}

// An empty id and "0" both mean a first offering; submitTask() sends "0" for either.
bool ShopCatalogSubmitController::resubmit() const {
    return !m_args.catalogid.isEmpty() && m_args.catalogid != QLatin1String("0");
}

QString ShopCatalogSubmitController::lang() const {
    return m_args.store.lang.isEmpty() ? QStringLiteral("zh") : m_args.store.lang;
}

// Covers both a missing callback and one that answers with an empty string. This is the language
// the preview is asked in, separate from the store's language in lang().
QString ShopCatalogSubmitController::uiLang() const {
    const QString l = m_deps.uiLang ? m_deps.uiLang() : QString();
    return l.isEmpty() ? QStringLiteral("zh") : l;
}

// The returned pointer stays good while m_barcodes grows, because the vector moves only the owning
// pointers and not the controllers. load() also uses this lookup to tell whether a SKU already has
// its field.
TextController* ShopCatalogSubmitController::barcode(const QString& skuid) {
    for (auto& [id, text] : m_barcodes)
        if (id == skuid) return text.get();
    return nullptr;
}

QStringList ShopCatalogSubmitController::descLangs() const {
    // The store's language goes first and is skipped when the common list reaches it: with a list
    // of a, b, c and a store in b, the result is b, a, c.
    QStringList out{lang()};
    for (const QString& l : ShopLabels::langs())
        if (!out.contains(l)) out << l;
    return out;
}

int ShopCatalogSubmitController::blockCount(const QString& l) const {
    // Once anything was edited, the edited copy answers for every language, not just the changed
    // one; editDescTask() starts it from the full preview so the others keep their blocks.
    if (m_editedDesc) return int(m_editedDesc->value(l).size());
    return m_preview ? int(m_preview->blocks.value(l).size()) : 0;
}

void ShopCatalogSubmitController::start() {
    // exchange() returns the old value, so a second call ends here and cannot start a second load.
    if (std::exchange(m_started, true)) return;
    if (allowed()) {
        launch(load(false));
        return;
    }
    // The state begins with loading set, so a store that may not submit has to clear it here, as
    // no load will run to do so.
    m_state.update([](ShopCatalogSubmitState& s) { s.loading = false; });
}

void ShopCatalogSubmitController::typed() {
    // Only the first keystroke updates the state; later ones would notify every listener for no
    // change.
    if (m_state.get().dirty) return;
    m_state.update([](ShopCatalogSubmitState& s) { s.dirty = true; });
}

void ShopCatalogSubmitController::setAcknowledged(bool on) {
    // The tick is frozen while a submission is under way, since submitTask() has already relied on
    // it.
    if (m_state.get().submitting || m_state.get().acknowledged == on) return;
    m_state.update([on](ShopCatalogSubmitState& s) { s.acknowledged = on; });
}

QCoro::Task<> ShopCatalogSubmitController::load(bool keep) {
    if (!m_deps.product || !m_deps.preview) co_return;
    // The controller can be destroyed while a call is awaited. The guard then turns null, and no
    // member may be read or written after that.
    QPointer guard = this;
    m_state.update([](ShopCatalogSubmitState& s) {
        s.loading = true;
        s.error = false;
    });
    std::optional<ShopProductEdit> product;
    std::optional<ShopCatalogSubmitPreview> preview;
    // The outcome is gathered in locals and published in one update at the end, so listeners never
    // see a half-finished result.
    bool off = false;
    bool refused = false;
    try {
        product = co_await m_deps.product(m_args.store.merchantid, m_args.productid);
        if (!guard) co_return;
        // A live revision below 1 cannot be submitted. The preview is not even requested then, and
        // the case counts as a refusal, not as a load error.
        if (product->liveRev < 1) {
            refused = true;
        } else {
            preview = co_await m_deps.preview(m_args.store.merchantid, m_args.productid, uiLang());
            if (!guard) co_return;
            if (preview->liveRev < 1) refused = true;
        }
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const ShopManageError& e) {
        // Only this key means the product itself is refused; any other management error leaves
        // refused false and shows up as a load error below.
        refused = e.key() == QLatin1String("shop.bad_product");
    } catch (...) {
    }
    // An exception jumps past the checks inside the try block, so the guard has to be tested once
    // more here.
    if (!guard) co_return;
    // The product is kept even when the preview failed. A failed reload leaves the earlier product
    // and preview in place.
    if (product) m_product = product;
    bool remade = false;
    if (preview) {
        const bool first = !m_preview.has_value();
        m_preview = preview;
        // With keep set, the title and subtitle fields and their starting values stay, while
        // m_preview and its revision are already the new ones. The first preview builds the fields
        // regardless of keep, as there is nothing to preserve yet.
        if (first || !keep) {
            m_titles = std::make_unique<ShopLangControllers>(preview->title);
            m_subtitles = std::make_unique<ShopLangControllers>(preview->subtitle);
            m_initialTitle = m_titles->read();
            m_initialSubtitle = m_subtitles->read();
            remade = true;
        }
        // Barcode edits survive every reload.
        for (const ShopCatalogPreviewSku& sku : std::as_const(preview->skus)) {
            if (barcode(sku.skuid)) continue;
            m_barcodes.emplace_back(sku.skuid, std::make_unique<TextController>(sku.barcode));
            // Stored trimmed because submitTask() trims what was typed before comparing the two.
            m_initialBarcodes.insert(sku.skuid, sku.barcode.trimmed());
            remade = true;
        }
    }
    m_state.update([&](ShopCatalogSubmitState& s) {
        s.loading = false;
        s.featureOff = off;
        s.notSubmittable = refused;
        // Either value missing without a refusal is an error. That includes the feature-off case,
        // where error is set beside featureOff.
        s.error = !refused && (!product || !preview);
        // Counts up only when some field was created, so a view can tell that it must bind to new
        // controllers.
        if (remade) ++s.fields;
    });
}

QCoro::Task<> ShopCatalogSubmitController::editDescTask(QString l) {
    if (!m_product || !m_preview || !m_deps.editDesc) co_return;
    QPointer guard = this;
    // Taken by value, as the members may change while the editor is open.
    const ShopCatalogDesc now = m_editedDesc ? *m_editedDesc : m_preview->blocks;
    QMap<QString, ShopMedia> media;
    for (auto it = m_preview->media.cbegin(); it != m_preview->media.cend(); ++it) media.insert(it.key(), it.value());
    const std::optional<QList<ShopDescBlock>> blocks =
        co_await m_deps.editDesc(l, now.value(l), m_product->limits, media);
    if (!guard || !blocks) co_return;
    // Read again after the wait instead of reusing the earlier copy, so an edit to another
    // language finished in the meantime is not overwritten.
    ShopCatalogDesc copy = m_editedDesc ? *m_editedDesc : m_preview->blocks;
    copy.insert(l, *blocks);
    m_editedDesc = std::move(copy);
    m_state.update([](ShopCatalogSubmitState& s) { s.dirty = true; });
}

QCoro::Task<> ShopCatalogSubmitController::submitTask() {
    const ShopCatalogSubmitState& now = m_state.get();
    // The submitting test stops a second press while the first is still being sent, and the
    // missing tick stops the submission without a message.
    if (!m_preview || now.submitting || !now.acknowledged || !m_deps.submit || !m_titles || !m_subtitles) co_return;
    QMap<QString, QString> errors;
    const ShopLabels title = m_titles->read();
    const ShopLabels subtitle = m_subtitles->read();
    ShopCatalogSubmit s;
    s.merchantid = m_args.store.merchantid;
    s.productid = m_args.productid;
    // The revision the merchant saw in the preview; it lets a later change be reported as a
    // conflict.
    s.rev = m_preview->liveRev;
    s.catalogid = m_args.catalogid.isEmpty() ? QStringLiteral("0") : m_args.catalogid;
    s.version = m_args.version;
    if (!(title == m_initialTitle)) s.title = title;
    if (!(subtitle == m_initialSubtitle)) s.subtitle = subtitle;
    // Applies only to a changed title. Clearing the store-language title makes it differ from the
    // starting one, so it is caught here, while an untouched title is not checked.
    if (s.title && s.title->of(lang()).isEmpty())
        errors.insert(QStringLiteral("title"), zk::tr(QStringLiteral("shopcat_err_title")));
    for (const auto& [skuid, text] : m_barcodes) {
        const QString code = text->value().trimmed();
        // Every barcode is checked, including unchanged ones, so one bad code that came with the
        // preview also holds back the submission.
        if (!shopCatalogBarcodeOk(code)) {
            errors.insert(QStringLiteral("barcodes.") + skuid, zk::tr(QStringLiteral("shopcat_barcode_bad")));
            continue;
        }
        // A code with only stray spaces added equals its starting value after trimming and is left
        // out. An emptied field is left out too, so clearing a barcode sends nothing for that SKU.
        if (code.isEmpty() || code == m_initialBarcodes.value(skuid)) continue;
        s.barcodes.append({skuid, code});
    }
    s.desc = m_editedDesc;
    // Can be set outright because the method has already returned if the terms were not
    // acknowledged.
    s.ackPlatform = true;
    // Replaces the errors of the previous attempt, also when the new set is empty, so corrected
    // fields lose their messages.
    m_state.update([&](ShopCatalogSubmitState& st) {
        st.errors = errors;
        st.topError.clear();
    });
    if (!errors.isEmpty()) co_return;

    QPointer guard = this;
    m_state.update([](ShopCatalogSubmitState& st) { st.submitting = true; });
    Result r;
    bool threw = false;
    try {
        r = co_await m_deps.submit(s);
    } catch (...) {
        // The flag carries the failure past the guard check and the reset of submitting, which
        // both outcomes need.
        threw = true;
    }
    if (!guard) co_return;
    m_state.update([](ShopCatalogSubmitState& st) { st.submitting = false; });
    if (threw) {
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("sys_load_failed")), MessageType::fail);
        co_return;
    }
    if (r.isFailure()) {
        failed(r);
        // The reload brings the new revision for the next attempt but keeps the typed texts. The
        // merchant has to submit again; nothing is resent from here.
        if (r.key() == QLatin1String("shop.conflict")) co_await load(true);
        co_return;
    }
    if (m_deps.toast)
        m_deps.toast(zk::tr(m_args.manualReview ? QStringLiteral("shopcat_submitted_review")
                                                : QStringLiteral("shopcat_submitted")),
                     MessageType::success);
    // Cleared before closing, so leaving afterwards would not raise the discard question.
    m_state.update([](ShopCatalogSubmitState& st) { st.dirty = false; });
    Q_EMIT closeWith(true);
}

void ShopCatalogSubmitController::failed(const Result& r) {
    const QString key = r.key();
    if (key == QLatin1String("shop.catalog_store_name") || key == QLatin1String("shop.text_blocked")) {
        const std::optional<Json> args = m_deps.errArgs ? m_deps.errArgs(r) : std::nullopt;
        const QString field = args ? shop_catalog_read::text(shop_catalog_read::at(*args, "field")) : QString();
        // Matched by prefix, so "subtitle.en" lands on the subtitle. A missing or unknown field
        // name falls back to the title, so the message is still shown somewhere.
        const QString on = field.startsWith(QLatin1String("desc"))       ? QStringLiteral("desc")
                           : field.startsWith(QLatin1String("subtitle")) ? QStringLiteral("subtitle")
                                                                         : QStringLiteral("title");
        const QString text = r.message().isEmpty() ? key : r.message();
        m_state.update([&](ShopCatalogSubmitState& s) { s.errors = {{on, text}}; });
    } else if (key == QLatin1String("shop.bad_media")) {
        m_state.update([](ShopCatalogSubmitState& s) { s.topError = zk::tr(QStringLiteral("shopcat_err_media")); });
    } else if (key == QLatin1String("shop.conflict")) {
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopm_conflict_merged")), MessageType::warn);
    } else if (key == QLatin1String("shop.catalog_ack_required")) {
        // Takes the tick back, so submitTask() refuses until the merchant acknowledges again.
        m_state.update([](ShopCatalogSubmitState& s) { s.acknowledged = false; });
        if (m_deps.toast)
            m_deps.toast(r.message().isEmpty() ? zk::tr(QStringLiteral("shopcat_err_ack")) : r.message(),
                         MessageType::warn);
    }
}

QCoro::Task<> ShopCatalogSubmitController::leaveTask() {
    if (!m_state.get().dirty) {
        Q_EMIT closeWith(false);
        co_return;
    }
    // With unsaved edits and no way to ask, the page stays open instead of dropping them.
    if (!m_deps.confirmLeave) co_return;
    QPointer guard = this;
    const bool go = co_await m_deps.confirmLeave();
    if (!guard || !go) co_return;
    Q_EMIT closeWith(false);
}

}  // namespace zk
