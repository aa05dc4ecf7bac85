/*
 * Shows one video in a full-window page and owns the player for as long as the page needs it. The
 * constructor builds stacked layers and either settles at once on unsupported or failed, or starts
 * init(), which opens the source, attaches callbacks and asks for playback. Player notifications
 * arrive in onTick(), which moves starting to playing once and puts the controls on the surface.
 * Errors go through fail(), which keeps the first reason and hands the player to release().
 * m_state drives what refresh() shows, and m_alive lets suspended or delayed work notice that the
 * page is gone.
 */
#include "services/content/news/ui/news_video_page.h"

#include "core/net/app_lifecycle.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/content/news/news_media_rules.h"
#include "services/content/news/ui/news_image.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_video_controls.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/video_player_port.h"

#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zk {

namespace news_video_page_detail {

// The player's pictures, fitted on black.
class Surface : public QWidget {
public:
    explicit Surface(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("news_video_surface"));
    }
    // update() only schedules a repaint, so frames arriving faster than the widget paints replace
    // one another and the latest is drawn.
    void setFrame(const QImage& frame) {
        m_frame = frame;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (m_frame.isNull()) return;
        // Scales to the largest size that keeps the proportions: a 1920x1080 frame on an 800x800
        // surface becomes 800x450 and is moved down to y 175, leaving black bars above and below.
        QRect target(QPoint(0, 0), m_frame.size().scaled(size(), Qt::KeepAspectRatio));
        target.moveCenter(rect().center());
        p.drawImage(target, m_frame);
    }

private:
    QImage m_frame;
};

// Disposes the player once its pending start ended, or after at most kReleaseMs.
QCoro::Task<> dispose(std::unique_ptr<OpenedVideoPlayer> player) {
    try {
        co_await player->dispose();
    } catch (...) {
        // A player that fails to stop is dropped all the same.
    }
}

}  // namespace news_video_page_detail

NewsVideoPage::NewsVideoPage(NewsVideoPageArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    namespace d = news_video_page_detail;
    setObjectName(QStringLiteral("news_video_page"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("news_video_close"));
    m_close->setIcon(AppIcons::icon(AppIcon::close, Qt::white, 24));
    m_close->setAutoRaise(true);
    m_close->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    m_close->setToolTip(zk::tr(QStringLiteral("close")));
    m_close->setAccessibleName(zk::tr(QStringLiteral("close")));
    connect(m_close, &QToolButton::clicked, this, &NewsVideoPage::closeRequested);

    auto* stage = new QWidget(this);
    auto* stack = new QStackedLayout(stage);
    stack->setStackingMode(QStackedLayout::StackAll);
    NewsImageArgs ca;
    ca.url = m_args.cover;
    ca.fit = NewsImageFit::contain;
    ca.cap = 1080;
    ca.persist = m_args.persist;
    m_cover = new NewsImage(m_args.caches, ca, stage, m_args.time);
    m_cover->setObjectName(QStringLiteral("news_video_cover"));
    m_note = new QLabel(stage);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setObjectName(QStringLiteral("news_video_note"));
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: rgba(0,0,0,138); border-radius: 8px; padding: 10px 14px; }"));
    // Keeps the box at the size of its text; the holder around it fills the stage and centres it.
    // Adding the label to the holder's layout also makes the holder its parent, which refresh()
    // relies on.
    m_note->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    auto* noteHolder = new QWidget(stage);
    auto* nh = new QVBoxLayout(noteHolder);
    nh->addWidget(m_note, 0, Qt::AlignCenter);
    auto* spinner = new QLabel(QStringLiteral("…"), stage);
    spinner->setTextFormat(Qt::PlainText);
    spinner->setObjectName(QStringLiteral("news_video_spinner"));
    spinner->setStyleSheet(QStringLiteral("color: white; font-size: 28px; background: transparent;"));
    spinner->setAlignment(Qt::AlignCenter);
    m_spinner = spinner;
    auto* surface = new d::Surface(stage);
    m_surface = surface;
    stack->addWidget(surface);
    stack->addWidget(m_cover);
    stack->addWidget(noteHolder);
    stack->addWidget(m_spinner);
    // All layers stay visible at once in StackAll mode, so z-order decides what is seen. These two
    // raises put the message and the spinner above the other layers.
    noteHolder->raise();
    m_spinner->raise();
    col->addWidget(stage, 1);
    // The button is not in the column layout and floats over the stage. The stage was created
    // later and would cover it without this.
    m_close->raise();

    if (m_args.lifecycle) {
        connect(m_args.lifecycle, &AppLifecycle::stateChanged, this, [this](AppLifecycle::State s) {
            // Leaving the foreground pauses; coming back does not resume.
            if (s != AppLifecycle::State::resumed && m_player)
                runDetached(m_player->pause(), QStringLiteral("news video pause"));
        });
    }
    // The order matters: without a player source the address is not even checked, and a refused
    // address never reaches init(). The refusal sets m_failedOnce by hand because there is nothing
    // to release yet.
    if (!m_args.players) {
        m_state = State::unsupported;
    } else if (const auto problem = newsVideoUrlProblem(m_args.url, m_args.mediaBase)) {
        m_failedOnce = true;
        m_log = logLine(m_args.url, *problem);
        qDebug().noquote() << m_log;
        m_state = State::failed;
    } else {
        // A QCoro task runs at once up to its first suspension, so without localFile the player
        // may be open, or have failed, before this call returns.
        runDetached(init(), QStringLiteral("news video"));
    }
    // This emits stateChanged before a caller can have connected to it; whoever creates the page
    // reads state() for the starting value.
    refresh();
}

