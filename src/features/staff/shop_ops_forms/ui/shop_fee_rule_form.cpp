/*
 * Builds the editor for one fee rule and turns its inputs into the data of the request. What is
 * picked (mode, category, store kind, tier, method, times) lives in m_v, and what is typed lives
 * in text controllers, so both outlast the widgets. Each pick writes m_v and calls rebuild(),
 * which asks blocks() for a fresh set of widgets; typing goes to the controllers and builds
 * nothing. collect() joins the two through values(), hands them to shopFeeRuleCollect and shows
 * the errors that come back. Deletion mode makes readOnly() true, which disables all inputs but
 * the mode choice itself.
 */
#include "features/staff/shop_ops_forms/ui/shop_fee_rule_form.h"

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

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_fee_rule_form_detail {

// Builds a select field whose key also names its options: "shopops_fee_tier" gives the prefix
// "shopops_fee_tier_". A disabled field gets no callback at all, so it cannot write to m_v.
// Callers name T themselves, because a lambda does not let the compiler deduce T through
// std::function.
template <typename T>
AppSelectField<T>* choice(const QString& key, const char* captionKey, AppIcon icon, AppSelectOptions<T> options, T value,
                          bool enabled, std::function<void(const T&)> onChanged) {
    AppSelectFieldArgs<T> a;
    a.options = std::move(options);
    a.value = value;
    if (enabled) a.onChanged = std::move(onChanged);
    a.enabled = enabled;
    a.label = zk::tr(QString::fromLatin1(captionKey));
    a.icon = icon;
    a.keyPrefix = key + QLatin1Char('_');
    a.key = key;
    auto* w = new AppSelectField<T>(std::move(a));
    w->setObjectName(key);
    w->setEnabled(enabled);
    return w;
}

// A number input keeps what is typed, also past its length (the counter shows it): its check refuses
// what it cannot take ("2,5" is never read as 25 %). Other inputs stop at their length.
enum class InputKind { text, number };

// The field works on the caller's controller by address, so c must outlive the widget; here the
// controllers are members of the editor or of its rows. An error arrives as a key and is
// translated here, while helper arrives as finished text.
AppTextField* input(TextController& c, const QString& key, const char* labelKey, int maxLength,
                    QList<TextInputFormatter> formatters, bool enabled, const QString& error, const QString& helper = {},
                    InputKind kind = InputKind::text) {
    AppTextFieldArgs a;
    a.controller = &c;
    a.label = zk::tr(QString::fromLatin1(labelKey));
    a.maxLength = maxLength;
    a.enforceMaxLength = kind == InputKind::text;
    a.inputFormatters = std::move(formatters);
    a.errorText = shopOpsFormErrorText(error);
    a.helperText = helper;
    a.enabled = enabled;
    a.fieldKey = key;
    auto* w = new AppTextField(std::move(a));
    w->setObjectName(key);
    w->setEnabled(enabled);
    return w;
}

// Every typed letter in upper case, the selection kept.
TextInputFormatter upperCase() {
    return [](const TextEditValue&, const TextEditValue& after) {
        // Starting from a copy of the new value and replacing just the text is what carries the
        // cursor over.
        TextEditValue out = after;
        out.text = after.text.toUpper();
        return out;
    };
}

// Gives the line under the rate: the parsed rate in basis points, or the general hint while the
// text does not parse. blocks() uses it for the first text and the change callback for later ones,
// so both follow the same rule.
QString rateHelp(const QString& rate) {
    const std::optional<int> bps = shopOpsBpsParse(rate);
    if (!bps) return zk::tr(QStringLiteral("shopops_rate_hint"));
    return zk::trCount(QStringLiteral("shopops_rate_bps"), *bps, {}, QStringLiteral("bps"));
}

}  // namespace shop_fee_rule_form_detail

