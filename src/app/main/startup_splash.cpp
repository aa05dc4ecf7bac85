/*
 * Paints the start-up card and uses expose events to decide when start-up continues and when the
 * card goes. The constructor puts an event filter on the whole application; the card's own first
 * expose queues the callback, and the first expose of another top-level window removes the card.
 * The socket probe at the end is separate and needs no widget, so the caller can run it before
 * making a card.
 */
#include "app/main/startup_splash.h"

#include "app/startup/single_instance.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QPolygonF>
#include <QScreen>
#include <QTimer>
#include <QTransform>
#include <QWindow>

#include <cstring>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kCard = 160;
constexpr int kLogo = 72;

}  // namespace

StartupSplash::StartupSplash(std::function<void()> afterFirstFrame)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), m_afterFirstFrame(std::move(afterFirstFrame)) {
    setObjectName(QStringLiteral("startup_splash"));
    setFixedSize(kCard, kCard);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    qApp->installEventFilter(this);
}

void StartupSplash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().window());
    p.drawRect(rect());
    // The mark of deploy/linux/zemko.svg (a 256 box whose circle has radius
    // 120), drawn from its outline: a font would start the font system first.
    p.translate(width() / 2.0, height() / 2.0);
    p.setBrush(QColor(0x11, 0x11, 0x11));
    p.drawEllipse(QRectF(-kLogo / 2.0, -kLogo / 2.0, kLogo, kLogo));
    static const QPolygonF mark({{80, 78}, {176, 78}, {176, 98}, {110, 160}, {176, 160},
                                 {176, 180}, {80, 180}, {80, 160}, {146, 98}, {80, 98}});
    // The call made last applies first: points shift to the centre, then scale by 72 / 240 = 0.3.
    // So (80, 78) becomes (-48, -50), then (-14.4, -15), and the radius of 120 becomes 36, half of
    // kLogo.
    QTransform toBadge;
    toBadge.scale(kLogo / 240.0, kLogo / 240.0);
    toBadge.translate(-128, -128);
    p.setBrush(Qt::white);
    p.drawPolygon(toBadge.map(mark));
}

bool StartupSplash::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Expose) return false;
    auto* window = qobject_cast<QWindow*>(watched);
    // Expose events also arrive when a window gets covered or hidden, and for child windows;
    // neither counts.
    if (!window || window->parent() || !window->isExposed()) return false;
    // The exchange empties the callback, so a later expose of the card cannot start the module
    // twice.
    if (window == windowHandle()) {
        // The expose paints the card; what follows it waits for the next turn.
        if (m_afterFirstFrame) QTimer::singleShot(0, this, std::exchange(m_afterFirstFrame, {}));
        return false;
    }
    // Another window of the app shows: the card has done its part.
    qApp->removeEventFilter(this);
    // Deletion is deferred because this runs inside the card's own event filter.
    hide();
    deleteLater();
    return false;
}

bool anotherCopyAnswers() {
    const QByteArray path =
        QFile::encodeName(QDir(zk::SingleInstance::defaultFolder()).filePath(zk::SingleInstance::defaultName()));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, since the zeroed address must keep one byte to
    // end the string.
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A socket file left behind with no listener refuses the connection, so only a live copy
    // counts. Nothing is sent here.
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return answers;
}
