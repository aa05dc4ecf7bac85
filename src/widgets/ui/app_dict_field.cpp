#include "widgets/ui/app_dict_field.h"

#include "core/registry.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "themes/themes.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace dict_field_detail {

// Calls back whenever the dictionary service holds another tree.
void watchDicts(QObject* ctx, std::function<void()> changed) {
    if (DictService* service = dictService()) service->revision().changes(ctx, [changed](quint64) { changed(); });
}

}  // namespace dict_field_detail

AppSelectPickScaffold* makeDictPickPage(AppDictPickController& controller) {
    return makeSelectPickPage<QString, AppDictPickController>(controller, &dict_field_detail::watchDicts);
}

QCoro::Task<std::optional<QString>> pickDictItem(QWidget* context, QString name, QString title, DictOptionArgs args,
                                                 QString value) {
    const AppSelectOptions<QString> options = dictOptionsNow(name, args);
    if (options.empty()) co_return std::nullopt;
    if (selectUseSheet(options)) {
        std::function<AppSelectOptions<QString>()> source = [name, args] { return dictOptionsNow(name, args); };
        std::optional<QString> selected;
        if (!value.isEmpty()) selected = value;
        const auto picked = co_await showAppSelectSheet<QString>(std::move(source), selected, std::move(title),
                                                                 AppDictPickController::keyPrefixOf(),
                                                                 &dict_field_detail::watchDicts);
        if (!picked) co_return std::nullopt;
        co_return QString(picked->value);
    }
    Q_UNUSED(context);
    Registry* scopes = kitPort(kitPorts().routeScopes);
    if (!scopes) co_return std::nullopt;
    AppDictPickController::Options o;
    if (!value.isEmpty()) o.value = value;
    QString tag;
    auto* controller = putPickController(
        *scopes,
        std::make_unique<AppDictPickController>(std::move(name), std::move(args), std::move(title), std::move(o)),
        AppDictPickController::tagBase(), tag);
    QWidget* page = makeDictPickPage(*controller);
    co_return co_await pushPickPage<QString, AppDictPickController>(*scopes, controller, page, tag);
}

QCoro::Task<std::optional<QStringList>> pickDictItems(QWidget* context, QString name, QString title,
                                                      DictOptionArgs args, QStringList values) {
    args.filter = {};
    const AppSelectOptions<QString> options = dictOptionsNow(name, args);
    if (options.empty()) co_return std::nullopt;
    Q_UNUSED(context);
    Registry* scopes = kitPort(kitPorts().routeScopes);
    if (!scopes) co_return std::nullopt;
    AppDictPickController::Options o;
    o.multi = true;
    o.values = selectLeafValues(options, values);
    QString tag;
    auto* controller = putPickController(
        *scopes,
        std::make_unique<AppDictPickController>(std::move(name), std::move(args), std::move(title), std::move(o)),
        AppDictPickController::tagBase(), tag);
    QWidget* page = makeDictPickPage(*controller);
    co_return co_await pushPickPage<QStringList, AppDictPickController>(*scopes, controller, page, tag);
}

AppDictField::AppDictField(AppDictFieldArgs args, QWidget* parent)
    : AppSelectField<QString>(selectArgs(args), parent), m_dict(std::move(args)) {
    startDictLoad(m_dict.dictName);
    dict_field_detail::watchDicts(this, [this] { rebuild(); });
}

void AppDictField::setDictArgs(AppDictFieldArgs args) {
    const bool otherName = args.dictName != m_dict.dictName;
    m_dict = std::move(args);
    if (otherName) startDictLoad(m_dict.dictName);
    rebuild();
}

void AppDictField::rebuild() { setArgs(selectArgs(m_dict)); }

AppSelectFieldArgs<QString> AppDictField::selectArgs(const AppDictFieldArgs& a) {
    DictOptionArgs opt;
    opt.pickParent = a.pickParent;
    opt.prefer = a.prefer;
    opt.root = a.root;
    AppSelectFieldArgs<QString> s;
    s.options = dictOptionsNow(a.dictName, opt);
    s.multi = a.multi;
    if (a.multi) {
        s.values = selectLeafValues(s.options, a.values);
        s.onChangedMulti = a.onChangedMulti;
        const QString name = a.dictName;
        const QString title = a.label;
        const QStringList values = a.values;
        s.pickMulti = [name, title, opt, values](QWidget* ctx) { return pickDictItems(ctx, name, title, opt, values); };
    } else {
        if (!a.value.isEmpty()) s.value = a.value;
        s.onChanged = a.onChanged;
        const QString name = a.dictName;
        const QString title = a.label;
        const QString value = a.value;
        s.pickOne = [name, title, opt, value](QWidget* ctx) { return pickDictItem(ctx, name, title, opt, value); };
    }
    s.label = a.label;
    s.icon = a.icon;
    s.enabled = a.enabled;
    s.errorText = a.errorText;
    s.errorKey = a.errorKey;
    s.keyPrefix = AppDictPickController::keyPrefixOf();
    s.key = a.key;
    return s;
}

namespace dict_field_detail {

AppPickFieldArgs drillFrame() {
    AppPickFieldArgs f;
    f.key = QStringLiteral("dict_drill_field");
    f.icon = AppIcon::filter;
    f.textKey = QStringLiteral("dict_drill_text");
    return f;
}

}  // namespace dict_field_detail

AppDictDrillField::AppDictDrillField(AppDictPickerArgs picker, DictTree tree, QWidget* parent)
    : AppPickField(dict_field_detail::drillFrame(), parent), m_picker(std::move(picker)), m_tree(std::move(tree)) {
    setText(dictDrillText(m_tree, m_picker.selected));
}

void AppDictDrillField::open() { runDetached(pick(), QStringLiteral("drill field")); }

