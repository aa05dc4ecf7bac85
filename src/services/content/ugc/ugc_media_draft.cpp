/*
 * Collects the pictures, video and voice clips of a piece of user content and turns the finished
 * ones into UgcMedia. Blocks live in an AppBlockEditing, which does the picking of images and
 * videos; voice clips are uploaded here and appended to the same list. Limits are read from the
 * caps callback whenever they are needed. Each block carries its own state, from which busy(),
 * failed() and toMedia() are derived, and the waveforms of voice clips are kept beside the list by
 * block number.
 */
#include "services/content/ugc/ugc_media_draft.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/files/file_service.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace zk {

namespace ugc_media_draft_detail {

const QString kImage = QStringLiteral("image");
const QString kVideo = QStringLiteral("video");
const QString kVoice = QStringLiteral("voice");

// The block editor names a picture "img" where the caps say "image"; the other kinds have the same
// name on both sides. toMedia() maps it back.
QString blockKindOf(const QString& kind) {
    return kind == kImage ? QStringLiteral("img") : kind;
}

}  // namespace ugc_media_draft_detail

UgcMediaLimit UgcMediaDraft::limitOf(const UgcCaps& caps, const QString& kind) {
    const auto it = caps.media.find(kind);
    return it == caps.media.end() ? UgcMediaLimit{} : it.value();
}

AppBlockSetup UgcMediaDraft::setupOf(const UgcCaps& caps) {
    namespace d = ugc_media_draft_detail;
    const UgcMediaLimit image = limitOf(caps, d::kImage);
    const UgcMediaLimit video = limitOf(caps, d::kVideo);
    AppBlockSetup s;
    s.extras = {};
    s.pickMultiple = true;
    s.maxBlocks = 0;
    s.maxChars = 0;
    s.maxImages = image.maxCount;
    s.imageMaxBytes = image.maxBytes;
    s.maxVideos = video.maxCount;
    // Without a video allowance the size limit is not set up at all.
    if (video.maxCount >= 1) s.videoLimits = VideoLimits::ugc(video.maxBytes);
    s.sorts = {QStringLiteral("ugc_image"), QStringLiteral("ugc_thumb"), QStringLiteral("ugc_video"),
               QStringLiteral("ugc_thumb")};
    s.texts.img = QStringLiteral("ugc_media_image");
    s.texts.video = QStringLiteral("ugc_media_video");
    s.texts.drag = QStringLiteral("ugc_media_drag");
    s.texts.retry = QStringLiteral("ugc_media_retry");
    s.texts.tooManyImages = QStringLiteral("ugc_media_too_many");
    s.texts.tooManyVideos = QStringLiteral("ugc_media_too_many");
    // tooManyBlocks stays empty: there is no block limit, and nothing is said.
    s.texts.needCover = QStringLiteral("ugc_video_need_cover");
    s.texts.coverTitle = QStringLiteral("ugc_video_cover_title");
    s.texts.coverBody = QStringLiteral("ugc_video_cover_body");
    s.texts.coverPick = QStringLiteral("ugc_video_cover_pick");
    return s;
}

int UgcMediaDraft::voiceSecondsOf(const UgcCaps& caps) {
    const int s = limitOf(caps, ugc_media_draft_detail::kVoice).maxSeconds;
    // A missing or non-positive length in the caps falls back to the default, so the result is
    // never below one second.
    return s < 1 ? kVoiceDefaultSeconds : s;
}

UgcMediaDraft::UgcMediaDraft(std::function<UgcCaps()> caps, std::function<void()> onChanged, UgcMediaDraftDeps deps,
                             QObject* parent)
    : QObject(parent),
      m_caps(std::move(caps)),
      m_onChanged(std::move(onChanged)),
      m_deps(std::move(deps)),
      m_files(m_deps.files) {
    // The setup is a callback and not a value, so it is built from the caps of the moment.
    // Capturing this is fine because the editing object is owned by the draft.
    m_editing = std::make_unique<AppBlockEditing>([this] { return setupOf(this->caps()); }, [this] { changed(); },
                                                  m_deps.blocks);
}

