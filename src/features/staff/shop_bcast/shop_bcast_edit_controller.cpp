/*
 * Holds the draft of a broadcast and takes it through editing, audience estimate, save and submit.
 * Setters change m_draft, mark it dirty and clear the messages the change outdates; they do
 * nothing while m_busy is set. Audience changes also pass through audienceChanged(), which drops
 * the estimate, and estimateTask(), applyEstimate() and pollOnce() share a generation number that
 * shuts out answers for an older audience. m_create remembers a create whose result is uncertain,
 * so the next save() runs checkCreate() before sending again. submit() saves first when the draft
 * is unsaved.
 */
#include "features/staff/shop_bcast/shop_bcast_edit_controller.h"

#include "core/clock.h"
#include "core/keep_captures.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "repositories/staff/admin/admin_shop_bcast_api.h"
#include "services/shop/kit/shop_create_check.h"

#include <QPointer>

#include <algorithm>

namespace zk {

namespace shop_bcast_edit_detail {

// Rethrows the stored exception to sort it by type. The text of the error's key comes first, then
// the error's own message; an error with neither, or of another type, gets the general load
// message. failure must hold an exception, as rethrowing a null one is undefined.
QString failureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const AdminShopBcastError& e) {
        if (const std::optional<QString> text = bcastErrorText(e.key())) return *text;
        if (!e.message().isEmpty()) return e.message();
    } catch (...) {
    }
    return zk::tr(QStringLiteral("msg_load_failed"));
}

bool madeBy(const BcastListItem& item, const Json& sent) {
    // A row without an id could not be taken over by the editor, so it is no match.
    if (item.bcastId.isEmpty()) return false;
    // save() adds the id to the sent request when a reply named it, and then the id alone decides.
    if (sent.contains("bcastid")) return toStd(item.bcastId) == sent.at("bcastid");
    // Without its id the create is known by its default title and its send time; the server tidies white space.
    const std::string def = sent.value("def_lang", std::string());
    const Json texts = sent.value("texts", Json::object());
    const Json text = texts.is_object() && texts.contains(def) ? texts.at(def) : Json::object();
    const QString title = toQString(text.value("t", std::string()));
    // Both sides are simplified, so a sent "Sale  now " matches a listed "Sale now"; the send time
    // must agree to the millisecond.
    return item.title.simplified() == title.simplified() && item.sendAtMs == sent.value("send_at_ms", qint64(0));
}

}  // namespace shop_bcast_edit_detail

ShopBcastEditController::ShopBcastEditController(ShopBcastEditPorts ports, BcastMeta meta,
                                                 std::optional<BcastDetail> detail, bool copy, QObject* parent)
    : BaseController(parent), m_ports(std::move(ports)), m_meta(std::move(meta)) {
    if (!detail) {
        QString lang = m_ports.uiLocale;
        // The first card uses the page's language if broadcasts may be written in it, else the
        // first language allowed, or an empty code when there is none.
        if (!m_meta.langs.contains(lang)) lang = m_meta.langs.value(0);
        m_draft.cards.append({lang, {}, {}});
        m_draft.defLang = lang;
    } else {
        // A copy leaves bcastId empty, so its first save is a create that names its source. An
        // edit takes over the id and the stored version instead.
        if (copy) {
            m_draft.copyOf = detail->bcastId;
        } else {
            m_draft.bcastId = detail->bcastId;
            m_draft.ver = detail->ver;
            m_saved = detail->texts;
        }
        for (const auto& [lang, text] : detail->texts.entries()) m_draft.cards.append({lang, text.t, text.b});
        m_draft.defLang = detail->defLang;
        m_draft.landKind = detail->land.kind;
        m_draft.landRef = detail->land.ref;
        m_draft.landRefText = detail->land.ref;
        m_landLabel = detail->land.label;
        // Remembers the store's name, so a picker result with the same id but no name can still be
        // labelled.
        if (m_draft.landKind == QLatin1String("shop_store") && !m_draft.landRef.isEmpty() && !m_landLabel.isEmpty())
            m_storeNames.insert(m_draft.landRef, m_landLabel);
        m_draft.src = detail->audience.src;
        for (const BcastCond& f : detail->audience.filters) {
            const BcastCondDef* def = m_meta.filter(f.name);
            // Mandatory filters are kept out of the editable list, as addFilter() refuses them
            // too. A filter the meta does not know stays in the draft.
            if (!def || !def->mandatory) m_draft.filters.append(f);
        }
        // A time of 0 or less counts as not set and leaves the draft's own default.
        if (detail->sendAtMs > 0) m_draft.sendAtMs = detail->sendAtMs;
        if (detail->expireAtMs > 0) m_draft.expireAtMs = detail->expireAtMs;
        // A copy is not stored yet, so it starts dirty and leaving it asks first.
        m_dirty = copy;
    }
    updateTitle(zk::tr(titleKey()));
}

