/*
 * Builds the payment page's two form sheets and turns what the user does in them into a typed
 * answer. A builder makes the fields and the footer button, moves them into an AppFormSheet and
 * then wires the button, whose handlers lead to finish() with a value in a std::any. The task
 * functions pass such a sheet to sheetAnswer, and the type they name there must be the type put
 * into finish(). The claim sheet takes its state from the form: one sync step, run once at the
 * start and then through the form's onChange, brings the controls in line with it.
 */
#include "features/shop/order/ui/shop_pay_sheets.h"

#include "core/translator.h"
#include "features/shop/order/shop_pay_claim_form.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/picked_image_thumb.h"
#include "core/text/search_query.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QPushButton>

namespace zk {

// The rule moves into the click handler and lives as long as that connection. With an empty rule
// nothing is accepted, and a press shows the error.
AppFormSheet* shopPayHashSheet(std::function<bool(const QString&)> valid) {
    AppTextFieldArgs f;
    f.label = zk::tr(QStringLiteral("shopo_crypto_hash"));
    f.icon = AppIcons::themed(AppIcon::localOffer);
    f.fieldKey = QStringLiteral("shop_pay_hash");
    // Kept as typed: the check refuses what is no hash, nothing is dropped to make one.
    auto* field = new AppTextField(std::move(f));
    // The input is looked up inside the field with the field key as its object name; if none is
    // found, the sheet still works and just lacks this font.
    if (auto* input = field->findChild<QLineEdit*>(QStringLiteral("shop_pay_hash"))) input->setFont(monoStyle(14));

    auto* ok = new QPushButton(zk::tr(QStringLiteral("shopo_claim_submit")));
    ok->setObjectName(QStringLiteral("shop_pay_hash_ok"));
    ok->setProperty("variant", QStringLiteral("filled"));
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("shopo_crypto_manual_title"));
    args.subtitle = zk::tr(QStringLiteral("shopo_crypto_manual_desc"));
    args.children = {field};
    args.footer = ok;
    auto* sheet = new AppFormSheet(std::move(args));
    QObject::connect(ok, &QPushButton::clicked, sheet, [sheet, field, valid = std::move(valid)] {
        // The trimmed text is both what gets checked and what gets returned: " ab12 " is judged as
        // "ab12" and closes the sheet as "ab12".
        const QString hash = field->text().trimmed();
        if (valid && valid(hash)) {
            // The std::any has to hold a QString, the type askShopPayHash() asks for; another text
            // type here would not match it.
            sheet->finish(std::any(hash));
            return;
        }
        field->setErrorText(zk::tr(QStringLiteral("shopo_crypto_hash_bad")));
    });
    return sheet;
}

QCoro::Task<std::optional<QString>> askShopPayHash(std::function<bool(const QString&)> valid) {
    return sheetAnswer<QString>(shopPayHashSheet(std::move(valid)));
}

namespace shop_pay_sheets_detail {

// The screenshot part, drawn again at every change of the form.
void fillShot(QVBoxLayout* col, QWidget* host, ShopPayClaimForm* form) {
    // A press on the add row or the delete button can lead back here through the form while that
    // widget is still handling its click, so the old widgets must not be destroyed on the spot.
    clearLayoutLater(col);
    if (!form->shot()) {
        AppActionRowArgs a;
        a.label = zk::tr(QStringLiteral("shopo_claim_shot_add"));
        a.icon = AppIcon::plus;
        a.padding = QMargins(0, 8, 0, 8);
        // No second pick can start while one is open or the claim is being sent: the row then has
        // no tap handler and is disabled by the same test. The form is the context of the task, so
        // nothing is called back once it is gone.
        if (!form->submitting() && !form->picking()) a.onTap = [form] { QCoro::connect(form->pickShot(), form, [] {}); };
        auto* add = new AppActionRow(std::move(a), host);
        add->setObjectName(QStringLiteral("shop_pay_claim_shot_add"));
        add->setEnabled(!form->submitting() && !form->picking());
        col->addWidget(add);
        return;
    }
    auto* caption = new QLabel(zk::tr(QStringLiteral("shopo_claim_shot")), host);
    caption->setTextFormat(Qt::PlainText);
    caption->setProperty("textRole", QStringLiteral("faint"));
    col->addWidget(caption);
    // The form is asked again at the moment of the press, not when the thumb is built.
    auto* thumb = new PickedImageThumb(form->shot()->bytes, [form] {
        if (!form->submitting()) form->drop();
    }, host);
    thumb->setObjectName(QStringLiteral("shop_pay_claim_shot"));
    if (QAbstractButton* del = thumb->removeControl()) {
        del->setObjectName(QStringLiteral("shop_pay_claim_shot_del"));
        del->setToolTip(zk::tr(QStringLiteral("delete")));
        del->setEnabled(!form->submitting());
    }
    auto* row = new QWidget(host);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    if (form->shotFailed()) {
        // The failed upload frames the picture in the danger colour.
        auto* frame = new QFrame(row);
        frame->setObjectName(QStringLiteral("shop_pay_claim_shot_failed"));
        // The selector names this one frame, so frames nested inside it get no border. The layout
        // margins of 2 below match the border's width and keep the picture off the line.
        frame->setStyleSheet(QStringLiteral("QFrame#shop_pay_claim_shot_failed { border: 2px solid #C62828; border-radius: 10px; }"));
        auto* inFrame = new QHBoxLayout(frame);
        inFrame->setContentsMargins(2, 2, 2, 2);
        thumb->setParent(frame);
        inFrame->addWidget(thumb);
        h->addWidget(frame);
    } else {
        h->addWidget(thumb);
    }
    h->addStretch();
    col->addWidget(row);
    if (form->shotFailed()) {
        auto* err = new QLabel(zk::tr(QStringLiteral("shopo_claim_shot_failed")), host);
        err->setTextFormat(Qt::PlainText);
        err->setObjectName(QStringLiteral("shop_pay_claim_shot_err"));
        err->setProperty("textRole", QStringLiteral("danger"));
        err->setWordWrap(true);
        col->addWidget(err);
    }
}

}  // namespace shop_pay_sheets_detail

