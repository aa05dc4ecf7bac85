#include "features/system/error_log/ui/error_log_view.h"
#include "core/text/count_text.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include "core/controller/action_item.h"
#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/system/error_log/error_log_controller.h"
#include "layout/ui/appbar_widget.h"
#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/clamped_label.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zk {

QString ErrorLogView::subtitleOf(const ErrorLog& e) {
    const QDateTime t = e.lastSeen.toLocalTime();
    QString s = QString::number(t.date().month()) + QLatin1Char('-') + t.toString(QStringLiteral("dd HH:mm")) +
                QStringLiteral(" · ") + e.appVersion + QStringLiteral(" (") + QString::number(e.appBuild) +
                QLatin1Char(')');
    if (e.hits >= 2)
        s += QStringLiteral(" · ") + zk::trCount(QStringLiteral("error_log_hits"), e.hits);
    return s;
}

ErrorLogView::ErrorLogView(ErrorLogController& controller, std::function<void(const ErrorLog&)> openDetail,
                           QWidget* parent)
    : QWidget(parent), m_controller(controller), m_openDetail(std::move(openDetail)) {
    setObjectName(QStringLiteral("error_log_view"));
    const ThemeColor& tc = presentThemeColor();
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    controller.title().set(zk::tr(QStringLiteral("error_log_title")));
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.actions = &m_actions;
    col->addWidget(new AppbarWidget(std::move(bar), content));

    auto* stackHost = new QWidget(content);
    m_stack = new QStackedLayout(stackHost);
    auto* empty = new AppEmptyState(AppIcon::history, zk::tr(QStringLiteral("error_log_empty")));
    empty->setObjectName(QStringLiteral("error_log_empty"));
    m_stack->addWidget(new AppFormBody({empty}));

    m_listPage = new QWidget;
    auto* listCol = new QVBoxLayout(m_listPage);
    listCol->setContentsMargins(16, 12, 16, 16);
    listCol->setSpacing(12);
    // Notice, list and upload bar keep to the content width, as the empty state does.
    AppPageFrame::scroll(m_listPage, [listCol](QMargins frame) { listCol->setContentsMargins(QMargins(16, 12, 16, 16) + frame); });
    listCol->addWidget(appNotice(QStringLiteral("error_log_scrubbed"), zk::tr(QStringLiteral("error_log_scrubbed")))
                           .icon(AppIcon::shield)
                           .make());
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("error_log_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* rowsHost = new QWidget;
    m_rows = new QVBoxLayout(rowsHost);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    scroll->setWidget(rowsHost);
    listCol->addWidget(scroll, 1);
    m_upload = new QPushButton;
    m_upload->setObjectName(QStringLiteral("error_log_upload"));
    m_upload->setProperty("variant", QStringLiteral("filled"));
    m_upload->setMinimumHeight(44);
    ErrorLogController* c = &controller;
    connect(m_upload, &QPushButton::clicked, this, [c] { c->upload(); });
    listCol->addWidget(m_upload);
    m_stack->addWidget(m_listPage);
    col->addWidget(stackHost, 1);
    Q_UNUSED(tc);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    controller.revision().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

void ErrorLogView::rebuild() {
    const auto& logs = m_controller.logs().get();
    ErrorLogController* c = &m_controller;
    if (logs.isEmpty()) {
        m_actions.set({});
    } else {
        m_actions.set({ActionItem(AppIcons::icon(AppIcon::trash, presentThemeColor().primary()), [c] { c->clearAll(); },
                                  zk::tr(QStringLiteral("error_log_clear")))});
    }
    m_stack->setCurrentIndex(logs.isEmpty() ? 0 : 1);
    clearLayoutLater(m_rows);
    for (qsizetype i = 0; i < logs.size(); ++i) {
        if (i > 0) m_rows->addWidget(new AppDivider());
        const ErrorLog entry = logs[i];
        auto* title = new ClampedLabel(entry.message, 2);
        // The message is the row's title: as large as any record row's, above its smaller subtitle.
        QFont titleFont = title->font();
        titleFont.setPointSizeF(KitTextScale::points(14));
        titleFont.setWeight(QFont::DemiBold);
        title->setFont(titleFont);
        title->setObjectName(QStringLiteral("error_log_tile_title"));
        AppRecordRowArgs args;
        args.title = title;
        args.subtitleText = subtitleOf(entry);
        args.onTap = [this, entry] {
            if (m_openDetail) m_openDetail(entry);
        };
        auto* row = new AppRecordRow(std::move(args));
        row->setObjectName(QStringLiteral("error_log_tile"));
        m_rows->addWidget(row);
    }
    m_rows->addStretch(1);
    const bool uploading = m_controller.uploading().get();
    m_upload->setVisible(m_controller.signedIn());
    m_upload->setText(zk::tr(uploading ? QStringLiteral("error_log_uploading") : QStringLiteral("error_log_upload")));
    m_upload->setEnabled(m_controller.canUpload());
}

ErrorLogDetailView::ErrorLogDetailView(const ErrorLog& entry, std::function<void(const QString&)> copy,
                                       std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_title(zk::tr(QStringLiteral("error_log_detail"))) {
    setObjectName(QStringLiteral("error_log_detail_view"));
    const QString text = entry.detailText();
    m_actions.set({ActionItem(AppIcons::icon(AppIcon::copy, presentThemeColor().primary()),
                              [copy, text] {
                                  if (copy) copy(text);
                              },
                              zk::tr(QStringLiteral("error_log_copy")))});
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &m_title;
    bar.actions = &m_actions;
    bar.backAction = std::move(close);
    col->addWidget(new AppbarWidget(std::move(bar), this));
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("error_log_detail_text"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Consolas"),
                      QStringLiteral("Roboto Mono")});
    // The system's fixed font comes at its small default size: read at body size.
    mono.setPointSizeF(KitTextScale::points(13));
    label->setFont(mono);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    col->addWidget(new AppFormBody({label}), 1);
}

}  // namespace zk
