/*
 * Builds the sheet of further sign-in choices and turns a click into one string answer. A state
 * object made from the ports loads the providers and the wallet options, and its changes call
 * fillProviders, fillCrypto and showTab, which rebuild or switch two stacked pages. Row texts
 * depend on the sheet's width, so they are worked out again after a fill and after a resize. A
 * click goes to the answer callback; showMoreLoginSheet makes that callback finish the overlay
 * entry, and the task it returns delivers the answer. The pages and subscriptions must be in place
 * before the state is started.
 */
#include "features/account/guide_auth/ui/more_login_sheet.h"
#include "widgets/ui/layout_clear.h"

#include "core/translator.h"
#include "widgets/ui/app_oauth_icon.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QPainter>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

namespace more_login_sheet_detail {

// Left of "@name" in "login_with".
QString sentenceHead() {
    // With "Continue with @name" this gives "Continue with ", the part nameOnly measures. A
    // translation that lacks the marker counts as a head in full.
    const QString sentence = zk::tr(QStringLiteral("login_with"));
    const qsizetype at = sentence.indexOf(QLatin1String("@name"));
    return at < 0 ? sentence : sentence.left(at);
}

// A translation without "@name" comes back unchanged, so the provider's name is then not in the
// text.
QString sentenceOf(const QString& name) {
    QString sentence = zk::tr(QStringLiteral("login_with"));
    return sentence.replace(QLatin1String("@name"), name);
}

QWidget* busy(const QString& name, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(32, 32, 32, 32);
    AppLogoBusyArgs args;
    args.caption = zk::tr(QStringLiteral("loading"));
    col->addWidget(new AppLogoBusy(args, box), 0, Qt::AlignCenter);
    return box;
}

// Both pages use this, so two widgets with this object name can exist at once when neither page
// has anything to offer.
QWidget* soon(QWidget* parent) {
    auto* s = new AppEmptyState(AppIcon::login, zk::tr(QStringLiteral("coming_soon")), parent);
    s->setObjectName(QStringLiteral("login-more-soon"));
    return s;
}

// A tappable row: badge, one-line title, chevron. A plain button, so the
// style sheet's button padding leaves the 40-point badge whole.
class ProviderRow : public QAbstractButton {
public:
    ProviderRow(const QString& provider, QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("oauth-") + provider);
        setCursor(Qt::PointingHandCursor);
        // The 40-high badge plus the margins of 8 above and below make exactly 56; change these
        // numbers together.
        setFixedHeight(56);
        // Makes Qt repaint the row when the pointer enters or leaves, which the hover shade in
        // paintEvent depends on.
        setAttribute(Qt::WA_Hover);
        // Screen readers get the whole sentence even when the visible title is cut short or shows
        // the bare name.
        setAccessibleName(sentenceOf(oauthDisplayName(provider)));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 8, 16, 8);
        row->setSpacing(16);
        row->addWidget(new AppOAuthIcon(provider, 40, this));
        // The title starts empty because its text depends on the sheet's width; relabelRows fills
        // it once the row is listed in m_titles.
        title = new QLabel(this);
        title->setObjectName(QStringLiteral("oauth-title-") + provider);
        title->setTextFormat(Qt::PlainText);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(title, 1);
        const ThemeColor& c = presentThemeColor();
        QColor chevron = c.isDark() ? QColor(Qt::white) : QColor(Qt::black);
        chevron.setAlpha(c.isDark() ? 200 : 160);
        auto* arrow = new QLabel(this);
        arrow->setPixmap(AppIcons::pixmap(AppIcon::chevronRight, chevron, 20, devicePixelRatioF()));
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(arrow);
    }
    QSize sizeHint() const override { return {240, 56}; }
    QLabel* title = nullptr;

protected:
    // An idle row paints nothing of its own, as the badge, title and arrow are child widgets.
    // Hovering lays a faint shade (alpha 15 of 255) under them and pressing doubles it to 30;
    // white is used on dark themes and black on light ones.
    void paintEvent(QPaintEvent*) override {
        if (!underMouse() && !isDown()) return;
        QPainter p(this);
        QColor shade = presentThemeColor().isDark() ? QColor(Qt::white) : QColor(Qt::black);
        shade.setAlpha(isDown() ? 30 : 15);
        p.fillRect(rect(), shade);
    }
};

