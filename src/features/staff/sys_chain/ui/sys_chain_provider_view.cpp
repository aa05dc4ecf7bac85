/*
 * Builds the page that edits one provider, the sheet that takes its secret key, and the functions
 * that open both. On the page, typed text goes into the editor, the editor's change signal queues
 * a redraw, and the whole form below the app bar is rebuilt from the editor; the text controllers
 * are members and survive this. The key takes a separate path: its sheet is built once, adjusted
 * in place, and hands the text to an entry object that submits it. The sheet's result comes back
 * to the provider editor as a yes or no.
 */
#include "features/staff/sys_chain/ui/sys_chain_provider_view.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "models/staff/chain/sys_chain_rules.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/gap_between.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace sys_chain_provider_view_detail {

// Plain text format keeps tags in a text literal instead of rendering them. An empty key leaves
// the label without an object name.
QLabel* small(const QString& text, const QString& key, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("font-size:12px;color:gray"));
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

// Meant for a button made in the same draw: the spinner is put in with a new layout, and nothing
// here takes it out again. The label is emptied so that the spinner stands alone in the middle.
void busyLabel(QPushButton* b, const QString& label, bool busy) {
    b->setText(busy ? QString() : label);
    if (!busy) return;
    auto* h = new QHBoxLayout(b);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
}

// The order of the tests sets the priority. A provider with both keyInvalid and hasKey set reports
// the bad key, not a stored one, and keyTime counts only once a usable key is known to be there.
QString statusKey(const SysChainProvider& p) {
    if (p.keyInvalid) return QStringLiteral("sys_chain_key_bad_desc");
    if (!p.hasKey) return QStringLiteral("sys_chain_key_unset");
    if (p.keyTime) return QStringLiteral("sys_chain_key_set_at");
    return QStringLiteral("sys_chain_key_set");
}

}  // namespace sys_chain_provider_view_detail

namespace scpv = sys_chain_provider_view_detail;

SysChainProviderView::SysChainProviderView(SysChainProviderEditor* editor, QWidget* parent)
    : QWidget(parent), m_editor(editor) {
    setObjectName(QStringLiteral("sys_chain_provider_page"));
    // The callbacks below and those made in body() hold the editor as a bare pointer, so it must
    // not go before the page does.
    editor->setParent(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    // The bar gets the address of m_title, which lets redraw() change the title without rebuilding
    // the bar.
    bar.title = &m_title;
    bar.backAction = [editor] { editor->startLeave(); };
    auto* appbar = new AppbarWidget(std::move(bar), this);
    col->addWidget(appbar);
    // A column of its own for the form, so that clearing it on a redraw leaves the app bar in
    // place.
    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_column, 1);
    // Other ways back end in startLeave() just as the bar's button does, whenever the editor says
    // the page may not simply close.
    new AppBackGuard(this, [editor] { return !editor->mayClose(); }, [editor] { editor->startLeave(); });
    editor->changes().changes(this, [this](quint64) { schedule(); });
    // The bar isn't rebuilt by redraw(), so its back button needs its own subscription to follow
    // busy(). It is tied to the button and ends with it.
    if (QToolButton* back = appbar->backButton())
        editor->changes().subscribe(back, [editor, back](quint64) { back->setEnabled(!editor->busy()); });
    // Drawn directly and not through schedule(), so the page already has its content when it is
    // first shown.
    redraw();
}

// QWidget deletes its children after this body has run, so the drawn fields and the editor still
// exist while the controllers are emptied.
SysChainProviderView::~SysChainProviderView() {
    for (TextController& t : m_texts) t.clear();
}

// Folds a burst of changes into one redraw. With three changes in a row, the first sets m_pending
// and queues the call, the other two find it set and return, and the form is rebuilt once.
void SysChainProviderView::schedule() {
    if (std::exchange(m_pending, true)) return;
    // The change often comes from a signal of a widget that the redraw will replace, so the work
    // waits until that handler has returned. With the page as the receiver, Qt drops the queued
    // call if the page is destroyed first.
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before drawing, so a change that arrives during redraw() queues another one
        // instead of being lost.
        m_pending = false;
        redraw();
    }, Qt::QueuedConnection);
}