ShopBcastEditController::~ShopBcastEditController() {
    m_poll.reset();
    m_estGeneration.invalidate();
}

void ShopBcastEditController::onClose() {
    stopPoll();
    m_estGeneration.invalidate();  // estimates under way change nothing now
    BaseController::onClose();
}

QString ShopBcastEditController::titleKey() const {
    return m_draft.bcastId.isEmpty() ? QStringLiteral("shop_bcast_new") : QStringLiteral("shop_bcast_edit");
}

qint64 ShopBcastEditController::nowMs() const {
    return (m_ports.time && m_ports.time->clock ? *m_ports.time->clock : Clock::system()).nowMs();
}

void ShopBcastEditController::touch() {
    m_dirty = true;
    m_actionError.reset();
}

// Drops the messages at or below the given keys. "src" hits "src" and "src.days" but not "srcs"; a
// prefix that ends in a dot, such as "t.", hits "t.0" and "t.1".
void ShopBcastEditController::removeErrorsWithPrefix(const QStringList& prefixes) {
    for (auto it = m_errors.begin(); it != m_errors.end();) {
        bool hit = false;
        for (const QString& p : prefixes) hit = hit || it.key() == p || it.key().startsWith(p + QLatin1Char('.')) ||
                                                (p.endsWith(QLatin1Char('.')) && it.key().startsWith(p));
        // erase() answers the following entry, so the loop must not step again after a hit.
        it = hit ? m_errors.erase(it) : std::next(it);
    }
}

// Refreshes the message of one key and tells whether it changed. Until the first save attempt an
// edit just clears the message; after that the whole draft is validated, but the other keys keep
// what they show.
bool ShopBcastEditController::recheck(const QString& key) {
    const QString was = m_errors.value(key);
    if (m_checked) {
        const QString now = validate().value(key);
        if (now.isEmpty()) {
            m_errors.remove(key);
        } else {
            m_errors.insert(key, now);
        }
    } else {
        m_errors.remove(key);
    }
    return m_errors.value(key) != was;
}

void ShopBcastEditController::setTitle(int card, const QString& text) {
    if (card < 0 || card >= m_draft.cards.size() || m_busy) return;
    // The old flag and notice are noted before they change, which touch() would not allow; the
    // redraw test below needs them.
    const bool wasDirty = std::exchange(m_dirty, true);
    const bool hadNotice = m_actionError.has_value();
    m_actionError.reset();
    m_draft.cards[card].title = text;
    // A keystroke redraws nothing unless its message changes or the page turns dirty.
    const bool changed = recheck(QStringLiteral("t.") + QString::number(card));
    if (!wasDirty || hadNotice || changed) bump();
}

void ShopBcastEditController::setBody(int card, const QString& text) {
    if (card < 0 || card >= m_draft.cards.size() || m_busy) return;
    // Works as setTitle() does, with the message under "b." and the card's position.
    const bool wasDirty = std::exchange(m_dirty, true);
    const bool hadNotice = m_actionError.has_value();
    m_actionError.reset();
    m_draft.cards[card].body = text;
    // A keystroke redraws nothing unless its message changes or the page turns dirty.
    const bool changed = recheck(QStringLiteral("b.") + QString::number(card));
    if (!wasDirty || hadNotice || changed) bump();
}

void ShopBcastEditController::setLang(int card, const QString& code) {
    if (card < 0 || card >= m_draft.cards.size() || m_busy) return;
    if (!m_meta.langs.contains(code) || m_draft.cards[card].lang == code) return;
    touch();
    if (m_draft.defLang == m_draft.cards[card].lang) m_draft.defLang = code;  // the default follows its card
    m_draft.cards[card].lang = code;
    m_errors.remove(QStringLiteral("lang.") + QString::number(card));
    bump();
}

void ShopBcastEditController::addLang() {
    if (m_busy) return;
    // Takes the first allowed language without a card: with a, b and c allowed and cards for a and
    // c, b is added. When all are held nothing changes, and the draft is not marked dirty.
    for (const QString& l : m_meta.langs) {
        const bool held = std::any_of(m_draft.cards.begin(), m_draft.cards.end(), [&](const BcastDraftCard& c) { return c.lang == l; });
        if (held) continue;
        touch();
        m_draft.cards.append({l, {}, {}});
        m_errors.remove(QStringLiteral("texts"));
        bump();
        return;
    }
}