// The key yields two lines of text: "wallet_login_local" gives the first and
// "wallet_login_local_desc" the second, so a new tile needs both translations.
QPushButton* walletTile(const QString& key, const QString& name, AppIcon icon, QWidget* parent) {
    auto* b = new QPushButton(AppIcons::icon(icon, presentThemeColor().primary(), 32),
                              zk::tr(key) + QLatin1Char('\n') + zk::tr(key + QStringLiteral("_desc")), parent);
    b->setObjectName(name);
    b->setProperty("variant", QStringLiteral("outlined"));
    b->setIconSize(QSize(32, 32));
    b->setMinimumHeight(64);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace more_login_sheet_detail

bool MoreLoginSheet::nameOnly(const QWidget* context, int maxWidth) {
    QFont f = context ? context->font() : QGuiApplication::font();
    // A font may carry neither a pixel nor a point size; 16 pixels then stands in, so the
    // measuring below has something to work with.
    if (f.pixelSize() <= 0 && f.pointSizeF() <= 0) f.setPixelSize(16);
    const QFontMetricsF fm(f);
    // A font set in points reports a pixel size of -1, so the size is estimated from the line
    // height: a height of 20 gives 16.
    const qreal size = f.pixelSize() > 0 ? f.pixelSize() : fm.height() * 0.8;
    // The row's margins, badge, gaps and arrow take 16 + 40 + 16 + 16 + 20 + 16 = 124, which
    // leaves 12 to spare. relabelRows subtracts the same 136, so keep the two equal.
    const qreal room = maxWidth - 136.0;
    // The sentence is kept when its head and about three characters of the name fit. With a head
    // 90 wide and a size of 16 the need is 90 + 48 = 138, so a sheet narrower than 274 shows bare
    // names.
    return room < fm.horizontalAdvance(more_login_sheet_detail::sentenceHead()) + 3 * size;
}

MoreLoginSheet::MoreLoginSheet(MoreLoginPorts ports, std::function<void(const QString&)> onAnswer, QWidget* parent)
    : QWidget(parent), m_state(new MoreLoginState(std::move(ports), this)), m_onAnswer(std::move(onAnswer)) {
    setObjectName(QStringLiteral("more_login_sheet"));
    setAutoFillBackground(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(0);
    AppSheetTitleArgs ta;
    ta.title = zk::tr(QStringLiteral("login_more"));
    ta.closeKey = QStringLiteral("more_login_close");
    auto* titleBox = new QWidget(this);
    auto* titlePad = new QVBoxLayout(titleBox);
    titlePad->setContentsMargins(16, 0, 16, 0);
    auto* title = new AppSheetTitle(std::move(ta), titleBox);
    title->setObjectName(QStringLiteral("more_login_title"));
    titlePad->addWidget(title);
    col->addWidget(titleBox);
    if (m_state->cryptoOn()) {
        // A tap does not switch the page here: it goes to the state, whose change then moves both
        // the strip and, through showTab, the page.
        auto* tabs = new AppTabStrip({zk::tr(QStringLiteral("login_crypto")), zk::tr(QStringLiteral("login_thirdparty"))},
                                     m_state->tab().get(), [this](int i) { m_state->selectTab(i); }, true, {}, {}, this);
        tabs->setObjectName(QStringLiteral("more_login_tabs"));
        col->addWidget(tabs);
        m_state->tab().changes(tabs, [tabs](int i) { tabs->setIndex(i); });
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The stack and its pages are created without a parent; addWidget and setWidget below take
    // ownership of them.
    m_pages = new QStackedWidget;
    m_providersPage = new QWidget;
    m_providersPage->setObjectName(QStringLiteral("login-providers"));
    // The fill methods fetch this layout again with a static_cast to QVBoxLayout, so its type must
    // not change here alone.
    new QVBoxLayout(m_providersPage);
    m_cryptoPage = new QWidget;
    m_cryptoPage->setObjectName(QStringLiteral("login-crypto"));
    new QVBoxLayout(m_cryptoPage);
    m_pages->addWidget(m_cryptoPage);
    m_pages->addWidget(m_providersPage);
    scroll->setWidget(m_pages);
    col->addWidget(scroll, 1);

    // The callbacks write into the pages and the stack, so those have to exist by now.
    m_state->providers().subscribe(this, [this](const std::optional<QStringList>& p) { fillProviders(p); });
    m_state->crypto().subscribe(this, [this](const std::optional<CryptoEntries>& c) { fillCrypto(c); });
    m_state->tab().subscribe(this, [this](int t) { showTab(t); });
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The cap is 70% of the usable screen height, so 1000 gives 700; longer lists scroll inside
    // the area above.
    if (screen) setMaximumHeight(int(screen->availableGeometry().height() * 0.7));
    setMinimumHeight(260);
    // Started last, so that what it loads finds the three subscriptions in place.
    m_state->start();
}

// The providers page is the fallback: with the wallets off it shows whatever the tab value is.
void MoreLoginSheet::showTab(int tab) {
    m_pages->setCurrentWidget(m_state->cryptoOn() && tab == MoreLoginState::kCryptoTab ? m_cryptoPage : m_providersPage);
}

// No value means still loading, an empty list means nothing to offer, and otherwise there is one
// row per id in the order given.
void MoreLoginSheet::fillProviders(const std::optional<QStringList>& providers) {
    namespace d = more_login_sheet_detail;
    auto* col = static_cast<QVBoxLayout*>(m_providersPage->layout());
    clearLayoutLater(col);
    // These labels belong to the rows just cleared. Dropping the pointers keeps a later resize
    // from touching deleted labels.
    m_titles.clear();
    if (!providers) {
        col->addWidget(d::busy(QStringLiteral("login-providers-loading"), m_providersPage));
    } else if (providers->isEmpty()) {
        col->addWidget(d::soon(m_providersPage));
    } else {
        col->setContentsMargins(0, 0, 0, 0);
        for (const QString& id : *providers) {
            auto* row = new d::ProviderRow(id, m_providersPage);
            m_titles << qMakePair(id, row->title);
            connect(row, &QAbstractButton::clicked, this, [this, id] {
                // Priming goes before the answer, because the answer can end the overlay entry
                // that shows this sheet.
                m_state->primeProvider(id);
                if (m_onAnswer) m_onAnswer(id);
            });
            col->addWidget(row);
        }
        relabelRows();
    }
    col->addStretch(1);
}

void MoreLoginSheet::fillCrypto(const std::optional<CryptoEntries>& crypto) {
    namespace d = more_login_sheet_detail;
    auto* col = static_cast<QVBoxLayout*>(m_cryptoPage->layout());
    clearLayoutLater(col);
    if (!crypto) {
        col->addWidget(d::busy(QStringLiteral("login-crypto-loading"), m_cryptoPage));
    } else if (!crypto->any()) {
        col->addWidget(d::soon(m_cryptoPage));
    } else {
        col->setContentsMargins(16, 8, 16, 0);
        col->setSpacing(8);
        // Makes a click handler that holds its own copy of the answer, so it stays valid after
        // this method has returned.
        const auto pick = [this](const QString& answer) {
            return [this, answer] {
                if (m_onAnswer) m_onAnswer(answer);
            };
        };
        if (crypto->local) {
            auto* tile = d::walletTile(QStringLiteral("wallet_login_local"), QStringLiteral("wallet-login-local"),
                                       AppIcon::wallet, m_cryptoPage);
            connect(tile, &QPushButton::clicked, this, pick(QStringLiteral("walletlogin:local")));
            col->addWidget(tile);
        }
        if (crypto->external) {
            auto* tile = d::walletTile(QStringLiteral("wallet_login_external"), QStringLiteral("wallet-login-external"),
                                       AppIcon::qrCode, m_cryptoPage);
            connect(tile, &QPushButton::clicked, this, pick(QStringLiteral("walletlogin:external")));
            col->addWidget(tile);
        }
    }
    col->addStretch(1);
}

// Starts from the full text on each call and not from what the label shows, so a title that was
// cut grows back when the sheet widens.
void MoreLoginSheet::relabelRows() {
    const bool bare = nameOnly(this, width());
    for (const auto& [id, label] : m_titles) {
        const QString name = oauthDisplayName(id);
        const QString text = bare ? name : more_login_sheet_detail::sentenceOf(name);
        // A sheet 400 wide leaves 264 for the text. The floor of 40 covers very small widths, such
        // as 150, where the subtraction would leave just 14.
        label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, std::max(40, width() - 136)));
    }
}

void MoreLoginSheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relabelRows();
}

// This is a plain function that returns a task, not a coroutine, so the sheet is already on the
// host before the caller awaits anything.
QCoro::Task<std::optional<QString>> showMoreLoginSheet(MoreLoginPorts ports, OverlayHost* host) {
    if (!host) return overlayNoAnswer<std::optional<QString>>();
    // The pick closes the sheet's entry with its answer (an empty one answers none).
    auto shownIn = std::make_shared<QPointer<OverlayEntry>>();
    // The callback is needed before the entry exists, so both share a pointer that is filled after
    // the push. It is empty until then and again once the entry is deleted, and a pick at such a
    // time does nothing.
    auto* sheet = new MoreLoginSheet(std::move(ports), [shownIn](const QString& answer) {
        if (*shownIn) (*shownIn)->finish(answer.isEmpty() ? std::any() : std::any(answer));
    });
    OverlayOptions options;
    options.placement = OverlayOptions::Placement::bottom;
    OverlayEntry* entry = host->push(sheet, options);
    *shownIn = entry;
    return overlayAnswerAs<QString>(overlayEntryAnswer(entry));
}

}  // namespace zk