void SysChainProviderView::redraw() {
    m_title.set(zk::tr(m_editor->creating() ? QStringLiteral("sys_chain_provider_add") : QStringLiteral("sys_chain_provider_edit")));
    // The positions are fixed: 0 name, 1 header, 2 sequence, 3 remarks. body() keeps the same
    // order, and m_texts must match it in length.
    QString* texts[] = {&m_editor->name, &m_editor->header, &m_editor->seq, &m_editor->remarks};
    // A controller is written only where it differs. After a keystroke the editor already holds
    // the same text and the controller is left alone; after a refill the new values are copied in.
    for (std::size_t i = 0; i < m_texts.size(); ++i)
        if (m_texts[i].value() != *texts[i]) m_texts[i].setText(*texts[i]);
    // The controllers are settled by now, so the new fields start with the right text. The old
    // widgets are cleared and the new body is added inside one step that keeps the user's place in
    // the form.
    redrawFormKeepingPlace(this, [this] {
        clearLayoutLater(m_column);
        m_column->addWidget(body(), 1);
    });
}

// Builds the form from the editor's present state. The blocks are made under a temporary host and
// collected in children, and the order of that list is the order on the page.
QWidget* SysChainProviderView::body() {
    SysChainProviderEditor* e = m_editor;
    const bool editable = !e->busy();
    const bool tried = e->tried();
    auto* host = new QWidget;
    QList<QWidget*> children;
    // The model may be gone while the page is still open; the warnings are then left out.
    const SysChainState* ms = e->model() ? &e->model()->state() : nullptr;
    if (ms && !ms->writeWarnings.isEmpty()) {
        AppNoticeArgs a;
        a.icon = AppIcon::warning;
        a.warn = true;
        a.title = zk::tr(QStringLiteral("sys_chain_warnings"));
        a.message = ms->writeWarnings.join(QLatin1Char('\n'));
        auto* n = new AppNotice(std::move(a), host);
        n->setObjectName(QStringLiteral("sys_chain_warnings"));
        children << n;
    }
    // After a conflict the notice offers to refill the form, and the save button further down
    // stays off until the conflict is cleared. While the editor is busy the notice keeps its label
    // but gets no action.
    if (e->conflict()) {
        AppNoticeArgs a;
        a.icon = AppIcon::refresh;
        a.warn = true;
        a.message = zk::tr(QStringLiteral("sys_chain_changed_elsewhere"));
        a.actionLabel = zk::tr(QStringLiteral("sys_chain_refill"));
        a.actionKey = QStringLiteral("sys_chain_refill");
        if (editable) a.onAction = [e] { e->refill(); };
        auto* n = new AppNotice(std::move(a), host);
        n->setObjectName(QStringLiteral("sys_chain_conflict"));
        children << n;
    }
    // children.isEmpty() tells the section whether it opens the page: true without notices, false
    // once a warning or conflict notice stands above it.
    children << new AppFormSection(zk::tr(QStringLiteral("sys_chain_basic")), true, children.isEmpty(), host);
    QString* texts[] = {&e->name, &e->header, &e->seq, &e->remarks};
    // Makes one text field for a fixed position in m_texts and texts. The lambda captures locals
    // by reference, so it must not be kept beyond this call.
    const auto field = [&](std::size_t index, const QString& key, const QString& label, int max, bool digits,
                           std::optional<QString> error) {
        AppTextFieldArgs a;
        a.controller = &m_texts[index];
        a.label = label;
        a.maxLength = max;
        // A number is kept as typed, past its counter too: its check refuses "1,5" or an extra digit.
        a.enforceMaxLength = !digits;
        a.fieldKey = key + QStringLiteral("_input");
        a.enabled = editable;
        // Callers pass the error on each draw, and it is held back here until tried() is true, so
        // a fresh form stays quiet.
        if (tried) a.errorText = error.value_or(QString());
        // The callback outlives the local array, so it takes the pointer to the editor's own
        // string and not a reference to texts.
        QString* text = texts[index];
        a.onChanged = [e, text](const QString& typed) {
            *text = typed;
            // The string is already updated when touch() runs, so whatever touch() sets off reads
            // the new text.
            e->touch();
        };
        auto* f = new AppTextField(std::move(a), host);
        f->setObjectName(key);
        if (QLineEdit* edit = f->lineEdit()) edit->setInputMethodHints(digits ? Qt::ImhDigitsOnly : Qt::ImhNone);
        return f;
    };
    QList<QWidget*> fields;
    // The checks run on the editor's strings and not on the controllers. The name check gives the
    // key of its own message, while the other three have one fixed message each.
    std::optional<QString> nameError, headerError, seqError, remarksError;
    const std::optional<QString> nameKey = sysChainNameError(e->name);
    if (nameKey) nameError = zk::tr(*nameKey);
    if (sysChainHeaderError(e->header)) headerError = zk::tr(QStringLiteral("sys_chain_header_invalid"));
    if (!sysChainSeq(e->seq)) seqError = zk::tr(QStringLiteral("sys_chain_seq_invalid"));
    if (sysChainRemarksError(e->remarks)) remarksError = zk::tr(QStringLiteral("sys_chain_remarks_invalid"));
    fields << field(0, QStringLiteral("sys_chain_p_name"), zk::tr(QStringLiteral("sys_chain_name")), 64, false, nameError);
    AppSelectFieldArgs<QString> kind;
    for (const QString& k : sys_chain_enum::kinds()) kind.options.push_back({k, sys_chain_enum::kindLabel(k)});
    kind.value = e->kind();
    kind.label = zk::tr(QStringLiteral("sys_chain_kind"));
    kind.keyPrefix = QStringLiteral("sys_chain_p_kind_");
    kind.key = QStringLiteral("sys_chain_p_kind");
    kind.enabled = editable;
    kind.onChanged = [e](const QString& v) { e->pickKind(v); };
    fields << new AppSelectField<QString>(std::move(kind), host);
    // The way of authentication can be chosen only for the kind "other"; for the remaining kinds
    // the select field isn't built.
    if (e->kind() == QLatin1String("other")) {
        AppSelectFieldArgs<QString> auth;
        for (const QString& a : {QStringLiteral("suffix"), QStringLiteral("header"), QStringLiteral("none")})
            auth.options.push_back({a, sys_chain_enum::authLabel(a)});
        auth.value = e->auth();
        auth.label = zk::tr(QStringLiteral("sys_chain_auth"));
        auth.keyPrefix = QStringLiteral("sys_chain_p_auth_");
        auth.key = QStringLiteral("sys_chain_p_auth");
        auth.enabled = editable;
        auth.onChanged = [e](const QString& v) { e->pickAuth(v); };
        fields << new AppSelectField<QString>(std::move(auth), host);
    }
    // Leaving the header out doesn't shift the others: the sequence keeps position 2 and the
    // remarks keep 3. A header error found above stays unseen too, since it has no field to appear
    // in.
    if (e->headerShown())
        fields << field(1, QStringLiteral("sys_chain_p_header"), zk::tr(QStringLiteral("sys_chain_header")), 64, false, headerError);
    fields << field(2, QStringLiteral("sys_chain_p_seq"), zk::tr(QStringLiteral("sys_chain_seq")), 10, true, seqError);
    fields << field(3, QStringLiteral("sys_chain_p_remarks"), zk::tr(QStringLiteral("sys_chain_remarks")), 256, false, remarksError);
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), host);
    addGapBetween(card->column(), fields, 16);
    children << card;
    auto* save = new QPushButton(host);
    save->setObjectName(QStringLiteral("sys_chain_p_save"));
    save->setProperty("variant", QStringLiteral("filled"));
    scpv::busyLabel(save, zk::tr(QStringLiteral("save")), e->saving());
    // Saving is off during a conflict as well as while busy, so the form can't write over a record
    // that changed elsewhere.
    save->setEnabled(editable && !e->conflict());
    QObject::connect(save, &QPushButton::clicked, this, [e] { e->startSave(); });
    children << save;

    // The key section needs a live record, so a new provider has to be saved before it can get a
    // key. It follows the authentication in that record, not the one picked above: switching the
    // select field to "none" doesn't hide the section by itself.
    const auto live = e->live();
    if (live && live->auth != QLatin1String("none")) {
        children << new AppFormSection(zk::tr(QStringLiteral("sys_chain_key")), true, false, host);
        auto* box = new QWidget(host);
        auto* kcol = new QVBoxLayout(box);
        kcol->setContentsMargins(0, 0, 0, 0);
        kcol->setSpacing(12);
        auto* line = new QWidget(box);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        const bool dark = presentThemeColor().isDark();
        // Icon and tint follow hasKey alone, each tint with a dark and a light variant. The status
        // text next to them also takes keyInvalid into account.
        const QColor tint = live->hasKey ? QColor(dark ? 0xFF6FD08C : 0xFF1E7A34) : QColor(dark ? 0xFFFFB454 : 0xFFA34A00);
        auto* icon = new QLabel(line);
        icon->setPixmap(AppIcons::pixmap(live->hasKey ? AppIcon::key : AppIcon::block, tint, 20, devicePixelRatioF()));
        row->addWidget(icon);
        const QString key = scpv::statusKey(*live);
        // Stays empty without a key time, and statusKey() then picks a text other than the one for
        // a dated key.
        QString day;
        // The day is the user's local one: a key set at 23:30 UTC shows the next day's date for
        // someone two hours ahead of UTC.
        if (live->keyTime) day = live->keyTime->toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
        auto* status = new QLabel(line);
        status->setTextFormat(Qt::PlainText);
        status->setWordWrap(true);
        status->setText(zk::tr(key, {{QStringLiteral("time"), day}}));
        status->setObjectName(QStringLiteral("sys_chain_key_status"));
        row->addWidget(status, 1);
        kcol->addWidget(line);
        // The same button sets a first key and replaces an existing one, so it is there whatever
        // the status says.
        auto* set = new QPushButton(zk::tr(QStringLiteral("sys_chain_key_set_btn")), box);
        set->setObjectName(QStringLiteral("sys_chain_key_set_btn"));
        set->setProperty("variant", QStringLiteral("filled"));
        set->setEnabled(editable);
        QObject::connect(set, &QPushButton::clicked, this, [e] { e->startSetKey(); });
        kcol->addWidget(set);
        // An invalid key can be cleared even when hasKey is false, so the user can get rid of the
        // bad state without setting a new key.
        if (live->hasKey || live->keyInvalid) {
            if (e->keyBusy()) {
                auto* spin = new AppInlineSpinner({}, box);
                spin->setObjectName(QStringLiteral("sys_chain_key_clear_busy"));
                kcol->addWidget(spin, 0, Qt::AlignCenter);
            } else {
                // Empty while the editor is busy with something else, so the button is then given
                // no action. A running key operation shows the spinner instead.
                std::function<void()> clear;
                if (editable) clear = [e] { e->startClearKey(); };
                auto* b = new AppRejectButton(zk::tr(QStringLiteral("sys_chain_key_clear")), std::move(clear), box);
                b->setObjectName(QStringLiteral("sys_chain_key_clear"));
                kcol->addWidget(b);
            }
        }
        children << new AppFormCard({box}, QMargins(16, 12, 16, 12), host);
    }
    // A new provider has no state to switch, so this section also waits for a live record.
    if (live) {
        QWidget* trailing = nullptr;
        if (e->toggling()) {
            auto* spin = new AppInlineSpinner;
            spin->setObjectName(QStringLiteral("sys_chain_p_state_busy"));
            trailing = spin;
        } else {
            auto* sw = new AppSwitch(live->on());
            sw->setObjectName(QStringLiteral("sys_chain_p_state"));
            // Toggling needs no test here, as that case has already been replaced by the spinner.
            sw->setEnabled(!e->saving() && !e->keyBusy());
            // clicked comes from the user's action and not from code that sets the switch. The
            // next redraw takes the position from live->on() again, so the switch shows the
            // recorded state and not just the last click.
            QObject::connect(sw, &QAbstractButton::clicked, this, [e](bool on) { e->startToggle(on); });
            trailing = sw;
        }
        auto* box = new QWidget(host);
        auto* scol = new QVBoxLayout(box);
        scol->setContentsMargins(0, 0, 0, 0);
        scol->setSpacing(4);
        scol->addWidget(sysTitleRow(QStringLiteral("sys_chain_p_state_row"), zk::tr(QStringLiteral("sys_chain_provider_enabled")), {trailing}, box));
        scol->addWidget(scpv::small(zk::tr(QStringLiteral("sys_chain_provider_enabled_desc")), {}, box));
        children << new AppFormSection(zk::tr(QStringLiteral("sys_chain_state")), true, false, host)
                 << new AppFormCard({box}, QMargins(16, 12, 16, 12), host);
    }
    // The blocks move into formBody before host is deleted. A widget made under host but not
    // placed in children, directly or inside a block, would be deleted along with it.
    auto* formBody = new AppFormBody(gapBetween(children, 12));
    // The body took every child; the scaffold they were made under goes.
    delete host;
    return formBody;
}

