#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zk {

AppStatusPanel::AppStatusPanel(AppStatusPanelArgs args, QWidget* parent) : QWidget(parent) {
    setObjectName(args.valueKey.isEmpty() ? QStringLiteral("app_status_panel") : args.valueKey);
    const ThemeColor& tc = presentThemeColor();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 32, 24, 32);
    col->setSpacing(12);
    if (args.busy) {
        AppLogoBusyArgs busy;
        col->addWidget(new AppLogoBusy(busy, this), 0, Qt::AlignHCenter);
    } else if (!args.icon.isNull()) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("app_status_icon"));
        icon->setPixmap(args.icon.pixmap(kIconSize, kIconSize));
        icon->setFixedSize(kIconSize, kIconSize);
        icon->setScaledContents(true);
        col->addWidget(icon, 0, Qt::AlignHCenter);
    }
    m_title = new QLabel(args.title, this);
    m_title->setObjectName(QStringLiteral("app_status_title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignCenter);
    QFont tf = m_title->font();
    tf.setPointSizeF(KitTextScale::points(20));
    tf.setBold(true);
    m_title->setFont(tf);
    // At most two lines.
    m_title->setMaximumHeight(QFontMetrics(tf).lineSpacing() * 2 + 2);
    col->addWidget(m_title);
    if (!args.description.isEmpty()) {
        m_description = new QLabel(args.description, this);
        m_description->setObjectName(QStringLiteral("app_status_desc"));
        m_description->setTextFormat(Qt::PlainText);
        m_description->setWordWrap(true);
        m_description->setAlignment(Qt::AlignCenter);
        QFont df = m_description->font();
        df.setPointSizeF(KitTextScale::points(14));
        m_description->setFont(df);
        QPalette pal = m_description->palette();
        pal.setColor(QPalette::WindowText, tc.muted());
        m_description->setPalette(pal);
        col->addWidget(m_description);
    }
    bool firstDetail = true;
    for (QWidget* d : args.details) {
        if (!d) continue;
        if (firstDetail) col->addSpacing(4);
        firstDetail = false;
        col->addWidget(d);
    }
    bool firstAction = true;
    for (QWidget* a : args.actions) {
        if (!a) continue;
        // 24 points before the first action, 12 between the others (the column adds 12).
        col->addSpacing(firstAction ? 12 : 0);
        firstAction = false;
        col->addWidget(a);
    }
}

QWidget* addAppLoadState(QVBoxLayout* column, AppLoadStateArgs args) {
    QWidget* parent = column->parentWidget();
    QWidget* state = nullptr;
    Qt::Alignment align;
    if (args.failed) {
        AppErrorStateArgs err;
        err.message = args.message.isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : args.message;
        err.onRetry = std::move(args.onRetry);
        state = new AppErrorState(err, parent);
    } else {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        if (!args.captionKey.isEmpty()) busy.captionKey = args.captionKey;
        state = new AppLogoBusy(busy, parent);
        align = Qt::AlignCenter;
    }
    if (!args.key.isEmpty()) state->setObjectName(args.key);
    if (args.fill) column->addStretch(1);
    column->addWidget(state, 0, align);
    if (args.fill) column->addStretch(1);
    return state;
}

}  // namespace zk
