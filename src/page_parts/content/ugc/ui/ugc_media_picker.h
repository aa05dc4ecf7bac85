// The row that adds media to a draft: one button per kind the capabilities
// and this device allow, each with its count against the maximum, and the
// voice recorder while it is open; optionally above the tiles of what was
// added. A tile shows its picture or clip length, the upload's progress or a
// retry, a remove button, and moves by dragging after a long press.
//
// Object names: keyPrefix + "-add-" + kind, keyPrefix + "-recorder",
// keyPrefix + "-tile-" + block number; on a tile "ugc-media-retry-" and
// "ugc-media-remove-" + block number.
#pragma once

#include "core/clock.h"
#include "widgets/app_block_editing.h"
#include "widgets/ui/app_voice_recorder.h"
#include "widgets/voice_recorder_state.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QToolButton;

namespace zk {

class AppInlineSpinner;
class UgcMediaDraft;
class WrapLayout;

class UgcMediaTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 72;
    static constexpr int kRadius = 8;
    static constexpr qint64 kLongPressMs = 500;
    static constexpr const char* kMime = "application/x-ugc-media-index";

    UgcMediaTile(AppEditBlockPtr block, int index, UgcMediaDraft& draft, bool enabled, QWidget* parent = nullptr,
                 TimeSource time = {});
    ~UgcMediaTile() override;

    const AppEditBlockPtr& block() const { return m_block; }
    int index() const { return m_index; }
    // round(progress × 100) + "%".
    static QString percentText(double progress);
    // A drop of another tile's index: the draft moves it here.
    void dropFrom(int from);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void sync();
    void startDrag();

    AppEditBlockPtr m_block;
    int m_index;
    UgcMediaDraft& m_draft;
    bool m_enabled;
    TimeSource m_time;
    QImage m_face;
    QWidget* m_veil = nullptr;
    AppInlineSpinner* m_spinner = nullptr;
    QLabel* m_percent = nullptr;
    QToolButton* m_retry = nullptr;
    QToolButton* m_remove = nullptr;
    std::unique_ptr<OneShotTimer> m_press;
    bool m_armed = false;
    bool m_dragging = false;
};

struct UgcMediaPickerArgs {
    bool enabled = true;
    QString keyPrefix = QStringLiteral("ugc-media");
    bool showTiles = true;
    TimeSource time;
    // The recorder's engines; none: the registered source.
    VoiceRecorderState::EngineFactory engines;
};

class UgcMediaPicker : public QWidget {
    Q_OBJECT
public:
    UgcMediaPicker(UgcMediaDraft& draft, UgcMediaPickerArgs args = {}, QWidget* parent = nullptr);

    // "image", "video", "voice", in that order: those with a count above 0
    // that can be added here (videos when the editor allows them, voice when
    // the recorder can record).
    static QStringList kindsOf(const UgcMediaDraft& draft);

    void setPickerEnabled(bool enabled);
    bool recording() const { return m_recording; }
    QPushButton* button(const QString& kind) const { return m_buttons.value(kind); }
    AppVoiceRecorder* recorder() const { return m_recorder; }
    QList<UgcMediaTile*> tiles() const;
    // What a button press does: pick images or a video, or open or close the recorder.
    void press(const QString& kind);

private:
    void rebuild();
    void syncButtons();
    void setRecording(bool on);

    UgcMediaDraft& m_draft;
    UgcMediaPickerArgs m_args;
    QStringList m_kinds;
    bool m_recording = false;
    QWidget* m_tileRow = nullptr;
    WrapLayout* m_tileLayout = nullptr;
    QMap<QString, QPushButton*> m_buttons;
    QPointer<AppVoiceRecorder> m_recorder;
    QList<QPointer<UgcMediaTile>> m_tiles;
    QList<QMetaObject::Connection> m_blockWatch;
};

}  // namespace zk
