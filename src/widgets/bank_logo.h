// A bank's round logo: the letter and colour that stand in for a missing
// picture (the same bank always looks the same), the check of a logo address
// (it comes from the server's catalogue, so only plain https is fetched), and
// the loading of the picture through the source that the media layer
// registers (BankLogoSource).
#pragma once

#include "core/rx.h"

#include <QByteArray>
#include <QObject>
#include <QRgb>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

class BankLogo {
public:
    static constexpr int kToneCount = 9;

    // The first letter or digit of altName (any script), else the first
    // character of name that holds a letter or digit, upper-cased; else "?".
    static QString letter(const QString& name, const QString& altName);
    // 32-bit FNV-1a over the UTF-16 code units of the trimmed, upper-cased
    // name (altName when the name is blank), modulo count; 0 for count <= 0.
    static int toneIndex(const QString& name, const QString& altName, int count);
    // The letter tile's colour for the two names.
    static QRgb toneOf(const QString& name, const QString& altName);
    // Only https with a host, without user information and without a fragment.
    static bool urlOk(const QString& url);
};

// Cancels one logo load; shared by the loader and the source.
class BankLogoCancel {
public:
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

private:
    bool m_cancelled = false;
};

// The logo pictures: a memory look-up (fresh entries only) and a load that
// answers none for a failed, refused or oversized picture.
class BankLogoSource {
public:
    virtual ~BankLogoSource() = default;
    virtual std::optional<QByteArray> memory(const QString& url) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> load(QString url, std::shared_ptr<BankLogoCancel> cancel) = 0;
};

// The picture of one logo component: set an address, follow bytes(). A new
// address cancels the load in flight and a late answer for an old address is
// dropped; a refused address never loads. Without a registered source (or
// given one) nothing loads and the letter tile stays.
class BankLogoLoader : public QObject {
    Q_OBJECT
public:
    explicit BankLogoLoader(BankLogoSource* source = nullptr, QObject* parent = nullptr);
    ~BankLogoLoader() override;

    void setUrl(const QString& url);
    const QString& url() const { return m_url; }
    const Rx<std::optional<QByteArray>>& bytes() const { return m_bytes; }
    bool loading() const { return static_cast<bool>(m_cancel); }

private:
    QCoro::Task<> load(QString url, std::shared_ptr<BankLogoCancel> cancel);
    BankLogoSource* source() const;
    void cancelLoad();

    BankLogoSource* m_source;
    QString m_url;
    Rx<std::optional<QByteArray>> m_bytes;
    std::shared_ptr<BankLogoCancel> m_cancel;
};

}  // namespace zk