QCoro::Task<> AppDictDrillField::pick() {
    QPointer<AppDictDrillField> guard = this;
    const auto onPick = m_picker.onPick;
    const std::optional<QString> code =
        co_await AppDictDrillSheet::open(m_tree, m_picker.selected, dictDrillStart(m_tree, m_picker.selected),
                                         OverlayHost::of(this));
    if (!guard || !code) co_return;
    if (onPick) onPick(*code);
}

AppDictDrillSheet::AppDictDrillSheet(DictTree tree, QString value, const std::optional<DictItem>& start,
                                     QWidget* parent)
    : QWidget(parent), m_state(std::move(tree), std::move(value), start) {
    setObjectName(QStringLiteral("dict_drill_sheet"));
    setAutoFillBackground(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 0, 16);
    col->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(4, 0, 0, 8);
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("dict_drill_back"));
    back->setAutoRaise(true);
    back->setIcon(AppIcons::icon(AppIcon::back, palette().color(QPalette::WindowText)));
    back->setIconSize(QSize(24, 24));
    back->setToolTip(zk::tr(QStringLiteral("back")));
    connect(back, &QToolButton::clicked, this, [this] {
        m_state.back();
        rebuild();
    });
    head->addWidget(back);
    auto* title = new ElidedLabel({}, this);
    title->setObjectName(QStringLiteral("dict_drill_title"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    head->addWidget(title, 1);
    head->addWidget(new SheetCloseButton({}, this));
    col->addLayout(head);
    m_back = back;
    m_title = title;
    auto* rows = new QWidget(this);
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    col->addWidget(rows);
    col->addStretch(1);
    rebuild();
}

void AppDictDrillSheet::rebuild() {
    m_back->setVisible(m_state.canGoBack());
    static_cast<ElidedLabel*>(m_title)->setFullText(m_state.title());
    clearLayoutLater(m_rows);
    const auto rows = m_state.rows();
    for (int i = 0; i < rows.size(); ++i) {
        const auto& r = rows.at(i);
        QLabel* tick = nullptr;
        if (r.selected) {
            tick = new QLabel;
            tick->setPixmap(AppIcons::pixmap(AppIcon::check, presentThemeColor().primary(), 22, devicePixelRatioF()));
        }
        auto* tile = new AppRecordRow(
            AppRecordRowArgs{.titleText = r.label,
                             .trailing = tick,
                             .onTap =
                                 [this, i] {
                                     if (const std::optional<QString> code = m_state.tap(i)) {
                                         Q_EMIT picked(*code);
                                     } else {
                                         // Deferred: the tapped row is deleted by the rebuild.
                                         QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
                                     }
                                 },
                             .chevron = r.hasChildren,
                             .padding = QMargins(16, 12, 16, 12)});
        tile->setObjectName(QStringLiteral("dict_drill_row_") + QString::number(i));
        tile->setProperty("selected", r.selected);
        m_rows->addWidget(tile);
    }
}

QCoro::Task<std::optional<QString>> AppDictDrillSheet::open(DictTree tree, QString value,
                                                            std::optional<DictItem> start, OverlayHost* host) {
    if (!host) host = OverlayHost::of();
    if (!host) co_return std::nullopt;
    auto* sheet = new AppDictDrillSheet(std::move(tree), std::move(value), start);
    if (QWidget* central = host->central()) sheet->setMaximumHeight(std::max(240, central->height() * 9 / 10));
    OverlayOptions options;
    options.placement = OverlayOptions::Placement::bottom;
    OverlayEntry* entry = host->push(sheet, options);
    QPointer<OverlayEntry> target = entry;
    QObject::connect(sheet, &AppDictDrillSheet::picked, entry, [target](const QString& code) {
        if (target) target->finish(std::any(code));
    });
    OverlayResultAwaiter waiter{entry->outcome()};
    const std::any result = co_await waiter;
    if (const QString* code = std::any_cast<QString>(&result)) co_return QString(*code);
    co_return std::nullopt;
}

AppDictPicker::AppDictPicker(AppDictPickerArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("dict_picker"));
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(8);
    startDictLoad(m_args.dictName);
    dict_field_detail::watchDicts(this, [this] { rebuild(); });
    rebuild();
}

void AppDictPicker::setSelected(const QString& code) {
    m_args.selected = code;
    rebuild();
}

void AppDictPicker::rebuild() {
    clearLayoutLater(m_col);
    DictService* service = dictService();
    const auto tree = service ? service->tree(m_args.dictName) : nullptr;
    if (!tree || tree->items.isEmpty()) return;
    if (dictUsesDrill(*tree)) {
        m_col->addWidget(new AppDictDrillField(m_args, *tree, this));
        return;
    }
    const DictChipRows rows = dictChipRows(*tree, m_args.selected);
    auto chips = [this](const QList<DictChip>& list, const QString& prefix) {
        QList<QWidget*> out;
        for (const DictChip& c : list) {
            const QString code = c.code;
            auto* chip = new AppFilterChip(c.label, c.selected, [this, code] {
                const auto onPick = m_args.onPick;
                // The picker may be rebuilt by the page in onPick: the chip must not be touched after.
                if (onPick) onPick(code);
            });
            chip->setObjectName(prefix + (c.code.isEmpty() ? QStringLiteral("all") : c.code));
            out << chip;
        }
        return out;
    };
    m_col->addWidget(new AppFilterChipGrid(chips(rows.top, QStringLiteral("dict_chip_")), 4, this));
    if (!rows.sub.isEmpty()) {
        m_col->addWidget(new AppFilterChipGrid(chips(rows.sub, QStringLiteral("dict_sub_chip_")), 4, this));
    }
}

}  // namespace zk