QCoro::Task<> ShopBcastEditController::removeLang(int card) {
    QPointer<ShopBcastEditController> guard = this;
    if (card < 0 || card >= m_draft.cards.size() || m_busy) co_return;
    const BcastDraftCard& c = m_draft.cards[card];
    // A card with nothing but white space goes without a question; a filled one stays if there is
    // no way to ask.
    if (!c.title.trimmed().isEmpty() || !c.body.trimmed().isEmpty()) {
        if (!m_ports.confirm) co_return;
        ShopBcastQuestion q;
        q.titleKey = QStringLiteral("shop_bcast_lang_del_title");
        q.textKey = QStringLiteral("shop_bcast_lang_del_desc");
        q.okKey = QStringLiteral("delete");
        auto asking = m_ports.confirm(q);
        const bool yes = co_await asking;
        // The cards may have changed while the question was open, so the position is checked anew;
        // c must not be used from here on.
        if (!yes || !guard || isClosed() || card >= m_draft.cards.size()) co_return;
    }
    touch();
    m_draft.cards.removeAt(card);
    const bool held = std::any_of(m_draft.cards.begin(), m_draft.cards.end(),
                                  [&](const BcastDraftCard& x) { return x.lang == m_draft.defLang; });
    // The default must name a card that is there, so it moves to the first one left, or to nothing
    // when the last card went.
    if (!held) m_draft.defLang = m_draft.cards.isEmpty() ? QString() : m_draft.cards.front().lang;
    // The positions moved.
    removeErrorsWithPrefix({QStringLiteral("lang."), QStringLiteral("t."), QStringLiteral("b.")});
    bump();
}

void ShopBcastEditController::setDefLang(const QString& code) {
    if (m_busy) return;
    touch();
    m_draft.defLang = code;
    m_errors.remove(QStringLiteral("def"));
    bump();
}

void ShopBcastEditController::setLandKind(const QString& kind) {
    // Choosing the present kind again must not clear the target already set.
    if (m_busy || kind == m_draft.landKind) return;
    touch();
    m_draft.landKind = kind;
    // The target belongs to the old kind, so its reference, label and typed text go together.
    m_draft.landRef.clear();
    m_landLabel.clear();
    m_draft.landRefText.clear();
    m_errors.remove(QStringLiteral("land"));
    m_errors.remove(QStringLiteral("land_ref"));
    bump();
}

void ShopBcastEditController::setLandRefText(const QString& text) {
    if (m_busy) return;
    touch();
    // The typed text is held apart from landRef, which this does not change.
    m_draft.landRefText = text;
    recheck(QStringLiteral("land_ref"));
    bump();
}

void ShopBcastEditController::setLandRef(const QString& id, const QString& label) {
    if (m_busy || id == m_draft.landRef) return;
    touch();
    m_draft.landRef = id;
    m_landLabel = label;
    m_errors.remove(QStringLiteral("land_ref"));
    bump();
}

QCoro::Task<> ShopBcastEditController::pickLandStoreTask() {
    QPointer<ShopBcastEditController> guard = this;
    if (m_busy || !m_ports.pickStores) co_return;
    auto picking = m_ports.pickStores(zk::tr(QStringLiteral("shop_bcast_land_target")), false, 1, {});
    const std::optional<QList<BcastPickedStore>> picked = co_await picking;
    // Dismissing the picker and confirming no store both leave the present target.
    if (!guard || isClosed() || !picked || picked->isEmpty()) co_return;
    const BcastPickedStore& first = picked->front();
    if (!first.name.isEmpty()) m_storeNames.insert(first.id, first.name);
    // The same store again is no edit: the draft does not turn dirty, but a redraw follows as its
    // name may have been learnt.
    if (first.id == m_draft.landRef) {
        bump();
        co_return;
    }
    // Reads the name from the map, so one learnt earlier stands in when the picker gave none.
    setLandRef(first.id, m_storeNames.value(first.id));
}