// The rate and the rows must be in their controllers before rebuild(), since blocks() reads them
// from there. rebuild() is called here and not in the base constructor because a virtual call made
// there would not reach this class's blocks().
ShopFeeRuleFormEditor::ShopFeeRuleFormEditor(const QString& key, const Json& initial, bool busy,
                                             ShopFeeRuleFormParts parts, ShopOpsPickTime pickTime, QWidget* parent)
    : ShopOpsFormBase(key, initial, busy, parent),
      m_v(shopFeeRuleSetup(initial)),
      m_parts(std::move(parts)),
      m_pickTime(std::move(pickTime)) {
    m_rate.setText(m_v.rate);
    for (const ShopFeeRow& r : m_v.rows) addRow(r);
    rebuild();
}

ShopFeeRuleFormEditor::~ShopFeeRuleFormEditor() = default;

void ShopFeeRuleFormEditor::addRow(const ShopFeeRow& row) {
    // Each row is allocated on its own because its fields keep the addresses of its controllers.
    // Stored directly in the vector, the rows would have to move when it grows or loses an
    // element; through unique_ptr only the pointers move.
    auto r = std::make_unique<Row>();
    r->asset.setText(row.asset);
    r->min.setText(row.min);
    r->max.setText(row.max);
    m_rows.push_back(std::move(r));
}

ShopFeeRuleValues ShopFeeRuleFormEditor::values() const {
    // The copy brings the picked values; its rate and rows are just the ones loaded at the start,
    // so they are replaced by what the controllers hold now, in display order.
    ShopFeeRuleValues v = m_v;
    v.rate = m_rate.value();
    v.rows.clear();
    for (const auto& r : m_rows) v.rows.append({r->asset.value(), r->min.value(), r->max.value()});
    return v;
}

std::optional<Json> ShopFeeRuleFormEditor::collect() {
    ShopOpsCollect out = shopFeeRuleCollect(values());
    // Runs on success too: the new set replaces the last one, so an empty set takes old messages
    // off the screen. It also rebuilds the widgets, so pointers to fields taken before collect()
    // are stale afterwards.
    showErrors(out.errors);
    return out.data;
}

void ShopFeeRuleFormEditor::pick() {
    if (!m_parts.pickCategory || readOnly()) return;
    // The picker may answer much later, so the callback holds a QPointer, which turns null when
    // the editor is destroyed, instead of a bare this.
    const QPointer<ShopFeeRuleFormEditor> self(this);
    m_parts.pickCategory(this, [self](const QString& id) {
        // A pick that ends after the form went is dropped; anything but a positive id changes nothing.
        bool ok = false;
        // On text that is not a number ok turns false: " 12 " becomes 12, while "", "abc", "0" and
        // "-3" leave the category as it was.
        const qint64 n = id.trimmed().toLongLong(&ok);
        if (!self || !ok || n <= 0) return;
        self->m_v.catid = n;
        self->rebuild();
    });
}

