/*
 * Shows which flags a dictionary edit changes on its nodes and takes the reason that goes with the
 * request. DictFlagsDiffView owns a model that supplies the changes; whenever the model signals,
 * build() swaps the view's single body for the one that fits the model's state. DictFlagsForm sets
 * that view in a card above the reason field and gives back the checked data through collect().
 * dictFlagsView() makes the rows of a filed request and creates the same view on demand, handing
 * it the changes read from the request's data.
 */
#include "features/flow/forms/ui/dict_flags_forms_ui.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/flow/forms/dict_flags_diff_model.h"
#include "features/flow/forms/dict_flags_forms.h"
#include "features/flow/forms/flow_form_values.h"
#include "features/flow/forms/ui/form_parts.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace dict_flags_ui_detail {

// Plain text is forced because names and flags come from data: QLabel would otherwise guess the
// format and could render markup found in them.
QLabel* label(const QString& text, const QString& key) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(key);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(14));
    l->setFont(f);
    return l;
}

void colour(QLabel* l, const QColor& c) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

// Gives a widget without a parent; build() adopts it. An empty list yields the "none" line alone,
// without the count heading.
QWidget* rows(const QList<DictFlagChange>& changes, const Json& names) {
    if (changes.isEmpty()) return label(zk::tr(QStringLiteral("dict_flags_diff_none")), QStringLiteral("dict_flags_diff_none"));
    const ThemeColor& theme = presentThemeColor();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("dict_flags_diff"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(label(zk::trCount(QStringLiteral("dict_flags_diff_n"), changes.size()),
                         QStringLiteral("dict_flags_diff_n")));
    for (const DictFlagChange& c : changes) {
        auto* block = new QWidget;
        block->setObjectName(QStringLiteral("dict_flags_diff_row_") + QString::number(c.id));
        auto* b = new QVBoxLayout(block);
        b->setContentsMargins(0, 0, 0, 0);
        b->setSpacing(2);
        QLabel* node = label(dictFlagsLabel(names, c.id) + QStringLiteral(" · ") +
                                 zk::tr(QStringLiteral("dict_id"), {{QStringLiteral("id"), QString::number(c.id)}}),
                             QStringLiteral("dict_flags_node"));
        QFont bold = node->font();
        bold.setWeight(QFont::DemiBold);
        node->setFont(bold);
        b->addWidget(node);
        const QString none = zk::tr(QStringLiteral("dict_flags_none"));
        // With before = {A, B} and after empty, the block reads "A B" struck out in the danger
        // colour, then "→ " and the "none" text in the faint colour.
        QLabel* before = label(c.before.isEmpty() ? none : c.before.join(u' '), QStringLiteral("dict_flags_before"));
        QFont mono = monoStyle(12);
        QFont struck = mono;
        // Only real flags are struck out; the "none" placeholder is not a removed value. The
        // strike goes on a copy, so the "after" line can still use the plain mono font.
        struck.setStrikeOut(!c.before.isEmpty());
        before->setFont(struck);
        colour(before, c.before.isEmpty() ? theme.onSurfaceFaint() : theme.dangerAction());
        b->addWidget(before);
        QLabel* after = label(QStringLiteral("→ ") + (c.after.isEmpty() ? none : c.after.join(u' ')), QStringLiteral("dict_flags_after"));
        after->setFont(mono);
        colour(after, c.after.isEmpty() ? theme.onSurfaceFaint() : theme.successText());
        b->addWidget(after);
        col->addWidget(block);
    }
    return box;
}

}  // namespace dict_flags_ui_detail

// A null ready leaves the model without changes at hand, as the editor does; the filed view passes
// what dictFlagsChangesOf() makes of the stored ones.
DictFlagsDiffView::DictFlagsDiffView(QString dict, QString base, Json data, Json names,
                                     std::optional<QList<DictFlagChange>> ready, std::shared_ptr<AdminRepository> repo,
                                     QWidget* parent)
    : QWidget(parent),
      m_names(std::move(names)),
      m_model(new DictFlagsDiffModel(std::move(dict), std::move(base), std::move(data), std::move(ready), std::move(repo), this)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // Connected before start(), so a signal sent during start() itself is not lost.
    connect(m_model, &DictFlagsDiffModel::changed, this, [this] { build(); });
    m_model->start();
    // If start() has signalled already, build() has run and m_body is set; building again would
    // only throw that body away. Otherwise this gives the view its first body.
    if (!m_body) build();
}

DictFlagsDiffView::~DictFlagsDiffView() = default;