// Unlike the page, this body is built once and then adjusted by sync(), so the field that holds
// the key is never replaced while the user types.
SysChainKeySheetBody::SysChainKeySheetBody(SysChainKeyEntry* entry, bool keyInvalid, QWidget* parent)
    : QWidget(parent), m_entry(entry) {
    setObjectName(QStringLiteral("sys_chain_key_sheet"));
    // The entry goes with the body. The callbacks below use it as a bare pointer, and the
    // destructor still needs it for wiping.
    entry->setParent(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    col->addWidget(scpv::small(zk::tr(QStringLiteral("sys_chain_key_probe_note")), QStringLiteral("sys_chain_key_probe_note"), this));
    if (keyInvalid) {
        AppNoticeArgs a;
        a.icon = AppIcon::warning;
        a.warn = true;
        a.message = zk::tr(QStringLiteral("sys_chain_key_bad_desc"));
        auto* n = new AppNotice(std::move(a), this);
        n->setObjectName(QStringLiteral("sys_chain_key_bad"));
        col->addWidget(n);
    }
    AppTextFieldArgs a;
    a.controller = &m_key;
    a.label = zk::tr(QStringLiteral("sys_chain_key"));
    a.icon = AppIcons::themed(AppIcon::key);
    a.obscureText = true;
    a.fieldKey = QStringLiteral("sys_chain_key_input");
    // Typing puts the text in the entry as well, next to the copies in the field and in m_key;
    // that is why the destructor has three places to empty.
    a.onChanged = [entry](const QString& text) { entry->type(text); };
    // Enter in the field does the same as the save button.
    a.onSubmitted = [entry](const QString&) { entry->startSubmit(); };
    auto* field = new AppTextField(std::move(a), this);
    field->setObjectName(QStringLiteral("sys_chain_key_field"));
    if (QLineEdit* edit = field->lineEdit())
        edit->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhHiddenText);
    // sync() and the destructor cast this back to AppTextField without a check, so nothing else
    // may be stored here.
    m_field = field;
    col->addWidget(field);
    auto* save = new QPushButton(zk::tr(QStringLiteral("sys_chain_key_save")), this);
    save->setObjectName(QStringLiteral("sys_chain_key_save"));
    save->setProperty("variant", QStringLiteral("filled"));
    QObject::connect(save, &QPushButton::clicked, this, [entry] { entry->startSubmit(); });
    m_save = save;
    col->addWidget(save);
    // No sync() is needed at the start: the field and the button begin enabled and without an
    // error.
    entry->changes().changes(this, [this](quint64) { sync(); });
}

