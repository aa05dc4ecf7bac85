/*
 * Builds the three editing sheets and the number fields they are made of. An open function wraps
 * the given record in a form, a sheet function lays that form out, and shown puts the sheet on the
 * overlay and turns its answer into an optional record. The form is the state all handlers share:
 * Held owns it, while the draw and click lambdas use a raw pointer to it. Typed text lives in the
 * form's text controllers, so the fields can be thrown away and drawn again without losing input.
 * Confirm either finishes the sheet with the record or draws the fields again with their errors.
 */
#include "features/shop/ship/ui/shop_ship_sheets_view.h"

#include "core/text/lang_marks.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/typed_number.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_ship_sheets_view_detail {

// "label (unit)", with the brackets of the present language.
QString withUnit(const QString& labelKey, const QString& unit) {
    return withBracketed(zk::tr(labelKey), unit);
}

// A sheet whose body is drawn again by draw whenever it is asked to.
struct Frame {
    AppFormSheet* sheet = nullptr;
    QWidget* body = nullptr;
    QVBoxLayout* column = nullptr;
    QPushButton* ok = nullptr;
};

// Assembles the parts every sheet here starts from. The column is left empty: the caller's draw
// fills it, and the confirm button is handed over apart from the body, so clearing the column
// never touches it.
Frame frame(const QString& key, const QString& title, const QString& subtitle, const QString& okKey) {
    Frame f;
    f.body = new QWidget;
    f.column = new QVBoxLayout(f.body);
    f.column->setContentsMargins(0, 0, 0, 0);
    f.column->setSpacing(16);
    f.ok = shopFormConfirm(okKey);
    f.sheet = shopFormSheet(key, title, {f.body}, f.ok, subtitle);
    return f;
}

// A sheet's form, kept until the sheet's fields are gone (it is the sheet's last child), and its drawing.
template <typename T>
class Held : public QObject {
public:
    // The parent is the finished sheet, so this object joins its children after the body. Qt
    // deletes children in the order they were added, so the fields go before the form whose
    // controllers they point to.
    Held(std::unique_ptr<T> form, QObject* parent) : QObject(parent), m_form(std::move(form)) {}
    // Drawn after the signal that asked returns: a switch or field is never deleted under its own handler.
    void redraw() {
        // Several requests before the event loop runs give one drawing: the first sets the flag
        // and queues the call, the later ones find it set and return.
        if (std::exchange(m_pending, true)) return;
        // With this object as the context, Qt drops the queued call if the sheet is destroyed
        // before it runs.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before drawing, so that a request made while drawing queues another pass
                // instead of being lost.
                m_pending = false;
                if (draw) draw();
            },
            Qt::QueuedConnection);
    }
    // Set after construction, because the lambda may capture the very object that holds it. That
    // raw capture cannot outlive its target, being stored inside it.
    std::function<void()> draw;

private:
    // Never read here: it is held to keep the raw pointers in the sheet's lambdas valid.
    std::unique_ptr<T> m_form;
    bool m_pending = false;
};

// A form's error key as the field's translated error text.
std::function<std::optional<QString>()> shownError(std::function<std::optional<QString>()> key) {
    // The key is asked for again at each call, so one function serves both the first drawing and
    // every later text change.
    return [key = std::move(key)]() -> std::optional<QString> {
        const std::optional<QString> k = key();
        if (!k) return std::nullopt;
        return shopShipErrText(*k);
    };
}

// Presents the sheet and gives the pending answer as a T. The value put into finish must be a
// std::any holding exactly T, which is why the click handlers pass *rule or *tier and not the
// optional around it.
template <typename T>
QCoro::Task<std::optional<T>> shown(AppFormSheet* sheet) {
    OverlayEntry* entry = AppFormSheet::present(sheet);
    // Without an overlay entry there is nothing to wait on, so the caller gets the same empty
    // result as for a closed sheet.
    if (!entry) return overlayNoAnswer<std::optional<T>>();
    AppFormSheet::fitToRows(sheet, entry);  // as tall as its rows, up to the window
    return overlayAnswerAs<T>(overlayEntryAnswer(entry));
}

}  // namespace shop_ship_sheets_view_detail

namespace ssv = shop_ship_sheets_view_detail;