NewsVideoPage::~NewsVideoPage() {
    *m_alive = false;
    // Runs while the child widgets still exist, so the controls can be deleted before the player
    // they point to is handed over.
    release();
}

QString NewsVideoPage::logLine(const QString& url, const QString& reason) {
    const QUrl u(url);
    const QString path = u.path();
    // The extension counts only when the last dot follows the last slash: "v/clip.mp4" gives
    // "mp4", while "v1.2/clip" gives an empty one.
    const int slash = url.lastIndexOf(QLatin1Char('/'));
    const int dot = url.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot > slash ? url.mid(dot + 1) : QString();
    QString line = reason;
    // Goes from longest to shortest: replacing the file name first would break up the address,
    // which then would no longer match as a whole. A path of just "/" is skipped, or every slash
    // in the reason would be replaced.
    if (!url.isEmpty()) line.replace(url, QStringLiteral("<url>"));
    if (path.size() > 1) line.replace(path, QStringLiteral("<path>"));
    const QString name = slash >= 0 ? url.mid(slash + 1) : QString();
    if (!name.isEmpty()) line.replace(name, QStringLiteral("<name>"));
    // The three-argument arg() substitutes in one pass, so a "%1" inside the reason is not taken
    // for a placeholder.
    return QStringLiteral("news video: host=%1 ext=%2 %3").arg(u.host(), ext, line);
}