SysChainKeySheetBody::~SysChainKeySheetBody() {
    // The typed key goes with the sheet, from the field and from the held text.
    if (auto* field = static_cast<AppTextField*>(m_field); field && field->lineEdit()) field->lineEdit()->clear();
    m_key.clear();
    // The entry is a child and is deleted after this body has run, so it can still be wiped here.
    m_entry->wipe();
}

// Brings the standing widgets in line with the entry: locked while the key is being sent, and open
// again afterwards so that a refused key can be corrected.
void SysChainKeySheetBody::sync() {
    auto* field = static_cast<AppTextField*>(m_field);
    field->setEnabled(!m_entry->busy());
    m_save->setEnabled(!m_entry->busy());
    // The key rule answers one of two errors.
    const std::optional<QString>& error = m_entry->error();
    // Without an error this stays empty and takes away a message from an earlier attempt. An error
    // other than the required one is shown as an invalid key.
    QString shownError;
    if (error)
        shownError = zk::tr(*error == QLatin1String("sys_chain_key_required") ? QStringLiteral("sys_chain_key_required")
                                                                               : QStringLiteral("sys_chain_key_invalid"));
    field->setErrorText(shownError);
    // After a stored key nothing of it stays in the field.
    if (m_entry->typed().isEmpty() && !m_key.value().isEmpty()) m_key.clear();
}

