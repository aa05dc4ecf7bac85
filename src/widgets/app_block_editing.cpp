#include "widgets/app_block_editing.h"

#include "core/snackbar_util.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/waker.h"
#include "widgets/kit_ports.h"

#include <QDebug>
#include <QPointer>
#include <QTextBoundaryFinder>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <atomic>
#include <exception>

namespace zk {

namespace {

std::atomic<int> g_blockNumber{0};

int graphemes(const QString& text) {
    if (text.isEmpty()) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (finder.toNextBoundary() != -1) ++n;
    return n;
}

bool refused(const PrepareOutcome& o) {
    return o.kind == PrepareKind::blocked || o.kind == PrepareKind::tooLong;
}

void releaseReady(const PrepareOutcome& o) {
    if (o.kind == PrepareKind::ready && o.video) o.video->release();
}

}  // namespace

AppEditBlock::AppEditBlock(QString kind, QMap<QString, QString> data, bool isExtra, std::shared_ptr<TextController> text,
                           AppMediaState state)
    : number(++g_blockNumber),
      kind(std::move(kind)),
      data(std::move(data)),
      isExtra(isExtra),
      textCtrl(std::move(text)),
      m_state(state) {}

std::shared_ptr<AppEditBlock> AppEditBlock::media(QString kind, AppEditMedia f) {
    std::shared_ptr<AppEditBlock> b(new AppEditBlock(std::move(kind), {}, false, nullptr, f.state));
    b->preview = std::move(f.preview);
    b->key = std::move(f.key);
    b->thumb = std::move(f.thumb);
    b->cover = std::move(f.cover);
    b->w = f.w;
    b->h = f.h;
    b->sec = f.sec;
    return b;
}

std::shared_ptr<AppEditBlock> AppEditBlock::text(QString kind, std::shared_ptr<TextController> controller) {
    return std::shared_ptr<AppEditBlock>(
        new AppEditBlock(std::move(kind), {}, false, std::move(controller), AppMediaState::done));
}

std::shared_ptr<AppEditBlock> AppEditBlock::extra(QMap<QString, QString> data, QString kind) {
    return std::shared_ptr<AppEditBlock>(new AppEditBlock(std::move(kind), std::move(data), true, nullptr,
                                                          AppMediaState::done));
}

AppBlockEditing::AppBlockEditing(std::function<AppBlockSetup()> setupProvider, std::function<void()> onChanged,
                                 AppBlockServices services, QObject* parent)
    : QObject(parent), m_setup(std::move(setupProvider)), m_onChanged(std::move(onChanged)), m_services(services) {
    const KitPorts& kit = kitPorts();
    if (!m_services.uploads) m_services.uploads = kitPort(kit.blockUploads);
    if (!m_services.platform) m_services.platform = kitPort(kit.blockMedia);
    if (!m_services.prepare) m_services.prepare = kitPort(kit.videoPrepare);
}

AppBlockEditing::~AppBlockEditing() { dispose(); }

void AppBlockEditing::changed() {
    if (m_onChanged) m_onChanged();
}

void AppBlockEditing::fail(const QString& key, int n) const {
    if (key.isEmpty()) return;
    SnackbarUtil::say(zk::trCount(key, n), MessageType::fail);
}

bool AppBlockEditing::inList(const AppEditBlockPtr& block) const { return m_blocks.get().contains(block); }

void AppBlockEditing::takeOut(const AppEditBlockPtr& block) {
    const qsizetype i = m_blocks.get().indexOf(block);
    if (i < 0) return;
    m_blocks.update([i](QList<AppEditBlockPtr>& list) { list.removeAt(i); });
    m_retired.append(block);
}

bool AppBlockEditing::roomForBlock() {
    const AppBlockSetup s = setup();
    if (s.maxBlocks <= 0 || m_blocks.get().size() < s.maxBlocks) return true;
    fail(s.texts.tooManyBlocks, s.maxBlocks);
    return false;
}

int AppBlockEditing::imageCount() const {
    return int(std::count_if(m_blocks.get().begin(), m_blocks.get().end(),
                             [](const AppEditBlockPtr& b) { return b->kind == QLatin1String("img"); }));
}

int AppBlockEditing::videoCount() const {
    const auto n = std::count_if(m_blocks.get().begin(), m_blocks.get().end(),
                                 [](const AppEditBlockPtr& b) { return b->isVideo(); });
    return int(n + m_pending.size());
}

bool AppBlockEditing::canVideo() const {
    const AppBlockSetup s = setup();
    return m_hostVideo && s.maxVideos > 0 && s.videoLimits.has_value();
}

bool AppBlockEditing::uploading() const {
    return std::any_of(m_blocks.get().begin(), m_blocks.get().end(), [](const AppEditBlockPtr& b) {
        return !b->textCtrl && b->state().get() != AppMediaState::done;
    });
}

int AppBlockEditing::textLength() const {
    int n = 0;
    for (const AppEditBlockPtr& b : m_blocks.get())
        if (b->textCtrl) n += graphemes(b->textCtrl->value().trimmed());
    return n;
}

AppEditBlockPtr AppBlockEditing::mediaBlock(const QString& kind, const QString& key, const QString& thumb, int w,
                                            int h, const QString& cover, int sec) const {
    AppEditMedia m;
    m.key = key;
    m.thumb = thumb;
    m.cover = cover;
    m.w = w;
    m.h = h;
    m.sec = sec;
    m.state = AppMediaState::done;
    return AppEditBlock::media(kind, std::move(m));
}

void AppBlockEditing::appendBlocks(const QList<AppEditBlockPtr>& blocks) {
    if (m_disposed || blocks.isEmpty()) return;
    m_blocks.update([&](QList<AppEditBlockPtr>& list) { list.append(blocks); });
}

AppEditBlockPtr AppBlockEditing::textBlock(const QString& kind, const QString& text) {
    auto controller = std::make_shared<TextController>(text);
    m_controllers.append(controller);
    m_listeners.append(controller->text().changes(this, [this](const QString&) {
        m_revision.set(m_revision.get() + 1);
        changed();
    }));
    return AppEditBlock::text(kind, controller);
}

void AppBlockEditing::addText(const QString& kind) {
    if (m_disposed || !roomForBlock()) return;
    auto block = textBlock(kind);
    m_blocks.update([&](QList<AppEditBlockPtr>& list) { list.append(block); });
}

AppEditBlockPtr AppBlockEditing::extraBlock(const QMap<QString, QString>& data) const {
    const QString kind = QStringLiteral("shop");
    if (!setup().extras.contains(kind) || !kitPorts().blockEditorExtras.of(kind)) return nullptr;
    return AppEditBlock::extra(data, kind);
}

bool AppBlockEditing::addExtra(const QMap<QString, QString>& data) {
    if (m_disposed) return false;
    auto block = extraBlock(data);
    if (!block || !roomForBlock()) return false;
    m_blocks.update([&](QList<AppEditBlockPtr>& list) { list.append(block); });
    changed();
    return true;
}

void AppBlockEditing::remove(const AppEditBlockPtr& block) {
    if (!block || !inList(block)) return;
    takeOut(block);
    dropVideo(block, false);
    changed();
}

void AppBlockEditing::reorder(int from, int to) {
    const int n = int(m_blocks.get().size());
    if (from < 0 || from >= n || to < 0 || to >= n) return;
    AppEditBlockPtr moved = m_blocks.get().at(from);
    m_blocks.update([from](QList<AppEditBlockPtr>& list) { list.removeAt(from); });
    m_blocks.update([to, &moved](QList<AppEditBlockPtr>& list) { list.insert(to, moved); });
    changed();
}

void AppBlockEditing::dispose() {
    if (m_disposed) return;
    m_disposed = true;
    for (const AppEditBlockPtr& b : m_blocks.get()) dropVideo(b, true);
    for (const AppEditBlockPtr& b : std::as_const(m_pending)) dropVideo(b, true);
    m_retired.clear();
    m_pending.clear();
    for (const QMetaObject::Connection& c : std::as_const(m_listeners)) QObject::disconnect(c);
    m_listeners.clear();
    m_controllers.clear();
}

// Images.

QCoro::Task<QByteArray> AppBlockEditing::thumbOf(QByteArray bytes) {
    BlockMediaPlatform* platform = m_services.platform;
    if (!platform) co_return bytes;
    try {
        QByteArray out = co_await platform->compressJpeg(bytes, 78, 480, 480);
        co_return out.isEmpty() ? bytes : out;
    } catch (const std::exception& e) {
        qWarning() << "block thumbnail:" << e.what();
    } catch (...) {
        qWarning() << "block thumbnail failed";
    }
    co_return bytes;
}

QCoro::Task<std::optional<QString>> AppBlockEditing::put(QString sort, QString name, QByteArray bytes,
                                                         QString contentType, UploadProgress progress) {
    const AppBlockSetup s = setup();
    BlockUploads* uploads = m_services.uploads;
    if (!uploads) co_return std::nullopt;
    try {
        std::optional<QString> key;
        if (s.scope.isEmpty())
            key = co_await uploads->upload(bytes, contentType, name, sort, progress);
        else
            key = co_await uploads->uploadScoped(s.allowPlain, bytes, contentType, s.scope, name, sort, progress);
        if (key && key->isEmpty()) key.reset();
        co_return key;
    } catch (const std::exception& e) {
        qWarning() << "block upload:" << e.what();
    } catch (...) {
        qWarning() << "block upload failed";
    }
    co_return std::nullopt;
}

QCoro::Task<> AppBlockEditing::addImages() {
    QPointer<AppBlockEditing> guard = this;
    if (m_disposed) co_return;
    if (!m_services.platform) {
        fail(QStringLiteral("file_pick_unavailable"), 0);  // the add button never does nothing
        co_return;
    }
    const AppBlockSetup s = setup();
    // A limit below 0 allows nothing; taken from 0 the count cannot wrap the difference.
    const int allowance = std::max(0, s.maxImages) - imageCount();
    if (allowance <= 0) {
        fail(s.texts.tooManyImages, s.maxImages);
        co_return;
    }
    PickImageOptions options;
    options.multiple = s.pickMultiple;
    options.maxBytes = s.imageMaxBytes;
    QList<QByteArray> picked;
    try {
        picked = co_await m_services.platform->pickImages(options);
    } catch (...) {
        qWarning() << "image pick failed";
    }
    if (!guard || m_disposed) co_return;
    picked = picked.mid(0, allowance);  // the rest are dropped silently
    for (const QByteArray& bytes : std::as_const(picked)) {
        const AppBlockSetup now = setup();
        if (now.maxBlocks > 0 && m_blocks.get().size() >= now.maxBlocks) {
            fail(now.texts.tooManyBlocks, now.maxBlocks);
            co_return;
        }
        const QByteArray thumb = co_await thumbOf(bytes);
        if (!guard || m_disposed) co_return;
        AppEditMedia fields;
        fields.preview = thumb;
        auto block = AppEditBlock::media(QStringLiteral("img"), std::move(fields));
        std::weak_ptr<AppEditBlock> weak = block;
        block->retry = [guard, weak, bytes, thumb] {
            auto b = weak.lock();
            if (b && guard && !guard->m_disposed) guard->uploadImage(b, bytes, thumb);
        };
        m_blocks.update([&](QList<AppEditBlockPtr>& list) { list.append(block); });
        uploadImage(block, bytes, thumb);  // runs on; not awaited
    }
}

QCoro::Task<> AppBlockEditing::uploadImage(AppEditBlockPtr block, QByteArray bytes, QByteArray thumb) {
    QPointer<AppBlockEditing> guard = this;
    block->setState(AppMediaState::uploading);
    block->setProgress(0.0);
    const QSize size = m_services.platform ? m_services.platform->imageSize(bytes) : QSize();
    block->w = size.isValid() ? size.width() : 0;
    block->h = size.isValid() ? size.height() : 0;
    const AppBlockSetup s = setup();
    std::weak_ptr<AppEditBlock> weak = block;
    const std::function<UploadProgress(double, double)> share = [guard, weak](double base, double part) -> UploadProgress {
        return [guard, weak, base, part](double p) {
            auto b = weak.lock();
            if (b && guard && !guard->m_disposed) b->setProgress(base + part * std::clamp(p, 0.0, 1.0));
        };
    };
    const std::optional<QString> thumbKey =
        co_await put(s.sorts.thumb, QStringLiteral("thumb.jpg"), thumb, QStringLiteral("image/jpeg"), share(0, 0.15));
    if (!guard) co_return;
    std::optional<QString> fileKey;
    if (thumbKey)
        fileKey = co_await put(s.sorts.image, QStringLiteral("image.jpg"), bytes, QStringLiteral("image/jpeg"),
                               share(0.15, 0.85));
    if (!guard || m_disposed) co_return;
    if (thumbKey && fileKey && block->w != 0) {
        block->thumb = *thumbKey;
        block->key = *fileKey;
        block->setState(AppMediaState::done);
        changed();
    } else {
        block->setState(AppMediaState::failed);
    }
}

// Videos.

QCoro::Task<> AppBlockEditing::addVideo() {
    QPointer<AppBlockEditing> guard = this;
    if (m_disposed) co_return;
    if (!m_services.platform) {
        fail(QStringLiteral("file_pick_unavailable"), 0);
        co_return;
    }
    const AppBlockSetup s = setup();
    if (videoCount() >= s.maxVideos) {
        fail(s.texts.tooManyVideos, s.maxVideos);
        co_return;
    }
    if (!roomForBlock()) co_return;
    std::optional<PickedVideo> file;
    try {
        file = co_await m_services.platform->pickVideo();
    } catch (...) {
        qWarning() << "video pick failed";
    }
    if (!guard || m_disposed || !file) co_return;
    co_await addPickedVideo(std::move(*file));
}

std::shared_ptr<VideoPrepareTask> AppBlockEditing::startPrep(const AppEditBlockPtr& block, const PickedVideo& file,
                                                             std::function<void()> onTranscoding) {
    block->setState(AppMediaState::transcoding);
    block->setProgress(0.0);
    block->setStage(VideoPrepStage::probing);
    block->prepFailed = false;
    const AppBlockSetup s = setup();
    if (!m_services.prepare || !s.videoLimits) return nullptr;
    QPointer<AppBlockEditing> guard = this;
    std::weak_ptr<AppEditBlock> weak = block;
    auto progress = [guard, weak, onTranscoding](VideoPrepProgress p) {
        auto b = weak.lock();
        if (!b || !guard || guard->m_disposed) return;
        b->setStage(p.stage);
        if (p.stage == VideoPrepStage::transcoding) {
            if (onTranscoding) onTranscoding();
            b->setProgress(0.6 * std::clamp(p.fraction, 0.0, 1.0));
        }
    };
    std::shared_ptr<VideoPrepareTask> task;
    try {
        task = m_services.prepare->start(file, *s.videoLimits, progress);
    } catch (const std::exception& e) {
        qWarning() << "video preparation:" << e.what();
    }
    block->task = task;
    return task;
}

namespace block_detail {

// Keeps a block in the pending set for the life of the operation that put it there.
class PendingEntry {
public:
    PendingEntry(QList<AppEditBlockPtr>& set, QPointer<QObject> owner, AppEditBlockPtr block)
        : m_set(set), m_owner(std::move(owner)), m_block(std::move(block)) {
        m_set.append(m_block);
    }
    ~PendingEntry() { leave(); }
    void leave() {
        if (m_owner) m_set.removeOne(m_block);
        m_owner = nullptr;
    }

private:
    QList<AppEditBlockPtr>& m_set;
    QPointer<QObject> m_owner;
    AppEditBlockPtr m_block;
};

}  // namespace block_detail

QCoro::Task<> AppBlockEditing::addPickedVideo(PickedVideo file) {
    QPointer<AppBlockEditing> guard = this;
    if (m_disposed) co_return;
    const AppBlockSetup s = setup();
    if (!s.videoLimits || !m_services.platform) co_return;  // videos are not allowed here
    AppEditMedia fields;
    fields.state = AppMediaState::transcoding;
    auto block = AppEditBlock::media(QStringLiteral("video"), std::move(fields));
    // The transcode start and the outcome may both arrive before the cover
    // wait runs again; the waker folds them into one resume.
    auto wake = std::make_shared<Waker>();
    auto started = std::make_shared<bool>(false);
    const std::function<void()> onTranscoding = [wake, started] {
        if (*started) return;
        *started = true;
        wake->notify();
    };
    auto task = startPrep(block, file, onTranscoding);
    if (!task) {
        block->setState(AppMediaState::failed);
        co_return;
    }
    QObject::connect(task.get(), &VideoPrepareTask::finished, wake.get(), &Waker::notify);
    block_detail::PendingEntry pending(m_pending, guard.data(), block);

    std::optional<PickedVideoMeta> meta;
    try {
        meta = co_await m_services.platform->videoMeta(file.path);
    } catch (...) {
    }
    if (!guard) {
        dropVideo(block);
        co_return;
    }
    if (meta) {
        block->w = meta->width;
        block->h = meta->height;
        block->sec = meta->seconds;
    }
    std::optional<QByteArray> poster;
    if (!m_disposed) {
        try {
            poster = co_await m_services.platform->videoPoster(file.path);
        } catch (...) {
        }
        if (!guard) {
            dropVideo(block);
            co_return;
        }
        if (poster && poster->isEmpty()) poster.reset();
    }
    if (!poster && !m_disposed) {
        while (!task->outcome() && !*started) co_await wake->next();
        if (!guard) {
            dropVideo(block);
            co_return;
        }
        if (const auto o = task->outcome(); o && refused(*o)) {
            settle(block, task, file, std::nullopt, *o);
            co_return;
        }
        if (!m_disposed) {
            poster = co_await pickCover();
            if (!guard) {
                dropVideo(block);
                co_return;
            }
        }
        if (!poster) {
            dropVideo(block);
            if (!m_disposed) fail(setup().texts.needCover, 0);
            co_return;
        }
    }
    if (m_disposed) {
        dropVideo(block);
        co_return;
    }
    if (const auto o = task->outcome(); o && refused(*o)) {
        settle(block, task, file, poster, *o);
        co_return;
    }
    pending.leave();
    block->preview = poster;
    m_blocks.update([&](QList<AppEditBlockPtr>& list) { list.append(block); });
    const PrepareOutcome outcome = co_await awaitOutcome(task);
    if (!guard) {
        releaseReady(outcome);
        co_return;
    }
    settle(block, task, file, poster, outcome);
}

QCoro::Task<std::optional<QByteArray>> AppBlockEditing::pickCover() {
    QPointer<AppBlockEditing> guard = this;
    BlockMediaPlatform* platform = m_services.platform;
    const AppBlockSetup s = setup();
    bool confirmed = false;
    try {
        confirmed = co_await platform->confirm(zk::tr(s.texts.coverTitle), zk::tr(s.texts.coverBody), zk::tr(s.texts.coverPick));
    } catch (...) {
    }
    if (!guard || !confirmed || m_disposed) co_return std::nullopt;
    PickImageOptions options;
    options.multiple = false;
    options.maxBytes = s.imageMaxBytes;
    QList<QByteArray> picked;
    try {
        picked = co_await platform->pickImages(options);
    } catch (...) {
    }
    if (!guard || picked.isEmpty() || picked.first().isEmpty()) co_return std::nullopt;
    const QByteArray thumb = co_await thumbOf(picked.first());
    co_return thumb;
}

void AppBlockEditing::settle(const AppEditBlockPtr& block, const std::shared_ptr<VideoPrepareTask>& task,
                             const PickedVideo& file, const std::optional<QByteArray>& poster,
                             const PrepareOutcome& outcome) {
    if (block->task == task) block->task.reset();
    if (outcome.kind == PrepareKind::ready) {
        if (!m_disposed && poster && inList(block) && outcome.video && !outcome.video->released()) {
            const auto& info = outcome.video->info();
            block->prepared = outcome.video;
            block->w = info.width;
            block->h = info.height;
            block->sec = info.seconds;
            m_blocks.refresh();
            QPointer<AppBlockEditing> guard = this;
            std::weak_ptr<AppEditBlock> weak = block;
            const QByteArray cover = *poster;
            block->retry = [guard, weak, cover] {
                auto b = weak.lock();
                if (b && guard && !guard->m_disposed) guard->uploadVideo(b, cover);
            };
            uploadVideo(block, cover);  // runs on; not awaited
        } else {
            releaseReady(outcome);
        }
        return;
    }
    if (outcome.kind == PrepareKind::cancelled || m_disposed) return;
    const AppBlockSetup s = setup();
    std::optional<QString> message;
    if (m_services.prepare && s.videoLimits) message = m_services.prepare->message(outcome, s.videoLimits->scene);
    if (outcome.kind == PrepareKind::failed || outcome.kind == PrepareKind::interrupted) {
        if (poster && inList(block)) {
            block->prepFailed = true;
            block->setStage(std::nullopt);
            block->setState(AppMediaState::failed);
            QPointer<AppBlockEditing> guard = this;
            std::weak_ptr<AppEditBlock> weak = block;
            block->retry = [guard, weak, file, poster] {
                auto b = weak.lock();
                if (b && guard && !guard->m_disposed) guard->prepareAgain(b, file, poster);
            };
        }
    } else {
        takeOut(block);
    }
    if (message && !message->isEmpty()) SnackbarUtil::say(*message, MessageType::fail);
}

QCoro::Task<> AppBlockEditing::prepareAgain(AppEditBlockPtr block, PickedVideo file, std::optional<QByteArray> poster) {
    QPointer<AppBlockEditing> guard = this;
    auto task = startPrep(block, file, {});
    if (!task) {
        block->setState(AppMediaState::failed);
        co_return;
    }
    const PrepareOutcome outcome = co_await awaitOutcome(task);
    if (!guard) {
        releaseReady(outcome);
        co_return;
    }
    settle(block, task, file, poster, outcome);
}

QCoro::Task<> AppBlockEditing::uploadVideo(AppEditBlockPtr block, QByteArray poster) {
    QPointer<AppBlockEditing> guard = this;
    const PreparedVideoPtr video = block->prepared;
    if (!video) co_return;
    const auto info = video->info();
    const double base = info.transcoded ? 0.6 : 0.0;
    const double coverShare = info.transcoded ? 0.03 : 0.05;
    const double videoShare = 1.0 - base - coverShare;
    block->prepFailed = false;
    block->setStage(VideoPrepStage::uploading);
    block->setState(AppMediaState::uploading);
    block->setProgress(base);
    const AppBlockSetup s = setup();
    BlockMediaPlatform* platform = m_services.platform;
    std::weak_ptr<AppEditBlock> weak = block;
    const std::function<UploadProgress(double, double)> share = [guard, weak](double from, double part) -> UploadProgress {
        return [guard, weak, from, part](double p) {
            auto b = weak.lock();
            if (b && guard && !guard->m_disposed) b->setProgress(from + part * std::clamp(p, 0.0, 1.0));
        };
    };
    const std::optional<QString> coverKey = co_await put(s.sorts.cover, QStringLiteral("cover.jpg"), poster,
                                                         QStringLiteral("image/jpeg"), share(base, coverShare));
    std::optional<QString> fileKey;
    if (guard && coverKey && platform) {
        std::optional<QByteArray> bytes;
        try {
            bytes = co_await platform->readFile(info.path);
        } catch (...) {
        }
        if (guard && bytes && !bytes->isEmpty()) {
            fileKey = co_await put(s.sorts.video, QStringLiteral("video.") + info.container, *bytes, info.contentType,
                                   share(base + coverShare, videoShare));
        }
    }
    if (guard && !m_disposed && inList(block)) {
        if (!coverKey || !fileKey) {
            block->setState(AppMediaState::failed);  // the prepared video stays for the retry
            co_return;
        }
        block->cover = *coverKey;
        block->key = *fileKey;
        if (block->prepared == video) block->prepared.reset();
        block->setStage(std::nullopt);
        video->release();
        block->setState(AppMediaState::done);
        changed();
        co_return;
    }
    if (block->prepared == video) block->prepared.reset();
    video->release();
}

void AppBlockEditing::dropVideo(const AppEditBlockPtr& block, bool keepUploading) {
    if (auto task = std::exchange(block->task, nullptr)) task->cancel();  // a late ready video is released there
    if (keepUploading && block->state().get() == AppMediaState::uploading) return;
    if (auto video = std::exchange(block->prepared, nullptr)) video->release();
}

}  // namespace zk
