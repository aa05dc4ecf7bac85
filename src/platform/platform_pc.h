// The one host-platform object of the process: every native facility of the
// desktop host is reached through it (found as PlatformService.pf), the wallet
// signer too: the composition root gives it the vault channel to forward to.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "platform/channels/apns_channel_push.h"
#include "platform/db/sqlite_local_database.h"
#include "platform/device_info.h"
#include "platform/files/file_stream_io.h"
#include "platform/image/file_picker.h"
#include "platform/keys/admin_key_ports.h"
#include "platform/media/scan_source.h"
#include "platform/wallet_signer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class VideoFrameGrabber;

// Duration (whole seconds), width and height of a video as its MP4 header gives them.
struct VideoMeta {
    int duration = 0;
    int width = 0;
    int height = 0;
    bool operator==(const VideoMeta&) const = default;
};

// What the host tells about itself; any field may be empty.
struct HostDeviceFacts {
    QString guid;
    QString model;
    QString computerName;
    QString osRelease;
};

class PlatformPC : public QObject, public FilePickSource, public WalletSignerDelegate {
    Q_OBJECT
public:
    // Reads the host's description; throws when the host cannot be asked.
    using DeviceQuery = std::function<HostDeviceFacts()>;
    // The device id of a system GUID (the keyed hash of the security layer).
    using DeviceIdDeriver = std::function<QCoro::Task<QString>(QString guid)>;

    // What the host object is made with.
    struct Ports {
        // The keyed hash of the security layer; none leaves the device id empty.
        DeviceIdDeriver deviceIdDeriver;
        // The OS secure key storage (the app lock's device key); none: unavailable.
        std::shared_ptr<SecureKeyStorage> secureStorage;
        // Reads the host's facts; none: this Linux host's.
        DeviceQuery deviceQuery;
        // Where the database file lives; "" for the app's data folder.
        QString databasesDir;
        // The clock of the database's row times and stamps.
        TimeSource time;
    };

    explicit PlatformPC(Ports ports = {}, QObject* parent = nullptr);
    ~PlatformPC() override;

    const QString& hostName() const { return m_hostName; }

    // --- local database ---
    QCoro::Task<> initDb();
    SqliteLocalDatabase& db() { return m_db; }

    // --- device description, fetched once per process ---
    QCoro::Task<DeviceInfo> getDeviceInfo();
    QCoro::Task<DeviceInfo> setDeviceInfo() { return getDeviceInfo(); }

    // --- secure key storage: the app lock's device key ---
    QCoro::Task<QString> getOrCreateDeviceKey();

    // --- push (none on this host) ---
    ApnsChannelPush* push() const { return m_push; }
    bool supportsPush() const { return m_push->supportsPush(); }
    QString pushProvider() const { return m_push->pushProvider(); }
    QCoro::Task<std::optional<QString>> getPushToken() { return m_push->getPushToken(); }
    QCoro::Task<bool> requestPushPermission() { return m_push->requestPushPermission(); }
    QCoro::Task<std::optional<QVariantMap>> initialPushData() { return m_push->initialPushData(); }
    // Subscribing starts listening on the push client; fn runs in context's thread.
    QMetaObject::Connection onPushForeground(QObject* context, std::function<void(const QVariantMap&)> fn);
    QMetaObject::Connection onPushOpened(QObject* context, std::function<void(const QVariantMap&)> fn);
    QMetaObject::Connection onPushTokenRefresh(QObject* context, std::function<void(const QString&)> fn);

    // --- browser and authenticator launchers ---
    QCoro::Task<bool> openExternalUrl(const QString& url);
    static bool allowsExternal(const QString& url);
    QCoro::Task<> downloadGoogleAuthenticator(const QString& macDownloadLink);
    // There is no native OAuth sign-in on this host.
    QCoro::Task<std::optional<QVariantMap>> nativeOAuth() { co_return std::nullopt; }

