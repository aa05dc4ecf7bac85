/*
 * Draws the network form and builds its content anew after each change, while the typed texts live
 * on in Field objects made once in the constructor. Typing goes from a text field through
 * Field::text into the editor's form; changes of the editor or the model come back through
 * schedule(), which queues one redraw. The redraw copies the form's texts into the controllers and
 * then builds body(). Field errors are worked out on each redraw but shown only once the form
 * counts as tried. Controls that write or open something call the editor and are disabled while it
 * is busy.
 */
#include "features/staff/sys_chain/ui/sys_chain_network_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/staff/sys_chain/ui/sys_chain_tiles.h"
#include "layout/ui/appbar_widget.h"
#include "models/staff/chain/sys_chain_rules.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/gap_between.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/tap_target.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

// One text input that outlasts the widgets drawn for it: the controller keeps the text while the
// widget is replaced. Handlers hold its address, so the fields are kept behind unique pointers and
// stay put while m_fields grows.
struct SysChainNetworkView::Field {
    QString key;       // the field's object name
    QString label;   // translated
    QString helper;  // translated
    int maxLength = 0;
    bool digits = false;
    bool plain = false;  // no suggestions, no corrections
    // Returns a reference into the form, so the same function serves for reading in syncTexts and
    // for writing in the typing handler.
    std::function<QString&(SysChainNetworkForm&)> text;
    TextController controller;
};

namespace sys_chain_network_view_detail {

using Field = std::function<QString&(SysChainNetworkForm&)>;


// The widget is made without a parent; the caller has to put it in a layout or give it one.
AppSelectField<QString>* select(const QString& key, const QString& prefix, const QString& label,
                                AppSelectOptions<QString> options, const QString& value, bool enabled,
                                std::function<void(const QString&)> onPick) {
    AppSelectFieldArgs<QString> a;
    a.options = std::move(options);
    a.value = value;
    a.label = label;
    a.keyPrefix = prefix;
    a.key = key;
    a.enabled = enabled;
    a.onChanged = std::move(onPick);
    return new AppSelectField<QString>(std::move(a));
}

QLabel* faint(const QString& text, const QString& key, QWidget* parent) {
    auto* l = new QLabel(parent);
    // Keeps markup characters in the text visible as characters instead of letting QLabel detect
    // rich text.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("font-size:12px;color:gray"));
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

// The key serves twice, as the button's object name and as the translation key of its caption. The
// button is moved into the returned row when the layout takes it, so the caller places only the
// row.
QWidget* addButton(const QString& key, bool enabled, std::function<void()> onTap, QWidget* parent) {
    auto* b = new QPushButton(AppIcons::themed(AppIcon::plus), zk::tr(key), parent);
    b->setObjectName(key);
    b->setFlat(true);
    b->setEnabled(enabled);
    QObject::connect(b, &QPushButton::clicked, b, [onTap = std::move(onTap)] { onTap(); });
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 0);
    line->addWidget(b);
    line->addStretch(1);
    return row;
}

}  // namespace sys_chain_network_view_detail

namespace scnv = sys_chain_network_view_detail;

