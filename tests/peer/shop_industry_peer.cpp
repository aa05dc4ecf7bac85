/*
 * Answers the platform staff's calls on industry templates inside the test peer, and keeps the
 * merchants' view in step with them. The staff's copies live in m_templates, filled once from
 * m_clones->templates by adopt; publish and withdraw carry changes back to that list for templates
 * in state 2. A call enters at answer, which records the body, turns away callers staffRefusal
 * rejects, then reads directly or sends the change through write and its authenticator step.
 * Changes to an existing template must carry its current version. Import jobs store no progress:
 * jobOf works it out from the clock whenever the status is asked.
 */
#include "peer/shop_industry_peer.h"

#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/shop_peer.h"

#include <QDateTime>
#include <QRegularExpression>

#include <limits>

#include <algorithm>

namespace zk::peer {

namespace shop_industry_peer_detail {

// install registers exactly these paths, and answer picks the handler by comparing the same texts,
// so a new call needs both an entry here and a branch there.
constexpr const char* kPaths[] = {
    "/admin/shop/industry/get",        "/admin/shop/industry/save",         "/admin/shop/industry/state",
    "/admin/shop/industry/roles_save", "/admin/shop/industry/import_store", "/admin/shop/industry/import_status",
};

// A missing key and a body that is no object both give an empty text, so callers test isEmpty() or
// let a comparison fail instead of checking the shape first.
QString text(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key)) return {};
    return jsonText(body.at(key));
}

// Json::value() throws on anything but an object, so input of an unknown shape passes through here
// before a key is looked up; a wrong type then reads as an empty object.
Json obj(const Json& v) { return v.is_object() ? v : Json::object(); }

Json arr(const Json& v) { return v.is_array() ? v : Json::array(); }

// The "value" entry is added only when there is something to carry, such as the problems of a
// refused save; otherwise the reply has the key and message alone.
SealedReply failure(const QString& key, const QString& message, const Json& value = Json()) {
    SealedReply r = SealedReply::failure(ResponseCode::customError, key, message);
    if (!value.is_null()) r.map["value"] = value;
    return r;
}

SealedReply conflict() { return failure(QStringLiteral("shop.conflict"), QStringLiteral("saved meanwhile by someone else")); }

// Takes the first label that is not empty in the order en, zh, ms: {"zh": "烘焙", "en": "Bakery"}
// gives "Bakery", and with an empty "en" it gives "烘焙". A plain string is returned as it is.
QString pick(const Json& labels) {
    if (labels.is_string()) return QString::fromStdString(labels.get<std::string>());
    for (const char* l : {"en", "zh", "ms"})
        if (const QString t = text(labels, l); !t.isEmpty()) return t;
    return {};
}

// The reverse of pick for text known in one language: the same words go under all three keys, so
// pick(labels(x)) gives x back.
Json labels(const QString& text) { return Json{{"zh", toStd(text)}, {"en", toStd(text)}, {"ms", toStd(text)}}; }

Json texts(const QStringList& list) {
    Json out = Json::array();
    for (const QString& t : list) out.push_back(toStd(t));
    return out;
}

QStringList textsOf(const Json& list) {
    QStringList out;
    for (const Json& v : arr(list)) out << jsonText(v);
    return out;
}

// Section names as merchants read them: one text each.
Json plainSections(const Json& sections) {
    // Reduces the document's sections to key, one name and children, dropping any other key.
    // "children" is written even when empty, unlike in docSections.
    Json out = Json::array();
    for (const Json& s : arr(sections)) {
        Json o = Json{{"key", toStd(text(s, "key"))}, {"name", toStd(pick(obj(s).value("name", Json())))}};
        o["children"] = plainSections(obj(s).value("children", Json::array()));
        out.push_back(std::move(o));
    }
    return out;
}

// Turns the merchants' sections into the document's form: the single name becomes a label in three
// languages and the children are converted the same way, to any depth. plainSections undoes it
// when the template is published.
Json docSections(const Json& sections) {
    Json out = Json::array();
    for (const Json& s : arr(sections)) {
        Json o = Json{{"key", toStd(text(s, "key"))}, {"name", labels(text(s, "name"))}};
        const Json kids = docSections(obj(s).value("children", Json::array()));
        // A section without sub-sections gets no "children" key at all; the readers here fall back
        // to an empty array.
        if (!kids.empty()) o["children"] = kids;
        out.push_back(std::move(o));
    }
    return out;
}