// Called for every signal of the model, so it must cope with both a first build and a replacement.
// It reads everything from the model and keeps nothing of the old body.
void DictFlagsDiffView::build() {
    namespace d = dict_flags_ui_detail;
    if (m_body) {
        // The retry button lives inside the failed body, so this can run while that button's own
        // click is still being handled. The old body is therefore hidden and taken out of the
        // layout now, but deleted only once control is back in the event loop.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    // Each case has to set body, because it is used without a check after the switch. A new Shown
    // value needs its own case here.
    QWidget* body = nullptr;
    using Shown = DictFlagsDiffModel::Shown;
    switch (m_model->shown()) {
    case Shown::loading: {
        body = new QWidget;
        body->setObjectName(QStringLiteral("dict_flags_diff_loading"));
        auto* h = new QHBoxLayout(body);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new AppInlineSpinner());
        auto* loading = new QLabel(zk::tr(QStringLiteral("loading")));
        loading->setTextFormat(Qt::PlainText);
        h->addWidget(loading, 1);
        break;
    }
    case Shown::failed: {
        AppLoadFailStateArgs a;
        a.result = m_model->failure();
        a.message = zk::tr(QStringLiteral("dict_flags_diff_failed"));
        // Retry calls load(), not start(), and the outcome comes back through changed, which
        // builds the next body. Capturing this is fine while the failed body is a child of the
        // view.
        a.onRetry = [this] { m_model->load(); };
        a.compact = true;
        body = new AppLoadFailState(std::move(a));
        body->setObjectName(QStringLiteral("dict_flags_diff_error"));
        break;
    }
    // Both states replace the list by a notice naming the base and the present version. One key
    // serves as the text key and the object name; only the stale notice sets the flag that the
    // form's warning notice sets too.
    case Shown::applied:
    case Shown::stale: {
        const bool applied = m_model->shown() == Shown::applied;
        const QString key = applied ? QStringLiteral("dict_flags_diff_applied") : QStringLiteral("dict_flags_diff_stale");
        body = formNotice(zk::tr(key, {{QStringLiteral("base"), m_model->base()}, {QStringLiteral("now"), m_model->presentVersion()}}),
                          key, !applied, applied ? AppIcon::checkCircle : AppIcon::history);
        break;
    }
    case Shown::ready: body = d::rows(m_model->changes(), m_names); break;
    }
    body->setParent(this);
    layout()->addWidget(body);
    m_body = body;
}

// rebuild() is called here rather than left to the base constructor, where a virtual call would
// not reach this class's buildInputs(); m_repo has to be set by then as well.
DictFlagsForm::DictFlagsForm(const QString& key, const Json& initial, bool busy, std::shared_ptr<AdminRepository> repo,
                             QWidget* parent)
    : FlowFormFrame(key, initial, busy, parent), m_repo(std::move(repo)) {
    rebuild();
}

QList<QWidget*> DictFlagsForm::buildInputs() {
    const Json& init = initial();
    // Without usable initial data there is no reason field either, only the notice; collect()
    // makes the same test and so never reads a field that was not built.
    if (!dictFlagsReady(init))
        return {formNotice(zk::tr(QStringLiteral("dict_flags_from_editor")), QStringLiteral("dict_flags_from_editor"), true,
                           AppIcon::warning)};
    // The changes load once per form; rebuilds keep the loaded view.
    if (!m_diff)
        m_diff = new DictFlagsDiffView(flowText(init, "dict"), flowText(init, "base"), init.at("data"), init.at("names"),
                                       std::nullopt, m_repo);
    // Each rebuild wraps the kept view in a new card. m_diff is a QPointer, so if the view was
    // destroyed with an earlier card it reads as null and the code above makes another.
    auto* card = new AppFormCard({m_diff.data()});
    // Moving a widget to another parent hides it, so a view taken over from an earlier card has to
    // be shown again.
    m_diff->show();
    return {formNotice(zk::tr(QStringLiteral("dict_flags_need_approval")), QStringLiteral("dict_flags_need_approval")), card,
            textField({.key = "reason", .valueKey = "dict_flags_reason", .labelKey = "dict_flags_reason", .maxLength = 200,
                       .minLines = 2, .maxLines = 4})};
}

std::optional<Json> DictFlagsForm::collect() {
    // Nothing is marked as an error here: the form shows only its notice, and the request cannot
    // be sent.
    if (!dictFlagsReady(initial())) return std::nullopt;
    const FormCheck r = checkDictFlags(initial(), trimmedText(QStringLiteral("reason")));
    QHash<QString, QString> errors;
    for (auto it = r.errors.begin(); it != r.errors.end(); ++it) errors.insert(it.key(), it.value());
    // Called on every check, with an empty map when there are no errors.
    showErrors(errors);
    return r.data;
}

QList<FlowField> dictFlagsView(const Json& data, std::shared_ptr<AdminRepository> repo) {
    // The dash stays as the row's text when the data lacks the two maps; otherwise the text is
    // cleared and the child widget takes its place.
    FlowField changes{zk::tr(QStringLiteral("dict_flags_changes")), QStringLiteral("-")};
    // The order matters: value() is meant for objects, so is_object() on data has to be tested
    // first. The test also guarantees that at("data") and at("names") below find their keys.
    const bool maps = data.is_object() && data.value("data", Json()).is_object() && data.value("names", Json()).is_object();
    if (maps) {
        changes.value.clear();
        // The child is made later, when data may be gone, so the lambda holds its own copy of it
        // and a share of repo.
        const Json copy = data;
        changes.child = [copy, repo](QWidget* parent) -> QWidget* {
            return new DictFlagsDiffView(flowText(copy, "dict"), flowText(copy, "base"), copy.at("data"), copy.at("names"),
                                         dictFlagsChangesOf(copy.value("changes", Json())), repo, parent);
        };
    }
    return {{zk::tr(QStringLiteral("dict_flags_dict")), flowText(data, "dict"), false, true},
            changes,
            {zk::tr(QStringLiteral("dict_flags_reason")), flowText(data, "reason"), true}};
}

}  // namespace zk
