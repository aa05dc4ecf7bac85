/*
 * Lets staff edit one configuration section as JSON text, checks the text after every edit, and
 * draws the difference for whoever reads the filed change. Short texts are checked in place and
 * long ones on a single worker thread. Three counters tie each finding to its edit: m_edit is the
 * newest edit, m_checked the one the shown state belongs to, m_onWorker the one being checked. The
 * counters and the widgets are touched on the form's thread only; the worker gets copies of the
 * texts. Submitting checks once more in place, so it does not wait for the worker.
 */
#include "features/staff/shop_ops_forms/ui/shop_config_change_form.h"

#include "core/thread_yield.h"
#include "core/translator.h"
#include "features/staff/shop_ops_forms/ui/shop_ops_form_fields.h"
#include "models/staff/shop_ops/admin_shop_config.h"
#include "models/staff/shop_ops/shop_json_canon.h"
#include "themes/themes.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/text_scale.h"

#include <QFutureWatcher>
#include <QLabel>
#include <QPlainTextEdit>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>


namespace zk {

namespace shop_config_change_form_detail {

// Gives the value under key as text: a string as it is, a missing key or a null as an empty
// string, and other values as their JSON, so a number 5 reads "5". The form and the filed rows
// both read their data through this.
QString textOf(const Json& data, const char* key) {
    if (!data.is_object() || !data.contains(key)) return {};
    const Json& v = data.at(key);
    if (v.is_string()) return toQString(v.get<std::string>());
    if (v.is_null()) return {};
    return toQString(v.dump());
}

QLabel* label(const QString& text, const QString& key, double points, bool mono = false) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!key.isEmpty()) l->setObjectName(key);
    l->setFont(mono ? KitTextScale::sized(monoStyle(points), points) : KitTextScale::sized(l->font(), points));
    return l;
}

// Changes a copy of the label's own palette, so its other colour roles stay as they were.
void colour(QLabel* l, const QColor& c) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

bool restartsPay(const QString& name) { return name == QLatin1String("BalanceServerConfig"); }

// On the form's own thread, niced: a check still running when the next frame
// is drawn yields to the window's thread. Raised each time, as the pool may
// have made a new thread since.
ShopConfigVerdict checkNiced(const QString& name, const std::optional<QString>& beforeCanon, const QString& text) {
    yieldThisThreadToTheWindow();
    return shopConfigChangeVerdict(name, beforeCanon, text);
}

}  // namespace shop_config_change_form_detail

// Without a section name only a notice is built: the field, the state label, the pool and the
// watcher stay null, and the other methods have to allow for that.
ShopConfigChangeEditor::ShopConfigChangeEditor(const QString& key, const Json& initial, bool busy, QWidget* parent)
    : FlowFormEditor(key, initial, busy, parent) {
    namespace d = shop_config_change_form_detail;
    m_name = d::textOf(initial, "name");
    m_before = d::textOf(initial, "before");
    QString after = d::textOf(initial, "after");
    // A first opening carries no proposal yet, so editing starts from the section's present text.
    if (after.isEmpty()) after = m_before;
    // Text that parses is laid out anew by render; text that does not parse is kept exactly as it
    // came, so that it can still be mended by hand.
    if (std::unique_ptr<JNode> doc = shopJsonParse(after)) after = doc->render();
    m_beforeCanon = shopJsonCanonOf(m_before);
    // Set before the change handler is connected below, so the opening text does not count as an
    // edit and m_edit starts at 0.
    m_after.setText(after);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    if (m_name.isEmpty()) {
        col->addWidget(shopOpsNotice(zk::tr(QStringLiteral("admin_shopcfg_no_name")), QStringLiteral("shopcfg_no_name"),
                                     ShopOpsTint::warn, AppIcon::warning));
        checkNow();
        return;
    }
    auto* head = new QVBoxLayout;
    head->setSpacing(2);
    QLabel* title = d::label(adminShopConfigLabel(m_name), QStringLiteral("shopcfg_edit_name"), 15);
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    // Room for two lines of the bold font, which must be set first: with a line spacing of 20 the
    // limit is 42.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
    head->addWidget(title);
    QLabel* item = d::label(m_name, {}, 12, true);
    d::colour(item, presentThemeColor().onSurfaceFaint());
    head->addWidget(item);
    col->addLayout(head);
    const bool array = adminShopConfigArrayRoot(m_name);
    col->addWidget(shopOpsNotice(zk::tr(array ? QStringLiteral("admin_shopcfg_edit_tip_array")
                                              : QStringLiteral("admin_shopcfg_edit_tip_object")),
                                 QStringLiteral("shopcfg_edit_tip"), ShopOpsTint::neutral, AppIcon::info));
    if (d::restartsPay(m_name))
        col->addWidget(shopOpsNotice(zk::tr(QStringLiteral("admin_shopcfg_restart_pay")),
                                     QStringLiteral("shopcfg_restart_pay"), ShopOpsTint::warn, AppIcon::warning));
    AppTextFieldArgs a;
    a.controller = &m_after;
    a.label = zk::tr(QStringLiteral("admin_shopcfg_after"));
    a.minLines = 8;
    a.maxLines = 18;
    a.enabled = !busy;
    a.autovalidateMode = AutovalidateMode::disabled;
    a.fieldKey = QStringLiteral("shopcfg_after");
    m_field = new AppTextField(std::move(a));
    m_field->setObjectName(QStringLiteral("shopcfg_after"));
    if (QPlainTextEdit* edit = m_field->plainEdit()) {
        // Fixed-width letters and no wrapping keep the JSON's indentation readable. The hints ask
        // input methods not to complete or capitalise keys and values, nor to remember what is
        // typed.
        edit->setFont(monoStyle(13));
        edit->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhSensitiveData);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    col->addWidget(m_field);
    m_state = d::label(QString(), QStringLiteral("shopcfg_json_state"), 13);
    col->addWidget(m_state);
    col->addStretch(1);
    // One thread: a check waits for the one before it, and only the newest edit is checked next.
    m_checks = new QThreadPool(this);
    m_checks->setObjectName(QStringLiteral("shopcfg_checks"));
    m_checks->setMaxThreadCount(1);
    m_checking = new QFutureWatcher<ShopConfigVerdict>(this);
    connect(m_checking, &QFutureWatcherBase::finished, this, &ShopConfigChangeEditor::landed);
    m_after.text().changes(this, [this](const QString&) {
        // Counted before the check, so an edit on the worker has a number of at least 1 and 0 can
        // stand for none.
        ++m_edit;
        check();
    });
    // The form opens with its state shown.
    checkNow();
}