QCoro::Task<> ShopBcastEditController::pickParamStoresTask(int filter, QString param) {
    QPointer<ShopBcastEditController> guard = this;
    if (m_busy || !m_ports.pickStores) co_return;
    // A filter below 0 means the source; otherwise it is a position in the draft's filters.
    const BcastCond* cond = filter < 0 ? (m_draft.src ? &*m_draft.src : nullptr)
                                       : (filter < m_draft.filters.size() ? &m_draft.filters[filter] : nullptr);
    if (!cond) co_return;
    const BcastCondDef* def = filter < 0 ? m_meta.source(cond->name) : m_meta.filter(cond->name);
    if (!def) co_return;
    const auto spec = std::find_if(def->params.begin(), def->params.end(), [&](const BcastParamSpec& p) { return p.name == param; });
    if (spec == def->params.end()) co_return;
    // cond points into m_draft and may dangle after the wait, so the name is copied to recognise
    // the condition later.
    const QString name = cond->name;
    QList<BcastPickedStore> values;
    // Ids whose names are not known yet go to the picker with an empty name.
    for (const QString& id : bcastStrList(cond->param(param))) values.append({id, m_storeNames.value(id)});
    const int max = saturatedInt(bcastMerchantsCap(*spec, m_meta.limits));
    auto picking = m_ports.pickStores(bcastParamLabel(*spec, m_meta), true, max, values);
    const std::optional<QList<BcastPickedStore>> picked = co_await picking;
    if (!guard || isClosed() || !picked) co_return;
    // Unlike the landing target, an empty choice counts here: it stores an empty array and so
    // clears the parameter.
    Json ids = Json::array();
    for (const BcastPickedStore& s : *picked) {
        if (!s.name.isEmpty()) m_storeNames.insert(s.id, s.name);
        ids.push_back(toStd(s.id));
    }
    // The condition may have gone while the picker was open.
    if (filter < 0) {
        if (m_draft.src && m_draft.src->name == name) setSourceParam(param, ids);
    } else if (filter < m_draft.filters.size() && m_draft.filters[filter].name == name) {
        // Position and name must both still fit. If the picker was opened for the second of two
        // filters and the first is then removed, position 1 is gone and the result is dropped.
        setFilterParam(filter, param, ids);
    }
}

void ShopBcastEditController::setSendAt(qint64 ms) {
    if (m_busy) return;
    touch();
    m_draft.sendAtMs = ms;
    m_errors.remove(QStringLiteral("send"));
    bump();
}

void ShopBcastEditController::setExpireAt(qint64 ms) {
    if (m_busy) return;
    touch();
    m_draft.expireAtMs = ms;
    m_errors.remove(QStringLiteral("expire"));
    bump();
}

// Must run with every change to the source or filters, as an estimate holds for one audience.
// Callers run it after their own checks, so a refused change does not cost the estimate.
void ShopBcastEditController::audienceChanged() {
    touch();
    stopPoll();
    // Makes the answer of a request or poll under way stale; clearing m_estimating below then lets
    // a new estimate start at once.
    m_estGeneration.next();
    m_est.reset();
    m_estError.reset();
    m_estimating = false;
}

void ShopBcastEditController::setSource(const QString& name) {
    // Choosing the present source again keeps the parameters already entered.
    if (m_busy || (m_draft.src && m_draft.src->name == name)) return;
    const BcastCondDef* def = m_meta.source(name);
    if (!def) return;
    audienceChanged();
    m_draft.src = bcastFresh(*def);
    // Messages about the old source's parameters have no input to stand at any more.
    removeErrorsWithPrefix({QStringLiteral("src")});
    bump();
}

void ShopBcastEditController::setSourceParam(const QString& param, const Json& value) {
    if (m_busy || !m_draft.src) return;
    audienceChanged();
    // Keys of source parameters read "src." and the parameter's name, such as "src.days".
    m_errors.remove(QStringLiteral("src.") + param);
    m_draft.src = m_draft.src->withParam(param, value);
    bump();
}

void ShopBcastEditController::addFilter(const QString& name) {
    if (m_busy) return;
    const BcastCondDef* def = m_meta.filter(name);
    if (!def || def->mandatory) return;
    for (const BcastCond& f : m_draft.filters) {
        // A filter may stand in the draft once; a second add changes nothing and keeps the
        // estimate.
        if (f.name == name) return;
    }
    audienceChanged();
    m_draft.filters.append(bcastFresh(*def));
    bump();
}

void ShopBcastEditController::removeFilter(int k) {
    if (m_busy || k < 0 || k >= m_draft.filters.size()) return;
    audienceChanged();
    m_draft.filters.removeAt(k);
    // Filter messages are keyed by position, and those after k have moved, so all are dropped and
    // not just those of k.
    removeErrorsWithPrefix({QStringLiteral("flt.")});
    bump();
}

