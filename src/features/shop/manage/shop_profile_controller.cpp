/*
 * Edits a store's profile against one versioned server record. apply() spreads a set of values
 * over the fields, values() gathers them again, and saveTask() sends them with m_version. On a
 * conflict refreshVersion() fetches the newer record, merges the edits into it and leaves the next
 * save to the user. m_base, m_version and m_store describe the same record and must be replaced
 * together. Changes made through the setters end in touch(), which marks the page dirty and
 * redraws it.
 */
#include "features/shop/manage/shop_profile_controller.h"

#include "core/translator.h"
#include "widgets/translate_handle.h"

namespace zk {

ShopProfileController::ShopProfileController(ShopProfileDeps deps, ShopManage store, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)) {
    updateTitle(zk::tr(QStringLiteral("shopm_profile_title")));
    m_base = ShopProfileValues::of(m_store);
    m_version = m_store.version;
    m_currencyLocked = m_store.currencyLocked;
    apply(m_base);
    // Attached after the first apply(), so filling in the stored texts reaches no listener.
    watchTexts();
    // needsTranslation is asked about m_lang, which apply() has just set, so this block must come
    // after it.
    if (m_deps.translate && m_deps.needsTranslation && m_deps.needsTranslation(m_lang)) {
        m_translation = new TranslateHandle(TranslateHandle::store, m_store.merchantid, m_deps.translate, this);
        const auto redraw = [this] { bump(); };
        m_translation->showing().changes(this, [redraw](bool) { redraw(); });
        m_translation->translations().changes(this,
                                              [redraw](const std::optional<QMap<QString, QString>>&) { redraw(); });
        m_translation->busy().changes(this, [redraw](bool) { redraw(); });
        // Started after the listeners are attached, so that what it restores also redraws the
        // page.
        launch(m_translation->restore());
    }
}

ShopProfileController::~ShopProfileController() = default;

void ShopProfileController::onClose() {
    BaseController::onClose();
    // deleteLater() waits for the event loop. The QPointer turns null once the handle is gone,
    // which translated() tests for.
    if (m_translation) m_translation->deleteLater();
}

void ShopProfileController::watchTexts() {
    for (ShopLangControllers* texts : {&m_name, &m_intro})
        for (const QString& lang : ShopLabels::langs())
            texts->of(lang)->text().changes(this, [this](const QString&) {
                // Texts written by apply() are not the user's edits and must not mark the page
                // dirty.
                if (m_applying) return;
                // The first keystroke marks the page; errors then follow the typing.
                if (!std::exchange(m_dirty, true) || m_showErrors) bump();
            });
}

ShopProfileValues ShopProfileController::values() const {
    ShopProfileValues v;
    v.name = m_name.read();
    v.intro = m_intro.read();
    v.logo = m_logo;
    v.cover = m_cover;
    v.categories = m_categories;
    v.lang = m_lang;
    v.currency = m_currency;
    v.viewMode = m_viewMode;
    v.tz = m_tz;
    v.online = m_online;
    v.offline = m_offline;
    v.lockMinutes = m_lockMinutes;
    return v;
}

void ShopProfileController::apply(const ShopProfileValues& v) {
    m_applying = true;
    // Texts the user typed keep their spaces: only a changed value is written.
    for (const QString& lang : ShopLabels::langs()) {
        // An input holding "Tea " matches a stored "Tea" and is left alone; a stored "Coffee"
        // would replace it.
        if (m_name.of(lang)->value().trimmed() != v.name.of(lang)) m_name.of(lang)->setText(v.name.of(lang));
        if (m_intro.of(lang)->value().trimmed() != v.intro.of(lang)) m_intro.of(lang)->setText(v.intro.of(lang));
    }
    m_applying = false;
    m_logo = v.logo;
    m_cover = v.cover;
    m_categories = v.categories;
    m_lang = v.lang;
    m_currency = v.currency;
    m_viewMode = v.viewMode;
    m_tz = v.tz;
    m_online = v.online;
    m_offline = v.offline;
    m_lockMinutes = v.lockMinutes;
}

void ShopProfileController::touch() {
    m_dirty = true;
    bump();
}

QString ShopProfileController::translated(const QString& field) const {
    if (!m_translation || !m_translation->showing().get()) return {};
    const std::optional<QMap<QString, QString>>& t = m_translation->translations().get();
    return t ? t->value(field) : QString();
}

QString ShopProfileController::fillLang() const {
    // Only the first two letters count, in lower case: "EN-GB" becomes "en".
    const QString code = m_deps.uiLang.left(2).toLower();
    return ShopLabels::langs().contains(code) ? code : QString();
}

void ShopProfileController::fill(const QString& field) {
    const QString lang = fillLang();
    const QString text = translated(field);
    // Without a shop language to write to or a translation on show, the input stays as it is and
    // the page is not marked dirty.
    if (lang.isEmpty() || text.isEmpty()) return;
    ShopLangControllers& texts = field == QLatin1String("intro") ? m_intro : m_name;
    texts.of(lang)->setText(text);
    touch();
}

QCoro::Task<> ShopProfileController::saveTask() {
    QPointer guard = this;
    m_showErrors = true;
    bump();
    // A running upload holds the save back, because its image key is not yet among the values.
    if (m_saving || !m_uploading.isEmpty() || !m_deps.saveManage) co_return;
    const ShopProfileValues v = values();
    if (shopProfileErrors(v).any()) co_return;
    m_saving = true;
    bump();
    auto saving = m_deps.saveManage(shopProfileBody(m_store.merchantid, m_version, v, m_currencyLocked));
    const Result result = co_await saving;
    if (!guard || isClosed()) co_return;
    // Released before the conflict is handled, because the user has to be able to save again
    // afterwards.
    m_saving = false;
    bump();
    // Must come before the general failure return below, which would otherwise end the task
    // without a merge.
    if (result.key() == QLatin1String("shop.conflict")) {
        co_await refreshVersion();
        co_return;
    }
    if (!result.isSuccess()) co_return;
    m_dirty = false;
    Q_EMIT saved();
}