    // --- images and files ---
    QCoro::Task<QByteArray> compressImage(QVariantMap options);
    QCoro::Task<QString> saveFile(QByteArray bytes, QString fileName = QStringLiteral("file"));
    QCoro::Task<SaveImageResult> saveImage(QByteArray bytes, QString fileName);
    // The first QR or Code 128 text in an image file, else the QR decoder's answer.
    QCoro::Task<QString> analyzeBarcodesImage(QString path);
    QCoro::Task<QString> saveStream(ByteChunkSource next, QString fileName);
    // The whole content of a picked file. Throws FileSystemError.
    QCoro::Task<QByteArray> readPickedFileBytes(PickedFile file);
    static QString saveDir();

    // --- file picking: the host picker, translations and failure snackbar come from the UI layer ---
    void setFilePickerHooks(std::shared_ptr<FilePickerHost> host, FilePicker::Translate translate,
                            FilePicker::Notify notifyFailure);
    // Throws PlatformPickError "unavailable" until a host picker is set.
    QCoro::Task<QList<PickedFileData>> pickFiles(PickFileType type, PickOptions opts = {}) override;
    QCoro::Task<QList<PickedFile>> pickPaths(PickFileType type, bool multiple) override;
    QCoro::Task<std::optional<ConvertedImage>> convertImageForUpload(QByteArray bytes, QString ext, int height,
                                                                     int quality, int width, bool forceJpeg = false,
                                                                     bool keepGif = false, bool onlyIfNeeded = false);
    void notifyImageConvertFail(const QString& message);

    // --- video ---
    // A JPEG poster (within 320 by 320, quality 60) of the video's first frame; none on any failure.
    QCoro::Task<std::optional<QByteArray>> videoPoster(QString path);
    // Test knob: the poster's frame grabber (Qt Multimedia's by default).
    void setVideoFrameGrabber(std::shared_ptr<VideoFrameGrabber> grabber) { m_frameGrabber = std::move(grabber); }
    // Duration and picture size from the file's MP4 header; none on any failure.
    QCoro::Task<std::optional<VideoMeta>> videoMeta(QString path);

    // --- camera scanning ---
    // A camera scan source for QR codes, and Code 128 too when barcodes is set.
    // Throws while no camera factory is set (the composition root's UI phase
    // sets Qt Multimedia's).
    std::unique_ptr<ScanSource> createScanSource(bool barcodes = false);
    using CameraFactory = std::function<std::unique_ptr<CameraScanController>(bool barcodes)>;
    void setCameraFactory(CameraFactory factory) { m_cameraFactory = std::move(factory); }
    // Whether videos play: this host can, and the media backend was not found missing.
    bool supportsVideoPlayback() const;
    void setVideoBackendAvailable(bool on) { m_videoBackend = on; }
    QCoro::Task<bool> openPhotoSettings() { co_return false; }
    QCoro::Task<bool> installPackage(QString) { co_return false; }

private:
    CameraFactory m_cameraFactory;
    bool m_videoBackend = true;
    QCoro::Task<DeviceInfo> fetchDeviceInfo();

    SqliteLocalDatabase m_db;
    ApnsChannelPush* m_push = nullptr;
    QString m_hostName;
    DeviceQuery m_deviceQuery;
    DeviceIdDeriver m_deriveDeviceId;
    std::shared_ptr<SecureKeyStorage> m_secureStorage;
    std::shared_ptr<VideoFrameGrabber> m_frameGrabber;
    std::shared_ptr<FilePickerHost> m_pickerHost;
    FilePicker::Translate m_translate;
    FilePicker::Notify m_notifyFailure;
    struct DeviceFetch {
        bool done = false;
        DeviceInfo info;
        FlightSignal signal;
    };
    std::shared_ptr<DeviceFetch> m_deviceFetch;
};

// Reads this Linux host's facts (machine id, DMI product name, host name, OS release).
HostDeviceFacts queryLinuxDevice();
// Makes the process's host-platform object (PlatformService.onInit calls it).
PlatformPC* newPlatform(PlatformPC::Ports ports, QObject* parent = nullptr);

}  // namespace zk
