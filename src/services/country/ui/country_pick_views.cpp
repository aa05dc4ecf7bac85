#include "services/country/ui/country_pick_views.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "services/country/country_controller.h"
#include "services/country/fiat_controller.h"
#include "themes/themes.h"
#include "widgets/country_picker.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/elided_label.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace country_pick_views_detail {

// The app bar: back (closing without a result), the title, an optional action.
QWidget* appBar(const QString& titleKey, std::function<void()> onBack, QWidget* action) {
    // Styled, sized and lettered as the app bar of every other page.
    auto* bar = new QWidget;
    bar->setFixedHeight(56);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setProperty("kit", QStringLiteral("appbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 12, 0);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("pick_back"));
    back->setAutoRaise(true);
    back->setIcon(AppIcons::icon(AppIcon::back, presentThemeColor().primary()));
    back->setIconSize(QSize(24, 24));
    back->setFixedSize(40, 40);
    back->setCursor(Qt::PointingHandCursor);
    back->setProperty("kit", QStringLiteral("iconButton"));
    QObject::connect(back, &QToolButton::clicked, back, [onBack = std::move(onBack)] { onBack(); });
    auto* title = new QLabel(zk::tr(titleKey));
    title->setObjectName(QStringLiteral("pick_title"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPointSizeF(KitTextScale::points(16));
    f.setBold(true);
    title->setFont(f);
    row->addWidget(back);
    row->addWidget(title, 1);
    if (action) {
        row->addWidget(action);
    } else {
        // Keeps the title centred.
        auto* spacer = new QWidget;
        spacer->setFixedWidth(back->maximumWidth());
        row->addWidget(spacer);
    }
    return bar;
}

// A round badge with the fallback glyph: no flag pictures ship with the app.
QLabel* badge(AppIcon icon) {
    auto* l = new QLabel;
    l->setFixedSize(36, 36);
    l->setAlignment(Qt::AlignCenter);
    l->setPixmap(AppIcons::pixmap(icon, presentThemeColor().muted(), 22));
    return l;
}

QLabel* checkMark() {
    auto* l = new QLabel;
    l->setPixmap(AppIcons::pixmap(AppIcon::check, presentThemeColor().primary(), 20));
    return l;
}

// The scrolling list under the search field; rows go into the returned layout.
QVBoxLayout* listIn(QVBoxLayout* page) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pick_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Rows fit the width: long texts are cut, the list never scrolls sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(16, 0, 16, 16);
    rows->setSpacing(0);
    rows->addStretch(1);
    scroll->setWidget(body);
    AppPageFrame::scroll(scroll, [rows](QMargins frame) { rows->setContentsMargins(QMargins(16, 0, 16, 16) + frame); });
    page->addWidget(scroll, 1);
    return rows;
}

// The rows go; the stretch below them stays last.
void clearRows(QVBoxLayout* rows) {
    clearLayoutLater(rows);
    rows->addStretch(1);
}

}  // namespace country_pick_views_detail

CountryView::CountryView(CountryController& controller, std::function<void(std::optional<CountryLang>)> onClose,
                         QWidget* parent)
    : QWidget(parent), m_controller(controller), m_onClose(std::move(onClose)) {
    setObjectName(QStringLiteral("country_pick_page"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(country_pick_views_detail::appBar(controller.titleKey(), [this] { m_onClose(std::nullopt); }, nullptr));
    page->addWidget(AppSearchField::pageBox(zk::tr(QStringLiteral("search")),
                                            [this](const QString& text) { m_controller.onSearch(text); }));
    m_rows = country_pick_views_detail::listIn(page);
    m_controller.rows().subscribe(this, [this](const QList<CountryLang>&) { rebuild(); });
}

void CountryView::rebuild() {
    country_pick_views_detail::clearRows(m_rows);
    int at = 0;
    for (const CountryLang& row : m_controller.rows().get()) {
        AppRecordRowArgs args;
        args.leading = country_pick_views_detail::badge(AppIcon::translate);
        args.titleText = countryName(row);
        args.subtitleText = m_controller.subtitleOf(row);
        const bool picked = m_controller.isPicked(row);
        if (picked) args.trailing = country_pick_views_detail::checkMark();
        args.chevron = !picked;
        args.onTap = [this, row] { m_onClose(row); };
        auto* w = new AppRecordRow(std::move(args));
        w->setObjectName(QStringLiteral("country-") + row.isoCode + QLatin1Char('-') + row.phoneCode);
        m_rows->insertWidget(at++, w);
    }
}

FiatView::FiatView(FiatController& controller, std::function<void(std::optional<QString>)> onPick,
                   std::function<void(std::optional<QStringList>)> onDone, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_onPick(std::move(onPick)), m_onDone(std::move(onDone)) {
    setObjectName(QStringLiteral("fiat_pick_page"));
    const bool multi = controller.args().multi;
    if (multi) {
        m_done = new QPushButton(zk::tr(QStringLiteral("fiat_pick_done")));
        m_done->setObjectName(QStringLiteral("fiat-done"));
        m_done->setFlat(true);
        connect(m_done, &QPushButton::clicked, this, [this] { m_onDone(m_controller.checked().get()); });
        m_controller.checked().subscribe(this, [this](const QStringList&) {
            if (m_done) m_done->setEnabled(m_controller.canDone());
        });
    }
    auto back = [this, multi] {
        if (multi) {
            m_onDone(std::nullopt);
        } else {
            m_onPick(std::nullopt);
        }
    };
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(country_pick_views_detail::appBar(controller.titleKey(), back, m_done));
    page->addWidget(AppSearchField::pageBox(zk::tr(QStringLiteral("search")),
                                            [this](const QString& text) { m_controller.onSearch(text); }));
    m_rows = country_pick_views_detail::listIn(page);
    m_controller.shown().subscribe(this, [this](const QList<FiatCurrency>&) { rebuild(); });
}

void FiatView::rebuild() {
    country_pick_views_detail::clearRows(m_rows);
    const bool multi = m_controller.args().multi;
    int at = 0;
    for (const FiatCurrency& currency : m_controller.shown().get()) {
        const QString code = currency.code;
        AppRecordRowArgs args;
        args.leading = country_pick_views_detail::badge(currency.countries.isEmpty() ? AppIcon::wallet : AppIcon::translate);
        args.titleText = code;
        const bool noQuote = m_controller.noQuote(code);
        if (!currency.countries.isEmpty() || noQuote) {
            QString sub = noQuote ? zk::tr(QStringLiteral("fiat_no_quote")) : QString();
            if (noQuote && !currency.countries.isEmpty()) sub += QStringLiteral(" · ");
            sub += currency.subtitle();
            // One line cut at the row's width, like any record row's subtitle: the
            // euro's 33 countries would otherwise widen the whole list.
            auto* label = new ElidedLabel(sub);
            label->setObjectName(QStringLiteral("fiat-sub-") + code);
            QFont f = label->font();
            f.setPointSizeF(KitTextScale::points(12));
            label->setFont(f);
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, presentThemeColor().muted());
            label->setPalette(pal);
            args.subtitle = label;
        }
        if (multi) {
            auto* box = new QCheckBox;
            box->setObjectName(QStringLiteral("fiat-check-") + code);
            box->setChecked(m_controller.isChecked(code));
            connect(box, &QCheckBox::toggled, this, [this, code](bool on) {
                if (on != m_controller.isChecked(code)) m_controller.toggle(code);
            });
            m_controller.checked().changes(box, [this, box, code](const QStringList&) {
                box->setChecked(m_controller.isChecked(code));
            });
            args.trailing = box;
            args.chevron = false;
            args.onTap = [this, code] { m_controller.toggle(code); };
        } else {
            const bool picked = !m_controller.picked().isEmpty() && code == m_controller.picked();
            if (picked) args.trailing = country_pick_views_detail::checkMark();
            args.chevron = !picked;
            args.onTap = [this, code] { m_onPick(code); };
        }
        auto* w = new AppRecordRow(std::move(args));
        w->setObjectName(QStringLiteral("fiat-") + code);
        m_rows->insertWidget(at++, w);
    }
}

}  // namespace zk
