/*
 * Keeps a working copy of a template's fields and rules and takes it through load, edit, save and
 * publish. load() fills the copy from the server; edit() and editRule() await an editor and write
 * its answer back by index, which marks the copy dirty. Saving needs a dirty copy and yields a
 * draft id, while publishing needs such an id and a clean copy. Coroutines that touch members
 * after an await hold a QPointer and check it before isClosed(), since the controller can be
 * destroyed while they are suspended.
 */
#include "features/staff/shop_admin/shop_template_controller.h"

#include "core/translator.h"
#include "models/staff/shop_admin/shop_field_types.h"
#include "services/shop/resource/shop_res_kinds.h"

#include <QPointer>

namespace zk {

namespace shop_template_controller_detail {

// Stores an editor's answer: replaced, appended, or removed.
template <typename T>
void apply(QList<T>& list, int index, const std::optional<T>& item) {
    // In a list of three, index 1 is a place and -1 or 3 is not. Without an item, entry 1 is
    // removed and the other two do nothing; with one, entry 1 is replaced and the other two
    // append.
    const bool at = index >= 0 && index < list.size();
    if (!item) {
        if (at) list.removeAt(index);
        return;
    }
    if (at)
        list[index] = *item;
    else
        list.append(*item);
}

}  // namespace shop_template_controller_detail

ShopTemplateController::ShopTemplateController(ShopTemplateDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void ShopTemplateController::onInit() {
    BaseController::onInit();
    retranslate();
    reload();
}

void ShopTemplateController::retranslate() {
    updateTitle(zk::tr(QStringLiteral("shop_tpl_title"), {{QStringLiteral("name"), m_deps.name}}));
}

QCoro::Task<bool> ShopTemplateController::ask(ShopMetaQuestion q) {
    // Without an ask handler the answer is no, so publish() stops and leave() keeps a page with
    // unsaved changes open.
    if (!m_deps.ask) co_return false;
    auto asking = m_deps.ask(std::move(q));
    co_return co_await asking;
}

// The result refers back to this controller through the address of m_changed and lambdas capturing
// this, so it must not be used once the controller is gone. Its reread runs load(), which on
// success replaces the working copy.
ShopAdminRefusalPage ShopTemplateController::refusalPage() {
    ShopAdminRefusalPage page(this, m_deps.ask, &m_changed);
    page.say = [this](const QString& text) { setNotice(text); };
    page.reread = [this] { return load(); };
    return page;
}

void ShopTemplateController::setNotice(const QString& text) {
    m_notice = text;
    bump();
    m_reveals.set(m_reveals.get() + 1);
}

QCoro::Task<> ShopTemplateController::load() {
    QPointer<ShopTemplateController> guard = this;
    // The local copy keeps the API object alive during the read, even if the controller and its
    // deps are destroyed meanwhile.
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    m_loading = true;
    m_loadError.reset();
    bump();
    try {
        auto reading = api->templateOf(m_deps.dictitem);
        ShopTemplateBundle bundle = co_await reading;
        if (!guard || isClosed()) co_return;
        m_bundle = std::move(bundle);
        // A stored draft wins over the published template; with neither, both lists start empty.
        // The marks and the dirty flag belong to the old copy and are reset with it. When the read
        // throws ShopAdminError none of this runs, so the earlier copy and its dirty flag stay.
        const std::optional<ShopAdminTemplate>& from = m_bundle.draft ? m_bundle.draft : m_bundle.current;
        m_fields = from ? from->fields : QList<ShopAdminField>{};
        m_rules = from ? from->rules : QList<ShopAttrRule>{};
        m_badField = m_badRule = -1;
        m_notice.clear();
        m_dirty = false;
        m_draftId = m_bundle.draft ? m_bundle.draft->templateid : QString();
    } catch (const ShopAdminError& e) {
        if (!guard || isClosed()) co_return;
        m_loadError = e;
    }
    m_loading = false;
    bump();
}

QString ShopTemplateController::statusText() const {
    QStringList parts;
    if (m_bundle.current)
        parts << zk::tr(QStringLiteral("shop_tpl_current"), {{QStringLiteral("n"), QString::number(m_bundle.current->version)}});
    else
        parts << zk::tr(QStringLiteral("shop_tpl_none"));
    // The id is tested rather than m_bundle.draft because saveDraft() updates just the id. With
    // version 3 published, a first save shows the version and the draft; a further edit adds the
    // unsaved part.
    if (!m_draftId.isEmpty()) parts << zk::tr(QStringLiteral("shop_tpl_has_draft"));
    if (m_dirty) parts << zk::tr(QStringLiteral("shop_tpl_unsaved"));
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString ShopTemplateController::fieldSubtitle(const ShopAdminField& f) const {
    QStringList parts{f.key, zk::tr(QStringLiteral("shop_type_") + f.type)};
    if (f.type == QLatin1String("resource")) parts << ShopResKinds::label(f.rkind);
    if (f.required) parts << zk::tr(QStringLiteral("shop_field_required"));
    if (f.filterable) parts << zk::tr(QStringLiteral("shop_field_filterable"));
    if (f.searchable) parts << zk::tr(QStringLiteral("shop_field_searchable"));
    if (f.defaultValue) parts << zk::tr(QStringLiteral("shopadm_field_has_default"));
    if (f.locked) parts << zk::tr(QStringLiteral("shopadm_field_locked"));
    if (f.sku) parts << zk::tr(QStringLiteral("shopadm_field_sku"));
    if (f.state != 1) parts << zk::tr(QStringLiteral("dict_disabled"));
    return parts.join(QStringLiteral(" \u00b7 "));
}

// Searches the published template, not the draft: a field that so far exists just in the draft has
// no twin, and its editor reports locked() as false.
std::optional<ShopAdminField> ShopTemplateController::publishedTwin(const QString& key) const {
    if (!m_bundle.current) return std::nullopt;
    for (const ShopAdminField& f : m_bundle.current->fields)
        if (f.key == key) return f;
    return std::nullopt;
}

QCoro::Task<> ShopTemplateController::edit(int index) {
    if (m_busy || !m_deps.editField) co_return;
    const bool existing = index >= 0 && index < m_fields.size();
    if (!existing && !canAddField()) co_return;
    QPointer<ShopTemplateController> guard = this;
    std::optional<ShopAdminField> field;
    std::optional<ShopAdminField> twin;
    if (existing) {
        field = m_fields[index];
        twin = publishedTwin(field->key);
    }
    QStringList taken;
    // Editing b among a, b and c passes a and c; a new field gets all three.
    for (int i = 0; i < m_fields.size(); ++i)
        if (i != index || !existing) taken << m_fields[i].key;
    auto editing = m_deps.editField(field, twin, taken);
    const std::optional<ShopFieldEdit> answer = co_await editing;
    // No answer means the editor was left. An answer whose field is absent is a deletion and goes
    // on to apply().
    if (!guard || isClosed() || !answer) co_return;
    shop_template_controller_detail::apply(m_fields, existing ? index : -1, answer->field);
    m_dirty = true;
    // A removal shifts the indexes after it, so an old mark could point at another field. The next
    // failed check in saveDraft() sets it anew.
    m_badField = -1;
    m_notice.clear();
    bump();
}

QCoro::Task<> ShopTemplateController::editRule(int index) {
    if (m_busy || !m_deps.editRule) co_return;
    const bool existing = index >= 0 && index < m_rules.size();
    if (!existing && !canAddRule()) co_return;
    QPointer<ShopTemplateController> guard = this;
    std::optional<ShopAttrRule> rule;
    if (existing) rule = m_rules[index];
    auto editing = m_deps.editRule(rule, m_fields);
    const std::optional<ShopAttrRuleEdit> answer = co_await editing;
    if (!guard || isClosed() || !answer) co_return;
    shop_template_controller_detail::apply(m_rules, existing ? index : -1, answer->rule);
    m_dirty = true;
    m_badRule = -1;
    m_notice.clear();
    bump();
}

QCoro::Task<> ShopTemplateController::saveDraft() {
    if (!canSave()) co_return;
    // Fields are checked first, then the rules against those same fields; the first fault ends the
    // save before anything is sent. The bad index is set before setNotice(), whose bump then shows
    // both.
    if (const std::optional<ShopFieldsFault> fault = shopFieldsError(m_fields, m_bundle.current)) {
        m_badField = fault->first;
        setNotice(shopTemplateCheckText(fault->second));
        co_return;
    }
    for (int i = 0; i < m_rules.size(); ++i) {
        const std::optional<QString> key = shopAttrRuleError(m_rules[i], m_fields);
        if (key) {
            m_badRule = i;
            setNotice(shopTemplateCheckText(*key));
            co_return;
        }
    }
    QPointer<ShopTemplateController> guard = this;
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    m_busy = true;
    m_notice.clear();
    m_badField = m_badRule = -1;
    bump();
    // The published version the copy is sent against, whether it came from the draft or not: 3
    // while version 3 is published, 0 when there is none.
    const qint64 base = m_bundle.current ? m_bundle.current->version : 0;
    auto writing = api->saveTemplate(m_deps.dictitem, base, m_fields, m_rules);
    const WriteOutcome<QString> tid = co_await writing;
    if (!guard || isClosed()) co_return;
    m_busy = false;
    bump();
    if (!tid.isDone()) {
        co_await shopAdminNotSaved(refusalPage(), tid.end(), tid.failure());
        co_return;
    }
    m_draftId = tid.value();
    m_dirty = false;
    m_changed = true;
    bump();
    if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shop_tpl_draft_saved")), MessageType::success);
}

QCoro::Task<> ShopTemplateController::publish() {
    if (!canPublish()) co_return;
    QPointer<ShopTemplateController> guard = this;
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    auto asking = ask(ShopMetaQuestion{zk::tr(QStringLiteral("shop_tpl_publish_title")), zk::tr(QStringLiteral("shop_tpl_publish_body")),
                                       zk::tr(QStringLiteral("shop_tpl_publish")), false});
    const bool yes = co_await asking;
    // canPublish() is asked again because an edit or a save may have happened while the question
    // was open, and m_draftId might then not match what is shown.
    if (!guard || isClosed() || !yes || !canPublish()) co_return;
    m_busy = true;
    bump();
    auto writing = api->publish(m_draftId);
    const WriteOutcome<qint64> version = co_await writing;
    if (!guard || isClosed()) co_return;
    m_busy = false;
    bump();
    if (!version.isDone()) {
        co_await shopAdminNotSaved(refusalPage(), version.end(), version.failure());
        co_return;
    }
    m_changed = true;
    if (m_deps.toast)
        m_deps.toast(zk::tr(QStringLiteral("shop_tpl_published"), {{QStringLiteral("n"), QString::number(version.value())}}),
                     MessageType::success);
    // The reread brings in the new m_bundle.current, from which publishedTwin() and the next
    // save's base version are taken.
    co_await load();
}

QCoro::Task<> ShopTemplateController::leave() {
    QPointer<ShopTemplateController> guard = this;
    if (!m_dirty) {
        if (m_deps.done) m_deps.done(m_changed);
        co_return;
    }
    auto asking = ask(ShopMetaQuestion{zk::tr(QStringLiteral("sys_discard_title")), zk::tr(QStringLiteral("sys_discard_desc")),
                                       zk::tr(QStringLiteral("bal_admin_discard")), true});
    const bool discard = co_await asking;
    if (!guard || isClosed() || !discard) co_return;
    // A draft saved earlier in the visit still counts when later edits are dropped.
    if (m_deps.done) m_deps.done(m_changed);
}

}  // namespace zk