// Every section, the sub-sections with their parents, as the template's editor counts them.
qint64 sectionCount(const Json& sections) {
    // A section counts as one plus everything below it: one parent with two children gives 1 + (1
    // + 1) = 3.
    qint64 n = 0;
    for (const Json& s : arr(sections)) n += 1 + sectionCount(obj(s).value("children", Json::array()));
    return n;
}

// The starting document of adopted templates, import drafts and the seeded bakery, whose makers
// then overwrite single keys. A template made by save does not start from it: its document is
// whatever the body sends.
Json emptyDoc() {
    return Json{{"v", "s1"},
                {"settings", Json{{"modes", 1}, {"view_mode", 0}, {"lock_minutes", 15}, {"dine_mode", 0},
                                  {"categories", Json::array()}, {"intro", Json::object()},
                                  {"hours", Json{{"week", Json::array()}, {"exc", Json::array()}}}}},
                {"caps_on", Json::array()}, {"caps_off", Json::array()}, {"sections", Json::array()},
                {"optgroups", Json::array()}, {"cfields", Json::array()}, {"resgroups", Json::array()},
                {"ship_tpls", Json::array()}, {"products", Json::array()}};
}

// A role set that meets the checks in roles(): both "manager" and "finance" are there, neither is
// without permissions, and "withdraw" comes together with "finance".
Json fixedRoles() {
    return Json::array({Json{{"preset", "manager"},
                             {"perms", Json::array({"product", "stock", "accept", "order", "settings", "staff"})},
                             {"name", nullptr},
                             {"seq", 0}},
                        Json{{"preset", "finance"}, {"perms", Json::array({"finance", "withdraw"})}, {"name", nullptr},
                             {"seq", 1}}});
}

}  // namespace shop_industry_peer_detail

qint64 ShopIndustryPeer::now() const { return nowMs ? nowMs() : QDateTime::currentMSecsSinceEpoch(); }

// Copies the merchants' templates into the staff's list once. Later calls return at the flag;
// copying again would add every template twice and bring back deleted ones that are still in the
// source list.
void ShopIndustryPeer::adopt() {
    namespace d = shop_industry_peer_detail;
    if (m_adopted) return;
    m_adopted = true;
    for (const ClonePeer::Template& t : std::as_const(m_clones->templates)) {
        Staffed s;
        s.industryid = t.industryid;
        s.code = t.code;
        s.name = d::labels(t.name);
        s.intro = d::labels(t.intro);
        s.categories = t.categories;
        // State 2 is what "list" sets. These templates are already in the merchants' list, so they
        // start as listed and later saves are published.
        s.state = 2;
        s.ver = 3;
        s.doc = d::emptyDoc();
        s.doc["sections"] = d::docSections(t.sections);
        s.doc["caps_on"] = t.caps;
        // save replaces the whole document, so this key survives an edit only if the client sends
        // back what it did not understand.
        s.doc["x_server"] = Json{{"kept", true}};  // a key no client knows
        // A source template without roles gets the fixed set, so the staff's copy starts with the
        // two presets roles() insists on.
        s.roles = t.roles.empty() ? d::fixedRoles() : t.roles;
        m_templates.append(std::move(s));
    }
}

// Adopts first, so a lookup works even as the very first call. The result points into m_templates:
// use it only until an entry is added or removed.
ShopIndustryPeer::Staffed* ShopIndustryPeer::find(const QString& industryid) {
    adopt();
    for (Staffed& t : m_templates)
        if (t.industryid == industryid) return &t;
    return nullptr;
}

// The const lookup cannot adopt; it sees only what is in m_templates already.
const ShopIndustryPeer::Staffed* ShopIndustryPeer::staffed(const QString& industryid) const {
    for (const Staffed& t : m_templates)
        if (t.industryid == industryid) return &t;
    return nullptr;
}

const ShopIndustryPeer::Import* ShopIndustryPeer::import(const QString& jobid) const {
    for (const Import& j : m_imports)
        if (j.jobid == jobid) return &j;
    return nullptr;
}

// Raises the version and nothing else, which is enough to make a client's next write stale: one
// that read "4" sends "4", meets 5 and gets "shop.conflict". An unknown id changes nothing.
void ShopIndustryPeer::anotherStaffSavesFirst(const QString& industryid) {
    if (Staffed* t = find(industryid)) t->version += 1;
}

