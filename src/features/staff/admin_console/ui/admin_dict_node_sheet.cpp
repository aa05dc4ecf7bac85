/*
 * Builds the node sheet, keeps what is entered in one shared state object, and turns a confirmed
 * sheet into an edit for the caller. Field callbacks update that state and then call sync, which
 * sets the confirm button, the error lines and the country clear button from it. Flag errors stay
 * hidden until a confirm is refused; from then on they follow each change. makeAdminDictNodeSheet
 * gives the bare widget, while openAdminDictNodeSheet presents it in an overlay and delivers the
 * answer as a task.
 */
#include "features/staff/admin_console/ui/admin_dict_node_sheet.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/text_controller.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_lang_field.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <any>
#include <map>
#include <memory>

namespace zk {

namespace admin_dict_node_sheet_detail {

// The text of a check's error key ("" for none).
QString errorText(const QString& key) {
    if (key == QLatin1String("dict_flag_type_range")) return zk::tr(QStringLiteral("dict_flag_type_range"));
    if (key == QLatin1String("dict_flag_type_dup")) return zk::tr(QStringLiteral("dict_flag_type_dup"));
    if (key == QLatin1String("dict_flag_proof_pick")) return zk::tr(QStringLiteral("dict_flag_proof_pick"));
    if (key == QLatin1String("dict_flag_registry_bad")) return zk::tr(QStringLiteral("dict_flag_registry_bad"));
    return key;
}

// Shared by the callbacks of one sheet through a shared_ptr. The widget pointers are QPointers
// because Qt owns the widgets, and a field the rule does not offer leaves its pointer null, which
// sync tolerates.
struct SheetState {
    AdminDictSheetInput input;
    // Owns the controllers; the name fields get raw pointers to them, so an entry must not be
    // removed while the sheet is up.
    std::map<QString, std::unique_ptr<TextController>> names;
    TextController type;
    TextController registry;
    bool on = true;
    // Set just for a node whose flags can be edited; without it errors finds nothing and confirm
    // hands back no flag values.
    std::optional<DictFlagValues> values;
    bool showErrors = false;
    QPointer<QPushButton> ok;
    QPointer<QLabel> typeError, proofError, registryError;
    QPointer<QWidget> countryClear;