SysChainNetworkView::SysChainNetworkView(SysChainNetworkEditor* editor, QWidget* parent)
    : QWidget(parent), m_editor(editor) {
    setObjectName(QStringLiteral("sys_chain_network_page"));
    // The view becomes the editor's owner, so the handlers below can capture the bare pointer: the
    // editor lives as long as the view does.
    editor->setParent(this);
    // Registers one lasting field. The key is copied at once, so a temporary string may be passed,
    // and basicFields later finds the field by that same key.
    const auto add = [this](const char* key, const QString& label, int max, bool digits, bool plain,
                            std::function<QString&(SysChainNetworkForm&)> text, const QString& helper = {}) {
        auto f = std::make_unique<Field>();
        f->key = QString::fromLatin1(key);
        f->label = label;
        f->helper = helper;
        f->maxLength = max;
        f->digits = digits;
        f->plain = plain;
        f->text = std::move(text);
        m_fields.push_back(std::move(f));
    };
    add("sys_chain_n_netkey", zk::tr(QStringLiteral("sys_chain_netkey")), 32, false, true, [](SysChainNetworkForm& f) -> QString& { return f.netkey; },
        zk::tr(QStringLiteral("sys_chain_identity_note")));
    add("sys_chain_n_chain_id", zk::tr(QStringLiteral("sys_chain_chain_id_label")), 16, true, true, [](SysChainNetworkForm& f) -> QString& { return f.chainId; });
    add("sys_chain_n_name", zk::tr(QStringLiteral("sys_chain_name")), 64, false, false, [](SysChainNetworkForm& f) -> QString& { return f.name; });
    add("sys_chain_n_explorer", zk::tr(QStringLiteral("sys_chain_explorer")), 256, false, true, [](SysChainNetworkForm& f) -> QString& { return f.explorer; },
        zk::tr(QStringLiteral("sys_chain_explorer_helper")));
    add("sys_chain_n_symbol", zk::tr(QStringLiteral("sys_chain_native_symbol")), 16, false, true, [](SysChainNetworkForm& f) -> QString& { return f.symbol; });
    add("sys_chain_n_decimals", zk::tr(QStringLiteral("sys_chain_native_decimals")), 2, true, true, [](SysChainNetworkForm& f) -> QString& { return f.decimals; });
    add("sys_chain_n_coingecko", zk::tr(QStringLiteral("sys_chain_coingecko")), 64, false, true, [](SysChainNetworkForm& f) -> QString& { return f.coingecko; });
    // The parameters of both families are registered up front, since the family of a new network
    // can still change while the page is open; basicFields shows just those of the current family.
    for (const QString& family : {QStringLiteral("btc"), QStringLiteral("sol")})
        for (const SysChainParam& p : SysChainParam::ofFamily(family)) {
            const QString pk = p.key;
            const std::string key = "sys_chain_n_param_" + pk.toStdString();
            // The key is captured by value because p ends with the loop. Indexing adds an empty
            // entry when the form has none, so there is a text to refer to.
            add(key.c_str(), p.label(), 16, true, true, [pk](SysChainNetworkForm& f) -> QString& { return f.params[pk]; });
        }
    add("sys_chain_n_seq", zk::tr(QStringLiteral("sys_chain_seq")), 10, true, true, [](SysChainNetworkForm& f) -> QString& { return f.seq; });

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    // The bar gets the address of m_title, so redraw can change the title without rebuilding the
    // bar.
    bar.title = &m_title;
    bar.backAction = [editor] { editor->startLeave(); };
    auto* appbar = new AppbarWidget(std::move(bar), this);
    col->addWidget(appbar);
    // A layout of its own below the bar: redraw clears this one and leaves the bar and its back
    // button alone.
    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_column, 1);
    // Leaving with unsaved edits asks first; while an operation runs it is held.
    new AppBackGuard(this, [editor] { return !editor->mayClose(); }, [editor] { editor->startLeave(); });
    editor->changes().changes(this, [this](quint64) { schedule(); });
    // Nodes, tokens, notices and the live network come from the model, so its changes need a
    // redraw even when the editor itself reports none.
    if (SysChainModel* model = editor->model()) model->changes().changes(this, [this](quint64) { schedule(); });
    // The back button is not rebuilt by redraw, so it needs its own subscription to follow the
    // busy state. The button is the subscriber, as the handler uses its pointer.
    if (QToolButton* back = appbar->backButton()) {
        const auto follow = [editor, back](quint64) { back->setEnabled(!editor->anyBusy()); };
        editor->changes().subscribe(back, follow);
    }
    // The first drawing is done directly, not queued, so the page has its content when the
    // constructor returns.
    redraw();
}

SysChainNetworkView::~SysChainNetworkView() {
    // The typed texts go with the page.
    for (auto& f : m_fields) f->controller.clear();
}

// Merges bursts of changes: if one handler causes three, the first sets m_pending and queues a
// redraw, the other two find it set and return, and the page is drawn once.
void SysChainNetworkView::schedule() {
    // Drawn after the change's own handler returns: a field is never deleted under its own signal.
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before drawing, so a change raised during the redraw queues another one instead
        // of being lost.
        m_pending = false;
        redraw();
    }, Qt::QueuedConnection);
}

