/*
 * Builds the widgets of two pay sheets and one question body from models that hold the data. Each
 * sheet function makes an empty body, a footer button and a redraw lambda that clears the body and
 * builds it anew from the model's state; the model's changed signal runs it again. User input goes
 * the other way, as calls on the model such as chooseKind() or submit(). Typing in a note is
 * treated apart: noteTyped updates the error texts of the fields already on screen. When the model
 * emits done, the sheet finishes with its bool.
 */
#include "features/shop/pay/ui/shop_pay_sheets_view.h"

#include "core/translator.h"
#include "features/shop/pay/shop_pay_add_sheet.h"
#include "features/shop/pay/shop_pay_note_sheet.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_choice_tile.h"
#include "services/shop/kit/ui/shop_lang_fields.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_pay_sheets_view_detail {

// lines goes to ClampedLabel as it is: the payee row passes 1, the other callers keep 0.
ClampedLabel* line(const QString& text, const QString& key, const QColor& color, QWidget* parent = nullptr,
                   int lines = 0) {
    auto* l = new ClampedLabel(text, lines, parent);
    l->setObjectName(key);
    l->setFont(KitTextScale::sized(l->font(), 12));
    l->setColor(color);
    return l;
}

QWidget* spinner(const QString& key) {
    auto* box = new QWidget;
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 16, 0, 16);
    l->addStretch(1);
    l->addWidget(new AppInlineSpinner({}, box));
    l->addStretch(1);
    box->setObjectName(key);
    return box;
}

// key names the retry button, and the widget around it gets key plus "_state", as in
// "shoppay_qr_retry_state". again runs long after this call, so it must capture by value.
QWidget* retry(const QString& message, const QString& key, std::function<void()> again) {
    AppErrorStateArgs e;
    e.message = message;
    e.onRetry = std::move(again);
    e.retryKey = key;
    e.compact = true;
    auto* err = new AppErrorState(std::move(e));
    err->setObjectName(key + QStringLiteral("_state"));
    return err;
}

// key is both the translation key and the object name, so changing one changes the other.
// textButton() does the same.
QWidget* empty(AppIcon icon, const QString& key) {
    auto* e = new AppEmptyState(icon, zk::tr(key));
    e->setObjectName(key);
    return e;
}

QPushButton* textButton(const QString& key, std::function<void()> tap) {
    auto* b = new QPushButton(zk::tr(key));
    b->setObjectName(key);
    b->setProperty("variant", QStringLiteral("text"));
    QObject::connect(b, &QPushButton::clicked, b, std::move(tap));
    return b;
}

// The text of a note error key.
QString noteError(const QString& key) {
    // Any other key falls through to the "required" text, so a new error key needs its own branch
    // here.
    if (key == QLatin1String("shoppay_note_bad_char")) return zk::tr(QStringLiteral("shoppay_note_bad_char"));
    return zk::tr(QStringLiteral("shoppay_note_required"));
}

// Keeps the language keys and swaps each error key for its text. Languages without an error stay
// absent.
QMap<QString, QString> translated(const QMap<QString, QString>& keys) {
    QMap<QString, QString> out;
    for (auto it = keys.begin(); it != keys.end(); ++it) out.insert(it.key(), noteError(it.value()));
    return out;
}

// The offline note's three languages, the store's first; errors as given.
ShopLangFields* noteFields(ShopLangControllers* controllers, const QString& lang, bool enabled,
                           std::function<void()> onTyped, const QMap<QString, QString>& errors) {
    ShopLangFieldsArgs a;
    a.controllers = controllers;
    a.mainLang = lang;
    a.label = zk::tr(QStringLiteral("shoppay_note"));
    a.icon = AppIcons::icon(AppIcon::note, presentThemeColor().onSurfaceFaint());
    a.maxLength = 200;
    a.errors = translated(errors);
    a.key = QStringLiteral("shoppay_note");
    a.enabled = enabled;
    a.onTyped = std::move(onTyped);
    return new ShopLangFields(std::move(a));
}

void showErrors(ShopLangFields* fields, const QMap<QString, QString>& errors) {
    if (!fields) return;
    // Walks the full language list, not errors, so a language that has just become valid gets an
    // empty text and loses its old message.
    for (const QString& lang : ShopLabels::langs())
        if (AppTextField* f = fields->field(lang))
            f->setErrorText(errors.contains(lang) ? noteError(errors.value(lang)) : QString());
}

