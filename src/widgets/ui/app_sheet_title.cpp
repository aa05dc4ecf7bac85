#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

SheetCloseButton::SheetCloseButton(const QColor& color, QWidget* parent) : QToolButton(parent) {
    setFixedSize(kSize, kSize);
    setAutoRaise(true);
    const QColor c = color.isValid() ? color : palette().color(QPalette::WindowText);
    setIcon(AppIcons::icon(AppIcon::close, c, 24));
    setIconSize(QSize(24, 24));
    setToolTip(zk::tr(QStringLiteral("close")));
    setAccessibleName(toolTip());
    connect(this, &QToolButton::clicked, this, [this] { closeEntry(); });
}

bool SheetCloseButton::closeEntry() {
    OverlayEntry* entry = OverlayHost::entryOf(this);
    if (!entry) return false;
    OverlayHost* host = entry->host();
    // A sheet covered by a later one is not the current route: the press does nothing.
    if (!host || host->top() != entry) return false;
    return host->requestClose();
}

AppSheetTitle::AppSheetTitle(AppSheetTitleArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("app_sheet_title"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    m_block = new QWidget(this);
    auto* col = new QVBoxLayout(m_block);
    col->setContentsMargins(0, m_args.topSpace, 0, m_args.bottomSpace);
    col->setSpacing(0);
    m_titleRow = new QWidget(m_block);
    m_titleBox = new QHBoxLayout(m_titleRow);
    m_titleBox->setContentsMargins(0, 0, 0, 0);
    m_title = new ClampedLabel(m_args.title, std::max(1, m_args.maxLines), m_titleRow);
    m_title->setObjectName(QStringLiteral("app_sheet_title_text"));
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont f = m_title->font();
    f.setPointSizeF(KitTextScale::points(16));
    f.setWeight(QFont::Bold);
    m_title->setFont(f);
    m_titleBox->addWidget(m_title);
    col->addWidget(m_titleRow);
    if (!m_args.subtitle.isEmpty()) {
        col->addSpacing(6);
        col->addWidget(subtitleOf(m_args.subtitle, m_block));
    }
    grid->addWidget(m_block, 0, 0);

    if (m_args.closable) {
        // The stack is at least tall enough for the button at its offset.
        m_strut = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        grid->addItem(m_strut, 0, 0);
        m_close = new SheetCloseButton({}, this);
        m_close->setObjectName(m_args.closeKey);
        m_close->hide();
    }
    sync();
}

QLabel* AppSheetTitle::subtitleOf(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("app_sheet_subtitle"));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(13));
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, presentThemeColor().muted());
    l->setPalette(pal);
    return l;
}

bool AppSheetTitle::inPopup(const QWidget* w) { return OverlayHost::entryOf(w) != nullptr; }

int AppSheetTitle::closeTop(int topSpace) { return std::clamp(topSpace - 14, 0, std::max(0, topSpace)); }

bool AppSheetTitle::closeShown() const { return m_close && m_popup; }

bool AppSheetTitle::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::ParentChange:
        case QEvent::Show:
        case QEvent::Polish:
            sync();
            break;
        default:
            break;
    }
    return QWidget::event(e);
}

void AppSheetTitle::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (m_close) m_close->move(width() - SheetCloseButton::kSize, closeTop(m_args.topSpace));
}

void AppSheetTitle::sync() {
    m_popup = inPopup(this);
    const bool shown = closeShown();
    const int indent = shown ? kTitleIndent : 0;
    m_titleBox->setContentsMargins(indent, 0, indent, 0);
    if (m_close) {
        const int strut = shown ? closeTop(m_args.topSpace) + SheetCloseButton::kSize : 0;
        if (m_strut->sizeHint().height() != strut) {
            m_strut->changeSize(0, strut, QSizePolicy::Minimum, QSizePolicy::Fixed);
            if (layout()) layout()->invalidate();
        }
        m_close->setVisible(shown);
        m_close->move(width() - SheetCloseButton::kSize, closeTop(m_args.topSpace));
        m_close->raise();
    }
}

}  // namespace zk