// The form is the source of truth. After typing, form and controller already agree and the
// controller is left alone; it is set only when the form was changed from elsewhere, as by a
// refill.
void SysChainNetworkView::syncTexts() {
    SysChainNetworkForm& form = m_editor->form();
    for (auto& f : m_fields) {
        const QString& now = f->text(form);
        if (f->controller.value() != now) f->controller.setText(now);
    }
}

void SysChainNetworkView::redraw() {
    m_title.set(zk::tr(m_editor->form().creating() ? QStringLiteral("sys_chain_network_add") : QStringLiteral("sys_chain_network_edit")));
    // Comes before the build, so the new text fields start from controllers that already hold the
    // form's texts.
    syncTexts();
    redrawFormKeepingPlace(this, [this] {
        clearLayoutLater(m_column);
        m_column->addWidget(body(), 1);
    });
}

// Builds a fresh input over the field's lasting controller. No error is passed on as an empty
// error text.
QWidget* SysChainNetworkView::text(Field& f, QWidget* host, bool enabled, const std::optional<QString>& error) {
    AppTextFieldArgs a;
    a.controller = &f.controller;
    a.label = f.label;
    a.helperText = f.helper;
    a.errorText = error.value_or(QString());
    a.maxLength = f.maxLength;
    // A number is kept as typed, past its counter too: its check refuses "1,5" or an extra digit.
    a.enforceMaxLength = !f.digits;
    // Gives the inner input a name apart from the outer widget's: "sys_chain_n_name" holds
    // "sys_chain_n_name_input".
    a.fieldKey = f.key + QStringLiteral("_input");
    a.enabled = enabled;
    Field* field = &f;
    SysChainNetworkEditor* editor = m_editor;
    // The text is written to the form before touch(), so whoever reacts to the change reads the
    // new value. The Field pointer is captured, not the widget, which the next redraw replaces.
    a.onChanged = [field, editor](const QString& typed) {
        field->text(editor->form()) = typed;
        editor->form().touch();
    };
    auto* w = new AppTextField(std::move(a), host);
    w->setObjectName(f.key);
    if (QLineEdit* edit = w->lineEdit()) {
        // Hints steer an on-screen keyboard but do not filter what arrives from a hardware one, so
        // the form's checks still have to refuse letters in a number.
        Qt::InputMethodHints hints = f.digits ? Qt::ImhDigitsOnly : Qt::ImhNone;
        if (f.plain) hints |= Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
        if (f.key == QLatin1String("sys_chain_n_explorer")) hints |= Qt::ImhUrlCharactersOnly;
        edit->setInputMethodHints(hints);
    }
    return w;
}

// Draws the parent picker with a note below that gives the reason when the choice is limited.
QWidget* SysChainNetworkView::parentField(QWidget* host) {
    SysChainNetworkForm& form = m_editor->form();
    AppSelectOptions<QString> options;
    for (const SysChainParentOption& o : form.parentOptions()) options.push_back({o.value, o.label});
    const bool evm = form.family() == QLatin1String("evm");
    // "_none" is the option value for no parent. A family other than evm shows it even if the form
    // still holds a parent id.
    const QString value = evm && !form.parentId().isEmpty() ? form.parentId() : QStringLiteral("_none");
    const bool locked = form.parentLocked();
    SysChainNetworkForm* f = &form;
    auto* select = scnv::select(QStringLiteral("sys_chain_n_parent"), QStringLiteral("sys_chain_n_parent_"),
                                zk::tr(QStringLiteral("sys_chain_parent")), std::move(options), value, !m_editor->anyBusy() && !locked,
                                [f](const QString& v) { f->pickParent(v); });
    QString note = QStringLiteral("sys_chain_parent_note");
    // The family note wins over the note about children when both would apply.
    if (!evm) note = QStringLiteral("sys_chain_parent_evm_only");
    else if (locked) note = QStringLiteral("sys_chain_parent_has_children");
    auto* box = new QWidget(host);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    select->setParent(box);
    col->addWidget(select);
    col->addWidget(scnv::faint(zk::tr(note), QStringLiteral("sys_chain_n_parent_note"), box));
    return box;
}