    // Maps a field name such as type, proof or registry to an error key; an empty map means the
    // sheet may be confirmed. A sheet without flag editing has nothing to check, so it passes.
    QMap<QString, QString> errors() const {
        if (!input.flagEdit || !values) return {};
        const AdminDictFlagEdit& fe = *input.flagEdit;
        return dictFlagCheck(*values, fe.rule, fe.layer, fe.typeFree, fe.takenTypes);
    }
    // Has to run after a change to the state, and once when the sheet is complete, since nothing
    // else here brings the widgets in line with the state.
    void sync() {
        if (ok) {
            // A name in zh is required while the node is on: on with a zh name of two spaces
            // disables confirm, off with the same name enables it. A missing zh field counts as
            // blank.
            const auto zh = names.find(QStringLiteral("zh"));
            const bool blank = zh == names.end() || zh->second->value().trimmed().isEmpty();
            ok->setEnabled(!(on && blank));
        }
        const QMap<QString, QString> e = showErrors ? errors() : QMap<QString, QString>();
        // An empty key hides the label, so a corrected field loses its error line at the next
        // sync.
        const auto put = [&e](QLabel* l, const QString& field) {
            if (!l) return;
            const QString key = e.value(field);
            l->setText(errorText(key));
            l->setVisible(!key.isEmpty());
        };
        put(typeError, QStringLiteral("type"));
        put(proofError, QStringLiteral("proof"));
        put(registryError, QStringLiteral("registry"));
        if (countryClear && values) countryClear->setVisible(!values->countries.isEmpty());
    }
};

QLabel* small(const QString& value, bool muted, const QString& key) {
    auto* l = new QLabel(value);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(KitTextScale::sized(l, 12, QFont::Normal));
    l->setObjectName(key);
    QPalette p = l->palette();
    const ThemeColor tc = presentThemeColor();
    p.setColor(QPalette::WindowText, muted ? tc.muted() : tc.dangerAction());
    l->setPalette(p);
    return l;
}

QLabel* errorLabel(const QString& key) {
    QLabel* l = small(QString(), false, key);
    l->setVisible(false);
    return l;
}

// A titled switch with its hint below the title.
QWidget* switchRow(const QString& title, const QString& hint, const QString& key, bool on, std::function<void(bool)> set) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* t = new QLabel(title);
    t->setTextFormat(Qt::PlainText);
    texts->addWidget(t);
    texts->addWidget(small(hint, true, key + QStringLiteral("-hint")));
    h->addLayout(texts, 1);
    auto* sw = new AppSwitch(on);
    sw->setObjectName(key);
    QObject::connect(sw, &QAbstractButton::toggled, sw, [set = std::move(set)](bool v) { set(v); });
    h->addWidget(sw, 0, Qt::AlignVCenter);
    return row;
}

// Requires both flagEdit and values to be set, as they are dereferenced without a check;
// makeAdminDictNodeSheet tests this before the call. A field is added when the node's layer
// matches and the rule allows the flag there: type, proof and badge belong to layer 1; noexp,
// country and registry to layer 2. For another layer just the heading and the closing note come
// out.
QList<QWidget*> flagFields(const std::shared_ptr<SheetState>& st) {
    QList<QWidget*> out;
    const AdminDictFlagEdit& fe = *st->input.flagEdit;
    // A reference into the shared state, used to fill the fields at the start; the callbacks go
    // through st because they run after this function has returned.
    DictFlagValues& v = *st->values;
    const auto changed = [st] { st->sync(); };
    auto* heading = new QLabel;
    heading->setTextFormat(Qt::PlainText);
    heading->setText(zk::tr(QStringLiteral("dict_flags_group")));
    heading->setObjectName(QStringLiteral("dict-flags-group"));
    heading->setFont(KitTextScale::sized(heading, 13, QFont::DemiBold));
    out << heading;
    if (fe.layer == 1 && fe.rule.allows(1, QStringLiteral("type:"))) {
        st->type.setText(v.type ? QString::number(*v.type) : QString());
        AppTextFieldArgs a;
        a.controller = &st->type;
        a.label = zk::tr(QStringLiteral("dict_flag_type"));
        a.icon = AppIcons::themed(AppIcon::numbers);
        a.helperText = zk::tr(fe.typeFree ? QStringLiteral("dict_flag_type_hint") : QStringLiteral("dict_flag_type_locked"));
        // Kept as typed: "200" or "2a" is no type, refused with the range error, never cut to 20 or 2.
        a.maxLength = 2;
        a.enforceMaxLength = false;
        a.enabled = fe.typeFree;
        a.fieldKey = QStringLiteral("dict-flag-type");
        a.onChanged = [st, changed](const QString& t) {
            // One to nine digits fit a qint64 with room to spare, so the conversion cannot
            // overflow. "200" is stored as 200 for the check to judge, while "2a" or an empty
            // field leaves the type unset.
            static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,9}")));
            const QString typed = t.trimmed();
            st->values->type = digits.match(typed).hasMatch() ? std::optional<qint64>(typed.toLongLong()) : std::nullopt;
            changed();
        };
        out << new AppTextField(std::move(a));
        st->typeError = errorLabel(QStringLiteral("dict-flag-type-error"));
        out << st->typeError;
    }
    if (fe.layer == 1 && fe.rule.allows(1, QStringLiteral("proof:"))) {
        AppSelectFieldArgs<QString> a;
        for (const QString& p : fe.rule.proofs) a.options.push_back(AppSelectOption<QString>{p, dictProofLabel(p)});
        // A kind the rule no longer offers stays shown and chosen.
        if (!v.proof.isEmpty() && !fe.rule.proofs.contains(v.proof)) a.options.push_back(AppSelectOption<QString>{v.proof, dictProofLabel(v.proof)});
        // With no stored proof the field is given no value, so no option is chosen on the user's
        // behalf here.
        if (!v.proof.isEmpty()) a.value = v.proof;
        a.label = zk::tr(QStringLiteral("dict_flag_proof"));
        a.icon = AppIcon::factCheck;
        a.keyPrefix = QStringLiteral("dict-flag-proof_");
        a.key = QStringLiteral("dict-flag-proof-field");
        a.onChanged = [st, changed](const QString& p) {
            st->values->proof = p;
            changed();
        };
        out << new AppSelectField<QString>(std::move(a));
        st->proofError = errorLabel(QStringLiteral("dict-flag-proof-error"));
        out << st->proofError;
    }
    if (fe.layer == 1 && fe.rule.allows(1, QStringLiteral("badge:"))) {
        out << switchRow(zk::tr(QStringLiteral("dict_flag_badge")), zk::tr(QStringLiteral("dict_flag_badge_hint")),
                         QStringLiteral("dict-flag-badge"), v.badge, [st, changed](bool on) {
                             st->values->badge = on;
                             changed();
                         });
    }
    if (fe.layer == 2 && fe.rule.allows(2, QStringLiteral("noexp"))) {
        out << switchRow(zk::tr(QStringLiteral("dict_flag_noexp")), zk::tr(QStringLiteral("dict_flag_noexp_hint")),
                         QStringLiteral("dict-flag-noexp"), v.noexp, [st, changed](bool on) {
                             st->values->noexp = on;
                             changed();
                         });
    }
    if (fe.layer == 2 && fe.rule.allows(2, QStringLiteral("country:"))) {
        AppCountryFieldArgs a;
        a.multi = true;
        a.values = v.countries;
        a.label = zk::tr(QStringLiteral("dict_flag_country"));
        a.onChangedMulti = [st, changed](const QStringList& codes) {
            st->values->countries = codes;
            changed();
        };
        auto* field = new AppCountryField(a);
        field->setObjectName(QStringLiteral("dict-flag-country"));
        out << field;
        auto* clear = new QPushButton(zk::tr(QStringLiteral("dict_flag_country_clear")));
        clear->setObjectName(QStringLiteral("dict-flag-country-clear"));
        clear->setProperty("variant", QStringLiteral("text"));
        clear->setIcon(AppIcons::themed(AppIcon::cleaning));
        QPointer<AppCountryField> shown = field;
        // Clearing swaps in a fresh country field instead of emptying the old one. The mutable
        // lambda keeps the field arguments and the current field between clicks, so a second click
        // replaces the field made by the first, and the copied callback still reports to the same
        // state.
        QObject::connect(clear, &QPushButton::clicked, clear, [st, changed, shown, a]() mutable {
            st->values->countries.clear();
            if (shown) {
                a.values.clear();
                auto* again = new AppCountryField(a, shown->parentWidget());
                again->setObjectName(QStringLiteral("dict-flag-country"));
                QLayout* l = shown->parentWidget() ? shown->parentWidget()->layout() : nullptr;
                if (!l || !replaceInLayout(l, shown, again)) shown->deleteLater();
                shown = again;
            }
            changed();
        });
        st->countryClear = clear;
        out << clear;
    }
    if (fe.layer == 2 && fe.rule.allows(2, QStringLiteral("registry:"))) {
        st->registry.setText(v.registry);
        AppTextFieldArgs a;
        a.controller = &st->registry;
        a.label = zk::tr(QStringLiteral("dict_flag_registry"));
        a.icon = AppIcons::themed(AppIcon::accountBalance);
        a.helperText = zk::tr(QStringLiteral("dict_flag_registry_hint"));
        a.maxLength = 32;
        a.inputFormatters = {allowFormatter(QRegularExpression(QStringLiteral("[a-z0-9_-]")))};
        a.fieldKey = QStringLiteral("dict-flag-registry");
        a.onChanged = [st, changed](const QString& t) {
            st->values->registry = t;
            changed();
        };
        out << new AppTextField(std::move(a));
        st->registryError = errorLabel(QStringLiteral("dict-flag-registry-error"));
        out << st->registryError;
    }
    out << small(zk::tr(QStringLiteral("dict_flags_sheet_note")), true, QStringLiteral("dict-flags-sheet-note"));
    return out;
}

}  // namespace admin_dict_node_sheet_detail