// Chooses where the newest text is checked. The choice is made anew for each edit, so a long text
// cut down to a short one is checked at once, even while an older check is still running.
void ShopConfigChangeEditor::check() {
    if (m_after.value().size() < kInlineCheckChars) {
        checkNow();
        return;
    }
    // With a check already running nothing is queued: landed sees that the edit count has moved on
    // and starts the next one itself.
    if (!m_onWorker) startCheck();
}

// Checks the present text on the calling thread and marks the newest edit as checked. A worker
// result for this or an older edit is then ignored when it lands.
void ShopConfigChangeEditor::checkNow() {
    m_error = shopConfigChangeCheckCanon(m_name, m_beforeCanon, m_after.value());
    m_checked = m_edit;
    showState();
    Q_EMIT checked();
}

void ShopConfigChangeEditor::startCheck() {
    m_onWorker = m_edit;
    // The arguments are copied for the call, so typing can go on changing m_after while the worker
    // reads its own text.
    m_checking->setFuture(QtConcurrent::run(m_checks, &shop_config_change_form_detail::checkNiced, m_name, m_beforeCanon, m_after.value()));
}

// Takes the worker's finding only if it is of the newest edit and that edit has not been checked
// in place meanwhile. Say edit 5 is on the worker while 6 and 7 are typed: 5 comes back, differs
// from 7 and is dropped, and one check starts for 7. Edit 6 is never checked.
void ShopConfigChangeEditor::landed() {
    // Cleared first, so that the worker counts as free whichever way this ends; otherwise check
    // would never start another run.
    const quint64 edit = std::exchange(m_onWorker, 0);
    if (edit == m_edit && m_checked != m_edit) {
        m_error = shopConfigVerdictText(m_checking->result());
        m_checked = edit;
        showState();
        Q_EMIT checked();
        return;
    }
    // Typed over while it ran: its finding is of a text no longer there.
    if (checking()) startCheck();
}

void ShopConfigChangeEditor::showState() {
    namespace d = shop_config_change_form_detail;
    if (!m_state) return;
    const ThemeColor& theme = presentThemeColor();
    if (!m_error) {
        m_state->setText(zk::tr(QStringLiteral("admin_shopcfg_json_ok")));
        d::colour(m_state, theme.successText());
        return;
    }
    m_state->setText(*m_error);
    // m_submitted is never set back, so errors made while typing after a first submit show in the
    // danger colour too.
    d::colour(m_state, m_submitted ? theme.dangerAction() : theme.warnText());
}

void ShopConfigChangeEditor::busyChanged() {
    // The form without a section name has no field.
    if (m_field) m_field->setEnabled(!busy());
}

// Gives the data to send, or nothing while the text has an error; the error is then in the state
// line.
std::optional<Json> ShopConfigChangeEditor::collect() {
    // Checked again in place: what is sent is what was checked, a check still on the worker included.
    checkNow();
    m_submitted = true;
    // checkNow drew the state while m_submitted could still be false, so a first submit needs it
    // drawn again in the danger colour.
    showState();
    if (m_error) return std::nullopt;
    return Json{{"name", toStd(m_name)}, {"after", toStd(m_after.value().trimmed())}};
}

