/*
 * Edits an export request: its kind, a range of UTC days, a payment method and a merchant. Choices
 * go straight into m_form, while the merchant text stays in its controller until collect copies it
 * over. The fields are built by blocks from m_form and the current errors, so a change shows once
 * they are built again. Checking happens at submit; changing the kind or a day only takes away the
 * error that field had.
 */
#include "features/staff/shop_ops_forms/ui/shop_export_form.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/staff/shop_ops_forms/ui/shop_ops_form_fields.h"
#include "models/staff/shop_ops/shop_ops_read.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/text_scale.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimeZone>

namespace zk {

namespace shop_export_form_detail {

QLabel* line(const QString& text, const char* role, const QString& key) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(KitTextScale::sized(l->font(), 12));
    if (role && *role) l->setProperty("textRole", QString::fromLatin1(role));
    l->setObjectName(key);
    return l;
}

// Builds a select field whose keys all grow from one: "shopexp_kind" gives the option prefix
// "shopexp_kind_" and the error key "shopexp_kind_error". The prefix has to be set before the
// error key, which is made from it. An empty errorKey leaves the field without an error text.
template <typename T>
AppSelectField<T>* choice(const char* key, const char* labelKey, AppSelectOptions<T> options, std::optional<T> value,
                          const QString& errorKey, bool busy, std::function<void(const T&)> onChanged) {
    AppSelectFieldArgs<T> a;
    a.options = std::move(options);
    a.value = std::move(value);
    // A busy form gets no handler at all, besides being disabled.
    if (!busy) a.onChanged = std::move(onChanged);
    a.enabled = !busy;
    a.label = zk::tr(QString::fromLatin1(labelKey));
    a.keyPrefix = QString::fromLatin1(key) + QLatin1Char('_');
    a.key = QString::fromLatin1(key);
    a.errorKey = a.keyPrefix + QStringLiteral("error");
    if (!errorKey.isEmpty()) a.errorText = shopExportErrorText(errorKey);
    auto* w = new AppSelectField<T>(std::move(a));
    w->setObjectName(QString::fromLatin1(key));
    return w;
}

// Midnight UTC at the start of the day, whatever the device's time zone: on a machine at UTC+8
// that moment is 08:00 local time on the same date.
QDateTime utcDay(QDate day) { return QDateTime(day, QTime(0, 0), QTimeZone::utc()); }

}  // namespace shop_export_form_detail

// An unset clock is replaced by the system's before it is first called. m_form's starting value
// calls m_now, so m_now must stay declared ahead of m_form in the class.
ShopExportEditor::ShopExportEditor(const QString& key, const Json& initial, bool busy, ShopOpsNow now,
                                   ShopOpsPickDay pickDay, QWidget* parent)
    : ShopOpsFormBase(key, initial, busy, parent),
      m_now(now ? std::move(now) : ShopOpsNow([] { return QDateTime::currentMSecsSinceEpoch(); })),
      m_pickDay(std::move(pickDay)),
      m_form(shopExportSetup(initial, m_now())) {
    // The controller gets its text before the field drawing from it is built.
    m_merchant.setText(m_form.merchant);
    rebuild();
}

// Gives the request's data, or nothing when the check finds an error. The check reports one error
// at a time, so a second one comes to light only at the next submit.
std::optional<Json> ShopExportEditor::collect() {
    m_form.merchant = m_merchant.value();
    const std::optional<ShopExportError> error = shopExportCheck(m_form);
    // Starts empty, so showing it also clears errors left from an earlier submit.
    ShopOpsErrors errors;
    if (error) errors.insert(error->field, error->key);
    showErrors(errors);
    if (error) return std::nullopt;
    return shopExportData(m_form);
}

// Takes away one field's error and leaves the others, working on a copy that is shown in place of
// the old set.
void ShopExportEditor::dropError(const char* field) {
    ShopOpsErrors errors = this->errors();
    errors.remove(QString::fromLatin1(field));
    showErrors(errors);
}

// An invalid date changes nothing. The day is not compared with the other end here; the form is
// checked as a whole in collect. Both ends share the "range" error, so a new day at either end
// clears it.
void ShopExportEditor::pickFrom(QDate day) {
    if (!day.isValid()) return;
    m_form.from = shop_export_form_detail::utcDay(day);
    dropError("range");
}

void ShopExportEditor::pickTo(QDate day) {
    if (!day.isValid()) return;
    m_form.to = shop_export_form_detail::utcDay(day);
    dropError("range");
}

// One row serves both ends of the range: first decides which day is shown and which of pickFrom
// and pickTo receives the choice.
QWidget* ShopExportEditor::dayRow(const char* key, const char* labelKey, bool first) {
    const QDateTime day = first ? m_form.from : m_form.to;
    auto* value = new QLabel(zk::tr(QStringLiteral("admin_shopexp_day_utc"), {{QStringLiteral("d"), adminShopUtcDay(day)}}));
    value->setTextFormat(Qt::PlainText);
    value->setObjectName(QString::fromLatin1(key) + QStringLiteral("_v"));
    AppRecordRowArgs a;
    const QString caption = zk::tr(QString::fromLatin1(labelKey));
    auto* title = new QLabel(caption);
    title->setTextFormat(Qt::PlainText);
    title->setFont(KitTextScale::sized(title->font(), 14));
    a.title = title;
    a.trailing = value;
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::themed(AppIcon::calendar).pixmap(20, 20));
    a.leading = icon;
    // While the form is busy, or when no day picker was given, the row shows its day but does
    // nothing on a tap.
    if (!busy() && m_pickDay) {
        QPointer<ShopExportEditor> self(this);
        const QString wheelTitle = caption;
        // The latest day offered is today in UTC and not the device's date, which can be a day
        // ahead or behind. It is worked out when the row is built, not at the tap.
        const QDate latest = shopExportTodayUtc(m_now()).date();
        const QDate start = day.date();
        ShopOpsPickDay pick = m_pickDay;
        a.onTap = [self, wheelTitle, start, latest, first, pick] {
            pick(wheelTitle, start, latest, [self, first](QDate picked) {
                // A day chosen after the editor closed goes nowhere.
                if (!self) return;
                if (first)
                    self->pickFrom(picked);
                else
                    self->pickTo(picked);
            });
        };
    }
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(QString::fromLatin1(key));
    row->setEnabled(!busy());
    return row;
}

