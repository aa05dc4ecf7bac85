/*
 * Drives the editing of one category's capability pack from loading through draft to publication.
 * load() fills m_bundle and sets m_edited and m_base to the same body; edits change m_edited
 * alone, and dirty() compares the two. start(), pickState() and setParams() shape the working
 * copy, saveDraft() sends it and takes the server's answer as the new base, and publish() needs
 * that saved, unmodified draft. m_busy turns away further saves, publishes and starts while a
 * write is under way. Since the controller can close during a co_await, code after one tests a
 * QPointer guard before using members.
 */
#include "features/staff/shop_admin/shop_cap_pack_controller.h"

#include "core/json.h"
#include "core/translator.h"

#include <QPointer>

namespace zk {

namespace shop_cap_pack_controller_detail {

// Reads one field as text: the number 7 gives "7", while a missing key, null, a boolean or a
// nested value gives an empty string, as does a map that is not an object.
QString text(const Json& map, const char* key) {
    if (!map.is_object() || !map.contains(key)) return {};
    const Json& v = map[key];
    if (v.is_string()) return toQString(v.get<std::string>());
    if (v.is_number()) return toQString(v.dump());
    return {};
}

// The draft wins over the published body. With neither there is nothing to edit, and the empty
// result keeps editable() false until start() supplies a body.
std::optional<ShopPackBody> bodyOf(const ShopCapPackBundle& b) {
    if (b.draft) return b.draft->body;
    if (b.current) return b.current->body;
    return std::nullopt;
}

}  // namespace shop_cap_pack_controller_detail

ShopCapPackController::ShopCapPackController(ShopCapPackDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void ShopCapPackController::onInit() {
    BaseController::onInit();
    retranslate();
    reload();
}

void ShopCapPackController::retranslate() {
    updateTitle(zk::tr(QStringLiteral("shopadm_pack_title"), {{QStringLiteral("name"), m_deps.name}}));
}

// Without an ask callback the answer is no, so publish() stops and leave() stays on unsaved edits.
QCoro::Task<bool> ShopCapPackController::ask(ShopMetaQuestion q) {
    if (!m_deps.ask) co_return false;
    auto asking = m_deps.ask(std::move(q));
    co_return co_await asking;
}

void ShopCapPackController::toast(const QString& text, MessageType kind) const {
    if (m_deps.toast) m_deps.toast(text, kind);
}

// Built anew for each write that did not end done. The page gets the address of m_changed and
// lambdas holding this, so it is valid only while the controller lives.
ShopAdminRefusalPage ShopCapPackController::refusalPage() {
    ShopAdminRefusalPage page(this, m_deps.ask, &m_changed);
    page.say = [this](const QString& text) { setError(text); };
    page.reread = [this] { return load(); };
    page.mark = [this](const Result& refusal) { markIssue(refusal); };
    return page;
}

// m_reveals counts apart from m_changes: it moves on each error, even when the text is the same as
// before, so a listener can tell a new error from an ordinary change.
void ShopCapPackController::setError(const QString& text) {
    m_serverError = text;
    bump();
    m_reveals.set(m_reveals.get() + 1);
}

// A body without a base, as start() leaves it when the category has no pack of its own, counts as
// unsaved before the first edit; that is what lets canSave() accept untouched defaults.
bool ShopCapPackController::dirty() const {
    if (!m_edited) return false;
    if (!m_base) return true;
    return !m_edited->same(*m_base, m_bundle.order());
}

// With no working copy, the inherited body or else the defaults stand in, but their deny set is
// replaced by the category's own. Denials from above are not merged here; row() and paramCaps()
// look them up through ancDenyOf().
ShopPackBody ShopCapPackController::shown() const {
    if (m_edited) return *m_edited;
    ShopPackBody b = m_bundle.inherited ? m_bundle.inherited->body : m_bundle.defaultBody();
    b.deny = m_bundle.ownDeny;
    return b;
}

QString ShopCapPackController::capName(const QString& code) const {
    const ShopPackCap* c = m_bundle.cap(code);
    return c && !c->name.isEmpty() ? c->name : code;
}

// Walks the catalogue rather than the set, so names come out in catalogue order and a code the
// catalogue lacks is dropped.
QString ShopCapPackController::names(const ShopCodeSet& codes) const {
    QStringList out;
    for (const ShopPackCap& c : m_bundle.caps)
        if (codes.contains(c.code)) out << (c.name.isEmpty() ? c.code : c.name);
    return out.join(zk::tr(QStringLiteral("shoppay_sep")));
}

// Falls back in steps: the display name, then the raw category id, then a general wording when the
// lock carries no category.
QString ShopCapPackController::lockName(const ShopPackLock& lock) const {
    const QString name = lock.category.isEmpty() || !m_deps.categoryName ? QString() : m_deps.categoryName(lock.category);
    if (!name.isEmpty()) return name;
    return lock.category.isEmpty() ? zk::tr(QStringLiteral("shopadm_pack_parent")) : lock.category;
}

QString ShopCapPackController::warningText() const {
    QStringList out;
    for (const QString& code : m_warnings) out << capName(code);
    return zk::tr(QStringLiteral("shopadm_pack_warn_deny"), {{QStringLiteral("caps"), out.join(zk::tr(QStringLiteral("shoppay_sep")))}});
}

// The first part tells which pack applies: the category's own published version, else the generic
// defaults when nothing is inherited, else the inherited pack with its version. Draft and unsaved
// notes follow.
QString ShopCapPackController::statusText() const {
    QStringList parts;
    if (m_bundle.current) {
        parts << zk::tr(QStringLiteral("shopadm_pack_current"), {{QStringLiteral("n"), QString::number(m_bundle.current->version)}});
    } else if (!m_bundle.inherited) {
        parts << zk::tr(QStringLiteral("shopadm_pack_generic"));
    } else {
        const QString cat = m_deps.categoryName ? m_deps.categoryName(m_bundle.inherited->category) : QString();
        parts << zk::tr(QStringLiteral("shopadm_pack_inherit"),
                        {{QStringLiteral("name"), cat.isEmpty() ? m_bundle.inherited->category : cat},
                         {QStringLiteral("n"), QString::number(m_bundle.inherited->version)}});
    }
    if (!m_draftId.isEmpty()) parts << zk::tr(QStringLiteral("shop_tpl_has_draft"));
    // Marks a body begun here that has neither a published pack nor a saved draft behind it; this
    // part and the draft part above cannot both appear.
    if (m_edited && !m_bundle.current && m_draftId.isEmpty()) parts << zk::tr(QStringLiteral("shopadm_pack_new"));
    if (dirty()) parts << zk::tr(QStringLiteral("shop_tpl_unsaved"));
    return parts.join(QStringLiteral(" \u00b7 "));
}

QStringList ShopCapPackController::groups() const {
    QStringList out;
    for (const ShopPackCap& c : m_bundle.caps)
        if (!out.contains(c.group)) out << c.group;
    return out;
}

// Combines the shown body with the locks from above. Say the body has a capability on and an
// ancestor denies it: state becomes deny, locked and overridden are both true, and why carries the
// denial followed by the override text. A mark left by a refused write comes first in why.
ShopPackRow ShopCapPackController::row(const ShopPackCap& c) const {
    const ShopPackBody body = shown();
    const ShopPackLock* deny = m_bundle.ancDenyOf(c.code);
    const ShopPackLock* must = m_bundle.ancMustOf(c.code);
    const ShopPackState own = body.stateOf(c.code);
    ShopPackRow r;
    // A denial from above outranks a requirement from above, and either outranks the category's
    // own state.
    r.state = deny ? ShopPackState::deny : must ? ShopPackState::must : own;
    r.locked = c.core || deny || must;
    // Only a denial that goes against on or must counts; an own state of allow or deny has nothing
    // to lose.
    r.overridden = deny && (own == ShopPackState::on || own == ShopPackState::must);
    QStringList why;
    const QString mark = m_marks.value(c.code);
    r.marked = !mark.isEmpty();
    if (r.marked) why << mark;
    if (c.core) why << zk::tr(QStringLiteral("shopcap_core"));
    if (deny)
        why << zk::tr(QStringLiteral("shopadm_pack_anc_deny"), {{QStringLiteral("name"), lockName(*deny)}});
    else if (must)
        why << zk::tr(QStringLiteral("shopadm_pack_anc_must"), {{QStringLiteral("name"), lockName(*must)}});
    if (r.overridden) why << zk::tr(QStringLiteral("shopadm_pack_overridden"));
    if (!c.ready) why << zk::tr(QStringLiteral("shopcap_why_not_ready"));
    if (c.gated) why << zk::tr(QStringLiteral("shopadm_pack_gated"));
    r.why = why.join(QStringLiteral(" \u00b7 "));
    return r;
}

// Keeps, in catalogue order, the capabilities that have a schema entry and are denied neither by
// the body nor by an ancestor. saveDraft() checks and sends by this same list, so parameters not
// offered are not validated either.
QList<ShopPackCap> ShopCapPackController::paramCaps(const ShopPackBody& body) const {
    QSet<QString> schema;
    for (const auto& [code, decls] : m_bundle.schema) schema.insert(code);
    QList<ShopPackCap> out;
    for (const ShopPackCap& c : m_bundle.caps)
        if (schema.contains(c.code) && !body.deny.contains(c.code) && !m_bundle.ancDenyOf(c.code)) out << c;
    return out;
}

// Replaces the bundle and the working copy together, which drops unsaved edits, error texts and
// marks. When the read fails with a ShopAdminError none of these are touched: the last good data
// stays and m_loadError holds the reason.
QCoro::Task<> ShopCapPackController::load() {
    QPointer<ShopCapPackController> guard = this;
    // The coroutine holds its own shared_ptr, so the API object stays alive if the controller is
    // destroyed while the request is pending.
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    m_loading = true;
    m_loadError.reset();
    bump();
    try {
        auto reading = api->capPack(m_deps.dictitem);
        const Json reply = co_await reading;
        if (!guard || isClosed()) co_return;
        m_bundle = ShopCapPackBundle::fromJson(reply);
        // Equal copies make dirty() false right after a load; with neither a draft nor a published
        // body both are empty.
        m_edited = m_base = shop_cap_pack_controller_detail::bodyOf(m_bundle);
        m_draftId = m_bundle.draft ? m_bundle.draft->packid : QString();
        m_serverError.clear();
        m_warnings.clear();
        m_paramErrors.clear();
        m_marks.clear();
    } catch (const ShopAdminError& e) {
        if (!guard || isClosed()) co_return;
        m_loadError = e;
    }
    m_loading = false;
    bump();
}

// Shared ending of startDefaults(), startParent() and copyOther(). It asks first when a working
// copy would be lost, and leaves m_base alone, so dirty() measures the new body against what was
// last loaded or saved.
QCoro::Task<> ShopCapPackController::start(ShopPackBody body) {
    QPointer<ShopCapPackController> guard = this;
    if (m_edited) {
        auto asking = ask(ShopMetaQuestion{zk::tr(QStringLiteral("shopadm_pack_overwrite_title")),
                                           zk::tr(QStringLiteral("shopadm_pack_overwrite_body")),
                                           zk::tr(QStringLiteral("shopadm_pack_overwrite_ok")), true});
        const bool yes = co_await asking;
        if (!guard || isClosed() || !yes) co_return;
    }
    // The source's own denials are not taken over. Those of this category are put back through
    // shopPackDenyAll(), which gives the adjusted body and the codes named in the notice below.
    body.deny = ShopCodeSet{};
    auto [denied, off] = shopPackDenyAll(m_bundle, body, m_bundle.ownDeny);
    m_edited = denied;
    m_serverError.clear();
    m_paramErrors.clear();
    m_marks.clear();
    bump();
    if (!off.isEmpty())
        toast(zk::tr(QStringLiteral("shopadm_pack_deny_applied"), {{QStringLiteral("caps"), names(off)}}), MessageType::warn);
}

QCoro::Task<> ShopCapPackController::startDefaults() {
    if (m_busy) co_return;
    co_await start(m_bundle.defaultBody());
}

QCoro::Task<> ShopCapPackController::startParent() {
    if (m_busy || !m_bundle.inherited) co_return;
    co_await start(m_bundle.inherited->body);
}

// m_busy covers the read, not the picking. It has to be cleared on the failure path as well as on
// success, since while it is true canSave() and canPublish() are false and pickState() and the
// start methods return at once.
QCoro::Task<> ShopCapPackController::copyOther() {
    if (m_busy || !m_deps.pickCategory) co_return;
    QPointer<ShopCapPackController> guard = this;
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    auto picking = m_deps.pickCategory();
    const std::optional<QString> id = co_await picking;
    if (!guard || isClosed() || !id || id->isEmpty()) co_return;
    m_busy = true;
    bump();
    std::optional<ShopPackBody> body;
    try {
        auto reading = api->capPack(*id);
        const Json reply = co_await reading;
        if (!guard || isClosed()) co_return;
        const ShopCapPackBundle other = ShopCapPackBundle::fromJson(reply);
        // The published body comes first here, unlike in bodyOf(), where the draft does; the
        // inherited body serves when the other category has none of its own.
        if (other.current) body = other.current->body;
        else if (other.draft) body = other.draft->body;
        else if (other.inherited) body = other.inherited->body;
    } catch (const ShopAdminError& e) {
        if (!guard || isClosed()) co_return;
        m_busy = false;
        bump();
        toast(e.text(), MessageType::error);
        co_return;
    }
    m_busy = false;
    bump();
    if (!body) {
        toast(zk::tr(QStringLiteral("shopadm_pack_copy_none")), MessageType::warn);
        co_return;
    }
    co_await start(*body);
}

// Takes code by value so that it survives the suspension. The pointer c is used only before it,
// because a load() may replace m_bundle while the picker is open.
QCoro::Task<> ShopCapPackController::pickState(QString code) {
    const ShopPackCap* c = m_bundle.cap(code);
    if (!c || !m_edited || m_busy || !m_deps.pickState || row(*c).locked) co_return;
    QPointer<ShopCapPackController> guard = this;
    auto picking = m_deps.pickState(c->name.isEmpty() ? c->code : c->name, m_edited->stateOf(code), c->gated);
    const std::optional<ShopPackState> state = co_await picking;
    if (!guard || isClosed() || !state || !m_edited) co_return;
    // shopPackSetState() returns a new body along with the knock-on changes. If it reports blocked
    // codes that body is dropped, so a refused change leaves the working copy as it was.
    const ShopPackOutcome out = shopPackSetState(m_bundle, *m_edited, code, *state);
    if (!out.blocked.isEmpty()) {
        toast(zk::tr(QStringLiteral("shopadm_pack_blocked"), {{QStringLiteral("caps"), names(out.blocked)}}), MessageType::warn);
        co_return;
    }
    m_edited = out.body;
    m_serverError.clear();
    m_marks.clear();
    bump();
    QStringList lines;
    if (!out.added.isEmpty())
        lines << zk::tr(*state == ShopPackState::must ? QStringLiteral("shopadm_pack_added_must") : QStringLiteral("shopadm_pack_added"),
                        {{QStringLiteral("caps"), names(out.added)}});
    if (!out.lowered.isEmpty()) lines << zk::tr(QStringLiteral("shopadm_pack_lowered"), {{QStringLiteral("caps"), names(out.lowered)}});
    if (!out.demoted.isEmpty()) lines << zk::tr(QStringLiteral("shopadm_pack_demoted"), {{QStringLiteral("caps"), names(out.demoted)}});
    // Additions alone make an information message; once anything is lowered or demoted, the whole
    // message becomes a warning.
    if (!lines.isEmpty())
        toast(lines.join(QLatin1Char('\n')), out.demoted.isEmpty() && out.lowered.isEmpty() ? MessageType::info : MessageType::warn);
}

// Replaces all of one capability's values at once and clears its parameter errors without checking
// the new values; that waits for saveDraft().
void ShopCapPackController::setParams(const QString& code, const Json& values) {
    if (!m_edited) return;
    // Params that are not an object are replaced by an empty one, so that a value can be set by
    // key.
    Json params = m_edited->params.is_object() ? m_edited->params : Json::object();
    params[toStd(code)] = values;
    m_edited->params = params;
    m_paramErrors.remove(code);
    bump();
}

// Validates before anything is sent, then writes the draft and adopts the server's answer. One bad
// parameter stops the save, but the loop still runs to its end so that the errors of every
// capability show together.
QCoro::Task<> ShopCapPackController::saveDraft() {
    if (!canSave()) co_return;
    QHash<QString, QMap<QString, QString>> errors;
    Json sent = Json::object();
    for (const ShopPackCap& c : paramCaps(*m_edited)) {
        const std::string key = toStd(c.code);
        // A capability with no stored object is treated as having an empty one: each declaration
        // then gets nullopt, which leaves it to shopParamError() to judge a missing value.
        const Json values = m_edited->params.is_object() && m_edited->params.contains(key) && m_edited->params[key].is_object()
                                ? m_edited->params[key]
                                : Json::object();
        for (const auto& [code, decls] : m_bundle.schema) {
            if (code != c.code) continue;
            for (const ShopParamDecl& decl : decls) {
                const std::string k = toStd(decl.key);
                const std::optional<Json> value = values.contains(k) ? std::optional<Json>(values[k]) : std::nullopt;
                if (const std::optional<QString> err = shopParamError(decl, value)) errors[c.code].insert(decl.key, *err);
            }
        }
        // Empty objects are left out of what is sent, and so are the values of denied
        // capabilities, since paramCaps() skipped them.
        if (!values.empty()) sent[key] = values;
    }
    if (!errors.isEmpty()) {
        m_paramErrors = errors;
        setError(zk::tr(QStringLiteral("shopadm_pack_err_params")));
        co_return;
    }
    QPointer<ShopCapPackController> guard = this;
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    // The reduced params go into a copy, so the working copy still has the values of denied
    // capabilities if the write fails.
    ShopPackBody body = *m_edited;
    body.params = sent;
    m_busy = true;
    m_serverError.clear();
    bump();
    // The draft is saved against the published version it builds on: 3 when version 3 is current,
    // 0 when nothing has been published.
    const qint64 base = m_bundle.current ? m_bundle.current->version : 0;
    auto writing = api->saveCapPack(m_deps.dictitem, base, body.toJson(m_bundle.order()));
    const WriteOutcome<Json> reply = co_await writing;
    if (!guard || isClosed()) co_return;
    m_busy = false;
    bump();
    if (!reply.isDone()) {
        co_await shopAdminNotSaved(refusalPage(), reply.end(), reply.failure());
        co_return;
    }
    m_changed = true;
    const ShopPackSaved saved = ShopPackSaved::fromJson(reply.value());
    // A reply without a body gives nothing to adopt, so the pack is read again. load() clears
    // m_warnings on success, which is why the saved warnings are set after it.
    if (!saved.body) {
        co_await load();
        if (!guard || isClosed()) co_return;
        m_warnings = saved.warnings;
    } else {
        m_draftId = saved.packid;
        // With the base renewed dirty() turns false, and together with the draft id this opens
        // canPublish().
        m_edited = m_base = saved.body;
        m_warnings = saved.warnings;
        m_marks.clear();
    }
    bump();
    toast(zk::tr(QStringLiteral("shop_tpl_draft_saved")), MessageType::success);
}

// Publishes by draft id and sends no body. canPublish() therefore demands that nothing is unsaved;
// otherwise the published pack would differ from the one on show.
QCoro::Task<> ShopCapPackController::publish() {
    if (!canPublish()) co_return;
    QPointer<ShopCapPackController> guard = this;
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    auto asking = ask(ShopMetaQuestion{zk::tr(QStringLiteral("shopadm_pack_publish_title")),
                                       zk::tr(QStringLiteral("shopadm_pack_publish_body")), zk::tr(QStringLiteral("shop_tpl_publish")),
                                       false});
    const bool yes = co_await asking;
    // An edit or another write may have begun while the question was open, so the conditions are
    // tested again.
    if (!guard || isClosed() || !yes || !canPublish()) co_return;
    m_busy = true;
    bump();
    auto writing = api->publishCapPack(m_draftId);
    const WriteOutcome<qint64> version = co_await writing;
    if (!guard || isClosed()) co_return;
    m_busy = false;
    bump();
    if (!version.isDone()) {
        co_await shopAdminNotSaved(refusalPage(), version.end(), version.failure());
        co_return;
    }
    m_changed = true;
    toast(zk::tr(QStringLiteral("shop_tpl_published"), {{QStringLiteral("n"), QString::number(version.value())}}),
          MessageType::success);
    co_await load();
}

// Turns the details of a refusal into errors beside a field or row. With a schema for foo, the
// path "body.params.foo.days[2]" splits into foo and days[2], and the error lands on the key days.
// A path of just "body.params.foo" marks the row instead, if the catalogue has foo. With other
// paths, the code, with and dictitem details decide.
void ShopCapPackController::markIssue(const Result& result) {
    namespace d = shop_cap_pack_controller_detail;
    const Json details = result.value().value_or(Json::object());
    const QString path = d::text(details, "path");
    const QString code = d::text(details, "code");
    const QString with = d::text(details, "with");
    const QString dictitem = d::text(details, "dictitem");
    const QString paramsPrefix = QStringLiteral("body.params.");
    if (path.startsWith(paramsPrefix)) {
        const QStringList parts = path.mid(paramsPrefix.size()).split(QLatin1Char('.'));
        bool inSchema = false;
        for (const auto& [c, decls] : m_bundle.schema)
            if (c == parts.value(0)) inSchema = true;
        if (parts.size() >= 2 && inSchema) {
            const QString key = parts[1].section(QLatin1Char('['), 0, 0);
            m_paramErrors[parts[0]].insert(key, zk::tr(QStringLiteral("shopadm_pack_err_here")));
        } else if (m_bundle.cap(parts.value(0))) {
            m_marks.insert(parts.value(0), zk::tr(QStringLiteral("shopadm_pack_err_cap")));
        }
        return;
    }
    // A code the catalogue lacks has no row to mark, so it is passed over.
    if (!m_bundle.cap(code)) return;
    if (!with.isEmpty() && m_bundle.cap(with)) {
        m_marks.insert(code, zk::tr(QStringLiteral("shopadm_pack_err_cap_with"), {{QStringLiteral("name"), capName(with)}}));
        m_marks.insert(with, zk::tr(QStringLiteral("shopadm_pack_err_cap_with"), {{QStringLiteral("name"), capName(code)}}));
        return;
    }
    if (!dictitem.isEmpty()) {
        const QString name = m_deps.categoryName ? m_deps.categoryName(dictitem) : QString();
        m_marks.insert(code, zk::tr(QStringLiteral("shopadm_pack_err_cap_at"), {{QStringLiteral("name"), name.isEmpty() ? dictitem : name}}));
        return;
    }
    m_marks.insert(code, zk::tr(QStringLiteral("shopadm_pack_err_cap")));
}

// Reports m_changed rather than dirty(), so the caller learns of a draft saved or a pack published
// even when later edits are discarded.
QCoro::Task<> ShopCapPackController::leave() {
    QPointer<ShopCapPackController> guard = this;
    if (!dirty()) {
        if (m_deps.done) m_deps.done(m_changed);
        co_return;
    }
    auto asking = ask(ShopMetaQuestion{zk::tr(QStringLiteral("sys_discard_title")), zk::tr(QStringLiteral("sys_discard_desc")),
                                       zk::tr(QStringLiteral("bal_admin_discard")), true});
    const bool discard = co_await asking;
    if (!guard || isClosed() || !discard) co_return;
    if (m_deps.done) m_deps.done(m_changed);
}

}  // namespace zk
