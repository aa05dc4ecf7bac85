/*
 * Builds the editors for delivery ways, weekly sale windows, sale rows and the unit with its
 * quantities, each on a ShopProductEdit given by reference, which must outlive them. Each editor
 * has a rebuild() that clears its column and draws it again from the product. The sale section
 * sends its own rows through ShopSaleModel and redraws on rowsChanged; the others change the
 * product themselves and report through onChanged. The windows and unit editors queue their
 * redraw, since the control that asked for it is still running.
 */
#include "features/shop/editing/ui/shop_edit_sec_sale_view.h"

#include "core/ready_task.h"
#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/shop/editing/ui/shop_edit_sec_codes_view.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "models/shop/common/shop_product_edit.h"
#include "services/shop/cart/ui/shop_qty_stepper.h"
#include "services/shop/places/ui/shop_time_segments.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/date_time_wheel_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace shop_edit_sec_sale_view_detail {

template <typename T>
AppSelectField<T>* select(const QString& key, const QString& label, AppIcon icon, AppSelectOptions<T> options,
                          std::optional<T> value, std::function<void(const T&)> onChanged,
                          std::optional<QString> error = std::nullopt) {
    AppSelectFieldArgs<T> a;
    a.options = std::move(options);
    a.value = std::move(value);
    a.onChanged = std::move(onChanged);
    a.label = label;
    a.icon = icon;
    a.key = key;
    a.keyPrefix = key + QLatin1Char('_');
    a.errorText = std::move(error);
    return new AppSelectField<T>(std::move(a));
}

// Opens the wheel and answers with the confirmed time, or with nothing when it closes without one.
// onConfirm and the end of the task are separate calls, so the value travels in a shared optional,
// which both closures keep alive after this function has returned.
QCoro::Task<std::optional<QDateTime>> wheel(ShopSaleWheel w) {
    auto picked = std::make_shared<std::optional<QDateTime>>();
    WheelSheetArgs a;
    a.title = zk::tr(QStringLiteral("shopp_pick_time"));
    a.mode = WheelMode::dateTime;
    a.initial = w.initial;
    a.minimum = w.minimum;
    a.maximum = w.maximum;
    a.onConfirm = [picked](WheelValue v) {
        *picked = v.dateTime;
        return readyTask(true);
    };
    return mapTask(showDateTimeWheel(std::move(a)), [picked] { return *picked; });
}

// Being made with w as its parent, the layout is installed on w and owned by it. The constructors
// call this from their member lists, which works because the QWidget base is ready by then.
QVBoxLayout* column(QWidget* w, int spacing) {
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    return col;
}

}  // namespace shop_edit_sec_sale_view_detail

namespace svd = shop_edit_sec_sale_view_detail;

ShopDeliveriesEditor::ShopDeliveriesEditor(ShopProductEdit& product, std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent), m_product(product), m_onChanged(std::move(onChanged)), m_col(svd::column(this, 2)) {
    rebuild();
}

void ShopDeliveriesEditor::rebuild() {
    shopFormClear(m_col);
    for (const ShopDeliveryRow& r : shopDeliveryRows(m_product)) {
        const qint64 bit = r.bit;
        m_col->addWidget(shopFormCheckRow(QStringLiteral("shop_edit_dlv_") + r.code, zk::tr(QStringLiteral("shopp_") + r.code),
                                          r.ticked, [this, bit](bool on) {
                                              // The rows are drawn again whatever shopDeliverySet
                                              // returns, so a tick it did not take goes back to
                                              // what the product holds; onChanged runs only on
                                              // true.
                                              const bool taken = shopDeliverySet(m_product, bit, on);
                                              rebuild();
                                              if (taken && m_onChanged) m_onChanged();
                                          }));
    }
    QLabel* hint = shopFormLine(zk::tr(QStringLiteral("shopp_dlv_free_hint")), "faint", 3);
    hint->setObjectName(QStringLiteral("shop_edit_dlv_hint"));
    m_col->addWidget(hint);
}