// Lists the templates in two passes: first those merchants see, in the merchants' order, then the
// rest of the staff's list, such as drafts and unlisted ones. Names are reduced to one language
// here, while detailOf keeps them all.
Json ShopIndustryPeer::rows() const {
    namespace d = shop_industry_peer_detail;
    Json items = Json::array();
    // Remembers what the first pass gave, so that a listed template does not appear again in the
    // second.
    QSet<QString> shown;
    const auto row = [&](const Staffed& t) {
        shown.insert(t.industryid);
        items.push_back(Json{{"industryid", toStd(t.industryid)},
                             {"code", toStd(t.code)},
                             {"name", toStd(d::pick(t.name))},
                             {"intro", toStd(d::pick(t.intro))},
                             {"categories", d::texts(t.categories)},
                             {"icon_category", ""},
                             {"ver", t.ver},
                             {"state", t.state},
                             {"uses", 0},
                             {"counts", Json{{"sections", d::sectionCount(d::obj(t.doc).value("sections", Json()))},
                                             {"products", d::arr(d::obj(t.doc).value("products", Json())).size()},
                                             {"venues", 0},
                                             {"roles", t.roles.size()}}}});
    };
    // An entry of the merchants' list without a staff copy is left out, since the row is built
    // from the staff's copy.
    for (const ClonePeer::Template& c : std::as_const(m_clones->templates))
        if (const Staffed* t = staffed(c.industryid)) row(*t);
    for (const Staffed& t : m_templates)
        if (!shown.contains(t.industryid)) row(t);
    return items;
}

// Rebuilds the merchants' entry from the staff's copy, with names and sections reduced to one
// language. An existing entry is replaced in place and so keeps its position; otherwise the new
// one goes to the end.
void ShopIndustryPeer::publish(const Staffed& t) {
    namespace d = shop_industry_peer_detail;
    ClonePeer::Template c;
    c.industryid = t.industryid;
    c.code = t.code;
    c.name = d::pick(t.name);
    c.intro = d::pick(t.intro);
    c.categories = t.categories;
    c.sections = d::plainSections(d::obj(t.doc).value("sections", Json::array()));
    c.roles = t.roles;
    c.caps = d::arr(d::obj(t.doc).value("caps_on", Json::array()));
    for (ClonePeer::Template& old : m_clones->templates) {
        if (old.industryid != t.industryid) continue;
        // The staff's copy is not the source of products, venues and currency here, so they are
        // taken over from the entry being replaced; without these lines each save of a listed
        // template would reset them.
        c.products = old.products;
        c.venues = old.venues;
        c.currency = old.currency;
        old = std::move(c);
        return;
    }
    m_clones->templates.append(std::move(c));
}

// Removes the template from the merchants' list only; the staff's copy stays, so "list" can
// publish it again. An id that is not there is no error.
void ShopIndustryPeer::withdraw(const QString& industryid) {
    m_clones->templates.erase(std::remove_if(m_clones->templates.begin(), m_clones->templates.end(),
                                             [&](const ClonePeer::Template& c) { return c.industryid == industryid; }),
                              m_clones->templates.end());
}

// "version" goes out as decimal text, the form the write calls compare with, while "ver" stays a
// number.
Json ShopIndustryPeer::detailOf(const Staffed& t) const {
    namespace d = shop_industry_peer_detail;
    return Json{{"industryid", toStd(t.industryid)}, {"code", toStd(t.code)},       {"name", t.name},
                {"intro", t.intro},                  {"categories", d::texts(t.categories)},
                {"state", t.state},                  {"version", toStd(QString::number(t.version))},
                {"ver", t.ver},                      {"doc", t.doc},
                {"roles", t.roles},                  {"problems", t.problems}};
}

// Without an AuthPeer the change runs at once. With one, the step decides about running it, so the
// checks and changes inside run, version check included, belong to the moment it is called.
SealedReply ShopIndustryPeer::write(const QString& path, const Json& body, const QString& sn,
                                    const std::function<SealedReply()>& run) {
    if (!m_auth) return run();
    return m_auth->authenticatorStep(path, body, sn, run);
}