// Builds one of two layouts once, from both texts: a row per changed path, or the raw texts one
// under the other when they cannot be compared by key. The object name tells which was built.
ShopConfigDiffView::ShopConfigDiffView(const QString& before, const QString& after, QWidget* parent) : QWidget(parent) {
    namespace d = shop_config_change_form_detail;
    const ShopConfigDiff diff = shopConfigDiff(before, after);
    const ThemeColor& theme = presentThemeColor();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    if (diff.raw()) {
        setObjectName(QStringLiteral("shopcfg_diff_raw"));
        QLabel* note = d::label(zk::tr(QStringLiteral("admin_shopcfg_diff_raw")), QStringLiteral("shopcfg_diff_raw_note"), 13);
        d::colour(note, theme.warnText());
        col->addWidget(note);
        auto side = [&](const std::optional<QString>& raw, const char* labelKey, const char* key) {
            // A side without a raw text gets neither caption nor text.
            if (!raw) return;
            col->addWidget(d::label(zk::tr(QString::fromLatin1(labelKey)), {}, 12));
            QLabel* text = d::label(*raw, QString::fromLatin1(key), 12, true);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            col->addWidget(text);
        };
        side(diff.beforeRaw, "admin_shopcfg_before", "shopcfg_diff_raw_before");
        side(diff.afterRaw, "admin_shopcfg_after", "shopcfg_diff_raw_after");
        return;
    }
    setObjectName(QStringLiteral("shopcfg_diff"));
    col->addWidget(d::label(zk::tr(QStringLiteral("admin_shopcfg_diff_n"), {{QStringLiteral("n"), QString::number(diff.rows.size())}}),
                            QStringLiteral("shopcfg_diff_n"), 13));
    // A changed value shows the old text struck out above the new one. For an added key the upper
    // line is the word for absent, and for a removed key the lower line is the word for removed.
    for (const ShopConfigDiffRow& r : diff.rows) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("shopcfg_diff_row_") + shopJsonPathKey(r.path));
        auto* b = new QVBoxLayout(row);
        b->setContentsMargins(0, 0, 0, 0);
        b->setSpacing(2);
        QLabel* path = d::label(shopPathText(r.path), QStringLiteral("shopcfg_diff_path"), 12, true);
        QFont bold = path->font();
        bold.setWeight(QFont::DemiBold);
        path->setFont(bold);
        b->addWidget(path);
        QLabel* was = d::label(r.before.value_or(zk::tr(QStringLiteral("admin_shopcfg_diff_absent"))),
                               QStringLiteral("shopcfg_diff_before"), 12, true);
        QFont struck = was->font();
        // Only a real old value is struck out; the word standing in for a missing one stays plain.
        struck.setStrikeOut(r.before.has_value());
        was->setFont(struck);
        d::colour(was, theme.dangerAction());
        b->addWidget(was);
        QLabel* now = d::label(r.after.value_or(zk::tr(QStringLiteral("admin_shopcfg_diff_removed"))),
                               QStringLiteral("shopcfg_diff_after"), 12, true);
        d::colour(now, r.after ? theme.successText() : theme.muted());
        b->addWidget(now);
        col->addWidget(row);
    }
}

// Reads "before" from the data as well, although collect sends only the name and the new text. If
// it is not there, textOf gives an empty string and the difference is drawn against that.
QList<FlowField> shopConfigChangeFields(const Json& data) {
    namespace d = shop_config_change_form_detail;
    const QString name = d::textOf(data, "name");
    const QString before = d::textOf(data, "before");
    const QString after = d::textOf(data, "after");
    QList<FlowField> rows;
    rows.append(FlowField{zk::tr(QStringLiteral("admin_shopcfg_f_name")),
                          name.isEmpty() ? QStringLiteral("\u2014") : adminShopConfigLabel(name) + QStringLiteral(" \u00B7 ") + name});
    if (d::restartsPay(name))
        rows.append(FlowField{zk::tr(QStringLiteral("admin_shopcfg_f_note")), zk::tr(QStringLiteral("admin_shopcfg_restart_pay")), true});
    FlowField diff{zk::tr(QStringLiteral("admin_shopcfg_f_diff")), QString()};
    // The texts are captured by value, as the widget is built only when the row is drawn, after
    // this function has returned.
    diff.child = [before, after](QWidget* parent) -> QWidget* { return new ShopConfigDiffView(before, after, parent); };
    rows.append(diff);
    rows.append(FlowField{zk::tr(QStringLiteral("admin_shopcfg_f_note")), zk::tr(QStringLiteral("admin_shopcfg_stale_hint")), true});
    return rows;
}

// The view is a plain function here, since the rows need nothing beyond the filed data.
void registerShopConfigChangeForm(FlowRegistries& flows) {
    const QString type = QString::fromLatin1(kShopConfigChangeFlowType);
    flows.registerFinalConfirm(type, {QStringLiteral("admin_shopcfg_final_title"), QStringLiteral("admin_shopcfg_final_desc"),
                                      QStringLiteral("admin_shopcfg_final_verb")});
    FlowFormSpec spec;
    spec.build = [](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
        return new ShopConfigChangeEditor(key, initial, busy, parent);
    };
    spec.view = &shopConfigChangeFields;
    flows.registerForms(type, {{QStringLiteral("change"), spec}});
}

}  // namespace zk