AppFormSheet* makeAdminDictNodeSheet(AdminDictSheetInput input) {
    namespace d = admin_dict_node_sheet_detail;
    auto st = std::make_shared<d::SheetState>();
    st->input = std::move(input);
    st->on = st->input.on;
    if (st->input.flagEdit) {
        // The copy is made by composing the values to flags and parsing them back under the same
        // rule and layer, so it starts with what survives that round trip.
        const AdminDictFlagEdit& fe = *st->input.flagEdit;
        // A copy of its own: the editor's values stay as they were until the sheet confirms.
        st->values = DictFlagValues::parse(fe.values.compose(fe.rule, fe.layer), fe.rule, fe.layer);
    }
    QList<QWidget*> children;
    AppLangNameFieldsArgs na;
    na.langs = st->input.langs;
    for (const QString& lang : st->input.langs) {
        auto ctl = std::make_unique<TextController>(st->input.names.value(lang));
        // Moving the unique_ptr into the map leaves the controller at the same address, so the raw
        // pointer given to the field stays valid.
        na.controllers.insert(lang, ctl.get());
        st->names.emplace(lang, std::move(ctl));
    }
    na.keyPrefix = QStringLiteral("dict-name-");
    na.maxLength = 32;
    na.onChanged = [st](const QString&) { st->sync(); };
    children << new AppLangNameFields(std::move(na));
    children << d::switchRow(zk::tr(QStringLiteral("dict_enabled")), zk::tr(QStringLiteral("dict_enabled_hint")),
                             QStringLiteral("dict-on"), st->on, [st](bool on) {
                                 st->on = on;
                                 st->sync();
                             });
    if (st->input.flagEdit && st->values) children << d::flagFields(st);
    auto* ok = new QPushButton(zk::tr(QStringLiteral("confirm")));
    ok->setObjectName(QStringLiteral("dict-sheet-ok"));
    ok->setProperty("variant", QStringLiteral("filled"));
    ok->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    st->ok = ok;
    AppFormSheetArgs sa;
    sa.title = st->input.title;
    sa.subtitle = zk::tr(QStringLiteral("lang_names_hint"));
    sa.children = children;
    sa.footer = ok;
    auto* sheet = new AppFormSheet(std::move(sa));
    sheet->setObjectName(QStringLiteral("dict_node_sheet"));
    QObject::connect(ok, &QPushButton::clicked, sheet, [sheet, st] {
        // The check runs at confirm because flag errors do not disable the button. A refused
        // confirm turns on the error lines and leaves the sheet open for correction.
        if (!st->errors().isEmpty()) {
            st->showErrors = true;
            st->sync();
            return;
        }
        AdminDictEdited out;
        // Names go out as the controllers hold them, blank ones included; nothing is trimmed here.
        for (const auto& [lang, ctl] : st->names) out.names.insert(lang, ctl->value());
        out.on = st->on;
        out.values = st->values;
        // The any has to hold exactly an AdminDictEdited, since the cast in openAdminDictNodeSheet
        // matches the exact type and would otherwise read the answer as a dismissal.
        sheet->finish(std::any(out));
    });
    // The state and its text controllers live as long as the sheet.
    QObject::connect(sheet, &QObject::destroyed, [st] {});
    // The first sync sets the confirm button and the clear button to fit the opening values,
    // before a field has changed.
    st->sync();
    return sheet;
}

QCoro::Task<std::optional<AdminDictEdited>> openAdminDictNodeSheet(AdminDictSheetInput input, OverlayHost* host) {
    AppFormSheet* sheet = makeAdminDictNodeSheet(std::move(input));
    OverlayEntry* entry = AppFormSheet::present(sheet, host);
    // Without an overlay entry no answer can come, so the caller gets none at once.
    if (!entry) return readyTask(std::optional<AdminDictEdited>());
    AppFormSheet::fitToRows(sheet, entry);  // as tall as its rows, up to the window
    return mapTask(overlayEntryAnswer(entry), [](std::any answer) {
        // The pointer form of any_cast returns null for an empty or foreign answer instead of
        // throwing, and null becomes none.
        const auto* edited = std::any_cast<AdminDictEdited>(&answer);
        return edited ? std::optional<AdminDictEdited>(*edited) : std::nullopt;
    });
}

}  // namespace zk
