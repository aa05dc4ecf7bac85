#include "widgets/ui/totp_widget.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_qr_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace totp_widget_detail {

QLabel* text(const QString& value, double points, bool bold, QWidget* parent = nullptr) {
    auto* l = new QLabel(value, parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(points));
    f.setBold(bold);
    l->setFont(f);
    return l;
}

// The key in groups of four, so that it wraps between groups and reads off
// the screen a group at a time.
QString grouped(const QString& key) {
    QStringList groups;
    for (qsizetype i = 0; i < key.size(); i += 4) groups << key.mid(i, 4);
    return groups.join(QLatin1Char(' '));
}

QLabel* icon(AppIcon kind) {
    auto* l = new QLabel;
    l->setPixmap(AppIcons::pixmap(kind, presentThemeColor().primary(), 48));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace totp_widget_detail

// Four dots, the one of the shown page in the skin colour.
class TotpWidget::Dots : public QWidget {
public:
    explicit Dots(TotpWidget* owner) : QWidget(owner), m_owner(owner) {
        setObjectName(QStringLiteral("totp_dots"));
        setFixedSize(kPages * 16, 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeColor& tc = presentThemeColor();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < kPages; ++i) {
            p.setBrush(i == m_owner->page().get() ? tc.primary() : tc.onSurfaceFaint());
            p.drawEllipse(QRectF(4 + i * 16, 0, 8, 8));
        }
    }

private:
    TotpWidget* m_owner;
};

TotpWidget::TotpWidget(TotpSetup& setup, QWidget* parent) : QWidget(parent), m_setup(setup) {
    namespace d = totp_widget_detail;
    setObjectName(QStringLiteral("totp_widget"));
    // Narrower where the dialog is: the cards shrink rather than being cut.
    setFixedHeight(kHeight);
    setMaximumWidth(kWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const ThemeColor& tc = presentThemeColor();

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("totp_pages"));
    m_pages->installEventFilter(this);

    auto* local = new QWidget;
    auto* localCol = new QVBoxLayout(local);
    localCol->addWidget(d::icon(AppIcon::plus));
    localCol->addWidget(d::text(zk::tr(QStringLiteral("totp_add_local")), 11, false));
    m_pages->addWidget(card(0, QStringLiteral("totp_use_local"), local, true));

    auto* app = new QWidget;
    auto* appCol = new QVBoxLayout(app);
    appCol->addWidget(d::icon(AppIcon::globe));
    appCol->addWidget(d::text(zk::tr(QStringLiteral("totp_download_mark")), 11, false));
    m_pages->addWidget(card(1, QStringLiteral("totp_use_google"), app, true));

    auto* qr = new QWidget;
    m_qrBox = new QVBoxLayout(qr);
    m_qrBox->setContentsMargins(0, 0, 0, 0);
    auto* scan = new QWidget;
    auto* scanCol = new QVBoxLayout(scan);
    scanCol->setContentsMargins(0, 0, 0, 0);
    scanCol->addWidget(d::text(zk::tr(QStringLiteral("totp_scan")), 13, true));
    scanCol->addSpacing(10);
    scanCol->addWidget(qr, 1, Qt::AlignHCenter);
    scan->setObjectName(QStringLiteral("totp_page_2"));
    m_pages->addWidget(scan);

    auto* manual = new QWidget;
    auto* manualCol = new QVBoxLayout(manual);
    manualCol->setContentsMargins(0, 0, 0, 0);
    m_secret = d::text(QString(), 16, true);
    m_secret->setObjectName(QStringLiteral("totp_secret"));
    // Not selectable: the card's tap copies it through the clipboard guard,
    // which clears it again; a hand copy would stay on the clipboard.
    m_secret->setTextInteractionFlags(Qt::NoTextInteraction);
    manualCol->addWidget(m_secret);
    manualCol->addWidget(d::text(zk::tr(QStringLiteral("totp_input_mark")), 11, false));
    m_pages->addWidget(card(3, QStringLiteral("totp_input"), manual, true));

    auto chevron = [&](AppIcon kind, const QString& name) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setIcon(AppIcons::icon(kind, tc.primary(), 24));
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    m_prev = chevron(AppIcon::back, QStringLiteral("totp_prev"));
    m_next = chevron(AppIcon::chevronRight, QStringLiteral("totp_next"));
    connect(m_prev, &QToolButton::clicked, this, [this] { setPage(m_page.get() - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setPage(m_page.get() + 1); });

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_prev);
    row->addWidget(m_pages, 1);
    row->addWidget(m_next);
    col->addLayout(row, 1);
    m_dots = new Dots(this);
    col->addWidget(m_dots, 0, Qt::AlignHCenter);

    m_setup.info().subscribe(this, [this](const TotpInfo& info) {
        m_secret->setText(totp_widget_detail::grouped(info.secret));
        showQr(info);
    });
    m_page.subscribe(this, [this](const int& i) {
        m_pages->setCurrentIndex(i);
        m_prev->setEnabled(i > 0);
        m_next->setEnabled(i < kPages - 1);
        m_dots->update();
    });
}

QWidget* TotpWidget::card(int index, const QString& titleKey, QWidget* body, bool tappable) {
    namespace d = totp_widget_detail;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("totp_page_") + QString::number(index));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->addStretch(1);
    col->addWidget(d::text(zk::tr(titleKey), 13, true));
    col->addSpacing(10);
    col->addWidget(new AppFormCard({body}, QMargins(16, 16, 16, 16)));
    col->addStretch(1);
    if (tappable) {
        page->setCursor(Qt::PointingHandCursor);
        page->installEventFilter(this);
    }
    return page;
}

void TotpWidget::showQr(const TotpInfo& info) {
    delete m_qr;
    m_qr = new AppQrImage(info.url, 156);
    m_qr->setObjectName(QStringLiteral("totp_qr"));
    m_qrBox->addWidget(m_qr, 0, Qt::AlignCenter);
}

QSize TotpWidget::sizeHint() const { return {kWidth, kHeight}; }

void TotpWidget::setPage(int i) { m_page.set(std::clamp(i, 0, kPages - 1)); }

bool TotpWidget::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        m_pressX = static_cast<int>(static_cast<QMouseEvent*>(e)->globalPosition().x());
    } else if (e->type() == QEvent::MouseButtonRelease && m_pressX >= 0) {
        const int dx = static_cast<int>(static_cast<QMouseEvent*>(e)->globalPosition().x()) - m_pressX;
        m_pressX = -1;
        // A sideways drag pages; a tap on a card runs its action.
        if (dx <= -40) {
            setPage(m_page.get() + 1);
        } else if (dx >= 40) {
            setPage(m_page.get() - 1);
        } else if (watched->objectName() == QLatin1String("totp_page_0")) {
            m_setup.addLocalTwoFa();
        } else if (watched->objectName() == QLatin1String("totp_page_1")) {
            m_setup.openDownload();
        } else if (watched->objectName() == QLatin1String("totp_page_3")) {
            m_setup.copySecret();
        }
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace zk
