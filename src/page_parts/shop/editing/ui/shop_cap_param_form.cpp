/*
 * Shows one row per parameter declaration and reports an edit as a complete new set of values.
 * build() picks the row class by type, and ctxOf() gives the row its value, error and callback. An
 * edit runs from the row's report() through set() to the caller's onChanged. The form does not
 * store it: the caller passes the result back through setArgs(), which updates the rows in place
 * or rebuilds them when the declarations differ in shape.
 */
#include "page_parts/shop/editing/ui/shop_cap_param_form.h"

#include "core/translator.h"
#include "models/shop/common/shop_read.h"
#include "themes/themes.h"
#include "widgets/text_controller.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/text_scale.h"

#include <QRegularExpression>
#include <QVBoxLayout>

#include <memory>

namespace zk {

// One declaration's row; follows new values in place.
class ShopCapParamField : public QWidget {
public:
    // Subclasses make their widgets in their own constructors; follow() cannot be called from
    // here, where it is still pure virtual.
    explicit ShopCapParamField(ShopParamFieldCtx ctx, QWidget* parent = nullptr) : QWidget(parent), m_ctx(std::move(ctx)) {}
    void update(ShopParamFieldCtx ctx) {
        m_ctx = std::move(ctx);
        follow();
    }

protected:
    // Brings the existing widgets up to m_ctx. It runs on each update, even when nothing changed
    // for this row, so an override must bear repeated calls.
    virtual void follow() = 0;
    // A copy first: the caller may hand the form new values from inside the callback.
    void report(const std::optional<Json>& value) const {
        if (const auto changed = m_ctx.onChanged) changed(value);
    }

    ShopParamFieldCtx m_ctx;
};

namespace shop_cap_param_form_detail {

QVBoxLayout* column(QWidget* w, int spacing) {
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    return col;
}

ClampedLabel* mutedLine(const QString& text, int lines, QWidget* parent) {
    auto* l = new ClampedLabel(text, lines, parent);
    l->setFont(KitTextScale::sized(l->font(), 12));
    l->setColor(presentThemeColor().muted());
    return l;
}

// A title at 14 points over a muted text of at most two lines.
class ReadOnlyLine : public ShopCapParamField {
public:
    // The key is a parameter because a store-only row adds a suffix to it and a list row does not.
    // The text is a function so that follow() can work it out again from new values.
    ReadOnlyLine(ShopParamFieldCtx ctx, QString key, std::function<QString(const ShopParamFieldCtx&)> text)
        : ShopCapParamField(std::move(ctx)), m_text(std::move(text)) {
        setObjectName(key);
        auto* col = column(this, 2);
        m_title = new ElidedLabel(m_ctx.decl.label(), this);
        m_title->setFont(KitTextScale::sized(m_title->font(), 14));
        col->addWidget(m_title);
        m_line = mutedLine(m_text(m_ctx), 2, this);
        col->addWidget(m_line);
    }

protected:
    void follow() override {
        m_title->setFullText(m_ctx.decl.label());
        m_line->setText(m_text(m_ctx));
    }

private:
    std::function<QString(const ShopParamFieldCtx&)> m_text;
    ElidedLabel* m_title = nullptr;
    ClampedLabel* m_line = nullptr;
};

class Unsupported : public ShopCapParamField {
public:
    explicit Unsupported(ShopParamFieldCtx ctx) : ShopCapParamField(std::move(ctx)) {
        setObjectName(m_ctx.key() + QStringLiteral("_unsupported"));
        m_line = mutedLine(QString(), 2, this);
        column(this, 0)->addWidget(m_line);
        // A virtual call in a constructor runs this class's own override, which is the one wanted
        // here.
        follow();
    }

protected:
    void follow() override {
        m_line->setText(zk::tr(QStringLiteral("shopparam_unsupported"), {{QStringLiteral("name"), m_ctx.decl.label()}}));
    }

private:
    ClampedLabel* m_line = nullptr;
};

// One class for whole and decimal numbers; m_decimal tells the parsing and syncing helpers which
// is meant.
class NumberField : public ShopCapParamField {
public:
    NumberField(ShopParamFieldCtx ctx, bool decimal) : ShopCapParamField(std::move(ctx)), m_decimal(decimal) {
        setObjectName(m_ctx.key() + QStringLiteral("_box"));
        m_ctl = std::make_unique<TextController>(m_ctx.value ? shop_read::str(*m_ctx.value) : QString());
        AppTextFieldArgs a;
        a.controller = m_ctl.get();
        a.label = shopParamNumberLabel(m_ctx.decl);
        a.icon = AppIcons::themed(AppIcon::tune);
        a.hint = shopParamNumberHint(m_ctx);
        a.helperText = m_ctx.decl.hint;
        a.errorText = m_ctx.error.value_or(QString());
        // Kept as typed: a text that is no number is reported as it is and refused by the value check,
        // where a filter would have saved "1,5" as 15.
        a.autovalidateMode = AutovalidateMode::onUserInteraction;
        a.fieldKey = m_ctx.key() + QStringLiteral("_input");
        a.onChanged = [this](const QString& typed) { report(shopParamParse(typed, m_decimal)); };
        m_field = new AppTextField(std::move(a), this);
        m_field->setObjectName(m_ctx.key());
        m_field->setEnabled(m_ctx.enabled);
        column(this, 0)->addWidget(m_field);
    }

protected:
    void follow() override {
        // The user's own edit comes back here as a new value, so setting the text each time would
        // disturb typing. The helper sees both the typed text and the value, and an empty optional
        // from it leaves the field as it is.
        if (const std::optional<QString> text = shopParamSyncText(m_ctl->value(), m_ctx.value, m_decimal))
            m_ctl->setText(*text);
        m_field->setErrorText(m_ctx.error.value_or(QString()));
        m_field->setEnabled(m_ctx.enabled);
    }

private:
    bool m_decimal;
    std::unique_ptr<TextController> m_ctl;
    AppTextField* m_field = nullptr;
};

AppSelectOptions<QString> optionsOf(const QList<ShopParamChoice>& choices) {
    AppSelectOptions<QString> out;
    for (const ShopParamChoice& c : choices) out.push_back({c.value, c.label});
    return out;
}

// The single choice of "bool" and "enum": the unset choice first.
class ChoiceField : public ShopCapParamField {
public:
    // m_bool has to be set before the body runs, because argsNow() reads it.
    ChoiceField(ShopParamFieldCtx ctx, bool isBool) : ShopCapParamField(std::move(ctx)), m_bool(isBool) {
        setObjectName(m_ctx.key() + QStringLiteral("_box"));
        m_select = new AppSelectField<QString>(argsNow(), this);
        column(this, 0)->addWidget(m_select);
    }

protected:
    void follow() override { m_select->setArgs(argsNow()); }

private:
    AppSelectFieldArgs<QString> argsNow() {
        AppSelectFieldArgs<QString> a;
        const ShopParamDecl& d = m_ctx.decl;
        // Options, current value and the handling of a pick all switch on m_bool, so the strings
        // offered, shown and read back belong together.
        a.options = optionsOf(m_bool ? shopParamBoolChoices(d) : shopParamEnumChoices(d));
        a.value = m_bool ? shopParamBoolCurrent(m_ctx.value) : shopParamEnumCurrent(m_ctx.value);
        a.label = d.label();
        a.icon = m_bool ? AppIcon::toggleOn : AppIcon::listAlt;
        a.enabled = m_ctx.enabled;
        a.errorText = m_ctx.error;
        a.key = m_ctx.key();
        a.keyPrefix = m_ctx.key() + QLatin1Char('_');
        // m_ctx is read when the pick happens, so the choice is matched against the latest
        // declaration.
        a.onChanged = [this](const QString& choice) {
            report(m_bool ? shopParamBoolPicked(choice) : shopParamEnumPicked(m_ctx.decl, choice));
        };
        return a;
    }

