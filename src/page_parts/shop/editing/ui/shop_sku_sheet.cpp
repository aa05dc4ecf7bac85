/*
 * Builds two form sheets in the same way: a helper first creates the form object and the input
 * widgets bound to its text controllers, then a private constructor passes the widgets to the base
 * sheet and keeps the form. Typing changes only the form. The footer button asks the form to check
 * and deliver its values; success finishes the sheet with an answer, which the static opener
 * returns to the awaiting caller, and failure leaves the sheet open with an error text on one
 * field. The SKU sheet also has a picture row, redrawn from the form's state after each pick or
 * clear.
 */
#include "page_parts/shop/editing/ui/shop_sku_sheet.h"

#include "core/text/lang_marks.h"
#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/text_scale.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_sku_sheet_detail {

// The sheets' one error text.
QString errText(const std::optional<QString>& key) {
    // No key gives an empty text. Only "shopp_err_points" has its own text here; every other key
    // falls back to the price text, so a new kind of error needs its own case.
    if (!key) return {};
    return *key == QLatin1String("shopp_err_points") ? zk::tr(QStringLiteral("shopp_err_points"))
                                                     : zk::tr(QStringLiteral("shopp_err_price"));
}

// "Price (USD)", "价格（USD）": the brackets of the present language.
QString withCur(const char* key, const QString& cur) {
    return withBracketed(zk::tr(QString::fromLatin1(key)), cur);
}

// The field keeps a pointer to the controller, which must outlive it. A null key leaves the field
// key unset.
AppTextField* field(TextController* controller, QString label, const char* key, QWidget* parent) {
    AppTextFieldArgs a;
    a.controller = controller;
    a.label = std::move(label);
    if (key) a.fieldKey = QString::fromLatin1(key);
    return new AppTextField(std::move(a), parent);
}

QPushButton* footer(const QString& text, const char* key) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(key));
    b->setDefault(true);
    return b;
}

}  // namespace shop_sku_sheet_detail

// Carries what is built before the sheet exists. The base constructor needs the children and the
// footer button, yet the sheet's own members are initialised only after the base, so the form and
// widgets cannot start out as members.
struct ShopSkuSheet::Parts {
    std::unique_ptr<ShopSkuForm> form;
    QList<QWidget*> children;
    QPushButton* save = nullptr;
    // The field that shows the form's error: price if present, otherwise list price, otherwise
    // null.
    AppTextField* errField = nullptr;
    // The three image pointers are set together, or all stay null when the caller gives no picker.
    AppTapRow* imageRow = nullptr;
    QWidget* imageBox = nullptr;
    QToolButton* imageClear = nullptr;
};

namespace shop_sku_sheet_detail {

// Creates a field for each column the form has, in the order shown on the sheet. The fields point
// at controllers inside the form, so the form is on the heap: moving Parts moves the owning
// pointer and leaves the controllers where they are.
ShopSkuSheet::Parts skuParts(const ShopSkuSheetArgs& args) {
    ShopSkuSheet::Parts p;
    p.form = std::make_unique<ShopSkuForm>(*args.sku, args.cur, args.points, args.cols);
    ShopSkuForm& form = *p.form;
    if (form.has("price")) {
        p.errField = field(&form.price, withCur("shopp_sku_price", args.cur), "shop_sku_price", nullptr);
        p.children << p.errField;
    }
    if (form.editsPoints()) p.children << field(&form.points, zk::tr(QStringLiteral("shopp_sku_points")), nullptr, nullptr);
    if (form.has("list_price")) {
        AppTextFieldArgs a;
        a.controller = &form.listPrice;
        a.label = withCur("shopp_sku_list_price", args.cur);
        a.helperText = zk::tr(QStringLiteral("shopp_list_price_hint"));
        a.fieldKey = QStringLiteral("shop_sku_list_price");
        auto* f = new AppTextField(std::move(a));
        // With only the list price column, the error appears under this field; with both, price
        // has already taken the role.
        if (!p.errField) p.errField = f;
        p.children << f;
    }
    if (form.has("barcode")) {
        AppTextFieldArgs a;
        a.controller = &form.barcode;
        a.label = zk::tr(QStringLiteral("shopp_sku_barcode"));
        a.maxLength = 64;
        a.fieldKey = QStringLiteral("shop_sku_barcode");
        p.children << new AppTextField(std::move(a));
    }
    if (form.has("code")) {
        AppTextFieldArgs a;
        a.controller = &form.code;
        a.label = zk::tr(QStringLiteral("shopp_sku_code"));
        a.maxLength = 64;
        p.children << new AppTextField(std::move(a));
    }
    if (form.has("weight")) p.children << field(&form.weight, zk::tr(QStringLiteral("shopp_sku_weight_g")), "shop_sku_weight", nullptr);
    // Only the empty frame of the row is made here. The box's content and the clear button's
    // visibility come from redrawImage, which the constructor calls once the members are set.
    if (args.pickImage) {
        p.imageRow = new AppTapRow({});
        p.imageRow->setObjectName(QStringLiteral("shop_sku_image"));
        auto* box = new QHBoxLayout(p.imageRow);
        box->setContentsMargins(0, 0, 0, 0);
        p.imageBox = new QWidget(p.imageRow);
        p.imageBox->setFixedSize(40, 40);
        auto* inner = new QVBoxLayout(p.imageBox);
        inner->setContentsMargins(0, 0, 0, 0);
        box->addWidget(p.imageBox);
        auto* texts = new QVBoxLayout;
        auto* caption = new QLabel(zk::tr(QStringLiteral("shopp_sku_image")), p.imageRow);
        caption->setTextFormat(Qt::PlainText);
        texts->addWidget(caption);
        auto* hint = new QLabel(zk::tr(QStringLiteral("shopp_sku_image_hint")), p.imageRow);
        hint->setTextFormat(Qt::PlainText);
        hint->setWordWrap(true);
        texts->addWidget(hint);
        box->addLayout(texts, 1);
        p.imageClear = new QToolButton(p.imageRow);
        p.imageClear->setObjectName(QStringLiteral("shop_sku_image_clear"));
        p.imageClear->setIcon(AppIcons::icon(AppIcon::close, presentThemeColor().muted(), 20));
        setPlainToolTip(p.imageClear, zk::tr(QStringLiteral("delete")));
        p.imageClear->setAutoRaise(true);
        box->addWidget(p.imageClear);
        p.children << p.imageRow;
    }
    p.save = footer(zk::tr(QStringLiteral("save")), "shop_sku_save");
    return p;
}

}  // namespace shop_sku_sheet_detail