void ShopBcastEditController::setFilterParam(int k, const QString& param, const Json& value) {
    if (m_busy || k < 0 || k >= m_draft.filters.size()) return;
    audienceChanged();
    // The key holds position and parameter: "days" of the third filter is "flt.2.days".
    m_errors.remove(QStringLiteral("flt.") + QString::number(k) + QLatin1Char('.') + param);
    m_draft.filters[k] = m_draft.filters[k].withParam(param, value);
    bump();
}

QMap<QString, QString> ShopBcastEditController::audienceErrors() const {
    return bcastAudienceError(m_meta, m_draft.src, m_draft.filters);
}

bool ShopBcastEditController::estimateStale() const {
    // Compares canonical forms of the audience estimated and the one in the draft. Without an
    // estimate nothing is stale.
    return m_est && m_estAudience != bcastAudienceCanon(m_draft.audience());
}

// Tells whether the estimate holds back submitting. One under way, pending or below the minimum
// does; having none, or one for another audience, does not.
bool ShopBcastEditController::estimateBlocks() const {
    if (m_estimating) return true;
    if (!m_est || estimateStale()) return false;
    if (m_est->pending) return true;
    return m_est->underMin;
}

QCoro::Task<> ShopBcastEditController::estimateTask() {
    QPointer<ShopBcastEditController> guard = this;
    if (m_busy || m_estimating) co_return;
    const QMap<QString, QString> errors = audienceErrors();
    if (!errors.isEmpty()) {
        // Adds the audience's messages to those shown for other inputs, and no request is sent.
        for (auto it = errors.begin(); it != errors.end(); ++it) m_errors.insert(it.key(), it.value());
        bump();
        co_return;
    }
    stopPoll();
    const quint64 generation = m_estGeneration.next();
    const BcastAudience audience = m_draft.audience();
    m_estimating = true;
    m_estError.reset();
    m_est.reset();
    // Set from the copy that is sent, so the staleness test measures against what was asked.
    m_estAudience = bcastAudienceCanon(audience);
    bump();
    std::shared_ptr<AdminShopBcastApi> api = m_ports.api;
    std::optional<BcastEstimate> reply;
    std::exception_ptr failure;
    try {
        if (!api) throw AdminShopBcastError(QString(), QString());
        auto call = api->estimate(audience);
        reply = co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || isClosed() || !m_estGeneration.isCurrent(generation)) co_return;  // an older audience's answer
    if (failure) {
        // Cleared for a current answer alone: an outdated one leaves the flag, which
        // audienceChanged() has already reset and a newer estimate may have set again.
        m_estimating = false;
        m_estError = shop_bcast_edit_detail::failureText(failure);
        bump();
        co_return;
    }
    applyEstimate(generation, *reply);
}

// Takes the first answer as well as each poll's. A pending one with a job id sets a one-shot timer
// whose poll comes back here, and one without a job id sets none.
void ShopBcastEditController::applyEstimate(quint64 generation, BcastEstimate estimate) {
    m_estimating = false;
    m_est = estimate;
    bump();
    if (!estimate.pending || estimate.jobId.isEmpty()) return;
    const QString job = estimate.jobId;
    const QString key = estimate.estKey;
    QPointer<ShopBcastEditController> guard = this;
    // Captures copies and a weak pointer, as the timer fires after this method has returned.
    const auto fire = [guard, generation, job, key] {
        if (!guard) return;
        // The timer goes before the call: a new one may be set by its answer.
        std::unique_ptr<OneShotTimer> done = std::move(guard->m_poll);
        guard->launch(guard->pollOnce(generation, job, key));
    };
    // A timer source handed in through the ports takes the place of the real one.
    if (m_ports.time && m_ports.time->oneShot) {
        m_poll = m_ports.time->oneShot(m_ports.pollMs, fire);
    } else {
        m_poll = startOneShot(m_ports.pollMs, fire);
    }
}

QCoro::Task<> ShopBcastEditController::pollOnce(quint64 generation, QString jobId, QString estKey) {
    QPointer<ShopBcastEditController> guard = this;
    // The audience may have changed since the timer was set; then no request is made.
    if (isClosed() || !m_estGeneration.isCurrent(generation)) co_return;
    std::shared_ptr<AdminShopBcastApi> api = m_ports.api;
    std::optional<BcastEstimate> reply;
    std::exception_ptr failure;
    try {
        if (!api) throw AdminShopBcastError(QString(), QString());
        auto call = api->estimatePoll(jobId, estKey);
        reply = co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || isClosed() || !m_estGeneration.isCurrent(generation)) co_return;
    if (failure) {
        // The pending estimate goes with the failure, so it no longer holds back submitting.
        m_est.reset();
        m_estError = shop_bcast_edit_detail::failureText(failure);
        bump();
        co_return;
    }
    if (reply->pending) {
        // Polled on with this poll's job, whatever the answer names.
        BcastEstimate next;
        next.pending = true;
        next.jobId = jobId;
        next.estKey = estKey;
        // Sets the next timer, so polling goes on until an answer is not pending, a poll fails or
        // the generation moves on.
        applyEstimate(generation, next);
        co_return;
    }
    applyEstimate(generation, *reply);
}

