/*
 * Shows a voice clip as a play button, a waveform and a length, and plays it through an
 * AppVoicePlayback that several clips can share. A tap asks the playback to toggle this clip's id;
 * when now() changes, sync() redraws the button and the wave from it. A clip is current only while
 * now() carries its id, so another clip taking over turns this one back to idle without the two
 * knowing each other.
 */
#include "widgets/ui/app_voice_clip.h"
#include "widgets/ui/text_scale.h"

#include "widgets/kit_ports.h"
#include "core/snackbar_util.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

#include <algorithm>

namespace zk {

namespace app_voice_clip_detail {

// The waveform box: 24 high, filling the middle.
class WaveBox : public QWidget {
public:
    explicit WaveBox(const AppVoiceClip& clip, QWidget* parent) : QWidget(parent), m_clip(clip) {
        setFixedHeight(24);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setObjectName(QStringLiteral("voice-wave"));
    }
    AppWavePainter::Samples samples;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const ThemeColor& tc = presentThemeColor();
        // Progress is asked of the clip at each paint, so sync() only has to call update() on the
        // box.
        AppWavePainter(samples, m_clip.progress(), tc.primary(), tc.onSurfaceFaint()).paint(p, size());
    }

private:
    const AppVoiceClip& m_clip;
};

// The id and url are taken by value, since the clip may be deleted or given another recording
// while the toggle is awaited. The QPointer keeps a failure quiet once the clip is gone.
QCoro::Task<> tapClip(QPointer<AppVoiceClip> clip, AppVoicePlayback* playback, QString id, QString url) {
    const bool ok = co_await playback->toggle(id, url);
    if (!ok && clip) SnackbarUtil::say(zk::tr(QStringLiteral("ugc_voice_failed")), MessageType::fail);
}

AppVoicePlayback* sharedPlayback(AppVoicePlayback* given) { return given ? given : kitPort(kitPorts().voicePlayback); }

}  // namespace app_voice_clip_detail

// Uses the given playback, else the registered one, and makes its own only when both are null.
AppVoiceClip::AppVoiceClip(QString id, QString url, int seconds, std::vector<int> wave, QWidget* parent,
                           AppVoicePlayback* playback)
    : QWidget(parent),
      m_ownPlayback(app_voice_clip_detail::sharedPlayback(playback) ? nullptr : std::make_unique<AppVoicePlayback>()),
      m_playback(m_ownPlayback ? *m_ownPlayback : *app_voice_clip_detail::sharedPlayback(playback)) {
    setObjectName(QStringLiteral("voice-clip"));
    const ThemeColor& tc = presentThemeColor();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 14, 4);
    row->setSpacing(6);
    m_button = new QToolButton(this);
    m_button->setAutoRaise(true);
    m_button->setFixedSize(48, 48);
    m_button->setIconSize(QSize(22, 22));
    m_button->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_button);
    auto* box = new app_voice_clip_detail::WaveBox(*this, this);
    m_waveBox = box;
    row->addWidget(box, 1);
    m_length = new QLabel(this);
    m_length->setObjectName(QStringLiteral("voice-length"));
    m_length->setTextFormat(Qt::PlainText);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(KitTextScale::pixels(12));
    m_length->setFont(mono);
    QColor lengthColor = tc.primary();
    lengthColor.setAlpha(tc.isDark() ? 200 : 160);
    QPalette pal = m_length->palette();
    pal.setColor(QPalette::WindowText, lengthColor);
    m_length->setPalette(pal);
    row->addWidget(m_length);
    connect(m_button, &QToolButton::clicked, this, &AppVoiceClip::tap);
    m_playback.attach();
    m_playback.now().changes(this, [this](const std::optional<AppVoiceNow>&) { sync(); });
    // Comes last, as it writes into the widgets made above and ends with the first sync().
    setClip(std::move(id), std::move(url), seconds, std::move(wave));
}

AppVoiceClip::~AppVoiceClip() {
    // Only the current clip releases the playback; otherwise deleting an idle clip would act on
    // another one's sound.
    if (isCurrent()) runDetached(m_playback.release(), QStringLiteral("voice clip release"));
    m_playback.detach();
}

// Two pixels per second on top of 120: 30 seconds give 180, and from 60 seconds on the width stays
// at 240.
int AppVoiceClip::widthFor(int seconds) { return std::clamp(120 + 2 * seconds, 120, 240); }

void AppVoiceClip::setClip(QString id, QString url, int seconds, std::vector<int> wave) {
    // Must run before m_id is overwritten, since isCurrent() compares against the old id. Setting
    // the same id again does not release the playback, and the first call from the constructor is
    // skipped because m_id is still empty.
    if (!m_id.isEmpty() && id != m_id && isCurrent())
        runDetached(m_playback.release(), QStringLiteral("voice clip release"));
    m_id = std::move(id);
    m_url = std::move(url);
    m_seconds = std::max(0, seconds);
    // A new vector replaces the old one rather than changing it, so a holder of the earlier
    // samples is not disturbed.
    m_wave = std::make_shared<const std::vector<int>>(std::move(wave));
    static_cast<app_voice_clip_detail::WaveBox*>(m_waveBox)->samples = m_wave;
    m_button->setObjectName(QStringLiteral("voice-play-") + m_id);
    m_length->setText(formatDuration(m_seconds));
    setMaximumWidth(widthFor(m_seconds));
    sync();
}

void AppVoiceClip::routeCovered() {
    if (isPlaying()) runDetached(m_playback.pause(), QStringLiteral("voice clip pause"));
}

bool AppVoiceClip::isCurrent() const {
    const auto& now = m_playback.now().get();
    return now && now->id == m_id;
}

// isCurrent() goes first because it proves that now() holds a value before it is dereferenced.
bool AppVoiceClip::isPlaying() const { return isCurrent() && m_playback.now().get()->playing; }

double AppVoiceClip::progress() const {
    if (!isCurrent()) return 0;
    const AppVoiceNow& now = *m_playback.now().get();
    // Falls back on the clip's stated length while the playback reports no duration: 0 ms with 12
    // seconds gives 12000. Widening before the multiplication keeps a large length from
    // overflowing int.
    const qint64 total = now.durationMs >= 1 ? now.durationMs : qint64(m_seconds) * 1000;
    return AppWavePainter::progressOf(now.positionMs, total);
}

QSize AppVoiceClip::sizeHint() const { return {widthFor(m_seconds), 56}; }

void AppVoiceClip::sync() {
    const bool playing = isPlaying();
    m_button->setIcon(AppIcons::icon(playing ? AppIcon::pause : AppIcon::play, presentThemeColor().primary(), 22));
    m_button->setAccessibleName(zk::tr(playing ? QStringLiteral("ugc_voice_pause") : QStringLiteral("ugc_voice_play")));
    m_button->setProperty("playing", playing);
    m_waveBox->update();
}

void AppVoiceClip::tap() {
    runDetached(app_voice_clip_detail::tapClip(QPointer<AppVoiceClip>(this), &m_playback, m_id, m_url),
                QStringLiteral("voice clip toggle"));
}

void AppVoiceClip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(presentThemeColor().fieldFill());
    p.drawRoundedRect(QRectF(rect()), 20, 20);
}

}  // namespace zk