// Creates a template when "industryid" is missing, empty or "0", and otherwise replaces the fields
// of an existing one. All checks come before the first change to those fields, so a refused save
// leaves the content and version as they were.
SealedReply ShopIndustryPeer::save(const Json& body) {
    namespace d = shop_industry_peer_detail;
    static const QRegularExpression codeRe(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9_]{2,32}")));
    const QString id = d::text(body, "industryid");
    const bool fresh = id.isEmpty() || id == QLatin1String("0");
    Staffed* t = fresh ? nullptr : find(id);
    if (!fresh && !t) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("no such template"));
    // The versions are compared as text, so a body without one is stale too. A new template has no
    // version to compare.
    if (t && d::text(body, "version") != QString::number(t->version)) return d::conflict();
    const QString code = d::text(body, "code");
    if (!codeRe.match(code).hasMatch())
        return d::failure(QStringLiteral("shop.bad_code"), QStringLiteral("the code breaks the pattern"));
    // find has adopted already when an id was given, but a new template skips find; without this
    // call its code would not be checked against templates still to be adopted.
    adopt();
    // The template's own entry is passed over, so saving again under an unchanged code is allowed.
    for (const Staffed& other : std::as_const(m_templates))
        if (other.code == code && other.industryid != id)
            return d::failure(QStringLiteral("shop.code_taken"), QStringLiteral("another template has this code"));
    // A refusal set up beforehand serves one save. It comes after the other checks, so a save
    // stopped by a stale version or a bad code does not use it up.
    if (refuseNextSave) {
        // Copied before reset(), which destroys the value the optional holds.
        Json problems = *refuseNextSave;
        refuseNextSave.reset();
        // Kept on an existing template, so the next "get" shows the problems until a save succeeds
        // and clears them. A refused new template leaves nothing behind.
        if (t) t->problems = problems;
        return d::failure(QStringLiteral("shop.industry_invalid"), QStringLiteral("the template breaks rules"),
                          Json{{"problems", problems}});
    }
    if (!t) {
        Staffed made;
        made.industryid = QString::number(m_nextId++);
        made.roles = d::fixedRoles();
        m_templates.append(std::move(made));
        // Taken after the append, so it points at the entry in the list and not at the moved-from
        // local.
        t = &m_templates.last();
    } else {
        // "version" guards against stale writes and rises with state and role changes as well;
        // "ver" rises here alone, with the content.
        t->version += 1;
        t->ver += 1;
    }
    t->code = code;
    // These fields are replaced, not merged: one that is missing from the body or has the wrong
    // type becomes empty.
    t->name = d::obj(body.value("name", Json()));
    t->intro = d::obj(body.value("intro", Json()));
    t->categories = d::textsOf(body.value("categories", Json()));
    t->doc = d::obj(body.value("doc", Json()));
    t->problems = Json::array();
    if (t->state == 2) publish(*t);
    return SealedReply::success(
        Json{{"industryid", toStd(t->industryid)}, {"version", toStd(QString::number(t->version))}});
}

// Runs "list", "unlist" or "delete" under the version check. An unknown operation returns before
// the version is raised, so it changes nothing.
SealedReply ShopIndustryPeer::state(const Json& body) {
    namespace d = shop_industry_peer_detail;
    Staffed* t = find(d::text(body, "industryid"));
    if (!t) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("no such template"));
    if (d::text(body, "version") != QString::number(t->version)) return d::conflict();
    const QString op = d::text(body, "op");
    if (op == QLatin1String("delete")) {
        // A copy, because remove_if moves entries over each other and would change the text behind
        // t while it is still being compared.
        const QString id = t->industryid;
        withdraw(id);
        m_templates.erase(std::remove_if(m_templates.begin(), m_templates.end(),
                                         [&](const Staffed& s) { return s.industryid == id; }),
                          m_templates.end());
        return SealedReply::success(Json::object());
    }
    if (op == QLatin1String("list")) {
        t->state = 2;
        publish(*t);
    } else if (op == QLatin1String("unlist")) {
        // State 3 keeps the template for the staff but stops save and roles from publishing it, as
        // both do so only in state 2.
        t->state = 3;
        withdraw(t->industryid);
    } else {
        return d::failure(QStringLiteral("shop.bad_op"), QStringLiteral("unknown operation"));
    }
    t->version += 1;
    return SealedReply::success(Json{{"version", toStd(QString::number(t->version))}});
}