// Without a provider the page creates a new one. Nothing is opened if there is no navigator around
// the context or no model.
void openSysChainProvider(QWidget* context, SysChainModel* model, const SysChainPageDeps& deps,
                          std::optional<SysChainProvider> provider) {
    RootNavigator* nav = nearestNavigator(context);
    if (!nav || !model) return;
    // The callbacks are made before the page, so they reach it through this slot. It becomes null
    // again once the page is destroyed.
    auto shown = std::make_shared<QPointer<QWidget>>();
    SysChainProviderDeps d;
    d.sheet.ask = deps.ask;
    d.sheet.toast = deps.toast;
    d.sheet.close = [nav, shown] {
        // pop() doesn't say which page it means, so the page has to exist and be visible first; a
        // late close would otherwise take away some other page.
        if (*shown && (*shown)->isVisible()) nav->pop();
    };
    // If the page has gone by then, the slot gives null and showSysChainKeySheet() answers no
    // without opening anything.
    d.keySheet = [shown](bool keyInvalid, SysChainKeyEntry::Submit submit) {
        return showSysChainKeySheet(*shown, keyInvalid, std::move(submit));
    };
    // The editor starts without a parent and is taken over by the page made on the next line.
    auto* editor = new SysChainProviderEditor(model, std::move(provider), std::move(d));
    auto* page = new SysChainProviderView(editor);
    *shown = page;
    showPlainPage(*nav, QStringLiteral("sys_chain_provider"), page);
}

