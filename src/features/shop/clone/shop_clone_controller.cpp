/*
 * Runs the clone and import page: it loads the possible sources, applies the user's edits to
 * m_form, has the options checked and starts the job. A change of source, mode or target goes
 * through sourceChanged(), which drops the old check, fetches locations as needed and asks for a
 * preview. runCheck() then stores an answer together with the signature of the options it was
 * asked for, and startTask() sends the options once that check is valid. The waits overlap, so two
 * counters, m_changeGen and m_locsGen, mark answers that have become stale, and a QPointer detects
 * that the controller itself is gone.
 */
#include "features/shop/clone/shop_clone_controller.h"

#include "core/translator.h"
#include "models/shop/common/shop_hours.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_values.h"
#include "services/account/step_up/step_up_rules.h"
#include "services/shop/kit/shop_idem_key.h"

#include <QPointer>

namespace zk {

namespace shop_clone_controller_detail {

// Returns an empty string when the answer is missing or is not an object; startTask() then
// finishes without opening a job.
QString jobIdOf(const Result& started) {
    const std::optional<Json> value = started.value();
    if (!value || !value->is_object()) return {};
    return shop_read::str(shop_read::at(*value, "jobid"));
}

}  // namespace shop_clone_controller_detail

// deps has been moved from by the time the form is built, so the form reads m_deps, which
// therefore has to be declared before m_form.
ShopCloneController::ShopCloneController(ShopCloneDeps deps, ShopCloneSetup setup, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_form(std::move(setup), m_deps.uiLang, m_deps.region) {
    // A first guess from the device alone, so the form has a time zone before any answer; load()
    // refines it with the zone the open check returns.
    const QString tz = m_deps.deviceTz ? m_deps.deviceTz(QString()) : shopDeviceTz();
    m_form.suggestedTz = tz;
    m_form.draft.tz = tz;
    syncTitle();
}

void ShopCloneController::syncTitle() {
    updateTitle(
        zk::tr(m_form.mode == 2 ? QStringLiteral("shopcln_import_title") : QStringLiteral("shopcln_clone_title")));
}

void ShopCloneController::onClose() {
    // Late answers belong to a page that is gone.
    ++m_changeGen;
    ++m_locsGen;
    BaseController::onClose();
}

// The pointer is borrowed from the draft in the map, so it must not be kept beyond that draft;
// null when the id has no draft.
ShopLangControllers* ShopCloneController::locNames(const QString& id) {
    const auto it = m_form.locDrafts.find(id);
    return it == m_form.locDrafts.end() ? nullptr : it->second.names.get();
}

// Stays silent until runCheck() turns showErrors on, so an untouched form is not full of errors.
// The two codes handled here concern cloning only; the others share the wording of the new-store
// form.
QString ShopCloneController::err(const QString& key) const {
    if (!m_form.showErrors) return {};
    const QMap<QString, QString> errors = m_form.errors();
    const auto it = errors.constFind(key);
    if (it == errors.constEnd()) return {};
    if (*it == QLatin1String("shopcln_err_source")) return zk::tr(QStringLiteral("shopcln_err_source"));
    if (*it == QLatin1String("shopcln_err_target")) return zk::tr(QStringLiteral("shopcln_err_target"));
    return shopNewStoreErrText(*it);
}

void ShopCloneController::start() {
    // Sets the flag and tests its former value in one step, so only the first call loads.
    if (std::exchange(m_started, true)) return;
    launch(load());
}

QCoro::Task<> ShopCloneController::load() {
    // The controller may be destroyed during any wait, so after a co_await the guard is tested
    // before a member is touched. The same pattern is used in the tasks below.
    QPointer guard = this;
    m_loadFailed = false;
    bump();
    // Both asked at once; each awaited, so neither is left running unwatched.
    auto sourcesTask = m_deps.sources();
    auto openTask = m_deps.openCheck();
    std::optional<ShopCloneSources> sources;
    std::optional<ShopOpenCheck> open;
    try {
        sources = co_await sourcesTask;
    } catch (const std::exception&) {
        sources.reset();
    }
    try {
        open = co_await openTask;
    } catch (const std::exception&) {
        open.reset();
    }
    // Between the two waits only locals are used, so one test after both is enough.
    if (!guard) co_return;
    // Both answers are needed. If either is missing the form is left as it was and only the
    // failure is flagged.
    if (!sources || !open) {
        m_loadFailed = true;
        bump();
        co_return;
    }
    m_form.sources = std::move(sources);
    m_form.openCheck = std::move(open);
    const QString tz =
        m_deps.deviceTz ? m_deps.deviceTz(m_form.openCheck->tzDevice) : shopDeviceTz(m_form.openCheck->tzDevice);
    // The suggestion follows the new zone, but the draft takes it only when empty: a draft of
    // "Asia/Tokyo" stays when the suggestion becomes "Europe/Paris". An empty result keeps the
    // constructor's guess.
    if (!tz.isEmpty()) {
        m_form.suggestedTz = tz;
        if (m_form.draft.tz.isEmpty()) m_form.draft.tz = tz;
    }
    m_form.forcePersonal();
    bump();
    co_await sourceChanged();
}

// The last change wins. Each run takes a new generation and remembers the form's key, and after a
// wait it goes on only if both still match; otherwise a slow answer for the former source could
// overwrite that of the present one.
QCoro::Task<> ShopCloneController::sourceChanged() {
    QPointer guard = this;
    const quint64 g = ++m_changeGen;
    // Dropped before the readiness test, so that an incomplete form does not go on showing a check
    // made for other options.
    m_form.checked.reset();
    m_form.preview.reset();
    m_form.checkedSig.clear();
    bump();
    if (!m_form.srcReady()) co_return;
    const QString k = m_form.key();
    // A change of mode or target with the same source finds the ids equal and reuses the locations
    // already loaded.
    if (m_form.loadedSrcId != m_form.srcId()) {
        co_await loadSrcLocs();
        if (!guard) co_return;
    }
    if (m_changeGen != g || m_form.key() != k) co_return;
    // Only mode 2 has an existing target store whose locations are needed.
    if (m_form.mode == 2 && shopIdOk(m_form.target) && m_deps.locations) {
        const QString target = m_form.target;
        std::optional<QList<ShopLocation>> locs;
        try {
            locs = co_await m_deps.locations(target);
        } catch (const std::exception&) {
            locs.reset();
        }
        if (!guard) co_return;
        if (m_changeGen == g && m_form.key() == k && m_form.target == target) {
            // A failed request is stored as an empty list, and the run still goes on to the
            // preview.
            m_form.setTargetLocations(locs.value_or(QList<ShopLocation>{}));
            bump();
        }
    }
    if (m_changeGen != g || m_form.key() != k || !m_deps.check) co_return;
    std::optional<ShopCloneCheck> preview;
    try {
        preview = co_await m_deps.check(m_form.opts());
    } catch (const std::exception&) {
        preview.reset();
    }
    if (!guard) co_return;
    if (preview && m_changeGen == g && m_form.key() == k) {
        m_form.preview = std::move(preview);
        bump();
    }
}

QCoro::Task<> ShopCloneController::loadSrcLocs() {
    QPointer guard = this;
    const QString s = m_form.srcId();
    const quint64 lg = ++m_locsGen;
    // Marked before the wait, so a change that arrives meanwhile with the same source does not
    // start a second load.
    m_form.loadedSrcId = s;
    m_form.clearSourceLocations();
    bump();
    std::optional<QList<ShopCloneSrcLocation>> list;
    if (m_form.srcKind == 1) {
        const QString lang = m_form.uiLang().isEmpty() ? QStringLiteral("zh") : m_form.uiLang();
        try {
            QList<ShopLocation> locs;
            if (m_deps.locations) {
                auto asked = m_deps.locations(m_form.srcMine);
                locs = co_await asked;
            }
            QList<ShopCloneSrcLocation> out;
            // Only locations in state 1 can be copied from. Names are taken in the form's
            // language, or in "zh" when that is empty.
            for (const ShopLocation& l : locs)
                if (l.state == 1) out.append({l.locationid, l.name.pick(lang), l.kind});
            list = out;
        } catch (const std::exception&) {
            // An unset list means the load failed, while an empty one means the source has no
            // locations; the form is given the difference.
            list.reset();
        }
        if (!guard) co_return;
    } else if (m_form.srcKind == 2) {
        // A template has no stores of its own, so it gets a single unnamed location with id "0"
        // and no request is made.
        list = QList<ShopCloneSrcLocation>{{QStringLiteral("0"), QString(), 1}};
    } else {
        QList<ShopCloneSrcLocation> out;
        if (m_form.setup().other)
            for (const ShopStoreLoc& l : m_form.setup().other->locations()) out.append({l.locationId, l.name, l.kind});
        list = out;
    }
    // Both tests count: the id catches a switch to another source, and the counter catches a
    // switch away and back, when the id matches again but a newer load is under way.
    if (m_form.srcId() != s || m_locsGen != lg) co_return;
    m_form.setSourceLocations(std::move(list));
    bump();
}

// Source kind 3 is fixed for the page, and only 1 and 2 can be chosen. The m_startUnknown test,
// shared by the editing methods below, freezes the form while it is unclear whether a start went
// through.
void ShopCloneController::setSourceKind(qint64 kind) {
    if (m_startUnknown) return;
    if (m_form.srcKind == 3 || kind == m_form.srcKind || (kind != 1 && kind != 2)) return;
    m_form.srcKind = kind;
    m_form.sourceTouched();
    bump();
    launch(sourceChanged());
}

void ShopCloneController::setSourceMine(const QString& merchantid) {
    if (m_startUnknown) return;
    if (merchantid == m_form.srcMine) return;
    m_form.srcMine = merchantid;
    m_form.sourceTouched();
    m_form.forcePersonal();
    bump();
    launch(sourceChanged());
}

QCoro::Task<> ShopCloneController::pickTemplateTask() {
    if (m_startUnknown) co_return;
    if (!m_deps.pickIndustry) co_return;
    QPointer guard = this;
    // Before the sources have loaded the picker gets an empty list.
    const QList<ShopIndustryBrief> templates = m_form.sources ? m_form.sources->industries : QList<ShopIndustryBrief>{};
    const std::optional<ShopIndustryBrief> picked = co_await m_deps.pickIndustry(templates, m_form.draft.currency);
    if (!guard || !picked) co_return;
    m_form.industry = *picked;
    m_form.sourceTouched();
    bump();
    co_await sourceChanged();
}

void ShopCloneController::setMode(qint64 mode) {
    if (m_startUnknown) return;
    if (mode == m_form.mode || (mode != 1 && mode != 2)) return;
    m_form.mode = mode;
    // The overwrite choices were made for the former mode, so they do not carry over.
    m_form.overwrite.clear();
    m_form.dirty = true;
    m_form.forcePersonal();
    syncTitle();
    bump();
    launch(sourceChanged());
}

void ShopCloneController::setTarget(const QString& merchantid) {
    if (m_startUnknown) return;
    if (merchantid == m_form.target) return;
    m_form.retarget(merchantid);
    bump();
    launch(sourceChanged());
}

// For edits written straight into the form's draft: it marks the form as changed, lets
// followOffline() adjust what depends on it and announces the change.
void ShopCloneController::touch() {
    if (m_startUnknown) return;
    m_form.dirty = true;
    m_form.followOffline();
    bump();
}

// An id without a draft is ignored, so a late signal from a removed row cannot create an entry.
void ShopCloneController::setLocBuild(const QString& id, bool on) {
    if (m_startUnknown) return;
    const auto it = m_form.locDrafts.find(id);
    if (it == m_form.locDrafts.end()) return;
    it->second.build = on;
    it->second.touched = true;
    m_form.dirty = true;
    bump();
}

void ShopCloneController::setLocPlace(const QString& id, const ShopPlace& place) {
    if (m_startUnknown) return;
    const auto it = m_form.locDrafts.find(id);
    if (it == m_form.locDrafts.end()) return;
    it->second.place = place;
    m_form.dirty = true;
    bump();
}

void ShopCloneController::setLocMap(const QString& id, const QString& to) {
    if (m_startUnknown) return;
    m_form.locMap.insert(id, to);
    m_form.dirty = true;
    bump();
}

void ShopCloneController::setPart(const QString& part, bool on) {
    if (m_startUnknown) return;
    if (!ShopCloneOpts::partKeys().contains(part)) return;
    m_form.parts.insert(part, on);
    m_form.dirty = true;
    bump();
}

// "all" needs no picker and resets the record at once. Any other mode opens the picker, by
// products for "products" and otherwise not.
void ShopCloneController::choosePick(const QString& mode) {
    if (m_startUnknown) return;
    if (mode == QLatin1String("all")) {
        m_form.pick = ShopClonePick{};
        m_form.dirty = true;
        bump();
        return;
    }
    openPick(mode == QLatin1String("products"));
}

QCoro::Task<> ShopCloneController::openPickTask(bool byProducts) {
    if (m_startUnknown) co_return;
    if (!m_deps.pick) co_return;
    QPointer guard = this;
    ShopClonePickArgs args;
    args.kind = m_form.srcKind;
    args.merchantid = m_form.sourceMerchantid();
    args.industryid = m_form.industry ? m_form.industry->industryid : QString();
    args.previous = m_form.pick;
    args.byProducts = byProducts;
    const ShopCloneCheck* check = m_form.checkSource();
    // Without a check for the source there is no known limit, and 0 is passed.
    args.limit = check ? check->productLimit() : 0;
    const std::optional<ShopClonePick> picked = co_await m_deps.pick(std::move(args));
    if (!guard) co_return;
    // The select shows the record as it stays: going back changes nothing.
    bump();
    if (!picked) co_return;
    m_form.pick = *picked;
    m_form.dirty = true;
    bump();
}

QCoro::Task<> ShopCloneController::openOverwriteTask() {
    if (m_startUnknown) co_return;
    const QList<ShopCloneOverwriteView> offered = m_form.overwriteItems();
    if (!m_deps.pickOverwrite || offered.isEmpty()) co_return;
    QPointer guard = this;
    // No answer keeps the former choice, whereas an empty list is an answer and clears it.
    const std::optional<QStringList> chosen = co_await m_deps.pickOverwrite(offered, m_form.overwrite);
    if (!guard || !chosen) co_return;
    m_form.overwrite = *chosen;
    m_form.dirty = true;
    bump();
}

QCoro::Task<> ShopCloneController::runCheck() {
    QPointer guard = this;
    // Set and announced before the tests, so pressing check on an incomplete form shows its errors
    // even though no request goes out.
    m_form.showErrors = true;
    bump();
    if (!m_form.errors().isEmpty() || m_checking || !m_deps.check) co_return;
    m_checking = true;
    bump();
    // Taken before the wait. If the user edits the form meanwhile, the stored signature is that of
    // the options really checked and no longer equals the form's.
    const std::string sig = m_form.sig();
    const quint64 g = m_changeGen;
    QString failure;
    std::optional<ShopCloneCheck> answer;
    try {
        answer = co_await m_deps.check(m_form.opts());
    } catch (const ShopManageError& e) {
        failure = e.result().message();
        if (failure.isEmpty()) failure = zk::tr(QStringLiteral("sys_load_failed"));
    } catch (const std::exception&) {
        failure = zk::tr(QStringLiteral("sys_load_failed"));
    }
    if (!guard) co_return;
    // A change of source, mode or target during the wait raises the generation, and the answer is
    // then discarded.
    if (answer && m_changeGen == g) {
        m_form.checked = std::move(answer);
        m_form.checkedSig = sig;
    }
    if (!failure.isEmpty() && m_deps.warn) m_deps.warn(failure);
    m_checking = false;
    bump();
}

QCoro::Task<> ShopCloneController::startTask() {
    // A start whose outcome is unknown may be sent again without a valid check, because it repeats
    // options that passed one before. m_starting stops a second press during the request.
    if ((!m_startUnknown && !m_form.checkValid()) || m_starting || !m_deps.start) co_return;
    QPointer guard = this;
    m_starting = true;
    bump();
    // Sent again, it is what went out, whatever the form says now.
    const ShopCloneOpts opts = m_startUnknown && m_sentOpts ? *m_sentOpts : m_form.opts();
    m_sentOpts = opts;
    const std::function<QString()> makeKey = m_deps.idemKey ? m_deps.idemKey : std::function<QString()>(&shopIdemKey);
    // The key is asked for by the signature of the options being sent, not of the form as it
    // stands, so a repeat asks with the same signature.
    const QString idem = m_form.idemFor(opts.sig(), makeKey);
    const Result result = co_await m_deps.start(opts, idem);
    if (!guard) co_return;
    m_starting = false;
    // A start that got no answer may have begun: the options stay as sent, so
    // sending again keeps its key and gets that job rather than a second one.
    m_startUnknown = !result.isSuccess() && outcomeNotKnown(result);
    bump();
    if (!result.isSuccess()) co_return;
    const QString jobid = shop_clone_controller_detail::jobIdOf(result);
    // Mode 2 changes a store that already exists and names it; otherwise the id is empty.
    if (m_deps.storesChanged) m_deps.storesChanged(m_form.mode == 2 ? m_form.target : QString());
    // Cleared before the job opens, so leaving the page afterwards asks for no confirmation.
    m_form.dirty = false;
    bump();
    if (!jobid.isEmpty()) Q_EMIT openJob(jobid);
}

QCoro::Task<> ShopCloneController::addCategoryTask() {
    if (m_startUnknown) co_return;
    if (!m_deps.pickCategory || m_form.draft.categories.size() >= ShopNewStoreDraft::kCategoriesMax) co_return;
    QPointer guard = this;
    const std::optional<QString> id = co_await m_deps.pickCategory();
    if (!guard || !id || id->isEmpty()) co_return;
    // Tested again because the list may have grown while the picker was open; this also keeps a
    // category from being added twice.
    if (m_form.draft.categories.contains(*id) || m_form.draft.categories.size() >= ShopNewStoreDraft::kCategoriesMax)
        co_return;
    m_form.draft.categories.append(*id);
    touch();
}

QCoro::Task<> ShopCloneController::backTask() {
    QPointer guard = this;
    // Only a changed form asks before leaving; declining keeps the page open, and without a
    // confirmLeave callback it leaves at once.
    if (m_form.dirty && m_deps.confirmLeave) {
        const bool leave = co_await m_deps.confirmLeave();
        if (!guard || !leave) co_return;
    }
    Q_EMIT leave();
}

}  // namespace zk
