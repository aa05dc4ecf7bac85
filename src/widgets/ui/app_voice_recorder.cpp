#include "widgets/ui/app_voice_recorder.h"
#include "widgets/ui/text_scale.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zk {

AppVoiceRecorder::AppVoiceRecorder(std::function<void(AppVoiceDraft)> onDone, int maxSeconds, QWidget* parent,
                                   TimeSource time, VoiceRecorderState::EngineFactory engines)
    : QWidget(parent),
      m_state(std::make_unique<VoiceRecorderState>(maxSeconds, time, std::move(onDone), std::move(engines))) {
    setObjectName(QStringLiteral("voice-recorder"));
    const ThemeColor& tc = presentThemeColor();
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_idle = new QWidget(this);
    auto* idle = new QHBoxLayout(m_idle);
    idle->setContentsMargins(0, 0, 0, 0);
    m_start = new QPushButton(zk::tr(QStringLiteral("ugc_voice_record")), m_idle);
    m_start->setObjectName(QStringLiteral("voice-rec-start"));
    m_start->setProperty("variant", QStringLiteral("outlined"));
    m_start->setIcon(AppIcons::icon(AppIcon::mic, tc.primary(), 18));
    m_start->setCursor(Qt::PointingHandCursor);
    m_startSpinner = new AppInlineSpinner(time, m_idle);
    m_startSpinner->setObjectName(QStringLiteral("voice-rec-start-spinner"));
    idle->addWidget(m_start);
    idle->addWidget(m_startSpinner);
    idle->addStretch(1);
    outer->addWidget(m_idle);

    m_active = new QWidget(this);
    auto* row = new QHBoxLayout(m_active);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* dot = new QLabel(m_active);
    dot->setObjectName(QStringLiteral("voice-rec-dot"));
    dot->setPixmap(AppIcons::pixmap(AppIcon::dot, tc.dangerAction(), 14, devicePixelRatioF()));
    row->addWidget(dot);
    m_clock = new QLabel(m_active);
    m_clock->setObjectName(QStringLiteral("voice-rec-clock"));
    m_clock->setTextFormat(Qt::PlainText);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(KitTextScale::pixels(13));
    m_clock->setFont(mono);
    QColor clockColor = tc.primary();
    clockColor.setAlpha(tc.isDark() ? 200 : 160);
    m_clock->setStyleSheet(QStringLiteral("color: %1;").arg(clockColor.name(QColor::HexArgb)));
    row->addWidget(m_clock, 1);
    m_cancel = new QPushButton(zk::tr(QStringLiteral("cancel")), m_active);
    m_cancel->setObjectName(QStringLiteral("voice-rec-cancel"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    row->addWidget(m_cancel);
    m_done = new QPushButton(zk::tr(QStringLiteral("ugc_voice_done")), m_active);
    m_done->setObjectName(QStringLiteral("voice-rec-done"));
    m_done->setProperty("variant", QStringLiteral("filled"));
    m_doneSpinner = new AppInlineSpinner(time, m_active);
    m_doneSpinner->setObjectName(QStringLiteral("voice-rec-done-spinner"));
    row->addWidget(m_doneSpinner);
    row->addWidget(m_done);
    outer->addWidget(m_active);

    VoiceRecorderState* state = m_state.get();
    connect(m_start, &QPushButton::clicked, this, [state] { runDetached(state->start(), QStringLiteral("voice start")); });
    connect(m_done, &QPushButton::clicked, this, [state] { runDetached(state->finish(), QStringLiteral("voice done")); });
    connect(m_cancel, &QPushButton::clicked, this,
            [state] { runDetached(state->cancel(), QStringLiteral("voice cancel")); });
    connect(state, &VoiceRecorderState::changed, this, &AppVoiceRecorder::sync);
    connect(state, &VoiceRecorderState::failed, this,
            [](const QString& text) { SnackbarUtil::say(text, MessageType::fail); });
    sync();
}

// The state goes first: a running recording is cancelled and its file deleted.
AppVoiceRecorder::~AppVoiceRecorder() { m_state.reset(); }

void AppVoiceRecorder::setRecordEnabled(bool enabled) {
    m_enabled = enabled;
    sync();
}

void AppVoiceRecorder::sync() {
    const bool recording = m_state->recording();
    const bool busy = m_state->busy();
    m_idle->setVisible(!recording);
    m_active->setVisible(recording);
    m_start->setEnabled(m_enabled && !busy);
    m_startSpinner->setVisible(!recording && busy);
    m_clock->setText(m_state->clockText());
    m_cancel->setEnabled(!busy);
    m_done->setEnabled(!busy);
    m_doneSpinner->setVisible(recording && busy);
}

}  // namespace zk