    bool m_bool;
    AppSelectField<QString>* m_select = nullptr;
};

// The multiple choice of "set" and, while a value is set, the row that unsets it.
class SetField : public ShopCapParamField {
public:
    explicit SetField(ShopParamFieldCtx ctx) : ShopCapParamField(std::move(ctx)) {
        setObjectName(m_ctx.key() + QStringLiteral("_box"));
        auto* col = column(this, 0);
        m_select = new AppSelectField<QString>(argsNow(), this);
        col->addWidget(m_select);
        AppActionRowArgs a;
        a.label = zk::tr(QStringLiteral("shopparam_clear_unset"));
        a.icon = AppIcon::cancel;
        a.tone = AppActionTone::normal;
        a.padding = QMargins(0, 8, 0, 8);
        // Reports no value at all, while picks in the select go through shopParamSetPicked().
        a.onTap = [this] { report(std::nullopt); };
        m_clear = new AppActionRow(std::move(a), this);
        m_clear->setObjectName(m_ctx.key() + QStringLiteral("_clear"));
        col->addWidget(m_clear);
        // The row is made in any case and only hidden, so follow() can show it once a value is set
        // without changing the layout.
        m_clear->setVisible(shopParamClearShown(m_ctx));
    }

protected:
    void follow() override {
        m_select->setArgs(argsNow());
        m_clear->setVisible(shopParamClearShown(m_ctx));
    }

private:
    AppSelectFieldArgs<QString> argsNow() {
        AppSelectFieldArgs<QString> a;
        a.options = optionsOf(shopParamSetChoices(m_ctx.decl));
        a.multi = true;
        a.values = shopParamSetCurrent(m_ctx.value);
        a.label = shopParamSetLabel(m_ctx);
        a.icon = AppIcon::listAlt;
        a.enabled = m_ctx.enabled;
        a.errorText = m_ctx.error;
        a.key = m_ctx.key();
        a.keyPrefix = m_ctx.key() + QLatin1Char('_');
        a.onChangedMulti = [this](const QList<QString>& picked) { report(shopParamSetPicked(m_ctx.decl, picked)); };
        return a;
    }