// The footer's save button: "save", a small spinner instead while busy.
QPushButton* saveButton(const QString& key) {
    auto* b = new QPushButton(zk::tr(QStringLiteral("save")));
    b->setObjectName(key);
    b->setProperty("variant", QStringLiteral("filled"));
    b->setMinimumHeight(46);
    // The layout sits inside the button, so the spinner shows on the button's own face; setBusy()
    // empties the text to make room for it.
    auto* l = new QHBoxLayout(b);
    l->setContentsMargins(0, 0, 0, 0);
    auto* spin = new AppInlineSpinner({}, b);
    spin->setObjectName(key + QStringLiteral("_busy"));
    spin->hide();
    l->addStretch(1);
    l->addWidget(spin);
    l->addStretch(1);
    return b;
}

// busy wins over enabled: with both true the button is still off, so a second click cannot start
// another save. The spinner is found by its type, which relies on saveButton() having put one
// there.
void setBusy(QPushButton* b, bool busy, bool enabled) {
    b->setText(busy ? QString() : zk::tr(QStringLiteral("save")));
    if (auto* spin = b->findChild<AppInlineSpinner*>()) spin->setVisible(busy);
    b->setEnabled(enabled && !busy);
}

// Shows one stage at a time: loading, then error, then nothing while nets is unset, then the pair
// picker and the addresses. The order matters, as loading hides an error that is still set. The
// lambdas capture the model pointer and not the local reference s, because they run after this
// call has returned.
QWidget* cryptoSection(ShopPayAddSheet* m, QWidget* parent) {
    const ShopPayAddState& s = m->state();
    const ThemeColor theme = presentThemeColor();
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    if (s.cryptoLoading) {
        col->addWidget(spinner(QStringLiteral("shoppay_crypto_loading")));
        return w;
    }
    if (s.cryptoError) {
        col->addWidget(retry(*s.cryptoError, QStringLiteral("shoppay_crypto_retry"), [m] { m->retryCrypto(); }));
        return w;
    }
    if (!s.nets) return w;
    const AppSelectOptions<QString> options = m->pairOptions();
    // Without a pair to offer, a hint takes the picker's place, but the address part and the
    // closing note below are still gone through.
    if (options.empty()) {
        col->addWidget(empty(AppIcon::toll, QStringLiteral("shoppay_no_token")));
    } else {
        AppSelectFieldArgs<QString> a;
        a.options = options;
        a.value = s.pair;
        a.label = zk::tr(QStringLiteral("shoppay_pair"));
        a.searchHint = zk::tr(QStringLiteral("shoppay_pair_search"));
        a.icon = AppIcon::toll;
        a.key = QStringLiteral("shoppay_add_pair");
        a.keyPrefix = QStringLiteral("shoppay-pair-");
        a.enabled = !s.busy;
        if (!s.busy) a.onChanged = [m](const QString& v) { m->choosePair(v); };
        col->addWidget(new AppSelectField<QString>(std::move(a)));
    }
    // The addresses depend on the network of the chosen pair, so they wait until chosenNet() gives
    // one.
    if (m->chosenNet()) {
        col->addWidget(
            line(zk::tr(QStringLiteral("shoppay_addr_pick")), QStringLiteral("shoppay_addr_pick"), theme.soft()));
        const QList<ShopOwnerAddress> addresses = m->offeredAddresses();
        if (addresses.isEmpty()) {
            col->addWidget(empty(AppIcon::wallet, QStringLiteral("shoppay_no_addr")));
            col->addWidget(textButton(QStringLiteral("shoppay_go_wallet"), [m] { m->goWallet(); }));
        }
        for (const ShopOwnerAddress& a : addresses) {
            const QString key = ShopPayAddSheet::addressKey(a);
            QString title =
                zk::tr(a.addrSrc == 1 ? QStringLiteral("shoppay_addr_app") : QStringLiteral("shoppay_addr_ext"));
            // Source 1 keeps its fixed text. With addrSrc 2 and wallet "Main" the title ends in "
            // · Main"; with an empty wallet nothing is added.
            if (a.addrSrc != 1 && !a.wallet.isEmpty()) title += QStringLiteral(" · ") + a.wallet;
            WalletAddressTextArgs t;
            t.text = a.address;
            t.pointSize = 13;
            WalletChoiceTileArgs tile;
            tile.title = title;
            tile.subtitle = new WalletAddressText(std::move(t));
            // Selection is a comparison of keys, and a tap hands the same key to the model, so
            // both sides must use the form made by addressKey().
            tile.selected = s.addressKey == key;
            if (!s.busy) tile.onTap = [m, key] { m->chooseAddress(key); };
            tile.key = QStringLiteral("shoppay_addr_opt_") + key;
            col->addWidget(new WalletChoiceTile(std::move(tile)));
        }
    }
    col->addWidget(line(zk::tr(QStringLiteral("shoppay_crypto_note")), QStringLiteral("shoppay_add_crypto_note"),
                        theme.dangerAction()));
    return w;
}