bool ShopBcastEditController::maySubmit() const {
    return !m_busy && m_meta.may(QStringLiteral("submit")) && m_meta.enabled && !estimateBlocks() && !audienceUnsupported();
}

bool ShopBcastEditController::maySave() const {
    // Saving asks for less than submitting: neither the meta's enabled switch nor the estimate
    // holds it back.
    return !m_busy && m_meta.may(QStringLiteral("save")) && !audienceUnsupported();
}

QMap<QString, QString> ShopBcastEditController::validate() const { return bcastValidate(m_draft, m_meta, nowMs()); }

void ShopBcastEditController::applyFail(const std::optional<BcastFail>& fail) {
    // Callers pass on what the api reported, which may be nothing; a message already set then
    // stays.
    if (!fail) return;
    m_actionError = bcastErrorText(fail->code);
    bcastApplyFailErrors(*fail, m_draft.cards, m_errors);
}

// Validates, settles an uncertain earlier create, then sends the draft. Answers true once the
// draft is stored; quiet leaves out the success toast, for submit().
QCoro::Task<bool> ShopBcastEditController::save(bool quiet) {
    QPointer<ShopBcastEditController> guard = this;
    m_errors = validate();
    // From now on recheck() validates edits as they are made.
    m_checked = true;
    m_actionError.reset();
    // Counts refusals, so a second one with the same messages still changes something.
    if (!m_errors.isEmpty()) ++m_refusals;
    bump();
    if (!m_errors.isEmpty()) co_return false;
    // Set before the first wait, so the setters cannot change the draft while it is checked and
    // sent.
    m_busy = true;
    bump();
    // Concerns creates alone: an update carries its id, so sending it again cannot make a second
    // broadcast.
    if (m_draft.bcastId.isEmpty() && m_create.open()) {
        auto checking = checkCreate();
        const std::optional<bool> settled = co_await checking;
        if (!guard || isClosed()) co_return false;
        // A value ends the save here. None means sending goes on, as a create or, if checkCreate()
        // found the broadcast, as an update of it.
        if (settled) {
            m_busy = false;
            bump();
            const bool ok = *settled;
            co_return ok;
        }
    }
    // Built after the check, which may have put an id and version into the draft.
    const BcastSaveReq req = bcastSaveRequest(m_draft, m_meta);
    // Shared with the callback, so the place it writes to lives as long as either side needs it.
    auto kept = std::make_shared<std::optional<BcastFail>>();
    std::shared_ptr<AdminShopBcastApi> api = m_ports.api;
    std::optional<BcastSaved> saved;
    if (api) {
        auto call = api->save(req, [kept](const BcastFail& f) { *kept = f; });
        saved = co_await call;
    }
    if (!guard || isClosed()) co_return false;
    m_busy = false;
    // Only a reply naming the broadcast and a stored version confirms the save;
    // anything less keeps the old version, so the next save does not meet a conflict of its own making.
    const bool confirmed = saved && (!saved->bcastId.isEmpty() || !m_draft.bcastId.isEmpty()) && saved->ver >= 1;
    if (req.bcastId.isEmpty()) {
        // A create that may have been made: the next save looks for it before sending it again.
        const bool lost = !saved && kept->has_value() && (*kept)->code.isEmpty();
        // A failure without a code, or a reply that does not confirm, leaves the create open; a
        // refusal with a code settles it as not made.
        Json sent = req.toJson();
        // With the id noted, the next lookup matches by it and not by title and send time.
        if (saved && !saved->bcastId.isEmpty()) sent["bcastid"] = toStd(saved->bcastId);
        m_create.answered(lost || (saved && !confirmed), std::move(sent));
    }
    if (saved && !confirmed) {
        // From here an unconfirmed reply counts as no save, so the draft keeps its id, version and
        // dirty flag.
        saved.reset();
        m_actionError = zk::tr(QStringLiteral("shop_bcast_err_save_no_id"));
    }
    if (!saved) {
        applyFail(*kept);
        ++m_refusals;
        bump();
        co_return false;
    }
    // The reply to an update may leave out the id; the draft then keeps its own.
    if (!saved->bcastId.isEmpty()) m_draft.bcastId = saved->bcastId;
    m_draft.ver = saved->ver;
    // Once stored, the draft is a broadcast of its own and later saves do not name the source
    // again.
    m_draft.copyOf.clear();
    takeSavedTexts(saved->texts);
    m_dirty = false;
    updateTitle(zk::tr(titleKey()));
    bump();
    if (!quiet && m_ports.toast) m_ports.toast(QStringLiteral("shop_bcast_saved"));
    co_return true;
}