UgcMediaDraft::~UgcMediaDraft() {
    *m_alive = false;
    dispose();
}

void UgcMediaDraft::changed() {
    if (m_onChanged) m_onChanged();
}

bool UgcMediaDraft::voiceSupported() const {
    // A check passed in by the host takes precedence over the recorder's own.
    if (m_deps.voiceSupported) return m_deps.voiceSupported();
    return VoiceRecorderState::supported()();
}

QCoro::Task<> UgcMediaDraft::addImages() {
    return m_editing->addImages();
}
QCoro::Task<> UgcMediaDraft::addVideo() {
    return m_editing->addVideo();
}
void UgcMediaDraft::pickImages() {
    runDetached(addImages(), QStringLiteral("ugc media images"));
}
void UgcMediaDraft::pickVideo() {
    runDetached(addVideo(), QStringLiteral("ugc media video"));
}
void UgcMediaDraft::takeVoice(AppVoiceDraft voice) {
    runDetached(addVoice(std::move(voice)), QStringLiteral("ugc media voice"));
}

int UgcMediaDraft::countOf(const QString& kind) const {
    const QString block = ugc_media_draft_detail::blockKindOf(kind);
    const auto& list = m_editing->blocks().get();
    // Counts blocks in any state: an upload still running or failed takes up a place until it is
    // removed.
    return int(std::count_if(list.begin(), list.end(), [&](const AppEditBlockPtr& b) { return b->kind == block; }));
}

int UgcMediaDraft::leftOf(const QString& kind) const {
    // With a limit of 9 and 7 blocks, 2 are left. If the caps drop to 5 meanwhile, the difference
    // is -2 and the result 0.
    return std::clamp(limitOf(caps(), kind).maxCount - countOf(kind), 0, kLeftMax);
}

bool UgcMediaDraft::busy() const {
    const auto& list = m_editing->blocks().get();
    // A failed block counts as busy as well, because anything other than done does. Use failed()
    // to tell the two apart.
    return std::any_of(list.begin(), list.end(),
                       [](const AppEditBlockPtr& b) { return b->state().get() != AppMediaState::done; });
}

bool UgcMediaDraft::failed() const {
    const auto& list = m_editing->blocks().get();
    return std::any_of(list.begin(), list.end(),
                       [](const AppEditBlockPtr& b) { return b->state().get() == AppMediaState::failed; });
}

QCoro::Task<> UgcMediaDraft::addVoice(AppVoiceDraft voice) {
    namespace d = ugc_media_draft_detail;
    if (m_editing->disposed()) co_return;
    if (leftOf(d::kVoice) == 0) {
        const int n = limitOf(caps(), d::kVoice).maxCount;
        SnackbarUtil::say(zk::tr(QStringLiteral("ugc_media_too_many"), {{QStringLiteral("n"), QString::number(n)}}),
                          MessageType::fail);
        co_return;
    }
    AppEditMedia m;
    m.sec = voice.seconds;
    m.state = AppMediaState::uploading;
    AppEditBlockPtr block = AppEditBlock::media(d::kVoice, std::move(m));
    // Stored under the block's number for toMedia() to look up; remove() drops the entry with the
    // block.
    m_waves.insert(block->number, QList<int>(voice.wave.begin(), voice.wave.end()));
    // The retry handler is stored in the block itself, so a strong pointer in it would form a
    // cycle and the block would never be freed. The handler keeps its own copy of the recording,
    // as the original is moved into the first upload.
    std::weak_ptr<AppEditBlock> weak = block;
    QPointer<UgcMediaDraft> self(this);
    block->retry = [self, weak, voice] {
        const AppEditBlockPtr b = weak.lock();
        if (!self || !b) return;
        runDetached(self->uploadVoice(b, voice), QStringLiteral("ugc voice retry"));
    };
    // The block joins the list before the upload starts, so it takes up its place in the limit and
    // makes busy() true right away.
    m_editing->appendBlocks({block});
    changed();
    co_await uploadVoice(block, std::move(voice));
}

