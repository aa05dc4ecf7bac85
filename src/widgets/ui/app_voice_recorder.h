// Records a short voice note: one outlined button at rest; while recording a
// red dot, the clock against the maximum, cancel and done. The finished note
// goes to the owner as an AppVoiceDraft; failures show as snackbars.
#pragma once

#include "widgets/voice_recorder_state.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace zk {

class AppInlineSpinner;

class AppVoiceRecorder : public QWidget {
    Q_OBJECT
public:
    // maxSeconds is clamped to 5..120; engines null: the registered source.
    AppVoiceRecorder(std::function<void(AppVoiceDraft)> onDone, int maxSeconds = VoiceRecorderState::kDefaultSeconds,
                     QWidget* parent = nullptr, TimeSource time = {}, VoiceRecorderState::EngineFactory engines = {});
    ~AppVoiceRecorder() override;

    VoiceRecorderState& state() { return *m_state; }
    // The start button is active only while enabled (and not busy).
    void setRecordEnabled(bool enabled);

private:
    void sync();

    std::unique_ptr<VoiceRecorderState> m_state;
    bool m_enabled = true;
    QWidget* m_idle = nullptr;
    QPushButton* m_start = nullptr;
    AppInlineSpinner* m_startSpinner = nullptr;
    QWidget* m_active = nullptr;
    QLabel* m_clock = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_done = nullptr;
    AppInlineSpinner* m_doneSpinner = nullptr;
};

}  // namespace zk