// Goes through the same stages as cryptoSection(), with one more exit. Unset candidates draw
// nothing, while a list that is there but empty shows a hint and a button to goBalance().
QWidget* qrSection(ShopPayAddSheet* m, const ShopPaySheetParts& parts, QWidget* parent) {
    const ShopPayAddState& s = m->state();
    const ThemeColor theme = presentThemeColor();
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    if (s.qrLoading) {
        col->addWidget(spinner(QStringLiteral("shoppay_qr_loading")));
        return w;
    }
    if (s.qrError) {
        col->addWidget(retry(*s.qrError, QStringLiteral("shoppay_qr_retry"), [m] { m->retryQr(); }));
        return w;
    }
    if (!s.candidates) return w;
    if (s.candidates->isEmpty()) {
        col->addWidget(empty(AppIcon::qrCode, QStringLiteral("shoppay_qr_empty")));
        col->addWidget(textButton(QStringLiteral("shoppay_qr_go_balance"), [m] { m->goBalance(); }));
        return w;
    }
    col->addWidget(line(zk::tr(QStringLiteral("shoppay_qr_pick")), QStringLiteral("shoppay_qr_pick"), theme.soft()));
    for (const ShopQrCandidate& c : *s.candidates) {
        // Copied because the tap handler below runs after the loop, when the state may have
        // changed.
        const QString id = c.balPmid;
        auto* below = new QWidget;
        auto* bl = new QVBoxLayout(below);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->setSpacing(4);
        if (!c.payee.isEmpty())
            bl->addWidget(line(c.payee, QStringLiteral("shoppay_qr_opt_payee_") + id, theme.soft(), below, 1));
        if (c.nameMismatch || c.bound) {
            auto* badges = new QWidget(below);
            auto* row = new QHBoxLayout(badges);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(6);
            if (c.nameMismatch) {
                auto* b = new AppBadge(zk::tr(QStringLiteral("shoppay_qr_name_mismatch")), BadgeTone::critical,
                                       std::nullopt, badges);
                b->setObjectName(QStringLiteral("shoppay_qr_opt_mismatch_") + id);
                row->addWidget(b);
            }
            if (c.bound) {
                auto* b =
                    new AppBadge(zk::tr(QStringLiteral("shoppay_qr_bound")), BadgeTone::primary, std::nullopt, badges);
                b->setObjectName(QStringLiteral("shoppay_qr_opt_bound_") + id);
                row->addWidget(b);
            }
            row->addStretch(1);
            bl->addWidget(badges);
        }
        // The wait is judged at the model's builtAt(), not at the moment of this redraw. Without a
        // time formatter the raw milliseconds are shown, for instance "1700000000000".
        if (c.coolingAt(m->builtAt())) {
            const QString at = parts.time ? parts.time(c.coolUntilMs) : QString::number(c.coolUntilMs);
            bl->addWidget(line(zk::tr(QStringLiteral("shoppay_qr_cool_until"), {{QStringLiteral("time"), at}}),
                               QStringLiteral("shoppay_qr_opt_cool_") + id, theme.warnText(), below));
        }
        WalletChoiceTileArgs tile;
        tile.title = c.label.isEmpty() ? zk::tr(QStringLiteral("shoppay_kind_5")) : c.label;
        tile.subtitle = below;
        tile.selected = s.candidate == id;
        // Two separate brakes: a candidate that is not choosable is marked disabled, while a busy
        // model leaves that mark alone and just drops the tap handler.
        tile.disabled = !m->choosable(c);
        if (m->choosable(c) && !s.busy) tile.onTap = [m, id] { m->chooseCandidate(id); };
        if (parts.qrIcon) tile.leading = parts.qrIcon(c.kind, nullptr);
        tile.key = QStringLiteral("shoppay_qr_opt_") + id;
        col->addWidget(new WalletChoiceTile(std::move(tile)));
    }
    // The warnings wait for a chosen candidate. They share one notice, a line each: two lines, or
    // three when the list already has an active QR code.
    if (s.candidate) {
        QStringList texts{zk::tr(QStringLiteral("shoppay_qr_warn_escrow")),
                          zk::tr(QStringLiteral("shoppay_qr_warn_cooldown"))};
        if (shopPayHasActiveQr(m->list())) texts << zk::tr(QStringLiteral("shoppay_qr_warn_replace"));
        col->addWidget(
            appNotice(QStringLiteral("shoppay_qr_warn"), texts.join(QLatin1Char('\n')), NoticeTone::warn).make());
    }
    return w;
}

}  // namespace shop_pay_sheets_view_detail

