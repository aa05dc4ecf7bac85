// Pictures by address for painted rows, decoded no larger than a cap: what
// memory holds comes at once, a miss starts one fetch per address and
// arrived() tells the rows to repaint when it lands. A failed fetch is not
// asked again; one that fell out of the decoded set is.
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

class DecodedPictures : public QObject {
    Q_OBJECT
public:
    using Memory = std::function<std::optional<QByteArray>(const QString& url)>;
    using Load = std::function<QCoro::Task<std::optional<QByteArray>>(QString url)>;

    // cap: the longer side of a decoded picture; keptKib: the decoded set's size.
    DecodedPictures(Memory memory, Load load, int cap, int keptKib, QObject* parent = nullptr);

    // The memory and load of the user-content thumbnail cache; null caches: nothing loads.
    static Memory ugcThumbMemory(UrlMediaCaches* caches);
    static Load ugcThumbLoad(UrlMediaCaches* caches);

    // The picture, or a null image while it loads or when it cannot.
    QImage picture(const QString& url);
    int cap() const { return m_cap; }

Q_SIGNALS:
    void arrived();

private:
    QCoro::Task<> fetch(QString url);
    void keep(const QString& url, const QImage& image);

    Memory m_memory;
    Load m_load;
    const int m_cap;
    QCache<QString, QImage> m_decoded;  // cost: kibibytes
    QSet<QString> m_asked;
};

}  // namespace zk