// The arguments are passed on as a copy, not moved: the order in which the two parameters are
// evaluated is not fixed, and a move could empty them before skuParts reads them.
ShopSkuSheet::ShopSkuSheet(ShopSkuSheetArgs args, QWidget* parent)
    : ShopSkuSheet(args, shop_sku_sheet_detail::skuParts(args), parent) {}

// The base is initialised first and reads the title and children; only then do the member
// initialisers move the arguments and the form away. An empty title is replaced by the
// "shopp_sku_edit" text.
ShopSkuSheet::ShopSkuSheet(ShopSkuSheetArgs args, Parts parts, QWidget* parent)
    : AppFormSheet(AppFormSheetArgs{args.title.isEmpty() ? zk::tr(QStringLiteral("shopp_sku_edit")) : args.title, {},
                                    parts.children, parts.save},
                   parent),
      m_args(std::move(args)),
      m_form(std::move(parts.form)),
      m_imageBox(parts.imageBox),
      m_imageClear(parts.imageClear),
      m_errField(parts.errField) {
    setObjectName(QStringLiteral("shop_sku_sheet"));
    connect(parts.save, &QPushButton::clicked, this, [this] { save(); });
    if (parts.imageRow) {
        // A tap while a pick runs does nothing.
        parts.imageRow->installEventFilter(this);
        // The clear button handles its own clicks, and the filter watches only the row, so
        // clearing does not start a pick. It empties the picture in the form; the SKU keeps its
        // own until save.
        connect(parts.imageClear, &QToolButton::clicked, this, [this] {
            m_form->image.reset();
            redrawImage();
        });
        m_imageRow = parts.imageRow;
        redrawImage();
    }
}

ShopSkuSheet::~ShopSkuSheet() = default;

// Turns a mouse release on the picture row into a pick and consumes it, so the row itself does not
// handle it. All other events go on to the base sheet.
bool ShopSkuSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_imageRow && event->type() == QEvent::MouseButtonRelease) {
        // The pick is asynchronous and the sheet can be closed before it reports back. The guarded
        // pointer is null by then, and the redraw is skipped.
        QPointer guard = this;
        m_form->pickImage(m_args.pickImage, [this, guard] {
            if (guard) redrawImage();
        });
        return true;
    }
    return AppFormSheet::eventFilter(watched, event);
}

// Shows one of three states, checked in this order: a spinner while the form is busy, the picture
// if there is one and the caller can draw it, otherwise the upload icon. Busy comes first, so
// replacing an existing picture shows the spinner and not the old picture.
void ShopSkuSheet::redrawImage() {
    if (!m_imageBox) return;
    QLayout* box = m_imageBox->layout();
    clearLayoutLater(box);
    if (m_form->busy) {
        box->addWidget(new AppInlineSpinner({}, m_imageBox));
    } else if (m_form->image && m_args.imageOf) {
        box->addWidget(m_args.imageOf(*m_form->image, m_imageBox));
    } else {
        auto* icon = new QLabel(m_imageBox);
        icon->setObjectName(QStringLiteral("shop_sku_image_add"));
        icon->setPixmap(AppIcons::icon(AppIcon::cloudUpload, presentThemeColor().muted(), 20).pixmap(20, 20));
        icon->setAlignment(Qt::AlignCenter);
        box->addWidget(icon);
    }
    // Depends on the picture alone, so the button stays visible while a replacement is being
    // picked.
    if (m_imageClear) m_imageClear->setVisible(m_form->image.has_value());
}