// The footer button is made before the sheet because AppFormSheetArgs takes it. parts is copied
// into the redraw lambda, so whatever its callbacks refer to must live as long as the sheet's
// body.
AppFormSheet* shopPayAddSheetView(ShopPayAddSheet* model, ShopPaySheetParts parts) {
    namespace d = shop_pay_sheets_view_detail;
    auto* body = new QWidget;
    auto* box = new QVBoxLayout(body);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(16);
    QPushButton* submit = d::saveButton(QStringLiteral("shoppay_add_submit"));
    AppFormSheetArgs a;
    a.title = zk::tr(QStringLiteral("shoppay_add"));
    a.children = {body};
    a.footer = submit;
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(QStringLiteral("shoppay_add_sheet"));
    // The lambdas below hold the raw model pointer; as a child of the sheet the model is deleted
    // with it. setParent() needs both objects in the same thread.
    model->setParent(sheet);
    // Shared, because redraw writes the pointer and the noteTyped handler reads it; separate
    // copies would drift apart. The QPointer inside turns null when the fields are deleted, which
    // showErrors() checks for.
    auto fields = std::make_shared<QPointer<ShopLangFields>>();
    auto redraw = [box, model, submit, parts, fields, body] {
        // The body is rebuilt in full, so whatever must survive a change has to be kept in the
        // model, not in a widget.
        clearLayoutLater(box);
        const ShopPayAddState& s = model->state();
        AppSelectFieldArgs<qint64> kind;
        for (qint64 k : model->kinds()) {
            // Method 2 stays in the list when points are off and says so in its description. If it
            // is chosen all the same, the usual detail notice is left out and the switch adds a
            // warning instead.
            const QString desc = k == 2 && !model->list().pointsAllowed ? zk::tr(QStringLiteral("shoppay_points_off"))
                                                                        : zk::tr(ShopPayKind::descKey(k));
            kind.options.push_back({k, ShopPayKind::label(k), desc});
        }
        kind.value = s.kind;
        kind.label = zk::tr(QStringLiteral("shoppay_add_method"));
        kind.icon = AppIcon::payments;
        kind.key = QStringLiteral("shoppay_add_method");
        kind.keyPrefix = QStringLiteral("shoppay-method-");
        kind.enabled = !s.busy;
        if (!s.busy) kind.onChanged = [model](const qint64& k) { model->chooseKind(k); };
        box->addWidget(new AppSelectField<qint64>(std::move(kind), body));
        if (s.kind && (*s.kind != 2 || model->list().pointsAllowed))
            box->addWidget(appNotice(QStringLiteral("shoppay_method_detail"), ShopPayKind::detail(*s.kind)).make());
        *fields = nullptr;
        // An unset kind becomes 0 and lands in default, which adds nothing under the picker. The
        // fields pointer was just set to null, and case 4 alone sets it again.
        switch (s.kind.value_or(0)) {
            case 1: {
                AppTextFieldArgs f;
                f.label = zk::tr(QStringLiteral("shoppay_currency"));
                f.readOnly = true;
                f.fieldKey = QStringLiteral("shoppay_add_fiat");
                auto* field = new AppTextField(std::move(f), body);
                // The currency comes from the store and is not a choice here: "eur" shows as
                // "EUR".
                field->controller().setText(model->store().currency.toUpper());
                box->addWidget(field);
                box->addWidget(d::line(zk::tr(QStringLiteral("shoppay_currency_hint")),
                                       QStringLiteral("shoppay_currency_hint"), presentThemeColor().soft()));
                break;
            }
            case 2:
                if (!model->list().pointsAllowed)
                    box->addWidget(appNotice(QStringLiteral("shoppay_points_off"),
                                             zk::tr(QStringLiteral("shoppay_points_off_desc")), NoticeTone::warn)
                                       .icon(AppIcon::block)
                                       .make());
                break;
            case 3:
                box->addWidget(d::cryptoSection(model, body));
                break;
            case 4: {
                // The fields work on the model's own note controllers. Errors known at build time
                // go in here; those that change while typing arrive through showErrors().
                ShopLangFields* f = d::noteFields(
                    &model->note(), model->store().lang, !s.busy, [model] { model->typed(); }, model->noteErrors());
                *fields = f;
                box->addWidget(f);
                break;
            }
            case 5:
                box->addWidget(d::qrSection(model, parts, body));
                break;
            default:
                break;
        }
        d::setBusy(submit, s.busy, model->canSubmit());
    };
    // With body as the context object Qt drops the connection when body is destroyed, so redraw
    // cannot run on a layout that is gone.
    QObject::connect(model, &ShopPayAddSheet::changed, body, redraw);
    // Does not go through redraw, which would replace the very input the user is typing in.
    QObject::connect(model, &ShopPayAddSheet::noteTyped, body,
                     [model, fields] { d::showErrors(*fields, model->noteErrors()); });
    // The std::any holds exactly a bool, so the reader of the answer has to cast to bool.
    QObject::connect(model, &ShopPayAddSheet::done, sheet, [sheet](bool result) { sheet->finish(std::any(result)); });
    QObject::connect(submit, &QPushButton::clicked, model, [model] { model->submit(); });
    // The signals report later changes; this first call fills the sheet.
    redraw();
    return sheet;
}

