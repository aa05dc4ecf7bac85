/*
 * Uploads, fetches and forgets the attachments of chat messages, keeping sealed copies in the
 * media cache and small plain ones in memory. A fetch tries memory, then the cache with a
 * presigned transfer behind it, or a direct download when the cache is not usable. Forgetting
 * clears memory, flags the fetches still running, emits a notice and then drops the stored copies
 * in a detached task. Work that spans an await carries the account, a cache ticket or a
 * per-conversation cut counter taken at its start, so a late result can be recognised and left
 * out. Coroutines that may outlive the service hold it through a QPointer and test it after they
 * resume.
 */
#include "services/chat/im/im_media.h"

#include <QFile>

#include "core/caught.h"
#include "core/media_cache/media_cache.h"
#include "core/uncaught_error.h"
#include "crypto/crypto_util.h"
#include "models/files/file_record.h"
#include "models/chat/im/conv_key.h"
#include "models/chat/im/local_ids.h"
#include "platform/media/media_cache_store.h"
#include "platform/media/media_partition.h"

#include <QFile>
#include <QtDebug>

#include <algorithm>
#include <any>

namespace zk {

namespace im_media_service_detail {

// These kinds take the streamed path of sealedGet, and sealedFetch turns them away for prefetch
// and local-only requests.
bool isLarge(int kind) { return kind == MsgKind::video || kind == MsgKind::file; }

// The sealed bytes open with the content key: the plain bytes, else a mismatch.
QCoro::Task<std::any> openWith(QPointer<FileService> files, QByteArray key, QByteArray sealed) {
    // The type inside the any is the verdict: a QByteArray means opened, a MediaMismatch means
    // not. A file service that has gone counts as a mismatch.
    if (!files) co_return std::any(MediaMismatch{});
    std::optional<QByteArray> plain = co_await files->openSealed(std::move(sealed), std::move(key));
    if (!plain) co_return std::any(MediaMismatch{});
    co_return std::any(std::move(*plain));
}

// Takes a raw pointer, so the part file must stay alive until this task has finished. The whole
// part is read into memory before it is opened.
QCoro::Task<std::any> openPart(QPointer<FileService> files, QByteArray key, MediaPartFile* part) {
    QByteArray sealed = co_await part->readAll();
    co_return co_await openWith(files, std::move(key), std::move(sealed));
}

// Meant for results other than ok: an ok state would fall into the default and come out as failed,
// so callers test for ok first.
ImMediaFetch byOutcome(MediaGetState state) {
    switch (state) {
    case MediaGetState::gone: return ImMediaFetch::of(MediaFetchState::expired);
    case MediaGetState::cancelled: return ImMediaFetch::of(MediaFetchState::cancelled);
    default: return ImMediaFetch::of(MediaFetchState::failed);
    }
}

// The pointer form of any_cast gives null on another type where the reference form would throw, so
// a mismatch or an empty value simply yields none.
std::optional<QByteArray> plainOf(const std::any& value) {
    if (const QByteArray* b = std::any_cast<QByteArray>(&value)) return *b;
    return std::nullopt;
}

// Calling an empty std::function throws, and callers may leave the progress out.
void progress(const FileProgress& fn, double v) {
    if (fn) fn(v);
}

template <typename T>
void detach(QCoro::Task<T> task, const char* where) {
    runDetached(std::move(task), QString::fromLatin1(where));
}

}  // namespace im_media_service_detail

// The lease is set only on a successful fetch that asked for hold; for other results this does
// nothing.
void ImMediaFetch::release() {
    if (lease) lease->release();
}

ImMediaService::ImMediaService(ImMediaDeps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {}

ImMediaService::~ImMediaService() = default;

void ImMediaService::log(const QString& line) const {
    if (m_deps.log) m_deps.log(line);
    else qInfo().noquote() << line;
}

qint64 ImMediaService::nowMs() const { return (m_deps.clock ? *m_deps.clock : Clock::system()).nowMs(); }

// Looked up at each call, because the caches may be installed after this service is built. Callers
// have to handle null.
std::shared_ptr<MediaCache> ImMediaService::cache() const {
    if (!MediaCaches::installed()) return nullptr;
    return MediaCaches::of(toCachePartition(MediaPartitions::im()));
}

// Taken before the first await of an upload or fetch and checked with isCurrent() afterwards,
// which is how a write for an account state that has since ended is refused.
std::optional<MediaTicket> ImMediaService::ticketOf(const QString& sn) const {
    std::shared_ptr<MediaCache> c = cache();
    if (!c || sn.isEmpty()) return std::nullopt;
    return c->ticket(sn);
}

// The order matters: forgetWhere splits this key at the NULs and reads the account from part 0 and
// the conversation from part 1. The tag of the content key comes last, so one file under two keys
// has two entries.
QString ImMediaService::memKey(const QString& sn, const Attachment& a) const {
    const QChar nul(0);
    return sn + nul + a.convKey + nul + a.fileKey + nul + im_media::keyTag(a.key);
}

bool ImMediaService::inMemory(const Attachment& a) const { return m_memory.containsKey(memKey(mySn(), a)); }

// ---------------------------------------------------------------------------
// The partition

QCoro::Task<bool> ImMediaService::handles(QString sn) {
    // An exception from the cache counts as not usable, which sends a fetch to the direct download
    // instead of failing it.
    std::shared_ptr<MediaCache> c = cache();
    if (!c || sn.isEmpty()) co_return false;
    try {
        co_return co_await c->ready(sn);
    } catch (...) {
        co_return false;
    }
}

bool ImMediaService::canPrefetch(const QString& sn) const {
    return !sn.isEmpty() && MediaCaches::installed() && MediaCaches::enabled();
}

qint64 ImMediaService::cap() const {
    std::shared_ptr<MediaCache> c = cache();
    return c ? c->cap() : MediaPartitions::im().defaultCap;
}

QCoro::Task<> ImMediaService::setCap(qint64 bytes) {
    std::shared_ptr<MediaCache> c = cache();
    // Throws instead of returning quietly, so the caller learns that the new size was not applied.
    if (!c) throw std::runtime_error("media cache not installed");
    co_await c->setCap(bytes);
}

bool ImMediaService::autoMetered() const {
    try {
        const std::optional<qint64> v = GetStorageMediaPrefs::readInt(QString::fromLatin1(kAutoMeteredKey));
        // Allowed unless a zero is stored: no value gives true, 0 gives false, 1 gives true. A
        // store that throws also gives true.
        return !v || *v != 0;
    } catch (...) {
        return true;
    }
}

void ImMediaService::setAutoMetered(bool allowed) {
    try {
        // A failed write is swallowed, so the setting may keep its former value without the caller
        // being told.
        GetStorageMediaPrefs::writeInt(QString::fromLatin1(kAutoMeteredKey), allowed ? 1 : 0);
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------
// Upload

QCoro::Task<std::optional<MediaPayload>> ImMediaService::upload(MediaDraft draft, QString convId, int convType,
                                                                FileProgress onProgress, int seconds) {
    using namespace im_media_service_detail;
    if (!m_deps.files) co_return std::nullopt;
    const QString sn = mySn();
    const QString convKey = convKeyOf(convType, convId);
    const std::optional<MediaTicket> ticket = ticketOf(sn);
    // The cut count is read before the first await. If it is 3 here and forgetConv or forgetUpTo
    // makes it 4 during the upload, keepSent sees the difference and does not store the copy.
    const qint64 gen = m_convCuts.value(cutKey(sn, convKey));
    const QString sort = im_media::sortOfKind(draft.kind);
    const qint64 limit = FileSort::maxSizeOf(sort);
    // A limit of 0 or less means no cap. This check uses the size known in advance, so an
    // oversized draft is refused before its file is read.
    if (limit > 0 && draft.knownSize() > limit) co_return std::nullopt;
    if (draft.video && draft.bytes.isEmpty()) {
        // A prepared video is read only now; a file that grew past the cap is refused.
        QFile file(draft.video->info().path);
        if (!file.open(QIODevice::ReadOnly)) co_return std::nullopt;
        draft.bytes = file.readAll();
        // A read error can leave a truncated array, so the error state is checked as well as
        // emptiness; otherwise half a video could be sent.
        if (file.error() != QFileDevice::NoError || draft.bytes.isEmpty()) co_return std::nullopt;
        if (limit > 0 && draft.bytes.size() > limit) co_return std::nullopt;
    }

    QString key;
    // The bytes are passed as a copy, which Qt shares cheaply, because their size is still needed
    // for the content and extra below. The address of key stays valid since this frame waits for
    // the call to end.
    const std::optional<QString> fileKey =
        co_await uploadOne(draft.bytes, draft.mime, im_media::uploadName(draft.name), sort, convId, convType,
                           std::move(onProgress), sn, convKey, draft.kind, false, ticket, gen, &key);
    if (!fileKey || fileKey->isEmpty()) co_return std::nullopt;

    QString thumbFileKey, thumbKey;
    // The poster gets a content key of its own, and its failure does not fail the upload: the
    // message then goes out without a thumbnail.
    if (!draft.poster.isEmpty()) {
        const std::optional<QString> t =
            co_await uploadOne(draft.poster, QStringLiteral("image/jpeg"), QStringLiteral("thumb.jpg"),
                               QStringLiteral("image"), convId, convType, {}, sn, convKey, MsgKind::image, true,
                               ticket, gen, &thumbKey);
        // uploadOne writes the key before it uploads, so it is set even after a failure. Clearing
        // it keeps the content from naming a thumbnail key without a thumbnail file.
        if (t && !t->isEmpty()) thumbFileKey = *t;
        else thumbKey.clear();
    }
    MediaPayload out;
    out.content = im_media::buildContent(draft.blur, *fileKey, key, draft.mime, draft.name, seconds,
                                         draft.bytes.size(), thumbFileKey, thumbKey);
    out.extra = im_media::buildExtra(draft.mime, seconds, draft.bytes.size());
    co_return out;
}

QCoro::Task<std::optional<QString>> ImMediaService::uploadOne(QByteArray bytes, QString mime, QString name,
                                                              QString sort, QString convId, int convType,
                                                              FileProgress onProgress, QString sn, QString convKey,
                                                              int kind, bool thumb,
                                                              std::optional<MediaTicket> ticket, qint64 gen,
                                                              QString* keyB64) {
    // Each file is sealed with a fresh key. The length check also covers an injected newKey that
    // returns something else than 32 bytes.
    QByteArray key = m_deps.newKey ? m_deps.newKey() : CryptoUtil::randomNumber(32);
    if (key.size() != 32) co_return std::nullopt;
    *keyB64 = QString::fromLatin1(key.toBase64());
    FileUploadOptions options;
    options.contentKey = key;
    options.convId = convId;
    options.convType = convType;
    options.onProgress = std::move(onProgress);
    QPointer<ImMediaService> self(this);
    const QString cut = cutKey(sn, convKey);
    // The sealed copy is kept only while the conversation was not cleared meanwhile.
    options.onSealed = [self, sn, convKey, kind, thumb, ticket, gen, cut](QByteArray sealed, FileRecord record) {
        // The lambda is not a coroutine itself. It hands copies to a static one, whose frame owns
        // them, so the sealed copy can still be written after the closure is destroyed.
        return keepSent(self, sn, record.filekey, std::move(sealed), convKey, kind, ticket, thumb, cut, gen);
    };
    std::optional<FileRecord> record = co_await m_deps.files->upload(std::move(bytes), mime, name, sort, options);
    // A record without a file key is a failure too, since the message would have nothing to point
    // at.
    if (!record || record->filekey.isEmpty()) co_return std::nullopt;
    co_return QString(record->filekey);
}

// Static, with a guarded pointer, because the service may be destroyed while the upload is still
// running.
QCoro::Task<> ImMediaService::keepSent(QPointer<ImMediaService> self, QString sn, QString fileKey, QByteArray sealed,
                                       QString convKey, int kind, std::optional<MediaTicket> ticket, bool thumb,
                                       QString cut, qint64 gen) {
    // Kept only while the conversation was not cleared since the upload began.
    if (!self || self->m_convCuts.value(cut) != gen) co_return;
    co_await self->putSent(std::move(sn), std::move(fileKey), std::move(sealed), std::move(convKey), kind,
                           std::move(ticket), thumb);
}

QCoro::Task<bool> ImMediaService::putSent(QString sn, QString fileKey, QByteArray sealed, QString convKey, int kind,
                                          std::optional<MediaTicket> ticket, bool thumb) {
    // Without a ticket, or with one that is no longer current, nothing is stored. The ticket is
    // also passed on to put, as the awaits in between leave time for it to lapse.
    if (fileKey.isEmpty() || !ticket || !ticket->isCurrent()) co_return false;
    if (!co_await handles(sn)) co_return false;
    std::shared_ptr<MediaCache> c = cache();
    if (!c) co_return false;
    // No message id is set here, because the upload comes before the message has one. note() fills
    // it in later.
    MediaEntryMeta meta;
    meta.grp = convKey;
    meta.kind = kind;
    meta.thumb = thumb;
    // Sent files are stored with origin 1; sealedFetch stores prefetched ones with 2 and the
    // others with 0.
    meta.origin = 1;
    try {
        // A failed cache write is only logged. The upload itself has gone through, and the file
        // can be fetched again later.
        co_return co_await c->put(fileKey, std::move(sealed), sn, meta, ticket);
    } catch (const std::exception& e) {
        log(QStringLiteral("imc: 写缓存失败 ") + FileService::errorTypeOf(e));
        co_return false;
    }
}

// ---------------------------------------------------------------------------
// Download

QCoro::Task<std::optional<QByteArray>> ImMediaService::download(Attachment attachment, int kind,
                                                                 std::optional<DownloadCancel> cancel) {
    // Folds every outcome other than ok into none; a caller that must tell expired from cancelled
    // or failed uses fetch.
    ImFetchOptions o;
    o.cancel = std::move(cancel);
    ImMediaFetch r = co_await fetch(std::move(attachment), kind, std::move(o));
    if (r.state != MediaFetchState::ok) co_return std::nullopt;
    co_return std::move(r.bytes);
}

QCoro::Task<ImMediaFetch> ImMediaService::fetch(Attachment a, int kind, ImFetchOptions o) {
    QPointer<ImMediaService> self(this);
    const QString sn = mySn();
    // Registers the fetch so that forgetOne and forgetWhere can flag it while it waits. Their flag
    // is read in fetchBody and again below.
    auto live = std::make_shared<Live>(Live{sn, a.fileKey, a.convKey, a.msgId, false});
    m_live.push_back(live);
    std::shared_ptr<MediaLease> lease;
    // The lease is taken before the fetch starts, so it covers the whole of it. On success it
    // passes to the caller, who gives it back with ImMediaFetch::release; otherwise it is released
    // here.
    if (o.hold) {
        if (std::shared_ptr<MediaCache> c = cache(); c && !sn.isEmpty() && !a.fileKey.isEmpty())
            lease = c->hold(a.fileKey, sn);
    }
    // An exception is captured instead of passing straight through, so that the lease and the live
    // entry are cleaned up first. rethrow() at the end raises it again.
    auto fetching = caught([&] { return fetchBody(a, kind, o, live); });
    Caught<ImMediaFetch> fetched = co_await std::move(fetching);
    // After an await the service may be gone, and with it m_live and the other members, so this
    // test has to come before they are touched.
    if (!self) co_return ImMediaFetch::of(MediaFetchState::cancelled);
    if (!fetched.error && fetched.value->state == MediaFetchState::ok) {
        note(sn, a);
        reclaim(sn, a);
        if (lease) fetched.value->lease = lease;
    } else if (lease) {
        lease->release();
    }
    m_live.remove(live);
    // The message was forgotten while the fetch ran. The drop started then may have finished
    // before the transfer wrote its entry, so a second one removes what arrived late.
    if (live->gone) {
        im_media_service_detail::detach(dropMessage(sn, a.convKey, a.msgId, {a.fileKey}, a.mine), "ImMedia.drop");
    }
    fetched.rethrow();
    co_return std::move(*fetched.value);
}

QCoro::Task<ImMediaFetch> ImMediaService::fetchBody(Attachment a, int kind, ImFetchOptions o,
                                                    std::shared_ptr<Live> live) {
    using namespace im_media_service_detail;
    QPointer<ImMediaService> self(this);
    // The account comes from the live entry and not from mySn(), so the whole fetch stays with the
    // account it began under even if another signs in meanwhile.
    const QString sn = live->sn;
    const std::optional<MediaTicket> ticket = ticketOf(sn);
    const QString mk = memKey(sn, a);
    // A memory hit is answered before the cancel and key checks and needs neither cache nor
    // server. The owner is noted again, because another message may share the file.
    if (std::optional<QByteArray> hit = m_memory.get(mk)) {
        noteMem(mk, a);
        co_return ImMediaFetch{MediaFetchState::ok, std::move(hit), nullptr};
    }
    if (a.key.isEmpty()) co_return ImMediaFetch::of(MediaFetchState::failed);
    if (o.cancel && o.cancel->isCancelled()) co_return ImMediaFetch::of(MediaFetchState::cancelled);
    // A conversation key has the form type:id, so "1:42" gives type 1 and id "42". Without exactly
    // two parts there is nothing to ask the server with.
    const QStringList parts = a.convKey.split(QLatin1Char(':'));
    if (parts.size() != 2) co_return ImMediaFetch::of(MediaFetchState::failed);
    const int convType = parts[0].toInt();
    const QString convId = parts[1];
    // Strict decoding: a stray character gives an error instead of a wrong key. Both branches
    // below test the result.
    const auto keyBytes = QByteArray::fromBase64Encoding(a.key.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);

    const bool usable = co_await handles(sn);
    if (!self) co_return ImMediaFetch::of(MediaFetchState::cancelled);
    std::optional<QByteArray> bytes;
    if (usable) {
        if (!keyBytes || keyBytes.decoded.isEmpty()) co_return ImMediaFetch::of(MediaFetchState::failed);
        progress(o.onProgress, 0);
        // Requests for the same key and conversation share a flight. A local-only one gets a
        // suffix and so a flight of its own, because its transfer refuses to ask the server and an
        // ordinary request sharing it would receive that refusal.
        QString flight = im_media::keyTag(a.key) + QChar(0) + a.convKey;
        if (o.localOnly) flight += QChar(0) + QStringLiteral("local");
        ImMediaFetch r = co_await sealedFetch(a, kind, o, sn, keyBytes.decoded, flight, convType, convId, ticket);
        if (!self) co_return ImMediaFetch::of(MediaFetchState::cancelled);
        if (r.state != MediaFetchState::ok) co_return r;
        // A prefetch stops here: it is meant to fill the cache, so it skips the memory and the
        // final progress step.
        if (o.prefetch) co_return live->gone ? ImMediaFetch::of(MediaFetchState::cancelled) : r;
        progress(o.onProgress, 1);
        bytes = std::move(r.bytes);
    } else {
        // Without a usable cache a prefetch has nowhere to keep its result, and a local-only
        // request has nowhere to look.
        if (o.prefetch) co_return ImMediaFetch::of(MediaFetchState::cancelled);
        if (o.localOnly) co_return ImMediaFetch::of(MediaFetchState::failed);
        if (!keyBytes || keyBytes.decoded.isEmpty() || !m_deps.files) co_return ImMediaFetch::of(MediaFetchState::failed);
        FileDownloadOptions d;
        d.sort = im_media::sortOfKind(kind);
        d.convType = convType;
        d.convId = convId;
        d.contentKey = keyBytes.decoded;
        d.onProgress = o.onProgress;
        d.onBytes = o.onBytes;
        d.cancel = o.cancel;
        bytes = co_await m_deps.files->download(a.fileKey, d);
        if (!self) co_return ImMediaFetch::of(MediaFetchState::cancelled);
    }
    if (!bytes) {
        const bool cancelled = o.cancel && o.cancel->isCancelled();
        co_return ImMediaFetch::of(cancelled ? MediaFetchState::cancelled : MediaFetchState::failed);
    }
    // Checked after the last await, so the bytes of a message forgotten meanwhile are neither
    // returned nor put in memory.
    if (live->gone) co_return ImMediaFetch::of(MediaFetchState::cancelled);
    // Having no ticket does not keep bytes out of memory, but a lapsed one does: the memory may
    // already have been cleared for that account, and a late put would bring the content back.
    if (bytes->size() <= kMemoryItemMax && (!ticket || ticket->isCurrent())) {
        // Hooked before the first put, so that there is no moment when memory holds content that a
        // forget would miss.
        ensureForgetListener();
        m_memory.put(mk, *bytes);
        noteMem(mk, a);
    }
    co_return ImMediaFetch{MediaFetchState::ok, std::move(bytes), nullptr};
}

QCoro::Task<ImMediaFetch> ImMediaService::sealedFetch(Attachment a, int kind, ImFetchOptions o, QString sn,
                                                      QByteArray key, QString flight, int convType, QString convId,
                                                      std::optional<MediaTicket> ticket) {
    using namespace im_media_service_detail;
    const bool large = isLarge(kind);
    // Force asks for a new transfer, which a local-only request may not make, so the two together
    // fail at once.
    if (o.localOnly && (large || o.force)) co_return ImMediaFetch::of(MediaFetchState::failed);
    if (o.cancel && o.cancel->isCancelled()) co_return ImMediaFetch::of(MediaFetchState::cancelled);
    if (o.prefetch && large) co_return ImMediaFetch::of(MediaFetchState::cancelled);
    std::shared_ptr<MediaCache> c = cache();
    if (!c) co_return ImMediaFetch::of(MediaFetchState::failed);

    QPointer<ImMediaService> self(this);
    // Stage listeners are grouped by flight, so a request that joined a transfer begun by another
    // one still hears its stages.
    const QString stageKey = MediaCache::flightId(sn, a.fileKey, flight);
    int stageId = -1;
    if (o.onProgress) {
        stageId = ++m_nextStage;
        FileProgress p = o.onProgress;
        // The progress scale is 0.1 once presigned, 0.1 to 0.89 while bytes arrive, 0.9 when all
        // are received, and 1 in fetchBody after opening.
        m_stages[stageKey].append({stageId, [p](ImFetchStage s) { p(s == ImFetchStage::presigned ? 0.1 : 0.9); }});
    }
    const QString sort = im_media::sortOfKind(kind);
    // The captures are copies, and transfer is static with a guarded pointer, so the fetcher can
    // still run after this request has ended.
    MediaFetch fetcher = [self, fileKey = a.fileKey, convId, convType, sort, localOnly = o.localOnly,
                          stageKey](MediaFetchArgs args) {
        return transfer(self, std::move(args), fileKey, convId, convType, sort, localOnly, stageKey);
    };
    MediaGetOptions g;
    g.sn = sn;
    g.meta = MediaEntryMeta{a.convKey, a.msgId, kind, a.isThumb, o.prefetch ? 2 : 0};
    g.cancel = o.cancel;
    g.force = o.force;
    g.ticket = ticket;
    g.flight = flight;
    g.sameGroup = true;
    FileOnBytes onBytes = o.onBytes;
    FileProgress onProgress = o.onProgress;
    g.onBytes = [onBytes, onProgress](qint64 received, qint64 total) {
        if (onBytes) onBytes(received, total > 0 ? std::optional<qint64>(total) : std::nullopt);
        // With 500 of 1000 bytes this reports 0.1 + 0.79 * 0.5 = 0.495. An unknown total arrives
        // as 0 and holds the bar at 0.1; the min keeps a count above the total from passing 0.89.
        if (onProgress) onProgress(total > 0 ? 0.1 + 0.79 * std::min(1.0, double(received) / double(total)) : 0.1);
    };
    const std::optional<QDateTime> created = a.createdAt;
    const qint64 now = nowMs();
    // Decides when a refusal means that the file has expired. Not found is enough by itself;
    // AccessDenied counts only if the message is older than kWeekMs. A younger message, or one
    // without a date, stays a plain failure that may be tried again.
    std::function<bool(const FetchResult&)> goneWhen = [created, now](const FetchResult& r) {
        if (r.status == FetchStatus::notFound) return true;
        return r.status == FetchStatus::forbidden && r.code == QLatin1String("AccessDenied") && created &&
               now - created->toMSecsSinceEpoch() > im_media::kWeekMs;
    };
    // A local-only request does not reach the server, so it cannot learn that the file is gone.
    if (!o.localOnly) g.goneWhen = goneWhen;

    // Captured so that the stage listener is removed on the error path too; left behind, it would
    // go on reporting progress for a request that has ended.
    auto getting = caught([&] { return sealedGet(a, large, o, sn, key, stageKey, c, fetcher, g); });
    Caught<ImMediaFetch> got = co_await std::move(getting);
    if (self && stageId >= 0) {
        auto it = self->m_stages.find(stageKey);
        if (it != self->m_stages.end()) {
            // Only this request's listener goes, as others may share the flight. The list itself
            // is erased once empty, so m_stages does not grow with each file fetched.
            it->removeIf([stageId](const auto& p) { return p.first == stageId; });
            if (it->isEmpty()) self->m_stages.erase(it);
        }
    }
    got.rethrow();
    co_return std::move(*got.value);
}

QCoro::Task<ImMediaFetch> ImMediaService::sealedGet(Attachment a, bool large, ImFetchOptions o, QString sn,
                                                    QByteArray key, QString stageKey, std::shared_ptr<MediaCache> c,
                                                    MediaFetch fetcher, MediaGetOptions g) {
    using namespace im_media_service_detail;
    QPointer<FileService> files(m_deps.files);
    ImMediaFetch out = ImMediaFetch::of(MediaFetchState::failed);
    if (!large) {
        g.validate = [files, key](const QByteArray& sealed) { return openWith(files, key, sealed); };
        g.wantBytes = !o.prefetch;
        MediaGetResult r = co_await c->get(a.fileKey, fetcher, g);
        // The stored copy did not open. One forced round replaces it from the server, with
        // goneWhen emptied so that the expiry test is not applied to this second try. Local-only
        // requests keep the failure.
        if (r.state == MediaGetState::failed && r.fromCache && !o.localOnly) {
            MediaGetOptions again = g;
            again.force = true;
            again.goneWhen = {};
            r = co_await c->get(a.fileKey, fetcher, again);
        }
        // A prefetch asked for no bytes, so ok is enough for it. For the others, ok without plain
        // bytes in the value counts as failed.
        if (r.state == MediaGetState::ok && o.prefetch) out = ImMediaFetch::of(MediaFetchState::ok);
        else if (r.state == MediaGetState::ok && plainOf(r.value)) out = ImMediaFetch{MediaFetchState::ok, plainOf(r.value), nullptr};
        else if (r.state == MediaGetState::ok) out = ImMediaFetch::of(MediaFetchState::failed);
        else out = byOutcome(r.state);
    } else {
        bool force = o.force;
        bool decided = false;
        if (!force) {
            // For large kinds the stored copy is tried first by a direct read, and the cache's own
            // get runs only if that does not settle the result.
            ImMediaFetch cached = co_await readCached(sn, a.fileKey, key, o.cancel, a.convKey, stageKey);
            // Failed with bytes present means that a copy exists but is unusable, so it is
            // replaced by force. Failed without bytes means there is no copy, and the ordinary get
            // follows.
            if (cached.state == MediaFetchState::failed && cached.bytes) {
                force = true;  // the copy is there but does not open
                g.goneWhen = {};
            } else if (cached.state == MediaFetchState::ok || cached.state == MediaFetchState::cancelled) {
                cached.bytes = cached.state == MediaFetchState::ok ? cached.bytes : std::nullopt;
                out = cached;
                decided = true;
            }
        }
        if (!decided) {
            g.force = force;
            g.stream = true;
            g.wantBytes = false;
            // The sealed data goes to a part file instead of a byte array. Opening it serves as
            // the check and also yields the plain bytes, which come back in the result's value.
            g.validatePart = [files, key](MediaPartFile& part) { return openPart(files, key, &part); };
            MediaGetResult r = co_await c->get(a.fileKey, fetcher, g);
            if (r.state == MediaGetState::ok && plainOf(r.value)) {
                out = ImMediaFetch{MediaFetchState::ok, plainOf(r.value), nullptr};
            } else if (r.state == MediaGetState::ok) {
                // The get succeeded without handing over plain bytes, so the copy now stored is
                // read back.
                ImMediaFetch again = co_await readCached(sn, a.fileKey, key, o.cancel, a.convKey, stageKey);
                out = again.state == MediaFetchState::ok ? again : ImMediaFetch::of(MediaFetchState::failed);
            } else {
                out = byOutcome(r.state);
            }
        }
    }
    co_return out;
}

// A failed result that carries (empty) bytes means the copy exists but did not open.
QCoro::Task<ImMediaFetch> ImMediaService::readCached(QString sn, QString fileKey, QByteArray key,
                                                     std::optional<DownloadCancel> cancel, QString convKey,
                                                     QString stageKey) {
    std::shared_ptr<MediaCache> c = cache();
    if (!c) co_return ImMediaFetch::of(MediaFetchState::failed);
    std::optional<MediaOpen> opened = co_await c->open(fileKey, convKey, sn);
    if (!opened) co_return ImMediaFetch::of(MediaFetchState::failed);
    if (cancel && cancel->isCancelled()) {
        // The lease has to be given back on each way out after the open; this exit comes before
        // the common release further down.
        if (opened->lease) opened->lease->release();
        co_return ImMediaFetch::of(MediaFetchState::cancelled);
    }
    // No transfer runs for a stored copy, so the received stage is fired here to move the progress
    // to 0.9.
    fireStage(stageKey, ImFetchStage::received);
    QByteArray sealed;
    try {
        sealed = opened->stream->readAll();
    } catch (const std::exception& e) {
        log(QStringLiteral("imc: 读缓存失败 ") + FileService::errorTypeOf(e));
        // A read error is treated like a copy that does not open: empty bytes skip the opening,
        // and the result tells sealedGet to fetch the file anew.
        sealed.clear();
    }
    // The sealed bytes are in memory now, so the stored file need not be held while they are
    // opened.
    if (opened->lease) opened->lease->release();
    std::optional<QByteArray> plain;
    if (!sealed.isEmpty() && m_deps.files) plain = co_await m_deps.files->openSealed(std::move(sealed), key);
    if (!plain) co_return ImMediaFetch{MediaFetchState::failed, QByteArray(), nullptr};
    co_return ImMediaFetch{MediaFetchState::ok, std::move(plain), nullptr};
}

void ImMediaService::fireStage(const QString& stageKey, ImFetchStage stage) {
    // Works on a copy of the list, since a listener may start or end a fetch and so change
    // m_stages during the loop. An exception from one listener does not keep the stage from the
    // rest.
    const auto listeners = m_stages.value(stageKey);
    for (const auto& [id, fn] : listeners) {
        try {
            fn(stage);
        } catch (...) {
        }
    }
}

QCoro::Task<FetchResult> ImMediaService::transfer(QPointer<ImMediaService> self, MediaFetchArgs args, QString fileKey,
                                                  QString convId, int convType, QString sort, bool localOnly,
                                                  QString stageKey) {
    // This is where local-only is enforced: the cache may ask for a transfer, but gets an error
    // without any request being made.
    if (localOnly || !self || !self->m_deps.files) co_return FetchResult::of(FetchStatus::httpError);
    QPointer<FileService> files(self->m_deps.files);
    ImPresign presign;
    try {
        presign = co_await files->presignIm(fileKey, convId, convType, sort);
    } catch (const std::exception& e) {
        if (self) self->log(QStringLiteral("imc: 取通行证失败 ") + FileService::errorTypeOf(e));
        co_return FetchResult::of(FetchStatus::network);
    }
    // The presign can take a while, so cancelling is checked again before the actual download
    // begins.
    if (args.cancel.isCancelled()) co_return FetchResult::of(FetchStatus::cancelled);
    // A file marked public would be unsealed: chat media never are.
    if (!self || !files || !presign.presign || presign.presign->url.isEmpty() || presign.presign->isPublic)
        co_return FetchResult::of(FetchStatus::httpError);
    self->fireStage(stageKey, ImFetchStage::presigned);
    MediaProgress onBytes = args.onBytes;
    FileOnBytes relay = [onBytes](qint64 received, std::optional<qint64> total) {
        // An unknown total is passed on as 0, which the byte callback in sealedFetch turns back
        // into none.
        if (onBytes) onBytes(received, total.value_or(0));
    };
    FetchResult r = co_await files->fetchSealedResult(presign.presign->url, args.cancel, relay, args.part);
    if (self && r.status == FetchStatus::ok) self->fireStage(stageKey, ImFetchStage::received);
    co_return r;
}

// ---------------------------------------------------------------------------
// Memory owners, the register and forgetting

void ImMediaService::noteMem(const QString& key, const Attachment& a) {
    // Records which message owns a memory entry. The first one to arrive is noted even with an
    // empty id; after that an earlier id wins, so with 105 recorded, 98 takes over if it orders
    // first. An empty owner is replaced only by one's own message.
    auto it = m_memOf.find(key);
    if (it == m_memOf.end()) {
        m_memOf.insert(key, a.msgId);
    } else if (!a.msgId.isEmpty() && a.msgId != *it) {
        if (!it->isEmpty() ? compareMsgId(a.msgId, *it) < 0 : a.mine) *it = a.msgId;
    }
    // Entries can leave the memory cache without their owner record being removed. The records are
    // swept only once they exceed the cache by kOwnerSlack, which spares a full scan on each call.
    if (m_memOf.size() > m_memory.length() + kOwnerSlack) {
        for (auto i = m_memOf.begin(); i != m_memOf.end();) {
            if (!m_memory.containsKey(i.key())) i = m_memOf.erase(i);
            else ++i;
        }
    }
}

void ImMediaService::ensureForgetListener() {
    if (m_forgetHooked) return;
    m_forgetHooked = true;
    QPointer<ImMediaService> self(this);
    // The listener ignores its argument and clears the memory of all accounts. The content can be
    // fetched again, so clearing too much costs only time.
    MediaCaches::addForgetListener(this, [self](const std::optional<QString>&) {
        if (!self) return;
        self->m_memory.clear();
        self->m_memOf.clear();
    });
}

void ImMediaService::note(const QString& sn, const Attachment& a) {
    // Only one's own messages need this: putSent stores their files without a message id, and
    // fillItem adds it once it is known.
    if (!a.mine || !canDrop(sn) || a.fileKey.isEmpty() || a.convKey.isEmpty() || a.msgId.isEmpty()) return;
    const QString id = sn + QChar(0) + a.convKey + QChar(0) + a.fileKey;
    if (m_noted.contains(id)) return;
    // The register only saves repeated calls, so when full it is emptied whole; the price is that
    // some items are written once more.
    if (m_noted.size() >= kRegisterMax) m_noted.clear();
    m_noted.insert(id);
    std::shared_ptr<MediaCache> c = cache();
    if (!c) return;
    try {
        im_media_service_detail::detach(c->fillItem(a.fileKey, a.msgId, a.convKey, sn), "ImMedia.note");
    } catch (const std::exception& e) {
        log(QStringLiteral("imc: 补写编号失败 ") + FileService::errorTypeOf(e));
    }
}

void ImMediaService::reclaim(const QString& sn, const Attachment& a) {
    if (!canDrop(sn) || a.fileKey.isEmpty() || a.convKey.isEmpty() || a.msgId.isEmpty()) return;
    const QString id = sn + QChar(0) + a.convKey + QChar(0) + a.fileKey;
    // The last id is remembered per file, so the same message is skipped but another one sharing
    // the file is still compared.
    if (m_reclaimed.value(id) == a.msgId) return;
    if (m_reclaimed.size() >= kRegisterMax) m_reclaimed.clear();
    m_reclaimed.insert(id, a.msgId);
    std::shared_ptr<MediaCache> c = cache();
    if (!c) return;
    const QString msgId = a.msgId;
    try {
        // The entry should belong to the earliest message that uses the file: with 105 recorded,
        // 98 takes it over if it orders first, while 110 does not. An entry without an id is left
        // alone here.
        std::function<bool(const QString&)> earlier = [msgId](const QString& recorded) {
            return !recorded.isEmpty() && compareMsgId(msgId, recorded) < 0;
        };
        im_media_service_detail::detach(c->reclaimItem(a.fileKey, msgId, earlier, a.convKey, sn), "ImMedia.reclaim");
    } catch (const std::exception& e) {
        log(QStringLiteral("imc: 改条目号失败 ") + FileService::errorTypeOf(e));
    }
}

void ImMediaService::noteItem(const Attachment& a) {
    const QString sn = mySn();
    note(sn, a);
    if (a.hasThumb()) note(sn, a.thumbAttachment());
}

void ImMediaService::forgetOne(const QString& sn, const Attachment& a) {
    if (a.fileKey.isEmpty()) return;
    const QString mk = memKey(sn, a);
    // The same file can be used by several messages, so the entry goes only if keyRowHit matches
    // its recorded owner. Running fetches are put to the same test.
    if (im_media::keyRowHit(m_memOf.value(mk), a.mine, a.msgId)) {
        m_memory.remove(mk);
        m_memOf.remove(mk);
    }
    for (const auto& l : m_live)
        if (l->sn == sn && l->fileKey == a.fileKey && l->convKey == a.convKey &&
            im_media::keyRowHit(l->msgId, a.mine, a.msgId))
            l->gone = true;
}

void ImMediaService::forgetWhere(const QString& sn,
                                 const std::function<bool(const QString& conv, const QString& item)>& test) {
    const QChar nul(0);
    for (auto it = m_memOf.begin(); it != m_memOf.end();) {
        const QStringList parts = it.key().split(nul);
        // The test gets the conversation from the key and the owner from the value, so an entry
        // whose owner is unknown is tested with an empty id.
        if (parts.size() >= 2 && parts[0] == sn && test(parts[1], it.value())) {
            m_memory.remove(it.key());
            it = m_memOf.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& l : m_live)
        if (l->sn == sn && test(l->convKey, l->msgId)) l->gone = true;
}

void ImMediaService::publish(const ImMediaGone& notice) {
    try {
        // Slots connected directly run inside this call. An exception from one is logged, so that
        // the caller still goes on to drop the stored copies.
        Q_EMIT gone(notice);
    } catch (const std::exception& e) {
        log(QStringLiteral("imc: 通知失败 ") + FileService::errorTypeOf(e));
    }
}

void ImMediaService::forgetMessage(const ChatMessage& message, const QString& givenKey) {
    try {
        const QString sn = mySn();
        const QString convKey = givenKey.isEmpty() ? message.convkey : givenKey;
        // A local id is replaced by an empty one, which skips the removal by id here and in
        // dropMessage. Such a message is matched through its file keys alone.
        const QString msgId = LocalIds::isLocal(message.id) ? QString() : message.id;
        QStringList keys;
        std::optional<Attachment> a = im_media::attachmentOf(message, sn);
        if (a) {
            // The conversation key is part of the memory key, so the attachment must carry the one
            // in use here or forgetOne would look up a different entry.
            a->convKey = convKey;
            forgetOne(sn, *a);
            keys << a->fileKey;
            if (a->hasThumb()) {
                forgetOne(sn, a->thumbAttachment());
                keys << a->thumbFileKey;
            }
        }
        if (!msgId.isEmpty())
            forgetWhere(sn, [&](const QString& conv, const QString& item) { return conv == convKey && item == msgId; });
        publish(ImMediaGone{sn, convKey, msgId, {}});
        const bool mine = a ? a->mine : im_media::isMine(message, sn);
        // The stored copies go last and detached: by then memory is cleared and the notice is out,
        // so nobody waits for the disk.
        im_media_service_detail::detach(dropMessage(sn, convKey, msgId, keys, mine), "ImMedia.forgetMessage");
    } catch (const std::exception& e) {
        log(QStringLiteral("imc: 删缓存失败 ") + FileService::errorTypeOf(e));
    }
}

void ImMediaService::forgetItem(const QString& convKey, const QString& msgId) {
    if (msgId.isEmpty() || LocalIds::isLocal(msgId)) return;
    const QString sn = mySn();
    forgetWhere(sn, [&](const QString& conv, const QString& item) { return conv == convKey && item == msgId; });
    publish(ImMediaGone{sn, convKey, msgId, {}});
    // Only the id is known here, so the key list is empty and dropMessage removes by id alone; the
    // false for mine is then not consulted.
    im_media_service_detail::detach(dropMessage(sn, convKey, msgId, {}, false), "ImMedia.forgetItem");
}

void ImMediaService::forgetConv(const QString& convKey) {
    if (convKey.isEmpty()) return;
    const QString sn = mySn();
    // Raised before anything is removed, so an upload that finishes during the removal already
    // sees the new count and does not store its copy again.
    ++m_convCuts[cutKey(sn, convKey)];
    forgetWhere(sn, [&](const QString& conv, const QString&) { return conv == convKey; });
    publish(ImMediaGone{sn, convKey, {}, {}});
    im_media_service_detail::detach(dropConv(sn, convKey), "ImMedia.forgetConv");
}

void ImMediaService::forgetUpTo(const QString& convKey, const QString& floor) {
    if (convKey.isEmpty() || floor.isEmpty()) return;
    const QString sn = mySn();
    // The count is per conversation and knows no floor, so clearing only a part also keeps running
    // uploads out of the cache. They are still sent.
    ++m_convCuts[cutKey(sn, convKey)];
    forgetWhere(sn, [&](const QString& conv, const QString& item) {
        return conv == convKey && im_media::belowFloor(item, floor);
    });
    publish(ImMediaGone{sn, convKey, {}, floor});
    im_media_service_detail::detach(dropUpTo(sn, convKey, floor), "ImMedia.forgetUpTo");
}

// Detached by its callers, so the parameters are taken by value and errors end in the log.
QCoro::Task<> ImMediaService::dropMessage(QString sn, QString convKey, QString msgId, QStringList keys, bool mine) {
    if (!canDrop(sn)) co_return;
    std::shared_ptr<MediaCache> c = cache();
    if (!c) co_return;
    try {
        if (!keys.isEmpty()) {
            // A file key may be shared with a message that stays, so each stored entry is tested
            // by its recorded id before it goes. The removal by id below needs no file key and
            // also covers callers that have none.
            std::function<bool(const QString&)> where = [mine, msgId](const QString& item) {
                return im_media::keyRowHit(item, mine, msgId);
            };
            std::optional<QString> group = convKey;
            co_await c->remove(keys, sn, group, where);
        }
        if (!msgId.isEmpty()) co_await c->removeItem(convKey, msgId, sn);
    } catch (const std::exception& e) {
        log(QStringLiteral("imc: 删缓存失败 ") + FileService::errorTypeOf(e));
    }
}

QCoro::Task<> ImMediaService::dropUpTo(QString sn, QString convKey, QString floor) {
    if (!canDrop(sn)) co_return;
    std::shared_ptr<MediaCache> c = cache();
    if (!c) co_return;
    try {
        // Each entry of the conversation is judged by its recorded message id, with the same
        // belowFloor test that forgetUpTo applies to memory, so both keep the same messages.
        std::function<bool(const QString&)> where = [floor](const QString& item) {
            return im_media::belowFloor(item, floor);
        };
        co_await c->removeGroup(convKey, sn, where);
    } catch (const std::exception& e) {
        log(QStringLiteral("imc: 删缓存失败 ") + FileService::errorTypeOf(e));
    }
}

QCoro::Task<> ImMediaService::dropConv(QString sn, QString convKey) {
    if (!canDrop(sn)) co_return;
    std::shared_ptr<MediaCache> c = cache();
    if (!c) co_return;
    try {
        // No filter is passed, so the whole conversation goes, including sent copies that have no
        // message id yet.
        co_await c->removeGroup(convKey, sn);
    } catch (const std::exception& e) {
        log(QStringLiteral("imc: 删缓存失败 ") + FileService::errorTypeOf(e));
    }
}

}  // namespace zk