    AppSelectField<QString>* m_select = nullptr;
    AppActionRow* m_clear = nullptr;
};

// Tells whether the present rows can be kept. Key, type and storeOnly are compared in order, so
// keys a, b against b, a differ at index 0 and force a rebuild, while a new label or hint does
// not. Comparing sizes first keeps b[i] in range.
bool sameShape(const QList<ShopParamDecl>& a, const QList<ShopParamDecl>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].type != b[i].type || a[i].storeOnly != b[i].storeOnly) return false;
    return true;
}

}  // namespace shop_cap_param_form_detail

namespace cpf = shop_cap_param_form_detail;

ShopCapParamForm::ShopCapParamForm(ShopCapParamFormArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("shop_cap_param_form"));
    m_col = cpf::column(this, kGap);
    build();
}

ShopCapParamForm::~ShopCapParamForm() = default;

// The result is a snapshot: a row learns of later values, errors or a changed enabled flag only
// when setArgs() gives it a new one.
ShopParamFieldCtx ShopCapParamForm::ctxOf(const ShopParamDecl& decl) {
    ShopParamFieldCtx ctx;
    ctx.decl = decl;
    ctx.value = shopParamValueOf(m_args.values, decl.key);
    const QString key = decl.key;
    // The key is captured by value because decl sits in a list that setArgs() may replace.
    ctx.onChanged = [this, key](std::optional<Json> value) { set(key, value); };
    ctx.enabled = m_args.enabled;
    // Without an entry the error stays an empty optional, which is not the same as an error with
    // empty text.
    if (m_args.errors.contains(decl.key)) ctx.error = m_args.errors.value(decl.key);
    ctx.keyPrefix = m_args.keyPrefix;
    return ctx;
}

// Builds on m_args.values and leaves it unchanged, so the caller must hand the result back before
// the next edit, or that edit starts from the old values. The callback is copied because setArgs()
// may replace m_args while it runs.
void ShopCapParamForm::set(const QString& key, const std::optional<Json>& value) {
    Json next = shopParamSet(m_args.values, key, value);
    if (const auto changed = m_args.onChanged) changed(std::move(next));
}

void ShopCapParamForm::build() {
    // Later: a field may be the one whose change made the caller hand new declarations.
    for (ShopCapParamField* f : std::as_const(m_fields)) {
        // As deletion waits for the event loop, the old row leaves the layout and is hidden now;
        // otherwise it would show beside the new ones.
        m_col->removeWidget(f);
        f->hide();
        f->deleteLater();
    }
    m_fields.clear();
    for (const ShopParamDecl& decl : std::as_const(m_args.decls)) {
        ShopParamFieldCtx ctx = ctxOf(decl);
        ShopCapParamField* field = nullptr;
        // Tested before the type, so a store-only parameter is read-only even when its type has an
        // input. A type without a known kind gets the unsupported line.
        if (decl.storeOnly) {
            // Taken first, since ctx is moved in the call below and the order in which arguments
            // are evaluated is not fixed.
            const QString key = ctx.key() + QStringLiteral("_store_only");
            field = new cpf::ReadOnlyLine(std::move(ctx), key,
                                          [](const ShopParamFieldCtx&) { return zk::tr(QStringLiteral("shopparam_store_only")); });
        } else if (const std::optional<ShopParamFieldKind> kind = shopParamTypes(decl.type)) {
            switch (*kind) {
            case ShopParamFieldKind::intText: field = new cpf::NumberField(std::move(ctx), false); break;
            case ShopParamFieldKind::decimalText: field = new cpf::NumberField(std::move(ctx), true); break;
            case ShopParamFieldKind::boolChoice: field = new cpf::ChoiceField(std::move(ctx), true); break;
            case ShopParamFieldKind::enumChoice: field = new cpf::ChoiceField(std::move(ctx), false); break;
            case ShopParamFieldKind::setChoice: field = new cpf::SetField(std::move(ctx)); break;
            case ShopParamFieldKind::listLine: {
                const QString key = ctx.key();
                field = new cpf::ReadOnlyLine(std::move(ctx), key, &shopParamListText);
                break;
            }
            }
        } else {
            field = new cpf::Unsupported(std::move(ctx));
        }
        m_col->addWidget(field);
        // Rows are kept in declaration order, because setArgs() pairs m_fields[i] with decls[i].
        m_fields << field;
    }
}

void ShopCapParamForm::setArgs(ShopCapParamFormArgs args) {
    // Must come before the move, which overwrites the old declarations.
    const bool same = cpf::sameShape(m_args.decls, args.decls);
    m_args = std::move(args);
    if (!same) {
        build();
        return;
    }
    // Equal shape means equal length, so the index fits both lists. The widgets stay the same, so
    // the user can go on typing in a field while its values are updated.
    for (qsizetype i = 0; i < m_fields.size(); ++i) m_fields[i]->update(ctxOf(m_args.decls[i]));
}

}  // namespace zk