// Answers true only if the entry reports a stored key. A missing host, a dismissed sheet and a
// sheet that ends without an answer all give false.
QCoro::Task<bool> showSysChainKeySheet(QWidget* context, bool keyInvalid, SysChainKeyEntry::Submit submit) {
    OverlayHost* host = context ? OverlayHost::of(context) : nullptr;
    // An already finished task, so the caller can await the result in the same way whether or not
    // a sheet was shown.
    if (!host) return readyTask(false);
    auto sheetRef = std::make_shared<QPointer<AppFormSheet>>();
    // The answer is wrapped as a bool because overlayAnswerAs<bool> below reads it back as that
    // type; another type here would not arrive as the answer.
    auto* entry = new SysChainKeyEntry(std::move(submit), [sheetRef](bool stored) {
        if (*sheetRef) (*sheetRef)->finish(std::any(stored));
    });
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("sys_chain_key_set_btn"));
    args.children = {new SysChainKeySheetBody(entry, keyInvalid)};
    auto* sheet = new AppFormSheet(std::move(args));
    *sheetRef = sheet;
    // Its button, Escape and a tap outside close it freely, answering no, but
    // not while the key is being sent.
    OverlayOptions o;
    o.placement = OverlayOptions::Placement::bottom;
    // The entry belongs to the body and may be gone when a close request comes. It then counts as
    // not busy, so the sheet can still close.
    QPointer<SysChainKeyEntry> held = entry;
    o.onCloseRequest = [sheetRef, held] {
        if (*sheetRef && !(held && held->busy())) (*sheetRef)->finish(std::any(false));
    };
    // An overlay that ends without a value gives an empty optional, which is turned into no here.
    return mapTask(overlayAnswerAs<bool>(host->open(sheet, std::move(o))),
                   [](std::optional<bool> stored) { return stored.value_or(false); });
}

}  // namespace zk
