/*
 * Lays out a QR card once, in its constructor, and provides the page and coroutine that show such
 * content in a window. Header and code sit in an inner capture area, the part capture() turns into
 * a picture; caption, notes and actions stay outside it. The constructor fills that area, hands it
 * to the caller's entries function, then installs event filters and calls restyle(). Later style
 * changes come back through eventFilter(), which runs restyle() again.
 */
#include "widgets/ui/app_qr_card.h"
#include "widgets/ui/top_bar_height.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "themes/themes.h"
#include "widgets/ui/app_circle_entry.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_qr_image.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace app_qr_card_detail {
// The colour is the skin's at the time of the call; AppQrCard::restyle() sets it anew on the
// caption.
QLabel* mutedLine(const QString& text, const QString& key, QWidget* parent) {
    auto* label = new ElidedLabel(text, parent);
    label->setObjectName(key);
    label->setAlignment(Qt::AlignHCenter);
    QFont f = label->font();
    f.setPointSizeF(KitTextScale::points(12));
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, presentThemeColor().soft());
    label->setPalette(pal);
    return label;
}
}  // namespace app_qr_card_detail

AppQrCard::AppQrCard(AppQrCardArgs args, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("app_qr_card_column"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* card = new AppFormCard({}, QMargins(16, 18, 16, 18), this);
    card->setObjectName(QStringLiteral("app_qr_card"));
    card->column()->setSpacing(0);

    // Autofill makes the area paint its palette's Window colour, which restyle() sets; without it
    // the card behind would show around the code.
    m_capture = new QWidget(card);
    m_capture->setObjectName(QStringLiteral("app_qr_card_capture"));
    m_capture->setAutoFillBackground(true);
    auto* capture = new QVBoxLayout(m_capture);
    capture->setContentsMargins(0, 0, 0, 0);
    capture->setSpacing(0);
    // The gap of 16 goes with the header, so a card with neither picture nor title starts with the
    // code itself.
    if (args.leading || !args.title.isEmpty()) {
        auto* header = new QHBoxLayout;
        header->setSpacing(0);
        header->addStretch(1);
        if (args.leading) {
            args.leading->setParent(m_capture);
            header->addWidget(args.leading, 0, Qt::AlignVCenter);
        }
        if (args.leading && !args.title.isEmpty()) header->addSpacing(12);
        if (!args.title.isEmpty()) {
            auto* name = new ElidedLabel(args.title, m_capture);
            name->setObjectName(QStringLiteral("app_qr_card_name"));
            // Its own width in the centred header, cut only when the card is narrower.
            name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            QFont f = name->font();
            f.setPointSizeF(KitTextScale::points(16));
            f.setWeight(QFont::DemiBold);
            name->setFont(f);
            header->addWidget(name, 0, Qt::AlignVCenter);
        }
        header->addStretch(1);
        capture->addLayout(header);
        capture->addSpacing(16);
    }
    m_qr = new AppQrImage(args.data, kQrSize, m_capture);
    m_qr->setObjectName(QStringLiteral("app_qr_card_qr"));
    capture->addWidget(m_qr, 0, Qt::AlignHCenter);
    card->addChild(m_capture);

    if (!args.caption.isEmpty()) {
        card->column()->addSpacing(12);
        m_caption = app_qr_card_detail::mutedLine(args.caption, QStringLiteral("app_qr_card_caption"), card);
        card->addChild(m_caption);
    }
    for (int i = 0; i < args.notes.size(); ++i) {
        // With a caption the gaps above two notes are 8 and 8; without one the first note takes
        // the caption's 12, then 8.
        card->column()->addSpacing(i == 0 && args.caption.isEmpty() ? 12 : 8);
        auto* note = new ClampedLabel(args.notes[i], 0, card);
        note->setObjectName(QStringLiteral("app_qr_card_note_") + QString::number(i));
        QFont f = note->font();
        f.setPointSizeF(KitTextScale::points(12));
        note->setFont(f);
        note->setLineHeight(1.5);
        note->setAlignment(Qt::AlignHCenter);
        m_notes << note;
        card->addChild(note);
    }
    col->addWidget(card);

    // Called once the capture area holds its header and code. An absent function and an empty list
    // both leave out the row and its gap of 24.
    const QList<QWidget*> entries = args.entries ? args.entries(m_capture) : QList<QWidget*>{};
    if (!entries.isEmpty()) {
        col->addSpacing(24);
        auto* row = new AppCircleEntryRow(entries, this);
        row->setObjectName(QStringLiteral("app_qr_card_entries"));
        col->addWidget(row);
    }
    // Installed last, so that no style change during the build runs restyle() on a half-built
    // card. The notes have no filter of their own: they are recoloured along with the capture area
    // or the caption.
    m_capture->installEventFilter(this);
    if (m_caption) m_caption->installEventFilter(this);
    restyle();
}

void AppQrCard::restyle() {
    const ThemeColor& tc = presentThemeColor();
    QPalette bg = m_capture->palette();
    // Only the surroundings turn dark: AppQrImage paints its own white frame, so the code stays
    // black on white.
    bg.setColor(QPalette::Window, tc.isDark() ? QColor(0xFF2C2C2C) : QColor(Qt::white));
    m_capture->setPalette(bg);
    if (m_caption) {
        QPalette pal = m_caption->palette();
        pal.setColor(QPalette::WindowText, tc.soft());
        m_caption->setPalette(pal);
    }
    for (ClampedLabel* note : std::as_const(m_notes)) note->setColor(tc.soft());
}

bool AppQrCard::eventFilter(QObject* watched, QEvent* e) {
    // A repolish (a new skin, a new parent) puts back the palette the capture
    // area and the caption had at their first polish: give them the skin's.
    if (e->type() == QEvent::StyleChange && !m_restyling) {
        // Setting a palette can bring another StyleChange to a watched widget; the flag keeps
        // restyle() from being entered again from within itself.
        m_restyling = true;
        restyle();
        m_restyling = false;
    }
    return QWidget::eventFilter(watched, e);
}

// Renders the area with its children; at a pixel ratio of 2, an area 300 wide gives an image 600
// pixels wide.
QImage AppQrCard::capture() const { return m_capture->grab().toImage(); }

AppQrPage::AppQrPage(const QString& title, const QList<QWidget*>& children, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("app_qr_page"));
    setAutoFillBackground(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("app_qr_page_bar"));
    bar->setFixedHeight(kTopBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 16, 0);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("app_qr_page_back"));
    back->setAutoRaise(true);
    back->setIcon(AppIcons::icon(AppIcon::back, palette().color(QPalette::WindowText)));
    back->setIconSize(QSize(24, 24));
    back->setToolTip(zk::tr(QStringLiteral("back")));
    // The navigator is looked up at the click, since the page is built before it is pushed. With
    // none found, or nothing to pop, the click does nothing.
    connect(back, &QToolButton::clicked, this, [this] {
        RootNavigator* nav = nearestNavigator(this);
        if (nav && nav->canPop()) nav->pop();
    });
    row->addWidget(back);
    auto* name = new ElidedLabel(title, bar);
    name->setObjectName(QStringLiteral("app_qr_page_title"));
    QFont f = name->font();
    f.setPointSizeF(KitTextScale::points(17));
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    row->addWidget(name, 1);
    col->addWidget(bar);
    col->addWidget(new AppFormBody(children, QMargins(16, 16, 16, 32), this), 1);
}

QCoro::Task<> openAppQrPage(std::function<QList<QWidget*>()> builder, QString title) {
    // Checked before builder() runs, so no widgets are made when there is nowhere to show them.
    RootNavigator* nav = nearestNavigator(nullptr);
    if (!nav) {
        qWarning() << "QR page: no window to show it in";
        co_return;
    }
    auto* page = new AppQrPage(title, builder ? builder() : QList<QWidget*>{});
    // A std::exception from the push is logged and goes no further, so the awaiting caller sees a
    // normal completion. One thrown by builder() above is outside the try and does reach the
    // caller.
    try {
        co_await nav->pushPlain(QStringLiteral("app_qr_page"), {}, page, {});
    } catch (const std::exception& e) {
        qWarning() << "QR page:" << e.what();
    }
}

}  // namespace zk