QList<QWidget*> ShopFeeRuleFormEditor::blocks() {
    namespace d = shop_fee_rule_form_detail;
    // The widgets have no parent yet; rebuild() adopts them and stacks them in list order, so the
    // order of the appends below is the order on screen.
    QList<QWidget*> out;
    const bool ro = readOnly();
    // Only a rule that already has an id can be edited or deleted, so a new rule shows neither the
    // id nor the mode choice.
    if (m_v.ruleid > 0) {
        out << shopOpsReadLine(zk::tr(QStringLiteral("shopops_f_ruleid")), QString::number(m_v.ruleid), nullptr,
                               QStringLiteral("shopops_fee_ruleid"));
        AppSelectOptions<bool> modes;
        modes.push_back({false, zk::tr(QStringLiteral("shopops_fee_mode_edit"))});
        modes.push_back({true, zk::tr(QStringLiteral("shopops_fee_mode_delete"))});
        // Enabled by busy() alone, unlike the inputs below. With readOnly() the choice would lock
        // itself as soon as deletion is picked, and there would be no way back to editing.
        out << d::choice<bool>(QStringLiteral("shopops_fee_delete"), "shopops_f_fee_mode", AppIcon::tune, std::move(modes),
                               m_v.del, !busy(), [this](const bool& del) {
                                   m_v.del = del;
                                   rebuild();
                               });
    }
    out << shopOpsNotice(zk::tr(QStringLiteral("shopops_fee_raise_note")), QStringLiteral("shopops_fee_notice"),
                         ShopOpsTint::neutral, AppIcon::info);
    AppActionRowArgs cat;
    cat.label = shopFeeCategoryText(m_v.catid, m_parts.categoryName);
    cat.icon = AppIcon::category;
    cat.chevron = !ro;
    cat.padding = QMargins(0, 8, 0, 8);
    if (!ro) cat.onTap = [this] { pick(); };
    auto* catRow = new AppActionRow(std::move(cat));
    catRow->setEnabled(!ro);
    out << shopOpsReadLine(zk::tr(QStringLiteral("shopops_f_catid")), {}, catRow, QStringLiteral("shopops_fee_cat"));
    // A catid of 0 stands for all categories. The row that resets to it appears only when a
    // category is set, so it goes away once tapped.
    if (m_v.catid != 0 && !ro) {
        AppActionRowArgs all;
        all.label = zk::tr(QStringLiteral("shopops_fee_cat_all"));
        all.padding = QMargins(0, 4, 0, 4);
        all.onTap = [this] {
            m_v.catid = 0;
            rebuild();
        };
        auto* allRow = new AppActionRow(std::move(all));
        allRow->setObjectName(QStringLiteral("shopops_fee_cat_all"));
        out << allRow;
    }
    AppSelectOptions<int> kinds;
    for (int k = 0; k <= 3; ++k) kinds.push_back({k, shopOpsStoreKindText(k)});
    out << d::choice<int>(QStringLiteral("shopops_fee_store_kind"), "shopops_f_store_kind", AppIcon::store, std::move(kinds),
                          m_v.storeKind, !ro, [this](const int& k) {
                              m_v.storeKind = k;
                              rebuild();
                          });
    AppSelectOptions<int> tiers;
    for (int t = 0; t <= 5; ++t) tiers.push_back({t, shopFeeTierText(t)});
    out << d::choice<int>(QStringLiteral("shopops_fee_tier"), "shopops_f_tier", AppIcon::verifiedUser, std::move(tiers),
                          m_v.tier, !ro, [this](const int& t) {
                              m_v.tier = t;
                              rebuild();
                          });
    AppSelectOptions<int> methods;
    for (int m = 0; m <= 5; ++m) methods.push_back({m, shopOpsMethodText(m)});
    out << d::choice<int>(QStringLiteral("shopops_fee_method"), "shopops_f_method", AppIcon::payments, std::move(methods),
                          m_v.method, !ro, [this](const int& m) {
                              m_v.method = m;
                              rebuild();
                          });
    AppTextField* rate = d::input(m_rate, QStringLiteral("shopops_fee_rate"), "shopops_f_rate", 5, {}, !ro,
                                  errorOf(QStringLiteral("rate")), d::rateHelp(m_rate.value()), d::InputKind::number);
    if (QLineEdit* edit = rate->lineEdit()) edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    {
        // The helper label is updated in place, because a rebuild on each key would replace the
        // field that is being typed in. The connection is tied to rate, and a label that cannot be
        // found is skipped.
        const QPointer<AppTextField> field(rate);
        m_rate.text().changes(rate, [field](const QString& text) {
            if (!field) return;
            if (auto* help = field->findChild<QLabel*>(QStringLiteral("app_text_field_helper"))) help->setText(d::rateHelp(text));
        });
    }
    out << rate;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        Row& r = *m_rows[size_t(i)];
        // Object names and error keys go by position: the second row has "shopops_fee_asset_1" and
        // the errors "asset1" and "fee1".
        const QString n = QString::number(i);
        AppTextField* asset = d::input(r.asset, QStringLiteral("shopops_fee_asset_") + n, "shopops_f_asset", 16,
                                       {d::upperCase()}, !ro, errorOf(QStringLiteral("asset") + n));
        if (QLineEdit* edit = asset->lineEdit()) edit->setInputMethodHints(Qt::ImhUppercaseOnly);
        auto* head = new QWidget;
        auto* h = new QHBoxLayout(head);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(asset, 1);
        if (!ro) {
            auto* del = new QToolButton;
            del->setObjectName(QStringLiteral("shopops_fee_del_") + n);
            del->setIcon(AppIcons::themed(AppIcon::trash));
            del->setToolTip(zk::tr(QStringLiteral("delete")));
            del->setAutoRaise(true);
            // The button keeps the index its build gave it, so the rebuild must follow the erase
            // to number the rows again: of rows 0, 1 and 2, deleting 1 makes the old 2 the new 1.
            // An index past the end is ignored.
            connect(del, &QToolButton::clicked, this, [this, i] {
                if (i >= int(m_rows.size())) return;
                m_rows.erase(m_rows.begin() + i);
                rebuild();
            });
            h->addWidget(del, 0, Qt::AlignTop);
        }
        AppTextField* min = d::input(r.min, QStringLiteral("shopops_fee_min_") + n, "shopops_f_min_fee", 20, {}, !ro,
                                     QString(), {}, d::InputKind::number);
        // Minimum and maximum share one error, "fee" plus the index, shown here under the maximum;
        // the minimum field is given none.
        AppTextField* max = d::input(r.max, QStringLiteral("shopops_fee_max_") + n, "shopops_f_max_fee", 20, {}, !ro,
                                     errorOf(QStringLiteral("fee") + n), zk::tr(QStringLiteral("shopops_fee_minor_helper")),
                                     d::InputKind::number);
        for (AppTextField* f : {min, max})
            if (QLineEdit* edit = f->lineEdit()) edit->setInputMethodHints(Qt::ImhDigitsOnly);
        auto* card = new AppFormCard({head, min, max}, QMargins(16, 12, 16, 12));
        card->setObjectName(QStringLiteral("shopops_fee_row_") + n);
        out << card;
    }
    // At kShopFeeRowsMax rows the add row is left out, which is how the editor keeps to the limit;
    // deleting a row brings it back.
    if (int(m_rows.size()) < kShopFeeRowsMax && !ro) {
        AppActionRowArgs add;
        add.label = zk::tr(QStringLiteral("shopops_fee_add_asset"));
        add.icon = AppIcon::addCircle;
        add.tone = AppActionTone::primary;
        add.padding = QMargins(0, 8, 0, 8);
        add.onTap = [this] {
            addRow({});
            rebuild();
        };
        auto* addRowW = new AppActionRow(std::move(add));
        addRowW->setObjectName(QStringLiteral("shopops_fee_add_asset"));
        out << addRowW;
    }
    const QPointer<ShopFeeRuleFormEditor> self(this);
    const bool timesRo = busy() || m_v.del;
    ShopOpsTimeFieldArgs from;
    from.keyPrefix = QStringLiteral("shopops_fee_from");
    from.caption = zk::tr(QStringLiteral("shopops_f_from"));
    from.emptyText = zk::tr(QStringLiteral("shopops_from_exec"));
    from.value = m_v.fromMs;
    from.busy = timesRo;
    // The field's clear button sends 0 through this same callback, and the rebuilt field then
    // shows emptyText in place of a time.
    from.onChanged = [self](qint64 ms) {
        if (!self) return;
        self->m_v.fromMs = ms;
        self->rebuild();
    };
    from.pick = m_pickTime;
    from.now = QDateTime::currentMSecsSinceEpoch();
    out << shopOpsTimeField(std::move(from));
    ShopOpsTimeFieldArgs to;
    to.keyPrefix = QStringLiteral("shopops_fee_to");
    to.caption = zk::tr(QStringLiteral("shopops_f_to"));
    to.emptyText = zk::tr(QStringLiteral("shopops_to_forever"));
    to.value = m_v.toMs;
    to.busy = timesRo;
    to.onChanged = [self](qint64 ms) {
        if (!self) return;
        self->m_v.toMs = ms;
        self->rebuild();
    };
    to.pick = m_pickTime;
    // Both wheels use one reading of the clock. from has been moved from by now, but its now is a
    // plain integer, which a move leaves unchanged.
    to.now = from.now;
    to.errorKey = errorOf(QStringLiteral("to"));
    out << shopOpsTimeField(std::move(to));
    return out;
}

}  // namespace zk