AppFormSheet* shopPayNoteSheetView(ShopPayNoteSheet* model) {
    namespace d = shop_pay_sheets_view_detail;
    auto* body = new QWidget;
    auto* box = new QVBoxLayout(body);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(16);
    QPushButton* save = d::saveButton(QStringLiteral("shoppay_note_save"));
    AppFormSheetArgs a;
    a.title = zk::tr(QStringLiteral("shoppay_note_edit"));
    a.children = {body};
    a.footer = save;
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(QStringLiteral("shoppay_note_sheet"));
    model->setParent(sheet);
    auto fields = std::make_shared<QPointer<ShopLangFields>>();
    auto redraw = [box, model, save, fields] {
        clearLayoutLater(box);
        ShopLangFields* f = d::noteFields(
            &model->note(), model->store().lang, !model->busy(), [model] { model->typed(); }, model->errors());
        *fields = f;
        box->addWidget(f);
        // Save can be clicked whenever the model is not busy, whatever the text. Checking the note
        // is left to the model, whose errors show at the fields.
        d::setBusy(save, model->busy(), true);
    };
    QObject::connect(model, &ShopPayNoteSheet::changed, body, redraw);
    QObject::connect(model, &ShopPayNoteSheet::noteTyped, body,
                     [model, fields] { d::showErrors(*fields, model->errors()); });
    QObject::connect(model, &ShopPayNoteSheet::done, sheet, [sheet](bool result) { sheet->finish(std::any(result)); });
    QObject::connect(save, &QPushButton::clicked, model, [model] { model->save(); });
    redraw();
    return sheet;
}

// The result has no parent, so the caller must place it where something takes ownership.
QWidget* shopPayPublicBody(const QString& address) {
    namespace d = shop_pay_sheets_view_detail;
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto* text = new ClampedLabel(zk::tr(QStringLiteral("shoppay_public_desc")), 0, w);
    text->setObjectName(QStringLiteral("shoppay_public_desc"));
    col->addWidget(text);
    WalletAddressTextArgs a;
    a.text = address;
    a.pointSize = 13;
    a.selectable = true;
    a.key = QStringLiteral("shoppay_public_addr");
    col->addWidget(new AppFormCard({new WalletAddressText(std::move(a))}, QMargins(12, 12, 12, 12), w));
    return w;
}

}  // namespace zk
