// The editing state behind a body of blocks (news articles, product
// descriptions, user posts): the ordered block list, text and extra blocks,
// images and videos added under the caller's limits and uploaded as stored
// files, each block's upload state and progress. The editor widgets show it;
// each feature turns the finished blocks into its own stored form.
#pragma once

#include "core/rx.h"
#include "widgets/app_block_extras.h"
#include "widgets/block_media_services.h"
#include "widgets/text_controller.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zk {

// Upload sorts in this order: image, thumbnail, video, cover.
struct AppBlockSorts {
    QString image;
    QString thumb;
    QString video;
    QString cover;
};

// The caller's translation keys, in the editor's order.
struct AppBlockTexts {
    QString p, h, quote, img, video;
    QString pHint, hHint, quoteHint;
    QString drag;
    QString retry;
    QString tooManyImages, tooManyVideos, tooManyBlocks;  // parameter n
    QString needCover;
    QString coverTitle, coverBody, coverPick;
};

struct AppBlockSetup {
    QStringList extras;
    bool pickMultiple = true;
    bool allowPlain = false;
    AppBlockSorts sorts;
    QMap<QString, QString> scope;  // empty: ordinary uploads
    int maxBlocks = 0;             // 0 or less: no limit
    int maxChars = 0;              // checked by the caller on save
    int maxImages = 0;
    int maxVideos = 0;
    qint64 imageMaxBytes = 2097152;
    std::optional<VideoLimits> videoLimits;  // none forbids videos
    AppBlockTexts texts;
};

enum class AppMediaState { done, uploading, transcoding, failed };

// The stored values of a media block.
struct AppEditMedia {
    std::optional<QByteArray> preview;
    QString key;
    QString thumb;
    QString cover;
    int w = 0;
    int h = 0;
    int sec = 0;
    AppMediaState state = AppMediaState::uploading;
};

class AppEditBlock {
public:
    static std::shared_ptr<AppEditBlock> media(QString kind, AppEditMedia fields = {});
    static std::shared_ptr<AppEditBlock> text(QString kind, std::shared_ptr<TextController> controller);
    static std::shared_ptr<AppEditBlock> extra(QMap<QString, QString> data, QString kind = QStringLiteral("shop"));

    AppEditBlock(const AppEditBlock&) = delete;
    AppEditBlock& operator=(const AppEditBlock&) = delete;

    bool isVideo() const { return kind == QLatin1String("video"); }

    const int number;  // process-wide, from 1, never reused
    const QString kind;
    const QMap<QString, QString> data;
    const bool isExtra;
    const std::shared_ptr<TextController> textCtrl;
    std::optional<QByteArray> preview;
    QString key;
    QString thumb;
    QString cover;
    int w = 0;
    int h = 0;
    int sec = 0;
    const Rx<AppMediaState>& state() const { return m_state; }
    const Rx<double>& progress() const { return m_progress; }
    const Rx<std::optional<QString>>& error() const { return m_error; }
    std::function<void()> retry;
    const Rx<std::optional<VideoPrepStage>>& stage() const { return m_stage; }
    bool prepFailed = false;
    std::shared_ptr<VideoPrepareTask> task;
    PreparedVideoPtr prepared;

    // The editor's writes (AppBlockEditing uploads and prepares the block).
    void setState(AppMediaState s) { m_state.set(s); }
    void setProgress(double p) { m_progress.set(p); }
    void setError(std::optional<QString> e) { m_error.set(std::move(e)); }
    void setStage(std::optional<VideoPrepStage> s) { m_stage.set(s); }

private:
    Rx<AppMediaState> m_state;
    Rx<double> m_progress{0.0};
    Rx<std::optional<QString>> m_error;
    Rx<std::optional<VideoPrepStage>> m_stage;
    AppEditBlock(QString kind, QMap<QString, QString> data, bool isExtra, std::shared_ptr<TextController> text,
                 AppMediaState state);
};
using AppEditBlockPtr = std::shared_ptr<AppEditBlock>;

