/*
 * Builds the widgets that turn a store link into a merchant id, and a merchant id into a link or
 * QR code. On the way in, the form parses the text and reports through a callback, which the sheet
 * turns into its coroutine's answer. On the way out, the rows start either the copy or the QR
 * page, and the page's content is built from the arguments the rows were given. Widgets for
 * passing a store on are made only for an id that passes shopIdValid.
 */
#include "services/shop/store/ui/shop_store_links.h"

#include "core/snackbar_util.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_values.h"
#include "core/translator.h"
#include "services/shop/share/shop_link.h"
#include "services/shop/share/ui/shop_link_copy.h"
#include "services/shop/store/ui/shop_store_logo.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_qr_card.h"
#include "widgets/ui/app_text_field.h"
#include "themes/themes.h"
#include "widgets/ui/plain_button_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_store_links_detail {

QPushButton* row(AppIcon icon, const QString& textKey, const QString& key, QWidget* parent) {
    auto* b = new QPushButton(AppIcons::icon(icon, presentThemeColor().soft(), 20), zk::tr(textKey), parent);
    b->setObjectName(key);
    b->setProperty("variant", QStringLiteral("text"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace shop_store_links_detail

std::optional<QString> shopStoreLinkInput(const QString& text) { return ShopStoreLink::parse(text); }

QWidget* shopStoreLinkForm(std::function<void(QString merchantid)> done, QWidget* parent) {
    auto* form = new QWidget(parent);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    AppTextFieldArgs field;
    field.label = zk::tr(QStringLiteral("shopcln_from_other_prompt"));
    field.icon = AppIcons::icon(AppIcon::copy, presentThemeColor().onSurfaceFaint(), 20);
    field.fieldKey = QStringLiteral("shop_store_link_input");
    auto* input = new AppTextField(std::move(field), form);
    column->addWidget(input);
    auto* ok = new QPushButton(zk::tr(QStringLiteral("shopcln_open_store")), form);
    ok->setObjectName(QStringLiteral("shop_store_link_ok"));
    column->addWidget(ok);
    // The handlers below hold the field weakly, so one that runs after the field is gone finds
    // null instead of a dangling pointer.
    QPointer<AppTextField> guard(input);
    // Any edit after an error takes the error away at once.
    QObject::connect(input->lineEdit(), &QLineEdit::textEdited, input, [guard](const QString&) {
        if (guard) guard->setErrorText(QString());
    });
    // Shared by the button and the return key. Text that does not parse sets the error and leaves
    // done uncalled, so the sheet stays open for another try.
    auto submit = [guard, done] {
        if (!guard) return;
        const std::optional<QString> id = shopStoreLinkInput(guard->lineEdit()->text());
        if (!id) {
            guard->setErrorText(zk::tr(QStringLiteral("shopcln_bad_store_link")));
            return;
        }
        if (done) done(*id);
    };
    QObject::connect(ok, &QPushButton::clicked, form, submit);
    QObject::connect(input->lineEdit(), &QLineEdit::returnPressed, form, submit);
    return form;
}

QCoro::Task<std::optional<QString>> showShopStoreLinkSheet() {
    // The form is part of the sheet's arguments, so its callback has to exist before the sheet
    // does. It captures this empty holder, which is filled once the sheet is made; the QPointer
    // inside goes null with the sheet, and a late submit then does nothing.
    auto holder = std::make_shared<QPointer<AppFormSheet>>();
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("shopcln_from_other"));
    args.subtitle = zk::tr(QStringLiteral("shopcln_from_other_hint"));
    args.children = {shopStoreLinkForm([holder](QString id) {
        if (*holder) (*holder)->finish(std::any(id));
    })};
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("shop_store_link_sheet"));
    *holder = sheet;
    auto opening = AppFormSheet::open(sheet);
    const std::any answer = co_await opening;
    // The pointer form of any_cast gives null for an empty or differently typed answer, so a
    // dismissal becomes none rather than an exception. A submit matches because the form's
    // callback finishes with a QString.
    if (const QString* id = std::any_cast<QString>(&answer)) co_return QString(*id);
    co_return std::nullopt;
}

QList<QWidget*> shopStoreQrContent(const ShopStoreQrArgs& args) {
    if (!shopIdValid(args.merchantid)) return {};
    AppQrCardArgs card;
    card.data = ShopStoreLink::of(args.merchantid);
    ShopStoreLogoArgs logo;
    logo.name = args.name;
    logo.logo = args.logo;
    logo.merchantid = args.merchantid;
    logo.size = 40;
    logo.ports = args.ports;
    logo.icons = args.icons;
    card.leading = new ShopStoreLogo(std::move(logo));
    card.title = args.name.isEmpty() ? args.merchantid : args.name;
    card.caption = zk::tr(QStringLiteral("qr_card_shop_store_hint"));
    // A checked shop id: the file name holds digits only.
    const QString fileName = QStringLiteral("shop-") + args.merchantid + QStringLiteral(".png");
    // Copied out of args, which is only a reference here, because the card's callback may run
    // after this function has returned. With the id 1024 the entries get the file name
    // shop-1024.png.
    if (args.entries) {
        auto entries = args.entries;
        card.entries = [entries, fileName](QWidget* capture) {
            return entries(capture, fileName, QStringLiteral("shop_store_qr"));
        };
    }
    auto* qr = new AppQrCard(std::move(card));
    qr->setObjectName(QStringLiteral("shop_store_qr_card"));
    const QString id = args.merchantid;
    auto* number = new QPushButton(plainButtonText(zk::tr(QStringLiteral("shopcln_store_no")) + QStringLiteral(": ") + id));
    number->setObjectName(QStringLiteral("shop_store_qr_id"));
    number->setProperty("variant", QStringLiteral("text"));
    QObject::connect(number, &QPushButton::clicked, number, [id] {
        if (QClipboard* board = QGuiApplication::clipboard()) board->setText(id, QClipboard::Clipboard);
        SnackbarUtil::say(zk::tr(QStringLiteral("copied")), MessageType::success);
    });
    // Both are made without a parent, so the caller has to place them in a parent or delete them.
    return {qr, number};
}

QCoro::Task<> openShopStoreQr(ShopStoreQrArgs args) {
    // The id goes into a link and a file name: only a shop id does.
    if (!shopIdValid(args.merchantid)) co_return;
    // The page gets a builder instead of finished widgets, with its own copy of args, so the
    // content is made when the page asks for it.
    auto opening = openAppQrPage([args] { return shopStoreQrContent(args); }, zk::tr(QStringLiteral("shop_store_qr")));
    co_await opening;
}

void showShopStoreQr(ShopStoreQrArgs args) { runDetached(openShopStoreQr(std::move(args)), QStringLiteral("shop store qr")); }

QList<QWidget*> shopStoreLinkRows(ShopStoreQrArgs args, QWidget* parent) {
    namespace d = shop_store_links_detail;
    // The empty list covers both the missing web base and a bad id, so a caller adds nothing, not
    // even the divider.
    if (!ShopStoreLink::available() || !shopIdValid(args.merchantid)) return {};
    const QString id = args.merchantid;
    auto* copy = d::row(AppIcon::copy, QStringLiteral("shopcln_copy_store_link"), QStringLiteral("shop_manage_store_copy_link"), parent);
    QObject::connect(copy, &QPushButton::clicked, copy, [id] { shopCopyStoreLink(id); });
    auto* qr = d::row(AppIcon::qrCode, QStringLiteral("shopcln_store_qr_row"), QStringLiteral("shop_manage_store_qr"), parent);
    QObject::connect(qr, &QPushButton::clicked, qr, [args] { showShopStoreQr(args); });
    return {copy, new AppDivider(1, 52, 0, parent), qr};
}

}  // namespace zk