SealedReply ShopIndustryPeer::roles(const Json& body) {
    namespace d = shop_industry_peer_detail;
    Staffed* t = find(d::text(body, "industryid"));
    if (!t) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("no such template"));
    if (d::text(body, "version") != QString::number(t->version)) return d::conflict();
    // The list replaces all roles at once. A missing or wrongly typed one reads as empty and is
    // refused further down for lacking "manager" and "finance".
    const Json list = d::arr(body.value("roles", Json()));
    QSet<QString> presets;
    for (const Json& r : list) {
        presets.insert(d::text(r, "preset"));
        if (d::arr(d::obj(r).value("perms", Json())).empty())
            return d::failure(QStringLiteral("shop.bad_roles"), QStringLiteral("a preset holds no permission"));
        const QStringList perms = d::textsOf(d::obj(r).value("perms", Json()));
        // ["withdraw"] alone is refused, while ["finance", "withdraw"] passes, in either order.
        if (perms.contains(QStringLiteral("withdraw")) && !perms.contains(QStringLiteral("finance")))
            return d::failure(QStringLiteral("shop.bad_roles"), QStringLiteral("withdraw needs finance"));
    }
    if (!presets.contains(QStringLiteral("manager")) || !presets.contains(QStringLiteral("finance")))
        return d::failure(QStringLiteral("shop.bad_roles"), QStringLiteral("manager and finance are needed"));
    t->roles = list;
    t->version += 1;
    if (t->state == 2) publish(*t);
    return SealedReply::success(Json{{"version", toStd(QString::number(t->version))}});
}

// Starts a job and its draft template together and answers with the job's id only; the template's
// id is given by the status call once the job is done.
SealedReply ShopIndustryPeer::importStore(const Json& body, const QString& sn) {
    namespace d = shop_industry_peer_detail;
    const QString merchantid = d::text(body, "merchantid");
    ShopManagePeer::Store* store = m_market->manage.store(merchantid);
    if (!store) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("no such store"));
    if (store->kind == 3)
        return d::failure(QStringLiteral("shop.bad_industry"), QStringLiteral("an official store makes no template"));
    adopt();
    Import job;
    job.jobid = QString::number(m_nextJob++);
    job.merchantid = merchantid;
    job.storeName = d::pick(store->name);
    job.ownerSn = sn;
    job.createMs = now();
    job.failAt = failNextImportAt;
    // The planned failure has moved into this job, so the next import runs normally unless it is
    // set again.
    failNextImportAt.reset();
    job.parts = d::obj(body.value("parts", Json()));
    // The draft exists from the start, marked as being filled until the job ends.
    Staffed draft;
    draft.industryid = QString::number(m_nextId++);
    // This prefix is how jobOf recognises a draft it has still to finish.
    draft.code = QStringLiteral("draft_") + job.jobid;
    draft.name = d::labels(job.storeName);
    draft.doc = d::emptyDoc();
    draft.roles = d::fixedRoles();
    // Set before the job is appended, since m_imports gets a copy; jobOf finds the draft through
    // this id.
    job.industryid = draft.industryid;
    m_templates.append(std::move(draft));
    m_imports.append(job);
    return SealedReply::success(Json{{"jobid", toStd(job.jobid)}});
}

// Derives the job's state from the time since createMs: 2 while running, 3 when done, 5 when
// failed. Asking also has an effect: the first status call after the end finishes the draft.
Json ShopIndustryPeer::jobOf(const Import& job) {
    const QList<qint64>& steps = ClonePeer::steps();
    // Whole steps passed since the start: 2.5 times kStepMs gives 2, the third step. A start in
    // the future would give a negative number, so it is held at 0.
    const qint64 reached = std::max<qint64>(0, (now() - job.createMs) / kStepMs);
    qint64 state = 2;
    // A finished job has passed more steps than there are, so the index stays on the last one.
    qint64 at = std::min<qint64>(reached, steps.size() - 1);
    QString lastError;
    // Tested before completion: a job that fails at step 2 still reports that failure when it is
    // first asked about long after all steps would have passed.
    if (job.failAt && reached >= *job.failAt) {
        state = 5;
        at = *job.failAt;
        lastError = QStringLiteral("the store's products could not be read");
    } else if (reached >= steps.size()) {
        state = 3;
    }
    Staffed* draft = find(job.industryid);
    // The prefix test makes this happen once, since the new code no longer has it, so later staff
    // edits are not overwritten by another status call. The draft may be null if staff deleted it
    // meanwhile.
    if (state == 3 && draft && draft->code.startsWith(QLatin1String("draft_"))) {
        draft->code = QStringLiteral("store_") + job.merchantid;
        // Only when sections were asked for does the draft get one, named after the store;
        // otherwise its document is left alone.
        if (job.parts.value("sections", false)) {
            draft->doc["sections"] = Json::array({Json{{"key", "s1"}, {"name", shop_industry_peer_detail::labels(job.storeName)}}});
        }
    }
    return Json{{"jobid", toStd(job.jobid)},
                {"state", state},
                {"mode", 1},
                {"source", Json{{"kind", 1}, {"name", toStd(job.storeName)}}},
                // The target of an import is a template, named by "industryid" below, not a merchant.
                {"target", Json{{"merchantid", ""}, {"name", toStd(job.storeName)}}},
                {"step", steps.value(int(at))},
                {"step_name", ""},
                {"counts", Json::object()},
                {"issues_n", 0},
                {"create_ms", job.createMs},
                {"update_ms", now()},
                {"done_ms", state == 3 ? now() : 0},
                {"user_sn", toStd(job.ownerSn)},
                {"attempts", 1},
                {"last_error", toStd(lastError)},
                {"issues", Json::array()},
                {"industryid", state == 3 ? toStd(job.industryid) : ""}};
}