// Makes new widgets from the present state on each call, so nothing may hold on to a widget from
// an earlier one. What has to outlast a rebuild lives in m_form and m_merchant.
QList<QWidget*> ShopExportEditor::blocks() {
    namespace d = shop_export_form_detail;
    QList<QWidget*> out;
    AppSelectOptions<qint64> kinds;
    // Kinds count from 1 and the methods further down from 0, which makes four and six options.
    for (qint64 k = 1; k <= 4; ++k) kinds.push_back({k, adminShopPExportKindText(k)});
    out << d::choice<qint64>("shopexp_kind", "admin_shopexp_f_kind", std::move(kinds), m_form.kind, errorOf(QStringLiteral("kind")),
                             busy(), [this](const qint64& k) {
                                 // Choosing the same kind again changes nothing, so an error shown
                                 // on it stays.
                                 if (m_form.kind == k) return;
                                 m_form.kind = k;
                                 dropError("kind");
                             });
    auto* days = new QWidget;
    auto* col = new QVBoxLayout(days);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* title = new AppFormSection(zk::tr(QStringLiteral("admin_shopexp_group_utc")), false, true);
    title->setObjectName(QStringLiteral("shopexp_utc_title"));
    col->addWidget(title);
    col->addWidget(dayRow("shopexp_from", "admin_shopexp_from", true));
    col->addWidget(dayRow("shopexp_to", "admin_shopexp_to", false));
    col->addWidget(
        d::line(zk::trCount(QStringLiteral("admin_shopexp_span_hint"), shopExportDays(m_form.from, m_form.to)),
                "secondary", QStringLiteral("shopexp_span")));
    const QString range = errorOf(QStringLiteral("range"));
    if (!range.isEmpty()) col->addWidget(d::line(shopExportErrorText(range), "danger", QStringLiteral("shopexp_range_err")));
    out << days;
    AppSelectOptions<qint64> methods;
    for (qint64 m = 0; m <= 5; ++m) methods.push_back({m, adminShopPExportMethodText(m)});
    out << d::choice<qint64>("shopexp_method", "admin_shopexp_f_method", std::move(methods), m_form.method, QString(), busy(),
                             [this](const qint64& m) {
                                 if (m_form.method == m) return;
                                 m_form.method = m;
                                 // This field has no error to drop, so it asks for the rebuild
                                 // itself.
                                 rebuild();
                             });
    AppTextFieldArgs a;
    a.controller = &m_merchant;
    a.label = zk::tr(QStringLiteral("admin_shopexp_f_merchant"));
    a.hint = zk::tr(QStringLiteral("admin_shopexp_merchant_hint"));
    a.icon = AppIcons::themed(AppIcon::storefront);
    a.maxLength = 19;
    a.enforceMaxLength = false;  // kept as typed: the merchant check refuses what is not an id
    const QString merchantError = errorOf(QStringLiteral("merchant"));
    if (!merchantError.isEmpty()) a.errorText = shopExportErrorText(merchantError);
    a.enabled = !busy();
    a.fieldKey = QStringLiteral("shopexp_merchant");
    auto* merchant = new AppTextField(std::move(a));
    merchant->setObjectName(QStringLiteral("shopexp_merchant"));
    merchant->setEnabled(!busy());
    // Only a hint to on-screen keyboards: a hardware keyboard or a paste can still put in letters.
    if (QLineEdit* edit = merchant->lineEdit()) edit->setInputMethodHints(Qt::ImhDigitsOnly);
    out << merchant;
    AppNoticeArgs n;
    n.icon = AppIcon::info;
    n.message = zk::tr(QStringLiteral("admin_shopexp_masked_note"));
    n.valueKey = QStringLiteral("shopexp_masked_note");
    auto* note = new AppNotice(std::move(n));
    note->setObjectName(QStringLiteral("shopexp_masked_note"));
    out << note;
    return out;
}

// The clock and the day picker are copied into the builder and handed to each editor it makes. The
// rows of a filed request need neither, so the view captures nothing.
void registerShopOpsExportForm(FlowRegistries& flows, ShopOpsNow now, ShopOpsPickDay pickDay) {
    FlowFormSpec spec;
    spec.build = [now, pickDay](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
        return new ShopExportEditor(key, initial, busy, now, pickDay, parent);
    };
    spec.view = [](const Json& data) { return shopOpsFlowFields(shopExportRows(data)); };
    flows.registerForms(QStringLiteral("shop_export"), {{QStringLiteral("export"), spec}});
}

}  // namespace zk
