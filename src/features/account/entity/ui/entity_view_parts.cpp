#include "features/account/entity/ui/entity_view_parts.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/account/entity/entity_summary_page.h"
#include "themes/themes.h"
#include "widgets/country_picker.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/focus_handoff.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

AppIcon entityIcon(VerifyIcon icon) {
    switch (icon) {
    case VerifyIcon::checkCircle: return AppIcon::checkCircle;
    case VerifyIcon::radioOff: return AppIcon::dot;
    case VerifyIcon::replay: return AppIcon::refresh;
    case VerifyIcon::hourglass: return AppIcon::hourglass;
    case VerifyIcon::verifiedUser: return AppIcon::verifiedUser;
    case VerifyIcon::eventBusy: return AppIcon::history;
    case VerifyIcon::lock: return AppIcon::lock;
    case VerifyIcon::warning: return AppIcon::warning;
    case VerifyIcon::eventRepeat: return AppIcon::history;
    case VerifyIcon::block: return AppIcon::block;
    case VerifyIcon::info: break;
    }
    return AppIcon::info;
}

QVBoxLayout* entitySummaryBox(QWidget* view, EntitySummaryPage& page, const QString& name,
                              const std::function<void()>& rebuild) {
    view->setObjectName(name);
    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ViewScope(&page, content, view));
    page.phase().changes(view, [rebuild](EntityPhase) { rebuild(); });
    page.info().changes(view, [rebuild](const EntityInfo&) { rebuild(); });
    return box;
}

void entityPhaseContent(QWidget* view, QVBoxLayout* box, EntitySummaryPage& page, const QString& errorKey,
                        const QString& retryKey, const std::function<QWidget*()>& ready) {
    handFocusOff(view, nullptr);
    clearLayoutLater(box);
    switch (page.phase().get()) {
    case EntityPhase::loading: {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.captionKey = QStringLiteral("entity_loading");
        box->addWidget(new AppLogoBusy(std::move(busy)), 1, Qt::AlignCenter);
        return;
    }
    case EntityPhase::error: {
        AppErrorStateArgs err;
        err.message = page.error().get();
        err.onRetry = [p = &page] { p->load(); };
        err.messageKey = errorKey;
        err.retryKey = retryKey;
        box->addWidget(new AppErrorState(std::move(err)), 1);
        return;
    }
    case EntityPhase::ready: break;
    }
    box->addWidget(new AppFormBody({ready()}, QMargins(16, 16, 16, 32)));
}

QLabel* entityText(const QString& text, double points, bool faint, const QString& key) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!key.isEmpty()) l->setObjectName(key);
    if (faint) l->setProperty("textRole", QStringLiteral("secondary"));
    l->setFont(KitTextScale::sized(l->font(), points));
    return l;
}

QWidget* entityTile(const QString& key, const QString& title, const QList<QWidget*>& badges,
                    const QStringList& details, std::function<void()> onTap) {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* name = new ElidedLabel(title);
    QFont f = KitTextScale::sized(name->font(), 14);
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    col->addWidget(name);
    if (!badges.isEmpty()) {
        auto* row = new QWidget;
        auto* wrap = new WrapLayout(row, 6, 4);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (QWidget* b : badges) wrap->addWidget(b);
        col->addWidget(row);
    }
    for (const QString& d : details) {
        auto* line = new ElidedLabel(d);
        line->setProperty("textRole", QStringLiteral("secondary"));
        line->setFont(KitTextScale::sized(line->font(), 12));
        col->addWidget(line);
    }
    AppRecordRowArgs args;
    args.title = body;
    args.onTap = std::move(onTap);
    args.chevron = true;
    auto* row = new AppRecordRow(std::move(args));
    row->setObjectName(key);
    return row;
}

QWidget* entityRow(const QString& labelKey, const QString& value, const QString& key) {
    auto* w = new QWidget;
    if (!key.isEmpty()) w->setObjectName(key);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto* label = new ElidedLabel(zk::tr(labelKey));
    label->setProperty("textRole", QStringLiteral("secondary"));
    label->setFont(KitTextScale::sized(label->font(), 12));
    col->addWidget(label);
    auto* shown = new ElidedLabel(value.isEmpty() ? QStringLiteral("-") : value);
    shown->setObjectName(key.isEmpty() ? QString() : key + QStringLiteral("_value"));
    shown->setFont(KitTextScale::sized(shown->font(), 14));
    col->addWidget(shown);
    return w;
}

QPushButton* entityButton(const QString& text, const QString& key, const QString& variant, bool enabled, bool busy,
                          std::function<void()> onTap) {
    auto* b = new QPushButton(busy ? QString() : text);
    b->setObjectName(key);
    b->setProperty("variant", variant);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setAccessibleName(text);
    if (busy) {
        auto* h = new QHBoxLayout(b);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
    }
    b->setEnabled(enabled && !busy);
    QObject::connect(b, &QPushButton::clicked, b, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
    return b;
}

QString entityCountryName(const QString& code) {
    if (const std::optional<CountryLang> c = countryByCode(code)) return countryName(*c);
    return code;
}

}  // namespace zk