QStringList ShopIndustryPeer::seedDemo() {
    namespace d = shop_industry_peer_detail;
    // Comes first so that the seeded entries follow the adopted ones and the count in the returned
    // line includes them.
    adopt();
    Staffed draft;
    draft.industryid = QString::number(m_nextId++);
    draft.code = QStringLiteral("bakery");
    draft.name = Json{{"zh", "烘焙"}, {"en", "Bakery"}, {"ms", "Kedai roti"}};
    draft.doc = d::emptyDoc();
    draft.doc["optgroups"] = Json::array({Json{{"key", "og1"}, {"name", d::labels(QStringLiteral("Size"))},
                                               {"pick", "1"}, {"min_n", "1"}, {"max_n", "1"}, {"unit_max", "1"},
                                               {"options", Json::array()}}});
    draft.roles = d::fixedRoles();
    m_templates.append(std::move(draft));

    Import job;
    job.jobid = QString::number(m_nextJob++);
    job.merchantid = QStringLiteral("1001");
    job.storeName = QStringLiteral("Demo store");
    // Half the range lies far beyond a real clock, yet now() minus it still fits in qint64. The
    // negative result is held at 0 in jobOf, so the job stays at its first step in state 2.
    job.createMs = std::numeric_limits<qint64>::max() / 2;  // never moves on
    Staffed importing;
    importing.industryid = QString::number(m_nextId++);
    importing.code = QStringLiteral("draft_") + job.jobid;
    importing.name = d::labels(job.storeName);
    importing.doc = d::emptyDoc();
    job.industryid = importing.industryid;
    m_templates.append(std::move(importing));
    m_imports.append(std::move(job));
    return {QStringLiteral("industry templates: %1 (a draft, one being imported); import store 1001 to make another")
                .arg(m_templates.size())};
}

SealedReply ShopIndustryPeer::answer(const QString& path, const Json& raw, const PeerSession& session) {
    namespace d = shop_industry_peer_detail;
    const Json body = raw.is_object() ? raw : Json::object();
    // Recorded before the staff check, so refused calls are kept as well; a body that is no object
    // is kept as an empty one.
    bodies[path].append(body);
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    const QString sn = session.sn;
    if (path == QLatin1String("/admin/shop/industry/get")) {
        const Staffed* t = find(d::text(body, "industryid"));
        if (!t) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("no such template"));
        return SealedReply::success(detailOf(*t));
    }
    // The handlers capture the body by value, so they do not depend on this function's locals if
    // the authenticator step runs them later.
    if (path == QLatin1String("/admin/shop/industry/save")) return write(path, body, sn, [this, body] { return save(body); });
    if (path == QLatin1String("/admin/shop/industry/state"))
        return write(path, body, sn, [this, body] { return state(body); });
    if (path == QLatin1String("/admin/shop/industry/roles_save"))
        return write(path, body, sn, [this, body] { return roles(body); });
    if (path == QLatin1String("/admin/shop/industry/import_store"))
        return write(path, body, sn, [this, body, sn] { return importStore(body, sn); });
    if (path == QLatin1String("/admin/shop/industry/import_status")) {
        for (const Import& job : std::as_const(m_imports))
            if (job.jobid == d::text(body, "jobid")) return SealedReply::success(jobOf(job));
        return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("no such job"));
    }
    return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("unknown path"));
}

// The handlers hold this object's pointer, so it must live as long as the api may call them. The
// "/api/v1" prefix is added only here; answer and bodies use the paths without it.
void ShopIndustryPeer::install(TestPeer& api) {
    for (const char* p : shop_industry_peer_detail::kPaths) {
        const QString path = QString::fromLatin1(p);
        api.onSealedCall(QStringLiteral("/api/v1") + path,
                         [this, path](const SealedCall& call) { return answer(path, call.body, call.session); });
    }
}

}  // namespace zk::peer