ShopWindowsEditor::ShopWindowsEditor(ShopProductEdit& product, std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent), m_product(product), m_onChanged(std::move(onChanged)), m_col(svd::column(this, 0)) {
    setObjectName(QStringLiteral("shop_edit_windows"));
    rebuild();
}

void ShopWindowsEditor::rebuild() {
    shopFormClear(m_col);
    // Decides the line on top, so an edit of one day can change more than that day: the first
    // window added anywhere swaps shopp_windows_none for shopp_windows_hint. Redrawing a single
    // day would leave the old line standing.
    const bool any = !shopSaleWindows(m_product.sale).isEmpty();
    m_col->addWidget(shopFormLine(zk::tr(any ? QStringLiteral("shopp_windows_hint") : QStringLiteral("shopp_windows_none")),
                                  "faint", 2));
    // The day number goes into the heading key, the read and the write alike. Day 3 uses
    // shopm_week_3, shopSaleDay with 3, shopSaleSetDay with 3 and the names under shop_edit_win_3.
    for (int d = 1; d <= 7; ++d) {
        auto* gap = new QWidget;
        gap->setFixedHeight(8);
        m_col->addWidget(gap);
        m_col->addWidget(shopFormLine(zk::tr(QStringLiteral("shopm_week_") + QString::number(d)), "faint", 1));
        ShopTimeSegmentsArgs a;
        a.segments = shopSaleDay(m_product.sale, d);
        a.keyPrefix = QStringLiteral("shop_edit_win_") + QString::number(d);
        a.onChanged = [this, d](QList<ShopSeg> segments) {
            shopSaleSetDay(m_product, d, segments);
            // The segments editor is the one asking: build again once it has returned.
            QMetaObject::invokeMethod(this, &ShopWindowsEditor::rebuild, Qt::QueuedConnection);
            // Runs at once and already sees the new segments in the product, although the widgets
            // follow only on a later pass of the event loop. The queued rebuild is dropped if the
            // editor is destroyed before that.
            if (m_onChanged) m_onChanged();
        };
        auto* day = new ShopTimeSegments(std::move(a));
        day->setObjectName(QStringLiteral("shop_edit_win_") + QString::number(d));
        m_col->addWidget(day);
    }
}

// The list has to name the same capabilities as the blocks in rebuild(). If a row were added there
// under a new capability and not here, a product with only that capability would be reported as
// empty.
bool ShopSaleSection::empty(const ShopProductEdit& p) {
    return !p.anyCapOn({QStringLiteral("schedule"), QStringLiteral("kyc_gate"), QStringLiteral("age_gate"),
                        QStringLiteral("sale_window"), QStringLiteral("buy_code"), QStringLiteral("first_order")});
}