void ShopBcastEditController::takeSavedTexts(const BcastTexts& texts) {
    m_saved = texts;
    for (BcastDraftCard& card : m_draft.cards) {
        // The cards take the texts as stored, which may differ from what was typed. A card whose
        // language is not in the reply keeps its text.
        if (const std::optional<BcastText> t = m_saved.find(card.lang)) {
            card.title = t->t;
            card.body = t->b;
        }
    }
}

// Looks for the broadcast an earlier save may have made. True means it is stored as the draft
// stands, false that the save must stop, and none that save() goes on to send.
QCoro::Task<std::optional<bool>> ShopBcastEditController::checkCreate() {
    namespace d = shop_bcast_edit_detail;
    QPointer<ShopBcastEditController> guard = this;
    const Json sent = m_create.sent();
    std::shared_ptr<AdminShopBcastApi> api = m_ports.api;
    if (!api) co_return std::nullopt;
    // A new broadcast is a draft, and the newest drafts list first.
    const std::function<QCoro::Task<QList<BcastListItem>>()> list = keepCaptures([api]() -> QCoro::Task<QList<BcastListItem>> {
        auto reading = api->list(QString(), {1});
        BcastPage page = co_await reading;
        QList<BcastListItem> items = std::move(page.items);
        co_return items;
    });
    // Holds its own copy of the sent request, so the match does not depend on m_create.
    const std::function<bool(const BcastListItem&)> matches = [sent](const BcastListItem& item) {
        return d::madeBy(item, sent);
    };
    auto looking = ShopCreateCheck::lookUp<BcastListItem>(list, matches);
    const ShopCreateLookup<BcastListItem> seen = co_await looking;
    if (!guard || isClosed()) co_return false;
    std::optional<BcastDetail> made;
    // A list row is not enough to go on editing: the version and the stored texts come from the
    // detail.
    if (seen.record) {
        try {
            auto reading = api->detail(seen.record->bcastId);
            made = co_await reading;
        } catch (const std::exception&) {
            // A failed read leaves made empty, which the next check treats as not knowing.
            made.reset();
        }
        if (!guard || isClosed()) co_return false;
    }
    // When the lookup cannot tell, nothing is sent, as that could make a second broadcast.
    // m_create is not forgotten, so the next save looks again.
    if (seen.seen == ShopCreateSeen::unknown || (seen.record && !made)) {
        m_actionError = zk::tr(shopCreateSeenKey(ShopCreateSeen::unknown));
        ++m_refusals;
        co_return false;
    }
    if (m_ports.toast) m_ports.toast(shopCreateSeenKey(seen.seen));
    Json now = bcastSaveRequest(m_draft, m_meta).toJson();
    // The draft has no id yet, so the noted one is copied over; otherwise the two requests would
    // differ by the id alone.
    if (sent.contains("bcastid")) now["bcastid"] = sent.at("bcastid");
    // Compared before forget() drops the request that was sent.
    const bool same = m_create.same(now);
    m_create.forget();
    if (!made) co_return std::nullopt;  // not made: sent again
    // It was made: the page edits it from now on, and what changed since goes to it.
    m_draft.bcastId = made->bcastId;
    m_draft.ver = made->ver;
    m_draft.copyOf.clear();
    updateTitle(zk::tr(titleKey()));
    // If the draft was edited after the lost create, save() goes on and sends it as an update with
    // the id and version just taken.
    if (!same) co_return std::nullopt;
    takeSavedTexts(made->texts);
    m_dirty = false;
    co_return true;
}