// The currency decides the kind of field. With one set, the text is read as a decimal with that
// currency's scale and number.digits is ignored (money() leaves it 0); without one it is a whole
// number of at most number.digits digits.
AppTextField* shopShipTextField(TextController& text, const QString& key, const QString& label, const QString& hint,
                                ShopShipNumber number, bool enabled,
                                std::function<std::optional<QString>()> errorOf, bool readOnly) {
    const bool decimal = number.currency.has_value();
    AppTextFieldArgs a;
    a.controller = &text;
    a.label = label;
    a.hint = hint;
    // The rules ShopMoney::parse and the count checks read by.
    if (decimal)
        keepTypedDecimal(a, DecimalRule{ShopMoney::scale(*number.currency), 15, false, true});
    else
        keepTypedWhole(a, WholeNumberRule{number.digits, false});
    // Evaluated while building, so a field drawn again after a failed confirm shows its error at
    // once, before any typing. An empty string stands for no error.
    if (errorOf) a.errorText = errorOf().value_or(QString());
    a.enabled = enabled;
    a.readOnly = readOnly;
    a.fieldKey = key + QStringLiteral("_input");
    auto* f = new AppTextField(std::move(a));
    f->setObjectName(key);
    // The hint merely steers the on-screen keyboard; judging the text is the work of the rule set
    // above.
    if (QLineEdit* edit = f->lineEdit())
        edit->setInputMethodHints(decimal ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
    if (errorOf) {
        // The error follows the text as it is typed, without drawing the form again.
        QPointer<AppTextField> field = f;
        // The controller belongs to the form and outlives the field, which every redraw replaces.
        // The field is therefore the subscription's context and is also checked through the
        // QPointer before use.
        text.text().changes(f, [field, errorOf](const QString&) {
            if (field) field->setErrorText(errorOf().value_or(QString()));
        });
    }
    return f;
}

// Builds the fields without placing them; the caller adds them to its own layout in list order.
// Each name is keyPrefix plus the field's key: "shopship_rule_" and "add_fee" give
// "shopship_rule_add_fee", with the input "shopship_rule_add_fee_input".
QList<AppTextField*> shopShipFeeFields(ShopShipFeeForm& ctl, int calc, const QString& currency,
                                       const QString& keyPrefix, bool enabled, std::function<void()> onChanged,
                                       ShopShipFieldError errorOf) {
    const QString unit = shopShipUnitText(calc);
    struct Row {
        const char* field;
        const char* label;
        bool amount;
    };
    // The first column does three jobs: it picks the controller in ctl.input, it is the argument
    // of errorOf and it ends the object name. Changing one therefore touches the form as well. The
    // last column chooses between an amount in the currency and a count in the unit of calc.
    const Row rows[] = {{"first", "shopship_first", false},
                        {"fee", "shopship_first_fee", true},
                        {"add", "shopship_add_unit", false},
                        {"add_fee", "shopship_add_fee", true}};
    QList<AppTextField*> out;
    for (const Row& r : rows) {
        const QString field = QString::fromLatin1(r.field);
        TextController& text = ctl.input(field);
        const QString label = ssv::withUnit(QString::fromLatin1(r.label), r.amount ? currency : unit);
        // Stays empty when the caller gave no errorOf; the field then gets neither a first error
        // nor the subscription that updates it.
        std::function<std::optional<QString>()> err;
        if (errorOf)
            err = [errorOf, field]() -> std::optional<QString> {
                const std::optional<QString> key = errorOf(field);
                if (!key) return std::nullopt;
                return shopShipErrText(*key);
            };
        AppTextField* f =
            shopShipTextField(text, keyPrefix + field, label, QString(),
                              r.amount ? ShopShipNumber::money(currency) : ShopShipNumber::whole(9), enabled, err);
        // A subscription of its own, apart from the one for errors, so a caller can follow the
        // typing without supplying errorOf.
        if (onChanged) text.text().changes(f, [onChanged](const QString&) { onChanged(); });
        out << f;
    }
    return out;
}

AppFormSheet* shopShipRuleSheet(std::unique_ptr<ShopShipRuleForm> form, ShopShipRegionEditorBuild regionEditor) {
    ssv::Frame f = ssv::frame(QStringLiteral("shopship_rule_sheet"), zk::tr(QStringLiteral("shopship_rule")), {},
                              QStringLiteral("shopship_rule_ok"));
    // Taken before the form is moved into Held, which leaves the unique_ptr empty. The pointer
    // stays good for as long as Held lives.
    ShopShipRuleForm* m = form.get();
    QVBoxLayout* column = f.column;
    auto* held = new ssv::Held<ShopShipRuleForm>(std::move(form), f.sheet);
    // Rebuilds the whole column from the form's present state. Without a region editor builder the
    // sheet consists of the four fee fields alone.
    held->draw = [column, m, regionEditor, held] {
        shopFormClear(column);
        if (regionEditor) {
            ShopShipRegionEditorArgs a;
            a.regions = m->match();
            // The call comes from inside the editor that the next drawing deletes, hence redraw,
            // which waits for the event loop, and not draw.
            a.onChanged = [m, held](QList<ShopShipRegion> regions) {
                m->setMatch(std::move(regions));
                held->redraw();
            };
            a.keyPrefix = QStringLiteral("shopship_rule_r_");
            a.caption = zk::tr(QStringLiteral("shopship_rule"));
            if (const std::optional<QString> err = m->matchError()) a.error = shopShipErrText(*err);
            // The builder may return null; the fee fields are then drawn without an editor above
            // them.
            if (QWidget* editor = regionEditor(std::move(a))) column->addWidget(editor);
        }
        // No onChanged is passed: typing needs no new drawing, since each field updates its own
        // error line.
        for (AppTextField* field :
             shopShipFeeFields(m->fee(), m->calc(), m->currency(), QStringLiteral("shopship_rule_"), true, {},
                               [m](const QString& name) { return m->feeError(name); }))
            column->addWidget(field);
    };
    AppFormSheet* sheet = f.sheet;
    QObject::connect(f.ok, &QPushButton::clicked, sheet, [sheet, m, held] {
        if (const std::optional<ShopShipRegionRule> rule = m->confirm()) {
            sheet->finish(std::any(*rule));
            return;
        }
        // Drawing at once is possible here because the button that sent the click stands outside
        // the column being cleared. The region editor and the fields then pick up the errors that
        // confirm left in the form.
        held->draw();
    });
    // The first drawing happens before the sheet is returned, so its rows exist when shown fits
    // the height to them.
    held->draw();
    return sheet;
}

AppFormSheet* shopShipFreeSheet(std::unique_ptr<ShopShipFreeForm> form, ShopShipRegionEditorBuild regionEditor) {
    ssv::Frame f = ssv::frame(QStringLiteral("shopship_free_sheet"), zk::tr(QStringLiteral("shopship_free")),
                              zk::tr(QStringLiteral("shopship_free_desc")), QStringLiteral("shopship_free_ok"));
    ShopShipFreeForm* m = form.get();
    QVBoxLayout* column = f.column;
    auto* held = new ssv::Held<ShopShipFreeForm>(std::move(form), f.sheet);
    // Three layouts come out of this. A form that is not regional shows just the amount and the
    // quantity; a regional one adds the switch; and the region editor joins them while match()
    // holds a list.
    held->draw = [column, m, regionEditor, held] {
        shopFormClear(column);
        if (m->regional()) {
            column->addWidget(shopFormSwitchRow(QStringLiteral("shopship_free_anywhere"),
                                                zk::tr(QStringLiteral("shopship_region_all")), m->anywhere(),
                                                [m, held](bool on) {
                                                    m->setAnywhere(on);
                                                    // The switch changes whether the editor is shown, so
                                                    // the column has to be built again, and later, as
                                                    // the switch itself is part of it.
                                                    held->redraw();
                                                }));
            // match() is an optional and is dereferenced below, so this test has to stay in front
            // of the editor's arguments.
            if (m->match() && regionEditor) {
                ShopShipRegionEditorArgs a;
                a.regions = *m->match();
                a.onChanged = [m, held](QList<ShopShipRegion> regions) {
                    m->setMatch(std::move(regions));
                    held->redraw();
                };
                a.keyPrefix = QStringLiteral("shopship_free_r_");
                a.caption = zk::tr(QStringLiteral("shopship_free"));
                if (const std::optional<QString> err = m->matchError()) a.error = shopShipErrText(*err);
                if (QWidget* editor = regionEditor(std::move(a))) column->addWidget(editor);
            }
        }
        const QString currency = m->currency();
        // Both limits share the same hint text and each reads its own error from the form, so a
        // failed confirm can mark one of them or both.
        column->addWidget(shopShipTextField(m->amount(), QStringLiteral("shopship_free_amount"),
                                            ssv::withUnit(QStringLiteral("shopship_free_amount"), currency),
                                            zk::tr(QStringLiteral("shopship_free_blank")),
                                            ShopShipNumber::money(currency), true,
                                            ssv::shownError([m] { return m->amountError(); })));
        column->addWidget(shopShipTextField(m->qty(), QStringLiteral("shopship_free_qty"),
                                            zk::tr(QStringLiteral("shopship_free_qty")),
                                            zk::tr(QStringLiteral("shopship_free_blank")), ShopShipNumber::whole(9), true,
                                            ssv::shownError([m] { return m->qtyError(); })));
    };
    AppFormSheet* sheet = f.sheet;
    QObject::connect(f.ok, &QPushButton::clicked, sheet, [sheet, m, held] {
        if (const std::optional<ShopShipFree> rule = m->confirm()) {
            sheet->finish(std::any(*rule));
            return;
        }
        held->draw();
    });
    held->draw();
    return sheet;
}

AppFormSheet* shopShipTierSheet(std::unique_ptr<ShopShipTierForm> form) {
    ssv::Frame f = ssv::frame(QStringLiteral("shopship_tier_sheet"), zk::tr(QStringLiteral("shopship_tier")), {},
                              QStringLiteral("shopship_tier_ok"));
    ShopShipTierForm* m = form.get();
    QVBoxLayout* column = f.column;
    auto* held = new ssv::Held<ShopShipTierForm>(std::move(form), f.sheet);
    // Unlike the other two sheets, nothing here changes which fields are shown, so Held is not
    // captured and redraw is never asked for. It is drawn once at the start and again after each
    // refused confirm.
    held->draw = [column, m] {
        shopFormClear(column);
        // The bound takes at most six digits, so up to 999999. When the form says it is fixed, the
        // field is read-only but still enabled, and its text still goes through confirm.
        column->addWidget(shopShipTextField(m->to(), QStringLiteral("shopship_tier_to"),
                                            zk::tr(QStringLiteral("shopship_tier_to")), QString(), ShopShipNumber::whole(6), true,
                                            ssv::shownError([m] { return m->toError(); }), m->fixed()));
        const QString currency = m->currency();
        column->addWidget(shopShipTextField(
            m->fee(), QStringLiteral("shopship_tier_fee"), ssv::withUnit(QStringLiteral("shopship_tier_fee"), currency),
            QString(), ShopShipNumber::money(currency), true, ssv::shownError([m] { return m->feeError(); })));
    };
    AppFormSheet* sheet = f.sheet;
    QObject::connect(f.ok, &QPushButton::clicked, sheet, [sheet, m, held] {
        if (const std::optional<ShopShipTier> tier = m->confirm()) {
            sheet->finish(std::any(*tier));
            return;
        }
        held->draw();
    });
    held->draw();
    return sheet;
}

// The record is taken by value and edited inside the form, so the caller's own copy stays as it
// was until it stores the answer.
QCoro::Task<std::optional<ShopShipRegionRule>> openShopShipRuleSheet(ShopShipRegionRule rule, int calc,
                                                                     QString currency,
                                                                     ShopShipRegionEditorBuild regionEditor) {
    return ssv::shown<ShopShipRegionRule>(shopShipRuleSheet(
        std::make_unique<ShopShipRuleForm>(rule, calc, std::move(currency)), std::move(regionEditor)));
}

QCoro::Task<std::optional<ShopShipFree>> openShopShipFreeSheet(ShopShipFree rule, QString currency, bool regional,
                                                               ShopShipRegionEditorBuild regionEditor) {
    return ssv::shown<ShopShipFree>(shopShipFreeSheet(
        std::make_unique<ShopShipFreeForm>(rule, std::move(currency), regional), std::move(regionEditor)));
}

// A value in fixedTo goes to the form, whose fixed() then decides whether the bound can be typed
// in.
QCoro::Task<std::optional<ShopShipTier>> openShopShipTierSheet(ShopShipTier tier, QString currency,
                                                               std::optional<qint64> fixedTo) {
    return ssv::shown<ShopShipTier>(
        shopShipTierSheet(std::make_unique<ShopShipTierForm>(tier, std::move(currency), fixedTo)));
}

}  // namespace zk
