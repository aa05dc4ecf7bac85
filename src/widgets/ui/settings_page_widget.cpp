#include "widgets/ui/settings_page_widget.h"
#include "widgets/ui/text_scale.h"

#include "widgets/kit_ports.h"

#include "core/registry.h"
#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/avatar_controller.h"
#include "widgets/kit_account.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/avatar_widget.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zk {

namespace settings_page_detail {

QColor muted() {
    const ThemeColor& tc = presentThemeColor();
    QColor c = tc.primary();
    c.setAlpha(tc.isDark() ? 200 : 160);
    return c;
}

QLabel* text(const QString& value, qreal points, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(value, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(points));
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

QLabel* icon(AppIcon kind, int size, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(AppIcons::pixmap(kind, color, size, l->devicePixelRatioF()));
    l->setFixedSize(size, size);
    return l;
}

}  // namespace settings_page_detail

SettingsHeaderWidget::SettingsHeaderWidget(QWidget* parent) : QFrame(parent) {
    using namespace settings_page_detail;
    setObjectName(QStringLiteral("settings_header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    auto* avatar = new AvatarWidget(kitAvatarController(this), false, 44, this);
    avatar->setObjectName(QStringLiteral("settings_header_avatar"));
    row->addWidget(avatar, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    auto* names = new QWidget(this);
    auto* wrap = new WrapLayout(names, 8, 2);
    wrap->setContentsMargins(0, 0, 0, 0);
    // A plain label: the wrap lays it out at its full width and moves the serial number below when short of room.
    m_name = new QLabel(names);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setObjectName(QStringLiteral("settings_header_name"));
    QFont nf = m_name->font();
    nf.setPointSizeF(KitTextScale::points(14));
    nf.setWeight(QFont::DemiBold);
    m_name->setFont(nf);
    wrap->addWidget(m_name);
    m_sn = text(QString(), 12, muted(), names);
    m_sn->setObjectName(QStringLiteral("settings_header_sn"));
    m_sn->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    wrap->addWidget(m_sn);
    col->addWidget(names);
    // The anti-phishing row: the code itself, or a hint that none is set.
    auto* anti = new QWidget(this);
    anti->setObjectName(QStringLiteral("settings_header_antiphish"));
    auto* antiRow = new QHBoxLayout(anti);
    antiRow->setContentsMargins(0, 0, 0, 0);
    antiRow->setSpacing(4);
    m_antiIcon = new QLabel(anti);
    m_antiIcon->setFixedSize(13, 13);
    antiRow->addWidget(m_antiIcon);
    m_anti = new ElidedLabel(QString(), anti);
    m_anti->setObjectName(QStringLiteral("settings_header_antiphish_text"));
    antiRow->addWidget(m_anti, 1);
    col->addWidget(anti);
    row->addLayout(col, 1);
    fill();
    KitSession* s = kitPort(kitPorts().session);
    if (!s) return;
    // A saved profile or phrase shows at once on every page that is open.
    s->profileRevision().changes(this, [this](int) { fill(); });
    // A session that has not read its profile yet (a sign-in's reply names no one) reads it, so
    // that the header names the account rather than the placeholder.
    if (s->loggedIn().get() && s->account().name.isEmpty()) s->refreshProfile();
}

void SettingsHeaderWidget::fill() {
    using namespace settings_page_detail;
    KitAccountInfo account;
    if (KitSession* s = kitPort(kitPorts().session); s && s->loggedIn().get()) account = s->account();
    m_name->setText(account.name.isEmpty() ? zk::tr(QStringLiteral("nick")) : account.name);
    m_sn->setText(account.sn);
    const bool set = !account.antiphish.isEmpty();
    const QColor color = set ? presentThemeColor().primary() : muted();
    m_antiIcon->setPixmap(AppIcons::pixmap(set ? AppIcon::verifiedUser : AppIcon::shield, color, 13,
                                           m_antiIcon->devicePixelRatioF()));
    m_anti->setFullText(set ? account.antiphish : zk::tr(QStringLiteral("antiphish_unset_hint")));
    QFont cf = m_anti->font();
    cf.setPointSizeF(KitTextScale::points(12));
    cf.setItalic(!set);
    m_anti->setFont(cf);
    QPalette pal = m_anti->palette();
    pal.setColor(QPalette::WindowText, color);
    m_anti->setPalette(pal);
}

void SettingsHeaderWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = presentThemeColor().primary();
    tint.setAlphaF(0.06);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(path, tint);
}

SettingsPageWidget::SettingsPageWidget(SettingsPageArgs args, QWidget* parent) : QScrollArea(parent) {
    using namespace settings_page_detail;
    setObjectName(QStringLiteral("settings_page"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("settings_page_body"));
    auto* col = new QVBoxLayout(body);
    col->setSpacing(0);
    col->setContentsMargins(kSide, 0, kSide, 32);
    col->addWidget(new SettingsHeaderWidget(body));

    col->addSpacing(16);
    auto* title = new QLabel(args.title, body);
    title->setObjectName(QStringLiteral("settings_page_title"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    QFont tf = title->font();
    tf.setPointSizeF(KitTextScale::points(16));
    tf.setBold(true);
    title->setFont(tf);
    col->addWidget(title);
    if (!args.subtitle.isEmpty()) {
        QLabel* sub = text(args.subtitle, 12, muted(), body);
        sub->setObjectName(QStringLiteral("settings_page_subtitle"));
        sub->setWordWrap(true);
        col->addSpacing(4);
        col->addWidget(sub);
    }
    if (!args.children.isEmpty()) {
        auto* card = new AppFormCard(args.children, QMargins(16, 18, 16, 18), body);
        card->setObjectName(QStringLiteral("settings_page_card"));
        col->addSpacing(16);
        col->addWidget(card);
    }
    if (!args.footer.isEmpty()) {
        auto* footer = new QWidget(body);
        footer->setObjectName(QStringLiteral("settings_page_footer"));
        auto* row = new QHBoxLayout(footer);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(icon(AppIcon::info, 14, muted(), footer), 0, Qt::AlignTop);
        QLabel* note = text(args.footer, 12, muted(), footer);
        note->setObjectName(QStringLiteral("settings_page_footer_text"));
        note->setWordWrap(true);
        row->addWidget(note, 1);
        col->addSpacing(12);
        col->addWidget(footer);
    }
    if (!args.actions.isEmpty()) {
        col->addSpacing(kActionsGap);
        for (int i = 0; i < args.actions.size(); ++i) {
            if (i > 0) col->addSpacing(kActionSpacing);
            QWidget* action = args.actions[i];
            action->setSizePolicy(QSizePolicy::Expanding, action->sizePolicy().verticalPolicy());
            col->addWidget(action);
        }
    }
    if (!args.warning.isEmpty()) {
        col->addSpacing(kActionsGap);
        col->addWidget(appNotice(QStringLiteral("settings_page_warning"), args.warning, NoticeTone::warn)
                           .icon(AppIcon::shield)
                           .make(body));
    }
    col->addStretch(1);
    setWidget(body);
    // The content-width limit: its side insets come on top of the 16 of every block.
    AppPageFrame::scroll(this, [col](QMargins insets) {
        col->setContentsMargins(insets.left() + kSide, insets.top(), insets.right() + kSide, insets.bottom() + 32);
    });
}

}  // namespace zk
