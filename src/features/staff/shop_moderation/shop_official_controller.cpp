/*
 * Holds the inputs of a new official store and sends them as one creation. The chosen values live
 * in m_draft while the typed ones stay in their text controllers, and draft() joins both for the
 * checks and the request. Error getters stay quiet until submit() sets m_tried, then follow each
 * edit. An outcome without an answer sets m_unknown, which blocks submit() for the rest of this
 * controller's life.
 */
#include "features/staff/shop_moderation/shop_official_controller.h"

#include "core/translator.h"

#include <QPointer>

namespace zk {

ShopOfficialController::ShopOfficialController(ShopOfficialDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    m_draft.tz = m_deps.deviceTz;
}

// m_draft.owner and m_draft.name are not kept up to date, so checks on them must go through this
// copy and not through m_draft.
ShopOfficialDraft ShopOfficialController::draft() const {
    ShopOfficialDraft d = m_draft;
    d.owner = m_owner.value();
    d.name = m_names.read();
    return d;
}

void ShopOfficialController::changed() { m_shown.set(m_shown.get() + 1); }

QString ShopOfficialController::ownerError() const {
    return m_tried && !ShopOfficialDraft::ownerOk(m_owner.value()) ? zk::tr(QStringLiteral("shopm_err_official_sn"))
                                                                   : QString();
}

QString ShopOfficialController::nameError() const {
    if (!m_tried) return {};
    const std::optional<QString> key = draft().nameError();
    if (!key) return {};
    // Only these three keys are passed on to the translator; another key from the draft falls back
    // to the general bad-name text.
    for (const QString& k : {QStringLiteral("shopm_err_name_required"), QStringLiteral("shopm_err_name_long"),
                            QStringLiteral("shopm_err_name_bad")})
        if (*key == k) return zk::tr(k);
    return zk::tr(QStringLiteral("shopm_err_name_bad"));
}

QString ShopOfficialController::tzError() const {
    return m_tried && m_draft.tz.isEmpty() ? zk::tr(QStringLiteral("shopm_err_tz")) : QString();
}

QString ShopOfficialController::placeError() const {
    return m_tried && !m_draft.placeOk() ? zk::tr(QStringLiteral("shopm_err_place")) : QString();
}

bool ShopOfficialController::fieldsMissing() const {
    return m_tried && (m_draft.currency.isEmpty() || m_draft.country.isEmpty());
}

bool ShopOfficialController::modesMissing() const { return m_tried && !m_draft.modesOk(); }

void ShopOfficialController::setLang(const QString& lang) {
    m_draft.lang = lang;
    changed();
}

void ShopOfficialController::setCurrency(const QString& code) {
    m_draft.currency = code;
    changed();
}

void ShopOfficialController::setCountry(const QString& code) {
    m_draft.country = code;
    changed();
}

void ShopOfficialController::setTz(const QString& zone) {
    m_draft.tz = zone;
    changed();
}

void ShopOfficialController::setOnline(bool on) {
    m_draft.online = on;
    changed();
}

void ShopOfficialController::setOffline(bool on) {
    m_draft.offline = on;
    changed();
}

void ShopOfficialController::setPlace(const ShopPlace& place) {
    m_draft.place = place;
    changed();
}

void ShopOfficialController::removeCategory(const QString& id) {
    m_draft.categories.removeAll(id);
    changed();
}

QCoro::Task<> ShopOfficialController::addCategory() {
    // The limit is checked before the sheet opens, so a full list asks for no pick that it could
    // not take.
    if (!m_deps.pickCategory || m_draft.categories.size() >= ShopOfficialDraft::kCategoriesMax) co_return;
    QPointer<ShopOfficialController> guard = this;
    const std::optional<QString> id = co_await m_deps.pickCategory();
    if (!guard || isClosed() || !id) co_return;
    // Built from the draft as it is after the wait, so a category removed while the sheet was open
    // does not come back.
    m_draft.categories = m_draft.withCategory(*id);
    changed();
}

QCoro::Task<> ShopOfficialController::submit() {
    if (m_unknown) co_return;
    m_tried = true;
    // Raised before the checks so that a press on an incomplete draft makes the field errors
    // appear.
    changed();
    // The body is built from this snapshot; edits made while the request runs do not reach it.
    const ShopOfficialDraft d = draft();
    if (m_busy.get() || !d.ok() || !m_deps.api) co_return;
    QPointer<ShopOfficialController> guard = this;
    m_busy.set(true);
    std::shared_ptr<ShopStoreAdminApi> api = m_deps.api;
    auto creating = api->createOfficial(d.body());
    const WriteOutcome<QString> outcome = co_await creating;
    if (!guard || isClosed()) co_return;
    // Set before m_busy drops, so whoever reacts to the end of busy already sees that no second
    // creation is allowed.
    m_unknown = outcome.isUnknown();
    m_busy.set(false);
    switch (outcome.end()) {
        case WriteEnd::done:
            Q_EMIT made(outcome.value());
            break;
        case WriteEnd::unknown:
            changed();
            break;
        case WriteEnd::refused:
        case WriteEnd::left:
            break;
    }
}

}  // namespace zk