// The form checks its values and writes them into the caller's SKU in one call. True closes the
// sheet; false leaves it open, with the form's err turned into the text under the error field.
void ShopSkuSheet::save() {
    if (m_form->save(*m_args.sku)) {
        finish(true);
        return;
    }
    if (m_errField) m_errField->setErrorText(shop_sku_sheet_detail::errText(m_form->err));
}

// The sheet is made without a parent and handed to the base opener. The awaited result is true
// only for the finish(true) in save.
QCoro::Task<bool> ShopSkuSheet::open(ShopSkuSheetArgs args, OverlayHost* host) {
    return overlayAnsweredTrue(AppFormSheet::open(new ShopSkuSheet(std::move(args)), host));
}

// Serves the same purpose as the SKU sheet's Parts: built first, then split between the base and
// the members.
struct ShopBatchSheet::Parts {
    std::unique_ptr<ShopBatchForm> form;
    QList<QWidget*> children;
    QPushButton* apply = nullptr;
    AppTextField* price = nullptr;
};

namespace shop_sku_sheet_detail {

// The scope choice is always present; price, list price and weight appear only if their column is
// among the given ones. Unlike on the SKU sheet, list price does not stand in as the error field.
ShopBatchSheet::Parts batchParts(const ShopBatchSheetArgs& args) {
    ShopBatchSheet::Parts p;
    p.form = std::make_unique<ShopBatchForm>(args.cur);
    // The scope callback outlives this function, so it captures the plain pointer. That stays
    // valid when the unique_ptr moves into the sheet, because the form itself does not move.
    ShopBatchForm* form = p.form.get();
    AppSelectFieldArgs<QString> scope;
    scope.options = args.options;
    scope.value = QString();
    scope.label = zk::tr(QStringLiteral("shopp_spec_batch_scope"));
    scope.icon = AppIcon::filter;
    scope.keyPrefix = QStringLiteral("shop_batch_filter_");
    scope.key = QStringLiteral("shop_batch_filter");
    scope.onChanged = [form](const QString& v) { form->scope = v; };
    p.children << new AppSelectField<QString>(std::move(scope));
    if (args.cols.contains(QStringLiteral("price"))) {
        p.price = field(&form->price, withCur("shopp_sku_price", args.cur), "shop_batch_price", nullptr);
        p.children << p.price;
    }
    if (args.cols.contains(QStringLiteral("list_price")))
        p.children << field(&form->listPrice, withCur("shopp_sku_list_price", args.cur), nullptr, nullptr);
    if (args.cols.contains(QStringLiteral("weight")))
        p.children << field(&form->weight, zk::tr(QStringLiteral("shopp_sku_weight_g")), "shop_batch_weight", nullptr);
    p.apply = footer(zk::tr(QStringLiteral("shopp_apply")), "shop_batch_apply");
    return p;
}

}  // namespace shop_sku_sheet_detail

// Copies the arguments for the same reason as the SKU sheet: batchParts reads them in the same
// call.
ShopBatchSheet::ShopBatchSheet(ShopBatchSheetArgs args, QWidget* parent)
    : ShopBatchSheet(args, shop_sku_sheet_detail::batchParts(args), parent) {}

ShopBatchSheet::ShopBatchSheet(ShopBatchSheetArgs args, Parts parts, QWidget* parent)
    : AppFormSheet(AppFormSheetArgs{zk::tr(QStringLiteral("shopp_spec_batch")), {}, parts.children, parts.apply}, parent),
      m_args(std::move(args)),
      m_form(std::move(parts.form)),
      m_price(parts.price) {
    setObjectName(QStringLiteral("shop_batch_sheet"));
    connect(parts.apply, &QPushButton::clicked, this, [this] { apply(); });
}

ShopBatchSheet::~ShopBatchSheet() = default;

// Touches no SKU: the form returns the fill, and the sheet finishes with it for the caller to
// apply. An empty optional means the form refused, and the sheet stays open with the error under
// price.
void ShopBatchSheet::apply() {
    if (std::optional<ShopBatchFill> fill = m_form->apply()) {
        finish(*fill);
        return;
    }
    if (m_price) m_price->setErrorText(shop_sku_sheet_detail::errText(m_form->err));
}

QCoro::Task<std::optional<ShopBatchFill>> ShopBatchSheet::open(ShopBatchSheetArgs args, OverlayHost* host) {
    // Reads the answer back as the ShopBatchFill that apply passed to finish, so the two types
    // must stay the same.
    return overlayAnswerAs<ShopBatchFill>(AppFormSheet::open(new ShopBatchSheet(std::move(args)), host));
}

}  // namespace zk