ShopSaleSection::ShopSaleSection(ShopProductEdit& product, ShopSaleSectionArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_col(svd::column(this, 16)) {
    // Copied, not moved: m_args has to stay whole, since rebuild() hands its onChanged and codes
    // to new child editors each time.
    ShopSaleModel::PickTime pick = m_args.pickTime ? m_args.pickTime : ShopSaleModel::PickTime(svd::wheel);
    m_model = new ShopSaleModel(product, m_args.onChanged, std::move(pick), {}, this);
    connect(m_model, &ShopSaleModel::rowsChanged, this, &ShopSaleSection::rebuild);
    rebuild();
}

void ShopSaleSection::rebuild() {
    shopFormClear(m_col);
    ShopProductEdit& p = m_model->product();
    if (p.capOn(QStringLiteral("schedule"))) {
        // Draws one time row for a field of sale. A value below 1 counts as not set: 0 shows
        // shopp_not_set without a clear button, and the clear button sets the field back to 0. The
        // callbacks keep field as a bare pointer, so pass only string literals, which live as long
        // as the program.
        auto timeRow = [this, &p](const QString& key, const QString& title, const char* field) {
            const qint64 value = shopSaleInt(p.sale, field);
            QWidget* trailing = nullptr;
            if (value >= 1)
                trailing = shopFormDelete(key + QStringLiteral("_clear"), [this, field] { m_model->setInt(field, 0); });
            m_col->addWidget(shopFormRow(key, AppIcon::history, zk::tr(title),
                                         value < 1 ? zk::tr(QStringLiteral("shopp_not_set")) : localTimeText(value),
                                         trailing, [this, field] { m_model->pickTime(field); }));
        };
        timeRow(QStringLiteral("shop_edit_on_ms"), QStringLiteral("shopp_sale_on"), "on_ms");
        timeRow(QStringLiteral("shop_edit_off_ms"), QStringLiteral("shopp_sale_off"), "off_ms");
    }
    if (p.capOn(QStringLiteral("kyc_gate"))) {
        AppSelectOptions<qint64> o;
        for (qint64 n : {0, 1, 2}) o.push_back({n, zk::tr(QStringLiteral("shopp_kyc_") + QString::number(n))});
        m_col->addWidget(svd::select<qint64>(QStringLiteral("shop_edit_kyc"), zk::tr(QStringLiteral("shopp_sale_kyc")),
                                             AppIcon::verifiedUser, o, shopSaleInt(p.sale, "kyc"),
                                             [this](const qint64& n) { m_model->setInt("kyc", n); }));
    }
    if (p.capOn(QStringLiteral("age_gate"))) {
        // 0 stands for no age limit and has its own text; the others share shopp_age_n with the
        // number put in, so 18 is shown as that text with n as 18.
        AppSelectOptions<qint64> o{{0, zk::tr(QStringLiteral("shopp_age_none"))}};
        for (qint64 n : {16, 18, 21})
            o.push_back({n, zk::tr(QStringLiteral("shopp_age_n"), {{QStringLiteral("n"), QString::number(n)}})});
        m_col->addWidget(svd::select<qint64>(QStringLiteral("shop_edit_age"), zk::tr(QStringLiteral("shopp_sale_age")),
                                             AppIcon::person, o, shopSaleInt(p.sale, "age"),
                                             [this](const qint64& n) { m_model->setInt("age", n); }));
    }
    if (p.capOn(QStringLiteral("sale_window"))) m_col->addWidget(new ShopWindowsEditor(p, m_args.onChanged));
    if (p.capOn(QStringLiteral("buy_code"))) {
        auto* codes = new ShopBuyCodesEditor(p, p.limits.buyCodesMax, m_args.onChanged, m_args.codes);
        codes->setObjectName(QStringLiteral("shop_edit_codes"));
        m_col->addWidget(codes);
    }
    if (p.capOn(QStringLiteral("first_order"))) {
        AppSelectOptions<QString> o{{QString(), zk::tr(QStringLiteral("shopp_first_none"))},
                                    {QStringLiteral("merchant"), zk::tr(QStringLiteral("shopp_first_merchant"))},
                                    {QStringLiteral("platform"), zk::tr(QStringLiteral("shopp_first_platform"))}};
        const QString first = shopSaleText(p.sale, "first");
        m_col->addWidget(svd::select<QString>(QStringLiteral("shop_edit_first"), zk::tr(QStringLiteral("shopp_sale_first")),
                                              AppIcon::checkCircle, o, first,
                                              [this](const QString& v) { m_model->setText("first", v); }));
    }
}

// The two error texts are fixed for the life of the section and drawn again at each rebuild; an
// edit does not clear them here. To show other errors, the owner has to build a new section.
ShopUnitSection::ShopUnitSection(ShopProductEdit& product, QString storeLang, QString unitNameText,
                                 std::function<void(const QString&)> setUnitName, std::optional<QString> nameError,
                                 std::optional<QString> qtyError, std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent),
      m_product(product),
      m_lang(std::move(storeLang)),
      m_nameText(std::move(unitNameText)),
      m_setName(std::move(setUnitName)),
      m_nameError(std::move(nameError)),
      m_qtyError(std::move(qtyError)),
      m_onChanged(std::move(onChanged)),
      m_col(svd::column(this, 16)) {
    rebuild();
}

void ShopUnitSection::rebuild() {
    shopFormClear(m_col);
    // Ends each edit that can change other rows. The rebuild is queued because it removes the
    // control whose callback is still running; onChanged runs at once, so the product must be up
    // to date before done() is called.
    auto done = [this] {
        QMetaObject::invokeMethod(this, &ShopUnitSection::rebuild, Qt::QueuedConnection);
        if (m_onChanged) m_onChanged();
    };
    AppSelectOptions<QString> units;
    for (const QString& u : shopEditUnits()) units.push_back({u, zk::tr(QStringLiteral("shopp_unit_") + u)});
    m_col->addWidget(svd::select<QString>(QStringLiteral("shop_edit_unit"), zk::tr(QStringLiteral("shopp_unit")),
                                          AppIcon::inventory, units, m_product.unit, [this, done](const QString& u) {
                                              shopEditPickUnit(m_product, u);
                                              done();
                                          }));
    if (m_product.unit == QLatin1String("custom")) {
        // Each rebuild makes a new controller from m_nameText, so typed text survives only because
        // every change is kept there.
        auto* text = new TextController(m_nameText);
        AppTextField* name = shopFormText(QStringLiteral("shop_edit_unit_name"), zk::tr(QStringLiteral("shopp_unit_name")),
                                          AppIcon::edit, *text, 16);
        // Does not call done(): a rebuild at each letter would replace the field being typed in.
        text->text().changes(name, [this](const QString& typed) {
            m_nameText = typed;
            if (m_setName) m_setName(typed);
        });
        // The controller was given no owner. destroyed is emitted from the QObject destructor,
        // after the field's own destructor has run, so the field can no longer use the controller
        // by then.
        connect(name, &QObject::destroyed, name, [text] { delete text; });
        if (m_nameError) name->setErrorText(*m_nameError);
        m_col->addWidget(name);
    }
    // Integer units get no scale select; for the others the choice runs from 0 to 3.
    const bool integer = shopEditUnitIsInteger(m_product.unit);
    if (!integer) {
        AppSelectOptions<qint64> scales;
        for (qint64 n = 0; n <= 3; ++n)
            scales.push_back({n, zk::trCount(QStringLiteral("shopp_qty_scale_n"), n)});
        m_col->addWidget(svd::select<qint64>(QStringLiteral("shop_edit_scale"), zk::tr(QStringLiteral("shopp_qty_scale")),
                                             AppIcon::tune, scales, qint64(m_product.qty.scale),
                                             [this, done](const qint64& n) {
                                                 shopEditPickScale(m_product, int(n));
                                                 done();
                                             }));
    }
    // Taken from the product once for both fields, so picking another unit or scale needs the
    // rebuild that done() queues. ShopQty::unit(scale) then serves as the smallest value and as
    // the step of each field.
    const int scale = shopEditScaleInUse(m_product);
    auto qtyField = [this, scale, done](const QString& key, const QString& label, bool min) {
        ShopQtyFieldArgs q;
        q.value = min ? m_product.qty.min : m_product.qty.step;
        q.label = zk::tr(label);
        q.scale = scale;
        q.min = q.step = ShopQty::unit(scale);
        q.max = QStringLiteral("0");
        q.hardMax = m_product.limits.qtyHardMax;
        q.unitKey = m_product.unit;
        q.unitName = m_product.unitName.of(m_lang);
        q.keyPrefix = key + QLatin1Char('_');
        q.onChanged = [this, min, done](const QString& v) {
            if (min) {
                m_product.qty.min = v;
            } else {
                m_product.qty.step = v;
            }
            done();
        };
        auto* field = new ShopQtyField(std::move(q));
        field->setObjectName(key);
        m_col->addWidget(field);
    };
    qtyField(QStringLiteral("shop_edit_qty_min"), QStringLiteral("shopp_qty_min"), true);
    qtyField(QStringLiteral("shop_edit_qty_step"), QStringLiteral("shopp_qty_step"), false);
    if (m_qtyError) m_col->addWidget(shopFormError(*m_qtyError, QStringLiteral("shop_edit_qty_err")));
}

}  // namespace zk