QCoro::Task<> ShopProfileController::refreshVersion() {
    QPointer guard = this;
    std::optional<ShopManage> fresh;
    try {
        auto loading = m_deps.manage(m_store.merchantid);
        fresh = co_await loading;
    } catch (const std::exception&) {
        fresh.reset();
    }
    if (!guard || isClosed()) co_return;
    // Base and version stay as they were, so the next save still carries the old version and can
    // meet the same conflict.
    if (!fresh) {
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopm_conflict_refresh_failed")), MessageType::error);
        co_return;
    }
    const ShopProfileValues theirs = ShopProfileValues::of(*fresh);
    // values() is read after the await, so edits made while the record was loading take part in
    // the merge.
    ShopProfileValues merged = shopProfileMerge(m_base, values(), theirs);
    m_currencyLocked = fresh->currencyLocked;
    // A currency locked meanwhile is the store's own.
    if (m_currencyLocked) merged.currency = theirs.currency;
    apply(merged);
    // The base becomes the server's record and not the merged one, so the user's unsaved edits
    // still differ from it if another conflict follows.
    m_base = theirs;
    m_version = fresh->version;
    // Moved last, since the lines above still read from fresh.
    m_store = std::move(*fresh);
    // The merge is only on the page so far, so leaving must still ask.
    m_dirty = true;
    bump();
    if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopm_conflict_merged")), MessageType::warn);
}

QCoro::Task<> ShopProfileController::uploadTask(QString slot) {
    if (!m_uploading.isEmpty() || !m_deps.pickImage || !m_deps.uploadImage) co_return;
    QPointer guard = this;
    auto picking = m_deps.pickImage();
    const std::optional<ShopImageFile> image = co_await picking;
    if (!guard || isClosed() || !image) co_return;
    // A second pick that ended meanwhile leaves the running upload alone.
    if (!m_uploading.isEmpty()) co_return;
    // Holds the slot's name, and while it is set saveEnabled() is false and no other upload
    // starts.
    m_uploading = slot;
    bump();
    auto uploading = m_deps.uploadImage(*image);
    const std::optional<QString> key = co_await uploading;
    if (!guard || isClosed()) co_return;
    // Cleared before the outcome is looked at, so a failed upload frees the page too.
    m_uploading.clear();
    if (key && !key->isEmpty()) {
        (slot == QLatin1String("cover") ? m_cover : m_logo) = *key;
        // Set directly instead of through touch(), because the bump() at the end serves success
        // and failure alike.
        m_dirty = true;
    } else if (m_deps.toast) {
        m_deps.toast(zk::tr(QStringLiteral("shopm_upload_failed")), MessageType::error);
    }
    bump();
}

void ShopProfileController::clearImage(const QString& slot) {
    (slot == QLatin1String("cover") ? m_cover : m_logo).clear();
    touch();
}

QCoro::Task<> ShopProfileController::addCategoryTask() {
    if (m_categories.size() >= 3 || !m_deps.pickCategory) co_return;
    QPointer guard = this;
    auto picking = m_deps.pickCategory();
    const std::optional<QString> id = co_await picking;
    if (!guard || isClosed() || !id || id->isEmpty()) co_return;
    // Repeats both limits after the await: another pick may have added the same id or reached
    // three.
    if (m_categories.contains(*id) || m_categories.size() >= 3) co_return;
    m_categories.append(*id);
    touch();
}

void ShopProfileController::makePrimary(const QString& id) {
    // An id not in the list changes nothing. With a, b, c, making c primary gives c, a, b.
    if (!m_categories.removeOne(id)) return;
    m_categories.prepend(id);
    touch();
}

void ShopProfileController::removeCategory(const QString& id) {
    if (m_categories.removeAll(id) == 0) return;
    touch();
}

void ShopProfileController::setLang(const QString& lang) {
    // Whether a translation is offered was settled in the constructor and is not asked again here.
    m_lang = lang;
    touch();
}

void ShopProfileController::setCurrency(const QString& code) {
    // Returns before touch(), so an attempt on a locked currency doesn't mark the page dirty.
    if (m_currencyLocked) return;
    m_currency = code.toUpper();
    touch();
}

void ShopProfileController::setViewMode(qint64 mode) {
    m_viewMode = mode;
    touch();
}

void ShopProfileController::setTz(const QString& zone) {
    m_tz = zone;
    touch();
}

void ShopProfileController::setLockMinutes(qint64 minutes) {
    m_lockMinutes = minutes;
    touch();
}

void ShopProfileController::setOnline(bool on) {
    m_online = on;
    touch();
}

void ShopProfileController::setOffline(bool on) {
    m_offline = on;
    touch();
}

QCoro::Task<> ShopProfileController::backTask() {
    QPointer guard = this;
    if (m_dirty && m_deps.confirmLeave) {
        auto asking = m_deps.confirmLeave();
        const bool leave = co_await asking;
        if (!guard || !leave) co_return;
    }
    // Cleared before the signal, so listeners of leave() find no unsaved edits.
    m_dirty = false;
    Q_EMIT leave();
}

}  // namespace zk
