// Decoded review thumbnails for painted rows: a picture by its address at
// once from memory, else loaded once in the background; the rows repaint when
// it arrives. A few screens of them stay decoded.
#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class UrlMediaCaches;

class UgcReviewPictures : public QObject {
    Q_OBJECT
public:
    static constexpr int kCap = 240;
    using Memory = std::function<std::optional<QByteArray>(const QString& url)>;
    using Load = std::function<QCoro::Task<std::optional<QByteArray>>(QString url)>;

    UgcReviewPictures(Memory memory, Load load, QObject* parent = nullptr);
    // Over the user-content thumbnail cache; null caches: nothing loads.
    static UgcReviewPictures* over(UrlMediaCaches* caches, QObject* parent = nullptr);

    // The picture, or a null image while it loads or when it cannot.
    QImage picture(const QString& url);

Q_SIGNALS:
    void arrived();

private:
    QCoro::Task<> fetch(QString url);

    Memory m_memory;
    Load m_load;
    QCache<QString, QImage> m_decoded;
    QSet<QString> m_asked;
};

}  // namespace zk