QCoro::Task<> NewsVideoPage::init() {
    std::weak_ptr<bool> alive = m_alive;
    QString source = m_args.url;
    if (m_args.localFile) {
        const std::optional<QString> local = co_await m_args.localFile(m_args.url);
        // The page may have been destroyed during the wait; no member may be touched before this
        // check. Nothing after it suspends.
        if (alive.expired()) co_return;
        if (!local) {
            fail(QStringLiteral("init: no local copy"));
            co_return;
        }
        source = *local;
    }
    try {
        m_player = m_args.players->open(source);
    } catch (const std::exception& e) {
        fail(QStringLiteral("init: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    // The callback holds a bare this, which is valid because release() clears it before the player
    // leaves the page.
    m_player->setOnFrame(
        [this](const QImage& frame) { static_cast<news_video_page_detail::Surface*>(m_surface)->setFrame(frame); });
    m_listener = m_player->addListener([this] { onTick(); });
    // Covers a player that opens but never reports itself initialized. The state check keeps a
    // late timer from failing a page that already plays.
    m_initTimer = m_args.time.oneShot(kInitMs, [this, alive] {
        if (!alive.expired() && m_state == State::starting) fail(QStringLiteral("init_timeout"));
    });
    play();
    // The player may have been initialized before the listener was added, and then no notification
    // would follow. If play() has just failed, m_player is null and this does nothing.
    onTick();
}

void NewsVideoPage::onTick() {
    // Leaving the starting state here is what keeps later notifications from building a second set
    // of controls.
    if (!m_player || m_state != State::starting) return;
    if (!m_player->value().initialized) return;
    m_initTimer.reset();
    m_state = State::playing;
    AppVideoControlsArgs a;
    // A borrowed pointer: the controls must be gone before the player is, which release() ensures.
    a.player = m_player.get();
    std::weak_ptr<bool> alive = m_alive;
    // Goes through the page's own play(), so an exception from the player turns into the failed
    // state.
    a.onPlay = [this, alive]() -> QCoro::Task<> {
        if (!alive.expired()) play();
        co_return;
    };
    a.lifecycle = m_args.lifecycle;
    a.time = m_args.time;
    m_controls = new AppVideoControls(std::move(a), m_surface);
    if (!m_surface->layout()) {
        auto* fill = new QVBoxLayout(m_surface);
        fill->setContentsMargins(0, 0, 0, 0);
    }
    m_surface->layout()->addWidget(m_controls);
    // A child created under a parent that is already visible stays hidden until it is shown
    // explicitly.
    m_controls->show();
    refresh();
}

void NewsVideoPage::play() {
    if (!m_player) return;
    try {
        m_player->play();
    } catch (const std::exception& e) {
        fail(QStringLiteral("play: ") + QString::fromUtf8(e.what()));
    }
}

void NewsVideoPage::fail(const QString& reason) {
    // The first failure wins: a later one changes neither the log line nor the state.
    if (m_failedOnce) return;
    m_failedOnce = true;
    m_log = logLine(m_args.url, reason);
    qDebug().noquote() << m_log;
    m_state = State::failed;
    release();
    refresh();
}

// Can run more than once, as after fail() and again from the destructor: a second run finds no
// timer, controls or player. The controls go first because they hold the raw player pointer. The
// listener and frame callback are removed before the move, since the player outlives this call,
// and possibly the page, inside the detached task.
void NewsVideoPage::release() {
    m_initTimer.reset();
    if (m_controls) delete m_controls.data();
    if (!m_player) return;
    if (m_listener >= 0) m_player->removeListener(m_listener);
    m_listener = -1;
    m_player->setOnFrame({});
    runDetached(news_video_page_detail::dispose(std::move(m_player)), QStringLiteral("news video dispose"));
}

void NewsVideoPage::refresh() {
    const bool playing = m_state == State::playing;
    m_cover->setVisible(!playing);
    m_spinner->setVisible(m_state == State::starting);
    const bool note = m_state == State::failed || m_state == State::unsupported;
    // Hides the holder, not just the label, so no empty layer stays above the stage.
    m_note->parentWidget()->setVisible(note);
    m_note->setText(zk::tr(m_state == State::failed ? QStringLiteral("news_video_failed")
                                                    : QStringLiteral("news_video_unsupported")));
    m_close->raise();
    Q_EMIT stateChanged();
}

QCoro::Task<std::any> NewsVideoPage::open(QWidget* context, NewsVideoPageArgs args, OverlayHost* host) {
    if (!host) host = OverlayHost::of(context);
    // Without an overlay host no page is created and the caller gets an empty result straight
    // away.
    if (!host) co_return std::any();
    auto* page = new NewsVideoPage(std::move(args));
    OverlayOptions o;
    o.placement = OverlayOptions::Placement::fill;
    o.barrierColor = Qt::black;
    o.barrierDismissible = false;
    OverlayEntry* entry = host->push(page, o);
    QPointer<OverlayEntry> alive = entry;
    // The page only asks to be closed; it is the entry that gets finished, and the coroutine waits
    // below on that entry's outcome.
    connect(page, &NewsVideoPage::closeRequested, entry, [alive] {
        if (alive) alive->finish();
    });
    OverlayResultAwaiter answer{entry->outcome()};
    co_return co_await answer;
}

}  // namespace zk