QCoro::Task<> ShopBcastEditController::backTask() {
    QPointer<ShopBcastEditController> guard = this;
    // m_asking keeps a second press of back from opening another question over the first.
    if (m_busy || m_asking) co_return;
    if (!m_dirty) {
        if (m_ports.close) m_ports.close(false);
        co_return;
    }
    if (!m_ports.confirm) co_return;
    m_asking = true;
    ShopBcastQuestion q;
    q.titleKey = QStringLiteral("sys_discard_title");
    q.textKey = QStringLiteral("sys_discard_desc");
    q.okKey = QStringLiteral("flow_discard");
    auto asking = m_ports.confirm(q);
    const bool yes = co_await asking;
    if (!guard || isClosed()) co_return;
    // Reset for either answer, so back can ask again after the user chose to stay.
    m_asking = false;
    if (yes && m_ports.close) m_ports.close(false);
}

// The time the wheel starts on when none is set. A send is proposed 1'800'000 ms, or 30 minutes,
// from now.
qint64 ShopBcastEditController::proposedMs(bool send) const {
    const qint64 now = nowMs();
    if (send) return now + 1'800'000;
    // The limit is used when it lies within 1 to 7 days, else 7: a limit of 3 gives 3 days, while
    // 0 or 30 gives 7.
    const qint64 days = m_meta.limits.maxLiveDays >= 1 && m_meta.limits.maxLiveDays <= 7 ? m_meta.limits.maxLiveDays : 7;
    // Counted from the send time if there is one, at 86'400'000 ms a day.
    return m_draft.sendAtMs.value_or(now) + days * 86'400'000;
}

void ShopBcastEditController::pickTime(bool send) {
    if (m_busy || !m_ports.wheel) return;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs());
    const std::optional<qint64> present = send ? m_draft.sendAtMs : m_draft.expireAtMs;
    WheelSheetArgs w;
    w.title = zk::tr(send ? QStringLiteral("shop_bcast_send_at") : QStringLiteral("shop_bcast_expire_at"));
    w.mode = WheelMode::dateTime;
    // A time already chosen comes before the proposal.
    w.initial = QDateTime::fromMSecsSinceEpoch(present.value_or(proposedMs(send)));
    w.minimum = now;
    w.maximum = now.addSecs(63'072'000);  // 730 days
    // The sheet may outlive the page, so its callback holds a weak pointer and checks it.
    QPointer<ShopBcastEditController> guard = this;
    w.onConfirm = [guard, send](WheelValue v) {
        if (guard && !guard->isClosed() && v.dateTime) {
            if (send) {
                // Goes through the setter, so the busy check, dirty mark and message clearing
                // apply here too.
                guard->setSendAt(v.dateTime->toMSecsSinceEpoch());
            } else {
                guard->setExpireAt(v.dateTime->toMSecsSinceEpoch());
            }
        }
        return readyTask(true);
    };
    launch(m_ports.wheel(std::move(w)));
}

void ShopBcastEditController::saveNow() {
    // Wraps save(), which answers a bool, in a task without a result. The pointer is a parameter
    // and not a capture: parameters are copied into the coroutine's frame, while captures would go
    // with the temporary lambda.
    launch([](QPointer<ShopBcastEditController> self) -> QCoro::Task<> {
        if (!self) co_return;
        auto saving = self->save(false);
        co_await saving;
    }(this));
}

QCoro::Task<> ShopBcastEditController::submit() {
    QPointer<ShopBcastEditController> guard = this;
    if (m_busy) co_return;
    // The api submits a stored broadcast by id and version, so unsaved edits must be stored first;
    // a refused save ends the submit with its messages shown.
    if (m_dirty || m_draft.bcastId.isEmpty()) {
        auto saving = save(true);
        const bool ok = co_await saving;
        if (!ok || !guard || isClosed()) co_return;
    }
    // save() has cleared the flag by now, so it is set again for the second call.
    m_busy = true;
    bump();
    auto kept = std::make_shared<std::optional<BcastFail>>();
    std::shared_ptr<AdminShopBcastApi> api = m_ports.api;
    std::optional<QString> inst;
    if (api) {
        const QString id = m_draft.bcastId;
        // Read after the save, which may have raised the version.
        const qint64 ver = m_draft.ver;
        auto call = api->submit(id, ver, [kept](const BcastFail& f) { *kept = f; });
        inst = co_await call;
    }
    if (!guard || isClosed()) co_return;
    m_busy = false;
    // No value means the submit did not go through: the page stays open with the draft and can be
    // tried again.
    if (!inst) {
        applyFail(*kept);
        ++m_refusals;
        bump();
        co_return;
    }
    bump();
    if (m_ports.toast) m_ports.toast(QStringLiteral("shop_bcast_submitted"));
    // True tells the opener that the broadcast was submitted; backTask() closes with false.
    if (m_ports.close) m_ports.close(true);
}

}  // namespace zk