// The neighbours of one editing state; null: the kit's (KitPorts).
struct AppBlockServices {
    BlockUploads* uploads = nullptr;
    BlockMediaPlatform* platform = nullptr;
    VideoPrepare* prepare = nullptr;
};

class AppBlockEditing : public QObject {
    Q_OBJECT
public:
    // Null services: the kit's at construction.
    explicit AppBlockEditing(std::function<AppBlockSetup()> setupProvider, std::function<void()> onChanged = {},
                             AppBlockServices services = {}, QObject* parent = nullptr);
    ~AppBlockEditing() override;

    AppBlockSetup setup() const { return m_setup(); }
    const Rx<QList<AppEditBlockPtr>>& blocks() const { return m_blocks; }
    // Increased by one on every edit of a text block's text.
    const Rx<int>& textRevision() const { return m_revision; }
    bool disposed() const { return m_disposed; }

    // Picks images within the allowance and appends one block per image;
    // completes when every taken image has its block (uploads go on).
    QCoro::Task<> addImages();
    // A finished block from stored values, for loading a saved body.
    AppEditBlockPtr mediaBlock(const QString& kind, const QString& key, const QString& thumb, int w, int h,
                               const QString& cover = {}, int sec = 0) const;
    // Appends blocks as they are (a loaded body), without a change report.
    void appendBlocks(const QList<AppEditBlockPtr>& blocks);

    AppEditBlockPtr textBlock(const QString& kind, const QString& text = {});
    void addText(const QString& kind);
    // A "shop" block when the setup allows the kind and the kit holds a builder for it.
    AppEditBlockPtr extraBlock(const QMap<QString, QString>& data) const;
    bool addExtra(const QMap<QString, QString>& data);
    void remove(const AppEditBlockPtr& block);
    // to: the final index after the block was taken out.
    void reorder(int from, int to);

    int imageCount() const;
    int videoCount() const;
    bool canVideo() const;
    bool uploading() const;
    int textLength() const;
    int pendingVideos() const { return int(m_pending.size()); }

    QCoro::Task<> addVideo();
    QCoro::Task<> addPickedVideo(PickedVideo file);

    void dispose();

    // The platform allows video (it does on this desktop).
    void setHostAllowsVideo(bool allowed) { m_hostVideo = allowed; }

private:
    bool roomForBlock();
    void changed();
    void fail(const QString& key, int n) const;
    bool inList(const AppEditBlockPtr& block) const;
    bool live() const { return !m_disposed; }
    void takeOut(const AppEditBlockPtr& block);

    QCoro::Task<QByteArray> thumbOf(QByteArray bytes);
    QCoro::Task<std::optional<QString>> put(QString sort, QString name, QByteArray bytes, QString contentType,
                                            UploadProgress progress);
    QCoro::Task<> uploadImage(AppEditBlockPtr block, QByteArray bytes, QByteArray thumb);

    std::shared_ptr<VideoPrepareTask> startPrep(const AppEditBlockPtr& block, const PickedVideo& file,
                                                std::function<void()> onTranscoding);
    QCoro::Task<std::optional<QByteArray>> pickCover();
    void settle(const AppEditBlockPtr& block, const std::shared_ptr<VideoPrepareTask>& task, const PickedVideo& file,
                const std::optional<QByteArray>& poster, const PrepareOutcome& outcome);
    QCoro::Task<> prepareAgain(AppEditBlockPtr block, PickedVideo file, std::optional<QByteArray> poster);
    QCoro::Task<> uploadVideo(AppEditBlockPtr block, QByteArray poster);
    static void dropVideo(const AppEditBlockPtr& block, bool keepUploading = false);

    std::function<AppBlockSetup()> m_setup;
    std::function<void()> m_onChanged;
    AppBlockServices m_services;
    bool m_hostVideo = true;
    Rx<QList<AppEditBlockPtr>> m_blocks;
    Rx<int> m_revision{0};
    bool m_disposed = false;
    QList<std::shared_ptr<TextController>> m_controllers;
    QList<QMetaObject::Connection> m_listeners;
    QList<AppEditBlockPtr> m_pending;
    QList<AppEditBlockPtr> m_retired;
};

}  // namespace zk
