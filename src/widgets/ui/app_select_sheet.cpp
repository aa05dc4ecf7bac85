#include "widgets/ui/app_select_sheet.h"

#include "core/registry.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

AppSelectOptionTile::AppSelectOptionTile(const AppSelectRowView& option, bool selected, std::function<void()> onTap,
                                         const QString& keyPrefix, int indent, QWidget* parent)
    : AppTapRow(std::move(onTap), parent), m_selected(selected) {
    setObjectName(keyPrefix + QStringLiteral("opt-") + option.id);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(48);
    const ThemeColor& tc = presentThemeColor();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(indent + 16, 8, 16, 8);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* label = new ElidedLabel(option.label, this);
    label->setObjectName(QStringLiteral("select_option_label"));
    if (selected) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, tc.primary());
        label->setPalette(pal);
        QFont f = label->font();
        f.setWeight(QFont::DemiBold);
        label->setFont(f);
    }
    texts->addWidget(label);
    if (option.subtitle) {
        auto* sub = new ElidedLabel(*option.subtitle, this);
        sub->setObjectName(QStringLiteral("select_option_subtitle"));
        sub->setProperty("textRole", QStringLiteral("secondary"));
        QPalette pal = sub->palette();
        pal.setColor(QPalette::WindowText, tc.soft());
        sub->setPalette(pal);
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    if (selected) {
        auto* tick = new QLabel(this);
        tick->setObjectName(QStringLiteral("select_option_tick"));
        tick->setPixmap(AppIcons::pixmap(AppIcon::check, tc.primary(), 22, devicePixelRatioF()));
        row->addWidget(tick, 0, Qt::AlignVCenter);
    }
}

AppSelectSheet::AppSelectSheet(AppSelectSheetArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("app_select_sheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(0);
    m_list = new QWidget(this);
    m_list->setObjectName(m_args.keyPrefix + QStringLiteral("sheet-list"));
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    col->addWidget(m_list);
    rebuild();
    if (m_args.watch) m_args.watch(this, [this] { rebuild(); });
}

void AppSelectSheet::rebuild() {
    clearLayoutLater(m_rows);
    const std::vector<AppSelectRowView> rows = m_args.source ? m_args.source() : std::vector<AppSelectRowView>{};
    for (const AppSelectRowView& r : rows) {
        const QString id = r.id;
        const bool selected = m_args.selectedId && *m_args.selectedId == id;
        m_rows->addWidget(new AppSelectOptionTile(r, selected, [this, id] { Q_EMIT picked(id); }, m_args.keyPrefix,
                                                  0, m_list));
    }
}

QCoro::Task<std::optional<QString>> AppSelectSheet::open(AppSelectSheetArgs args, OverlayHost* host) {
    if (!host) host = OverlayHost::of();
    if (!host) co_return std::nullopt;
    const QString title = args.title;
    auto* content = new AppSelectSheet(std::move(args));
    AppFormSheetArgs fa;
    fa.title = title;
    fa.children = {content};
    auto* sheet = new AppFormSheet(std::move(fa));
    // The select sheet's own close key.
    if (auto* close = sheet->titleRow()->closeButton()) close->setObjectName(QStringLiteral("app_sheet_close"));
    if (QWidget* central = host->central()) sheet->setMaximumHeight(std::max(200, central->height() * 6 / 10));
    QPointer<AppFormSheet> target = sheet;
    QObject::connect(content, &AppSelectSheet::picked, sheet, [target](const QString& id) {
        if (target) target->finish(std::any(id));
    });
    const std::any result = co_await AppFormSheet::open(sheet, host);
    if (const QString* id = std::any_cast<QString>(&result)) co_return QString(*id);
    co_return std::nullopt;
}

}  // namespace zk