// Collects the inputs in display order. What identifies the network, its net, family, key and
// chain id, can be entered only while it is new; a stored one shows them as a locked line instead.
QList<QWidget*> SysChainNetworkView::basicFields(QWidget* host) {
    SysChainNetworkForm& form = m_editor->form();
    const bool editable = !m_editor->anyBusy();
    const bool evm = form.family() == QLatin1String("evm");
    const auto fixed = sysChainFamilyFixed(form.family());
    // Two degrees of fixing: an entry for the family locks the network key, but the native symbol
    // and decimals are locked only if that entry also names a symbol.
    const bool fixedNative = fixed && !fixed->symbol.isEmpty();
    const bool tried = form.tried();
    QHash<QString, Field*> byKey;
    for (auto& f : m_fields) byKey.insert(f->key, f.get());
    // Adds the two rules common to the text fields: nothing is editable while the editor is busy,
    // and errors stay hidden until the form is tried. The key must be one registered in the
    // constructor, because the looked-up pointer is used unchecked.
    const auto field = [&](const char* key, std::optional<QString> error, bool enabled = true) -> QWidget* {
        return text(*byKey.value(QString::fromLatin1(key)), host, enabled && editable, tried ? error : std::nullopt);
    };
    QList<QWidget*> out;
    SysChainNetworkForm* f = &form;
    const auto live = form.live();
    // The choice hangs on the live network, so the page turns from pickers to the locked line as
    // soon as the form has one.
    if (!live) {
        out << scnv::select(QStringLiteral("sys_chain_n_net"), QStringLiteral("sys_chain_n_net_"), zk::tr(QStringLiteral("sys_chain_net")),
                            {{QStringLiteral("mainnet"), zk::tr(QStringLiteral("wallet_net_mainnet"))},
                             {QStringLiteral("testnet"), zk::tr(QStringLiteral("wallet_net_testnet"))}},
                            form.net(), editable, [f](const QString& v) { f->pickNet(v); });
        AppSelectOptions<QString> families;
        for (const QString& fam : sys_chain_enum::families()) families.push_back({fam, sys_chain_enum::familyLabel(fam)});
        out << scnv::select(QStringLiteral("sys_chain_n_family"), QStringLiteral("sys_chain_n_family_"),
                            zk::tr(QStringLiteral("sys_chain_family")), std::move(families), form.family(), editable,
                            [f](const QString& v) { f->pickFamily(v); });
        std::optional<QString> netkeyError;
        // The rule has one error for every bad key.
        if (sysChainNetkeyError(form.netkey, form.family())) netkeyError = zk::tr(QStringLiteral("sys_chain_netkey_invalid"));
        out << field("sys_chain_n_netkey", netkeyError, !fixed);
        // Other families have no chain id input, and the identity line of a stored network leaves
        // the chain id out for them too.
        if (evm)
            out << field("sys_chain_n_chain_id",
                         sysChainChainId(form.chainId) ? std::nullopt : std::optional(zk::tr(QStringLiteral("sys_chain_chain_id_invalid"))));
    } else {
        // Joined by middle dots: three parts for most families, four for evm, where the chain id
        // comes last.
        QStringList parts{zk::tr(live->net == QLatin1String("mainnet") ? QStringLiteral("wallet_net_mainnet") : QStringLiteral("wallet_net_testnet")), live->netkey,
                          sys_chain_enum::familyLabel(live->family)};
        if (live->isEvm())
            parts << zk::tr(QStringLiteral("sys_chain_chain_id"), {{QStringLiteral("id"), QString::number(live->chainId)}});
        auto* row = new QWidget(host);
        row->setObjectName(QStringLiteral("sys_chain_n_identity"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* lock = new QLabel(row);
        // Drawn for the screen's pixel ratio, so the 16 pixel icon is sharp on dense displays.
        lock->setPixmap(AppIcons::pixmap(AppIcon::lock, palette().color(QPalette::PlaceholderText), 16, devicePixelRatioF()));
        line->addWidget(lock);
        auto* identity = new QLabel(parts.join(QStringLiteral(" \u00b7 ")), row);
        identity->setObjectName(QStringLiteral("sys_chain_n_identity_text"));
        identity->setTextFormat(Qt::PlainText);
        identity->setWordWrap(true);
        line->addWidget(identity, 1);
        out << row;
    }
    out << parentField(host);
    std::optional<QString> nameError, explorerError, coingeckoError;
    // The rules answer with a translation key, which is turned into text here, before the field
    // shows it.
    const std::optional<QString> nameKey = sysChainNameError(form.name);
    if (nameKey) nameError = zk::tr(*nameKey);
    const std::optional<QString> explorerKey = sysChainExplorerError(form.explorer);
    if (explorerKey) explorerError = zk::tr(*explorerKey);
    const std::optional<QString> coingeckoKey = sysChainCoingeckoError(form.coingecko);
    if (coingeckoKey) coingeckoError = zk::tr(*coingeckoKey);
    out << field("sys_chain_n_name", nameError);
    out << field("sys_chain_n_explorer", explorerError);
    std::optional<QString> symbolError, decimalsError;
    // With fixed native values both checks are skipped: the inputs are disabled, so the user could
    // not correct an error shown there.
    if (!fixedNative) {
        const std::optional<QString> symbolKey = sysChainSymbolError(form.symbol);
        if (symbolKey) symbolError = zk::tr(*symbolKey);
        if (!sysChainDecimals(form.decimals))
            decimalsError = zk::tr(QStringLiteral("sys_chain_decimals_invalid"), {{QStringLiteral("max"), QStringLiteral("36")}});
    }
    out << field("sys_chain_n_symbol", symbolError, !fixedNative);
    out << field("sys_chain_n_decimals", decimalsError, !fixedNative);
    out << field("sys_chain_n_coingecko", coingeckoError);
    // An empty history is shown as the option "none", as the select needs a value that is in its
    // list.
    if (evm) {
        out << scnv::select(QStringLiteral("sys_chain_n_history"), QStringLiteral("sys_chain_n_history_"),
                            zk::tr(QStringLiteral("sys_chain_history")),
                            {{QStringLiteral("none"), zk::tr(QStringLiteral("sys_chain_history_none"))},
                             {QStringLiteral("alchemy"), QStringLiteral("Alchemy")}},
                            form.history().isEmpty() ? QStringLiteral("none") : form.history(), editable,
                            [f](const QString& v) { f->pickHistory(v); });
    }
    for (const SysChainParam& p : SysChainParam::ofFamily(form.family())) {
        const QString key = QStringLiteral("sys_chain_n_param_") + p.key;
        Field* pf = byKey.value(key);
        // The constructor registers parameters for "btc" and "sol" only; a parameter of another
        // family would be left out here until it is registered there as well.
        if (!pf) continue;
        const QMap<QString, QString> range{{QStringLiteral("min"), QString::number(p.min)}, {QStringLiteral("max"), QString::number(p.max)}};
        // Written into the lasting field before field() is called, since text() reads the helper
        // from there. The same range values fill the helper and the error message.
        pf->helper = zk::tr(QStringLiteral("sys_chain_param_range"), range);
        std::optional<QString> error;
        // Reading with value() gives an empty text for a missing parameter and adds no entry,
        // unlike the indexing accessor made in the constructor.
        if (!p.parse(form.params.value(p.key))) error = zk::tr(QStringLiteral("sys_chain_param_invalid"), range);
        // The temporary byte array lives until the statement ends, long enough for the lookup
        // inside field().
        out << field(key.toLatin1().constData(), error);
    }
    out << field("sys_chain_n_seq", sysChainSeq(form.seq) ? std::nullopt : std::optional(zk::tr(QStringLiteral("sys_chain_seq_invalid"))));
    return out;
}

// Builds the page's content from top to bottom: notices, the basic form, the save button, and for
// a stored network its nodes, tokens and state. It reads form and model afresh on each call and
// keeps no widget from the last drawing.
QWidget* SysChainNetworkView::body() {
    SysChainNetworkForm& form = m_editor->form();
    SysChainNetworkEditor* editor = m_editor;
    // The fallback in the expression makes this a copy, kept alive by the reference until body()
    // returns, so an editor without a model is drawn from an empty state.
    const SysChainState& ms = m_editor->model() ? m_editor->model()->state() : SysChainState{};
    const auto live = form.live();
    const bool busy = m_editor->anyBusy();
    // A temporary parent for the widgets made below; it has no parent of its own and must be
    // deleted after the form body has taken them over.
    auto* host = new QWidget;
    QList<QWidget*> children;
    if (!ms.writeWarnings.isEmpty()) {
        AppNoticeArgs a;
        a.icon = AppIcon::warning;
        a.warn = true;
        a.title = zk::tr(QStringLiteral("sys_chain_warnings"));
        a.message = ms.writeWarnings.join(QLatin1Char('\n'));
        auto* n = new AppNotice(std::move(a), host);
        n->setObjectName(QStringLiteral("sys_chain_warnings"));
        children << n;
    }
    if (live && ms.snapshot) {
        // The notice appears from one offline server on, and the count also selects the wording.
        if (const std::int64_t servers = ms.snapshot->offlineServers(*live); servers > 0) {
            AppNoticeArgs a;
            a.icon = AppIcon::warning;
            a.warn = true;
            a.message = zk::trCount(QStringLiteral("sys_chain_offline_desc"), servers);
            a.actionLabel = zk::tr(QStringLiteral("sys_chain_reprobe"));
            a.actionKey = QStringLiteral("sys_chain_reprobe");
            a.busy = m_editor->reprobing();
            // While an operation runs the action stays unset, so the button cannot start a second
            // one. The same holds for the refill action further down.
            if (!busy) a.onAction = [editor] { editor->startReprobe(); };
            auto* n = new AppNotice(std::move(a), host);
            n->setObjectName(QStringLiteral("sys_chain_n_offline"));
            children << n;
        }
    }
    // Independent of the server count above, so both notices can stand on the page together.
    if (live && ms.snapshot && ms.snapshot->offlineLocalOnly) {
        AppNoticeArgs a;
        a.icon = AppIcon::cloudUpload;
        a.warn = true;
        a.message = zk::tr(QStringLiteral("sys_chain_offline_local_only"));
        auto* n = new AppNotice(std::move(a), host);
        n->setObjectName(QStringLiteral("sys_chain_local_only"));
        children << n;
    }
    // A refill drops the user's edits in favour of the server copy, so it is offered as an action
    // and not done by the redraw. Until the conflict is gone, the save button below stays
    // disabled.
    if (form.conflict()) {
        AppNoticeArgs a;
        a.icon = AppIcon::refresh;
        a.warn = true;
        a.message = zk::tr(QStringLiteral("sys_chain_changed_elsewhere"));
        a.actionLabel = zk::tr(QStringLiteral("sys_chain_refill"));
        a.actionKey = QStringLiteral("sys_chain_refill");
        if (!busy) a.onAction = [editor] { editor->refill(); };
        auto* n = new AppNotice(std::move(a), host);
        n->setObjectName(QStringLiteral("sys_chain_conflict"));
        children << n;
    }
    // The last argument is true only when no notice was added above, which makes this section the
    // first thing on the page.
    children << new AppFormSection(zk::tr(QStringLiteral("sys_chain_basic")), true, children.isEmpty(), host);
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), host);
    addGapBetween(card->column(), basicFields(card), 16);
    children << card;
    // While saving, the caption is empty and a spinner is laid out inside the button in its place.
    auto* save = new QPushButton(form.saving() ? QString() : zk::tr(QStringLiteral("save")), host);
    save->setObjectName(QStringLiteral("sys_chain_n_save"));
    save->setProperty("variant", QStringLiteral("filled"));
    save->setEnabled(!busy && !form.conflict());
    if (form.saving()) {
        auto* h = new QHBoxLayout(save);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
    }
    QObject::connect(save, &QPushButton::clicked, this, [editor] { editor->startSave(); });
    children << save;
    // Nodes, tokens and the switch belong to a stored network, so a new one ends with the save
    // button. The nodes also need the snapshot, from which their provider names come.
    if (live) {
        if (ms.snapshot) children << nodesGroup(*ms.snapshot, *live, host);
        children << tokensGroup(*live, host);
        children << stateGroup(*live, host);
    }
    auto* formBody = new AppFormBody(gapBetween(children, 12));
    // The body took every child; the scaffold they were made under goes.
    delete host;
    return formBody;
}

