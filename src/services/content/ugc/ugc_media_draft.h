// The pictures, videos and voice clips a user attaches while writing a
// comment, review or follow-up. Pictures and videos are picked, prepared and
// uploaded by the kit's block editing state under limits read from the
// current capabilities each time; voice clips from the recorder are uploaded
// here. The host sends only when nothing is busy and turns the finished
// blocks into media records.
#pragma once

#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_post.h"
#include "widgets/app_block_editing.h"
#include "widgets/voice_recorder_state.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace zk {

class FileService;

struct UgcMediaDraftDeps {
    // What voice clips go up through; null: a clip's block fails.
    FileService* files = nullptr;
    // The editing state's neighbours; null members: the kit's.
    AppBlockServices blocks;
    // Whether the recorder can record here; none: the recorder's own answer.
    std::function<bool()> voiceSupported;
};

class UgcMediaDraft : public QObject {
    Q_OBJECT
public:
    static constexpr int kVoiceDefaultSeconds = 60;
    static constexpr int kLeftMax = 1048576;

    UgcMediaDraft(std::function<UgcCaps()> caps, std::function<void()> onChanged, UgcMediaDraftDeps deps = {},
                  QObject* parent = nullptr);
    ~UgcMediaDraft() override;

    // The block editor's limits for these capabilities.
    static AppBlockSetup setupOf(const UgcCaps& caps);
    // The recorder's maximum: the voice limit's seconds, 60 below 1 (the
    // recorder keeps it within its own bounds).
    static int voiceSecondsOf(const UgcCaps& caps);
    // The limit of a kind ("image", "video", "voice"); zeros when missing.
    static UgcMediaLimit limitOf(const UgcCaps& caps, const QString& kind);

    AppBlockEditing& editing() { return *m_editing; }
    const AppBlockEditing& editing() const { return *m_editing; }
    UgcCaps caps() const { return m_caps ? m_caps() : UgcCaps{}; }
    bool voiceSupported() const;

    QCoro::Task<> addImages();
    QCoro::Task<> addVideo();
    // Uploads the recorder's clip as a block of its own; refused with a toast at the maximum.
    QCoro::Task<> addVoice(AppVoiceDraft voice);
    // The same, started and left to run (what the picker's buttons do).
    void pickImages();
    void pickVideo();
    void takeVoice(AppVoiceDraft voice);

    int countOf(const QString& kind) const;
    int leftOf(const QString& kind) const;
    bool busy() const;
    bool failed() const;
    bool isEmpty() const { return m_editing->blocks().get().isEmpty(); }
    const Rx<QList<AppEditBlockPtr>>& items() const { return m_editing->blocks(); }
    // The levels stored for a voice block's number; empty when none.
    QList<int> waveOf(int number) const { return m_waves.value(number); }

    // The finished blocks as records, in block order.
    QList<UgcMedia> toMedia() const;
    // Done blocks become failed, so each shows its retry (the server lost them).
    void markFailed();
    void move(int from, int to);
    void remove(const AppEditBlockPtr& block);
    void dispose();

private:
    QCoro::Task<> uploadVoice(AppEditBlockPtr block, AppVoiceDraft voice);
    void changed();

    std::function<UgcCaps()> m_caps;
    std::function<void()> m_onChanged;
    UgcMediaDraftDeps m_deps;
    QPointer<FileService> m_files;
    std::unique_ptr<AppBlockEditing> m_editing;
    QHash<int, QList<int>> m_waves;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The send was refused because stored media are gone: the host marks its media failed.
bool ugcMediaKeyGone(const QString& key);

}  // namespace zk
