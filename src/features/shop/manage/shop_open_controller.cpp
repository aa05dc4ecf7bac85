/*
 * Drives the page that opens a store. load() fetches the opening check into m_check, edits gather
 * in m_draft, and submitTask() sends the draft through open or, once an industry is picked,
 * through cloneStart. The quota, entity and identity answers are computed from m_check and m_draft
 * at each call, so a change needs no more than bump() to reach the page. Coroutines that touch
 * members after an await first test a QPointer guard, because the controller may be gone by then.
 */
#include "features/shop/manage/shop_open_controller.h"

#include "core/translator.h"
#include "models/shop/common/shop_hours.h"
#include "models/shop/common/shop_read.h"
#include "page_parts/shop/manage/shop_entity_choice.h"
#include "services/shop/kit/shop_idem_key.h"

#include <QPointer>

namespace zk {

namespace shop_open_controller_detail {

// The text under key of a reply's value when that is a map; "" otherwise.
QString replyText(const Result& result, const char* key) {
    const std::optional<Json> value = result.value();
    if (!value || !value->is_object()) return {};
    return shop_read::str(shop_read::at(*value, key));
}

}  // namespace shop_open_controller_detail

// m_draft reads m_deps, not the parameter, which has been moved from by then. This relies on
// m_deps being declared before m_draft in the class.
ShopOpenController::ShopOpenController(ShopOpenDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_draft(m_deps.uiLang, m_deps.region) {
    updateTitle(zk::tr(QStringLiteral("shopm_open_title")));
}

void ShopOpenController::onClose() {
    BaseController::onClose();
    // The name inputs go with the page.
    m_draft.dispose();
}

void ShopOpenController::start() {
    // exchange() sets the flag and returns its old value, so only the first call loads; later
    // checks come through reload() or goTask().
    if (std::exchange(m_started, true)) return;
    launch(load());
}

QList<ShopIndustryBrief> ShopOpenController::industries() const {
    QList<ShopIndustryBrief> out;
    if (!m_check) return out;
    for (const Json& item : shop_read::list(m_check->industries)) out.append(ShopIndustryBrief::fromJson(item));
    return out;
}

QCoro::Task<> ShopOpenController::load() {
    QPointer guard = this;
    m_loading = true;
    m_loadFailed = false;
    bump();
    std::optional<ShopOpenCheck> check;
    try {
        auto asking = m_deps.openCheck();
        check = co_await asking;
    } catch (const std::exception&) {
        // A throw becomes an empty check, so the closed-page test below covers failure as well as
        // success.
        check.reset();
    }
    // The guard comes first because shown() reads this object, which may have been destroyed
    // during the await.
    if (!guard || !shown()) co_return;
    m_loading = false;
    if (!check) {
        // A loaded check stays on screen; only a first load shows the error.
        m_loadFailed = true;
        bump();
        co_return;
    }
    m_check = std::move(check);
    m_deviceTz = m_deps.deviceTz ? m_deps.deviceTz(m_check->tzDevice) : shopDeviceTz(m_check->tzDevice);
    // Only an empty zone is filled in, so a reload keeps the one the draft already holds.
    if (m_draft.tz.isEmpty()) m_draft.tz = m_deviceTz;
    // Runs before bump() so that the page redraws with an entity choice matched to the new check.
    syncEntity();
    bump();
}

void ShopOpenController::syncEntity() {
    m_draft.needEntity = m_check && m_check->entities.has_value();
    m_draft.entityLineid = shopEntitySync(m_check ? m_check->entities : std::nullopt, m_draft.entityLineid);
}

// No quota means no check yet, no entity chosen, or a choice without a quota. quotaFull() reads
// all of these as not full, and submitTask() tests the check and the entity on its own.
std::optional<ShopQuota> ShopOpenController::quota() const {
    if (!m_check) return std::nullopt;
    if (!m_check->entities) return m_check->quota;
    if (m_draft.entityLineid.isEmpty()) return std::nullopt;
    const std::optional<ShopEntityOption> option = m_check->entities->byValue(m_draft.entityLineid);
    return option ? option->quota : std::nullopt;
}

bool ShopOpenController::quotaFull() const {
    const std::optional<ShopQuota> q = quota();
    // With 3 stores allowed, 2 used leaves room, while 3 or more used is full.
    return q && q->used >= q->stores;
}

bool ShopOpenController::noAllowedEntity() const {
    return m_check && m_check->entities && m_check->entities->allowed().isEmpty();
}

bool ShopOpenController::kycNotice() const {
    if (!m_check) return false;
    const ShopKyc& kyc = m_check->kyc;
    // Both conditions must hold: passed at level 1 with level 2 needed still falls short.
    if (kyc.passed && kyc.level >= kyc.need) return false;
    // The entity notices carry the prompt when a blocked option waits for it.
    return !shopEntityNeeds(m_check->entities).kyc;
}

// Form errors or an unchosen entity don't disable the button, since pressing it is what makes
// submitTask() reveal them.
bool ShopOpenController::submitEnabled() const {
    return m_check && !quotaFull() && !noAllowedEntity() && !m_submitting;
}

QString ShopOpenController::err(const QString& key) const {
    if (!m_showErrors) return {};
    // The draft is checked afresh at each call, so a corrected field loses its message at the next
    // redraw.
    const QMap<QString, QString> errors = m_draft.errorMap();
    const auto it = errors.constFind(key);
    return it == errors.constEnd() ? QString() : shopNewStoreErrText(*it);
}

// The first submission makes the key; later ones, plain or template, get the same one.
const QString& ShopOpenController::idem() {
    if (m_idem.isEmpty()) m_idem = m_deps.idemKey ? m_deps.idemKey() : shopIdemKey();
    return m_idem;
}

ShopCloneOpts ShopOpenController::templateOpts() const {
    ShopCloneOpts o;
    o.sourceKind = 2;
    o.sourceMerchantid = QStringLiteral("0");
    o.industryid = m_industry ? m_industry->industryid : QString();
    o.mode = 1;
    // Only a store that sells offline sends a location, built from the draft's place and names;
    // otherwise the list stays empty.
    if (m_draft.offline) {
        ShopCloneLoc loc;
        loc.build = true;
        loc.place = m_draft.place;
        loc.name = m_draft.nameLabels();
        o.locations.append(loc);
    }
    o.newStore = m_draft.cloneFields();
    return o;
}

QCoro::Task<> ShopOpenController::submitTask() {
    namespace d = shop_open_controller_detail;
    QPointer guard = this;
    // Set before any test, so a refused press also turns the messages on.
    m_showErrors = true;
    const bool entityMissing = m_check && m_check->entities && !m_check->entities->byValue(m_draft.entityLineid);
    // Counts only what the user can correct in the form. A press during a running submit, before
    // the check has loaded, or with a clean form and a full quota adds nothing.
    if (!m_submitting && m_check && (!m_draft.errors().isEmpty() || entityMissing)) ++m_refusals;
    bump();
    // No await lies between this test and setting m_submitting, so two quick presses can't both
    // get through.
    if (!m_draft.errors().isEmpty() || m_submitting || !m_check) co_return;
    if (quotaFull()) co_return;
    if (entityMissing) co_return;
    m_submitting = true;
    bump();
    const QString key = idem();
    if (!m_industry) {
        auto opening = m_deps.open(m_draft.openBody(key));
        const Result result = co_await opening;
        if (!guard || !shown()) co_return;
        // Released on failure as well, so the user can try again under the same key.
        m_submitting = false;
        bump();
        if (!result.isSuccess()) co_return;
        const QString merchantid = d::replyText(result, "merchantid");
        if (m_deps.storesChanged) m_deps.storesChanged();
        // Cleared before the signal, so that the page no longer counts as changed when its
        // listeners run.
        m_changed = false;
        Q_EMIT opened(merchantid);
        co_return;
    }
    auto starting = m_deps.cloneStart(templateOpts(), key);
    const Result result = co_await starting;
    if (!guard || !shown()) co_return;
    m_submitting = false;
    bump();
    if (!result.isSuccess()) co_return;
    const QString jobid = d::replyText(result, "jobid");
    if (m_deps.storesChanged) m_deps.storesChanged();
    m_changed = false;
    // The page stays when the reply names no job, so the cleared change mark needs its own bump.
    // The plain path always emits opened() instead.
    bump();
    if (!jobid.isEmpty()) Q_EMIT openJob(jobid);
}

QCoro::Task<> ShopOpenController::pickIndustryTask() {
    if (!m_deps.pickIndustry) co_return;
    QPointer guard = this;
    auto picking = m_deps.pickIndustry(industries());
    const std::optional<ShopIndustryBrief> picked = co_await picking;
    // Leaving the picker without a choice keeps the industry picked earlier.
    if (!guard || !shown() || !picked) co_return;
    m_industry = picked;
    m_changed = true;
    bump();
}

// Without an industry, submitTask() goes back to the plain open.
void ShopOpenController::clearIndustry() {
    m_industry.reset();
    m_changed = true;
    bump();
}

QCoro::Task<> ShopOpenController::cloneMineTask() {
    if (!m_deps.cloneMine) co_return;
    // No member is touched after this await, so no guard is needed.
    auto wizard = m_deps.cloneMine();
    co_await wizard;
}

QCoro::Task<> ShopOpenController::fromOtherTask() {
    if (!m_deps.storeLink) co_return;
    QPointer guard = this;
    auto asking = m_deps.storeLink();
    const std::optional<QString> merchantid = co_await asking;
    if (!guard || !shown() || !merchantid || merchantid->isEmpty() || !m_deps.openStore) co_return;
    auto opening = m_deps.openStore(*merchantid);
    co_await opening;
}

// The page function is taken by value, so the coroutine keeps its own copy while the page is open,
// even if the controller goes away.
QCoro::Task<> ShopOpenController::goTask(std::function<QCoro::Task<>()> page) {
    if (!page) co_return;
    QPointer guard = this;
    auto going = page();
    co_await going;
    // What the verification changed shows in a fresh check.
    if (!guard || !shown()) co_return;
    co_await load();
}

void ShopOpenController::setEntity(const QString& value) {
    m_draft.entityLineid = value;
    m_changed = true;
    bump();
}

QCoro::Task<> ShopOpenController::addCategoryTask() {
    if (!m_deps.pickCategory || m_draft.categories.size() >= ShopNewStoreDraft::kCategoriesMax) co_return;
    QPointer guard = this;
    auto picking = m_deps.pickCategory();
    const std::optional<QString> id = co_await picking;
    if (!guard || !shown() || !id || id->isEmpty()) co_return;
    // Tested again after the await, because another pick may have added this category or filled
    // the list in the meantime.
    if (m_draft.categories.contains(*id) || m_draft.categories.size() >= ShopNewStoreDraft::kCategoriesMax) co_return;
    m_draft.categories.append(*id);
    formChanged();
}

QCoro::Task<> ShopOpenController::pickGroupTask() {
    if (!m_deps.pickGroup || !m_check) co_return;
    QPointer guard = this;
    const ShopOpenGroupSource source(m_check->groups);
    auto picking = m_deps.pickGroup(source.groups(), m_draft.group ? m_draft.group->groupid : QString());
    const std::optional<QString> id = co_await picking;
    if (!guard || !shown() || !id || id->isEmpty() || !m_check) co_return;
    // The source is built anew because a reload may have replaced m_check while the picker was
    // open. An id the new groups don't have changes nothing.
    if (const std::optional<ShopGroupChoice> g = ShopOpenGroupSource(m_check->groups).choiceOf(*id)) {
        m_draft.group = *g;
        formChanged();
    }
}

void ShopOpenController::formChanged() {
    m_changed = true;
    bump();
}

void ShopOpenController::typed() {
    // The field keeps its own text; only the leave question and the messages follow.
    const bool first = !std::exchange(m_changed, true);
    // The first keystroke bumps once to show the page as changed; later ones bump only while
    // messages are on screen.
    if (first || m_showErrors) bump();
}

QCoro::Task<> ShopOpenController::backTask() {
    QPointer guard = this;
    // Without a confirmLeave callback even a changed page leaves at once.
    if (m_changed && m_deps.confirmLeave) {
        auto asking = m_deps.confirmLeave();
        const bool leave = co_await asking;
        if (!guard || !leave) co_return;
    }
    m_changed = false;
    Q_EMIT leave();
}

}  // namespace zk