// Draws one card with a row for each entry of sysChainNodeRows, either a real node or a role that
// has none yet, followed by the add button.
QList<QWidget*> SysChainNetworkView::nodesGroup(const SysChainSnapshot& s, const SysChainNetwork& live, QWidget* host) {
    SysChainNetworkEditor* editor = m_editor;
    const bool editable = !m_editor->anyBusy();
    QList<QWidget*> rows;
    for (const SysChainNodeRow& r : sysChainNodeRows(live)) {
        if (!rows.isEmpty()) rows << new AppDivider(1, 16, 16);
        // A role without a node gets a placeholder that opens the sheet for a new node with that
        // role preset. There is nothing to remove, so it has no swipe.
        if (!r.node) {
            const std::int64_t role = r.role;
            QWidget* title = sysChainTitleRow(QStringLiteral("sys_chain_node_unset_title_%1").arg(role),
                                              zk::tr(SysChainNode::roleLabelKey(role)), {}, host);
            std::function<void()> tap;
            // The tap stays empty while the editor is busy, which leaves the row visible but
            // without an action.
            if (editable) tap = [editor, role] { editor->openNode(std::nullopt, role); };
            rows << sysChainTile(QStringLiteral("sys_chain_node_unset_%1").arg(role), title, zk::tr(QStringLiteral("sys_chain_node_unset")),
                                 false, false, {}, std::move(tap), nullptr, host);
            continue;
        }
        // Copied, because the tap handler keeps the node after the row list of this drawing is
        // gone.
        const SysChainNode node = *r.node;
        // Names the node in the removal by role and provider; a provider missing from the snapshot
        // leaves the second part empty.
        const QString label = zk::tr(SysChainNode::roleLabelKey(node.role)) + QStringLiteral(" \u00b7 ") +
                              (s.provider(node.providerid) ? s.provider(node.providerid)->name : QString());
        // The editor marks the row it works on by table and id: with busyRow "node:7", just the
        // tile of node 7 is drawn as pending. The prefix keeps it apart from a token with the same
        // id.
        const bool pending = m_editor->busyRow() == QStringLiteral("node:") + node.nodeid;
        std::function<void()> tap;
        if (editable) tap = [editor, node] { editor->openNode(node, node.role); };
        QWidget* tile = sysChainNodeTile(s, node, std::move(tap), pending, host);
        const QString id = node.nodeid;
        const bool ever = node.everEnabled;
        // The handler captures plain copies of id, label and flag, so it stays valid when a later
        // snapshot replaces the node.
        rows << sysChainSwipe(QStringLiteral("sys_chain_node_swipe_") + id, tile, [editor, id, label, ever] {
            editor->startRemove(SysChainTable::node, id, label, ever);
        }, editable);
    }
    QList<QWidget*> out;
    out << new AppFormSection(zk::tr(QStringLiteral("sys_chain_nodes")), true, false, host);
    out << new AppFormCard(rows, QMargins(0, 4, 0, 4), host);
    // Opens a new node with role 1 preset, whereas a placeholder row passes its own role.
    out << scnv::addButton(QStringLiteral("sys_chain_node_add"), editable, [editor] { editor->openNode(std::nullopt, 1); }, host);
    return out;
}