QCoro::Task<> UgcMediaDraft::uploadVoice(AppEditBlockPtr block, AppVoiceDraft voice) {
    // Set again here for retries, where the block comes back in the failed state with old
    // progress.
    block->setState(AppMediaState::uploading);
    block->setProgress(0);
    std::weak_ptr<bool> alive = m_alive;
    std::weak_ptr<AppEditBlock> weak = block;
    std::optional<FileRecord> record;
    // Without a file service the record stays empty, and the block ends as failed just as after an
    // upload error.
    if (QPointer<FileService> files = m_files) {
        FileUploadOptions options;
        options.onProgress = [weak](double f) {
            if (const AppEditBlockPtr b = weak.lock()) b->setProgress(f);
        };
        try {
            record = co_await files->upload(voice.bytes, QStringLiteral("audio/mp4"), QStringLiteral("voice.m4a"),
                                            QStringLiteral("ugc_voice"), std::move(options));
        } catch (const std::exception&) {
            record.reset();
        }
    }
    // The draft may have been destroyed or disposed during the upload. The expiry test must come
    // first, since m_editing is a member of the draft.
    if (alive.expired() || m_editing->disposed()) co_return;
    if (!record || record->filekey.isEmpty()) {
        block->setState(AppMediaState::failed);
        co_return;
    }
    // The key is set before the state, so whoever reacts to done already finds it. If the block
    // was removed meanwhile, the coroutine still holds it, but toMedia() no longer meets it in the
    // list.
    block->key = record->filekey;
    block->setState(AppMediaState::done);
    changed();
}

QList<UgcMedia> UgcMediaDraft::toMedia() const {
    QList<UgcMedia> out;
    for (const AppEditBlockPtr& b : m_editing->blocks().get()) {
        // Unfinished and failed blocks are left out silently; callers that need everything
        // included check busy() first.
        if (b->state().get() != AppMediaState::done || b->key.isEmpty()) continue;
        UgcMedia m;
        m.kind = b->kind == QLatin1String("img") ? QStringLiteral("image") : b->kind;
        m.key = b->key;
        m.url = QString();
        // A video sends its chosen cover, a voice clip nothing, and a picture its own thumbnail.
        m.thumb = b->isVideo() ? b->cover : (b->kind == QLatin1String("voice") ? QString() : b->thumb);
        m.w = b->w;
        m.h = b->h;
        m.sec = b->sec;
        m.bytes = 0;
        // Gives an empty list for blocks that have no waveform stored.
        m.wave = m_waves.value(b->number);
        out.append(std::move(m));
    }
    return out;
}

void UgcMediaDraft::markFailed() {
    // Turns finished blocks back into failed ones, after which toMedia() returns nothing and
    // failed() is true if there were any. Blocks still uploading are left to finish.
    for (const AppEditBlockPtr& b : m_editing->blocks().get())
        if (b->state().get() == AppMediaState::done) b->setState(AppMediaState::failed);
    changed();
}

void UgcMediaDraft::move(int from, int to) {
    const int n = int(m_editing->blocks().get().size());
    // Positions outside the list and moves onto the same place are ignored, so the editor gets
    // valid indexes.
    if (from == to || from < 0 || to < 0 || from >= n || to >= n) return;
    m_editing->reorder(from, to);
}

void UgcMediaDraft::remove(const AppEditBlockPtr& block) {
    if (!block) return;
    m_waves.remove(block->number);
    m_editing->remove(block);
}

void UgcMediaDraft::dispose() {
    // The editing object is disposed but kept, because addVoice() and an upload that returns later
    // still ask it whether it was disposed.
    if (m_editing) m_editing->dispose();
}

bool ugcMediaKeyGone(const QString& key) {
    // Matches these three keys exactly; any other key, the empty one included, gives false.
    return key == QLatin1String("ugc.media_lost") || key == QLatin1String("ugc.media_taken") ||
           key == QLatin1String("ugc.media_unavailable");
}

}  // namespace zk
