// The round picture of an account or a group, with the first letter of the
// remark, name or sn (or a groups icon) until a picture arrives. Pictures come
// from the avatar cache; the widget keeps the one it shows until it gets a new
// one, drops it when the account has removed its picture, and tries again on
// every revision of the cache while it holds none.
//
// Object name "im_avatar".
#pragma once

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QPainter;

namespace zk {

class AvatarCache;

struct ImAvatarSpec {
    QString sn;      // the account's sn, or the group id
    QString avatar;  // the avatar file key; "" none
    QString remark;
    QString name;
    qreal radius = 20;
    bool isGroup = false;
    bool greyed = false;

    bool operator==(const ImAvatarSpec&) const = default;
};

struct ImAvatarPorts {
    AvatarCache* cache = nullptr;        // none: the letter or icon only
    std::function<QString()> mySn;       // the signed-in sn; none or "": nobody
};

// The cache's memory key: "g:" and the id for a group, else the sn.
QString imAvatarMemoryKey(const ImAvatarSpec& spec);
// Draws the circle in rect: the picture when it is not null, else the letter
// (remark, name, sn, "?") or the groups icon in the skin colour; greyed turns
// it to luminance and 60 % alpha.
void paintImAvatar(QPainter& p, const QRectF& rect, const ImAvatarSpec& spec, const QImage& picture);
// The circle in rect filled with color, as the avatar's backing is: a copy of
// one drawn once per size and colour, which Qt does not split over its thread pool.
void paintImCircle(QPainter& p, const QRectF& rect, const QColor& color);

class ImAvatar : public QWidget {
    Q_OBJECT
public:
    ImAvatar(ImAvatarPorts ports, ImAvatarSpec spec, QWidget* parent = nullptr);
    ~ImAvatar() override;

    // New parameters: loads again when the sn or the file key changed.
    void setSpec(ImAvatarSpec spec);
    const ImAvatarSpec& spec() const { return m_spec; }
    bool hasPicture() const { return !m_picture.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool isOwn() const;
    void load();
    void show(const QByteArray& bytes);

    ImAvatarPorts m_ports;
    ImAvatarSpec m_spec;
    QImage m_picture;
    std::shared_ptr<int> m_loads = std::make_shared<int>(0);  // a newer load drops older answers
};

}  // namespace zk

namespace zk {

// The avatar pictures of painted rows (a list's delegate), by memory key:
// a miss starts one load through the cache and reports changed() when it
// arrives, so the list repaints; a row never owns a widget for its avatar.
class ImAvatarImages : public QObject {
    Q_OBJECT
public:
    explicit ImAvatarImages(ImAvatarPorts ports, QObject* parent = nullptr);
    // The picture held for spec (null while none); starts its load once per
    // sn and file key.
    QImage picture(const ImAvatarSpec& spec);

Q_SIGNALS:
    void changed();

private:
    ImAvatarPorts m_ports;
    QHash<QString, QImage> m_images;
    QHash<QString, QString> m_asked;  // memory key -> file key asked for
};

}  // namespace zk