// Ends in one of three forms: a note alone for btc, a note with the add button for an empty list,
// or the rows with the add button.
QList<QWidget*> SysChainNetworkView::tokensGroup(const SysChainNetwork& live, QWidget* host) {
    SysChainNetworkEditor* editor = m_editor;
    const bool editable = !m_editor->anyBusy();
    QList<QWidget*> out;
    out << new AppFormSection(zk::tr(QStringLiteral("sys_chain_tokens")), true, false, host);
    if (live.family == QLatin1String("btc")) {
        out << new AppFormCard({scnv::faint(zk::tr(QStringLiteral("sys_chain_tokens_btc")), QStringLiteral("sys_chain_tokens_btc"), host)},
                               QMargins(16, 12, 16, 12), host);
        // Returns before the add button is made, so a btc network offers no way to add a token
        // here.
        return out;
    }
    const QList<SysChainToken> tokens = sysChainTokenRows(live);
    if (tokens.isEmpty()) {
        out << new AppFormCard({scnv::faint(zk::tr(QStringLiteral("sys_chain_tokens_empty")), QStringLiteral("sys_chain_tokens_empty"), host)},
                               QMargins(16, 12, 16, 12), host);
    } else {
        QList<QWidget*> rows;
        for (const SysChainToken& t : tokens) {
            if (!rows.isEmpty()) rows << new AppDivider(1, 16, 16);
            const bool pending = m_editor->busyRow() == QStringLiteral("token:") + t.tokenid;
            std::function<void()> tap;
            // The token is captured by value: t refers into a local list that ends with this
            // function, while the handler lives as long as the tile.
            if (editable) tap = [editor, t] { editor->openToken(t); };
            QWidget* tile = sysChainTokenTile(t, std::move(tap), pending, host);
            const QString id = t.tokenid, label = t.symbol;
            const bool ever = t.everEnabled;
            rows << sysChainSwipe(QStringLiteral("sys_chain_token_swipe_") + id, tile, [editor, id, label, ever] {
                editor->startRemove(SysChainTable::token, id, label, ever);
            }, editable);
        }
        out << new AppFormCard(rows, QMargins(0, 4, 0, 4), host);
    }
    // Stands after both branches, so the first token can be added while the list is still empty.
    out << scnv::addButton(QStringLiteral("sys_chain_token_add"), editable, [editor] { editor->openToken(std::nullopt); }, host);
    return out;
}