// The form must be a live heap object without another owner, as the sheet becomes its parent and
// deletes it.
AppFormSheet* shopPayClaimSheet(ShopPayClaimForm* form) {
    namespace d = shop_pay_sheets_detail;
    AppTextFieldArgs f;
    f.label = zk::tr(QStringLiteral("shopo_claim_ref"));
    f.hint = zk::tr(QStringLiteral("shopo_claim_ref_hint"));
    f.icon = AppIcons::themed(AppIcon::localOffer);
    f.fieldKey = QStringLiteral("shop_pay_claim_ref");
    f.maxLength = ShopPayClaimForm::kRefMax;
    f.enforceMaxLength = false;  // kept as typed: a longer one shows the error and is not filed
    f.validator = [](const QString& typed) { return textSearchError(typed, ShopPayClaimForm::kRefMax); };
    f.onChanged = [form](const QString& text) { form->setReference(text); };
    auto* field = new AppTextField(std::move(f));
    auto* shots = new QWidget;
    auto* shotCol = new QVBoxLayout(shots);
    shotCol->setContentsMargins(0, 0, 0, 0);
    shotCol->setSpacing(8);

    auto* ok = new QPushButton(zk::tr(QStringLiteral("shopo_claim_submit")));
    ok->setObjectName(QStringLiteral("shop_pay_claim_submit"));
    ok->setProperty("variant", QStringLiteral("filled"));
    auto* spin = new AppInlineSpinner({}, ok);
    spin->hide();
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("shopo_claim"));
    args.subtitle = zk::tr(QStringLiteral("shopo_claim_desc"));
    args.children = {field, shots};
    args.footer = ok;
    auto* sheet = new AppFormSheet(std::move(args));
    form->setParent(sheet);
    // Can run any number of times, since it sets the whole state and adds nothing up. While
    // submitting, the field and button are off and the spinner stands where the button's text was.
    // The captured pointers are the sheet's own widgets, so the form must not call this after the
    // sheet is gone.
    const auto sync = [form, field, shots, shotCol, ok, spin] {
        field->setEnabled(!form->submitting());
        ok->setEnabled(!form->submitting());
        ok->setText(form->submitting() ? QString() : zk::tr(QStringLiteral("shopo_claim_submit")));
        spin->setVisible(form->submitting());
        // The shot part is built anew, while the field above is only switched on or off and so
        // keeps the typed text.
        d::fillShot(shotCol, shots, form);
    };
    form->onChange = sync;
    form->onEnd = [sheet](ShopPayClaimEnd end) { sheet->finish(std::any(end)); };
    QObject::connect(ok, &QPushButton::clicked, form, [form] { QCoro::connect(form->go(), form, [] {}); });
    // Closing the sheet in any way deletes the form, which lets the shot go.
    sync();
    return sheet;
}

QCoro::Task<std::optional<ShopPayClaimEnd>> showShopPayClaimSheet(ShopPayClaimOps ops) {
    return sheetAnswer<ShopPayClaimEnd>(shopPayClaimSheet(new ShopPayClaimForm(std::move(ops))));
}

}  // namespace zk