// Draws the on or off state of the stored network, taken from the server copy and not from the
// form.
QList<QWidget*> SysChainNetworkView::stateGroup(const SysChainNetwork& live, QWidget* host) {
    SysChainNetworkEditor* editor = m_editor;
    const bool dirty = m_editor->form().dirty();
    QWidget* trailing = nullptr;
    // A spinner takes the switch's place while the change is under way, so it cannot be flipped a
    // second time.
    if (m_editor->toggling()) {
        auto* spin = new AppInlineSpinner;
        spin->setObjectName(QStringLiteral("sys_chain_n_state_busy"));
        trailing = spin;
    } else {
        auto* sw = new AppSwitch(live.on());
        sw->setObjectName(QStringLiteral("sys_chain_n_state"));
        // Toggling needs no test here, as that case took the branch above; the other operations
        // are listed one by one. Unsaved edits also lock the switch, and sysChainMaySwitch has the
        // last word.
        sw->setEnabled(!m_editor->form().saving() && !m_editor->reprobing() && !m_editor->deleting() && !dirty &&
                       sysChainMaySwitch(live));
        // QAbstractButton emits clicked for a user's action but not for setChecked, so setting the
        // state in code sends no request.
        QObject::connect(sw, &QAbstractButton::clicked, this, [editor](bool on) { editor->startToggle(on); });
        trailing = sw;
    }
    auto* box = new QWidget(host);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(sysTitleRow(QStringLiteral("sys_chain_n_state_row"), zk::tr(QStringLiteral("sys_chain_network_enabled")), {trailing}, box));
    // Gets the same dirty value as the switch, so the description can match why the switch is
    // locked.
    col->addWidget(scnv::faint(zk::tr(sysChainStateDescKey(live, dirty)), QStringLiteral("sys_chain_n_state_desc"), box));
    return {new AppFormSection(zk::tr(QStringLiteral("sys_chain_state")), true, false, host), new AppFormCard({box}, QMargins(16, 12, 16, 12), host)};
}

}  // namespace zk
