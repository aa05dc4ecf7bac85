// The icon of a mini-app: its picture from the icon cache (memory first, so a
// cached icon shows in the first frame), a letter tile while there is none,
// and the optional corner marks (verified, a tappable add mark).
//
// Object names: the add mark "icon-add".
#pragma once

#include "core/media_cache/download_cancel.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct AppIconArgs {
    QString url;
    QString name;
    int size = 44;
    bool verified = false;
    std::function<void()> onAdd;
};

class AppIconView : public QWidget {
    Q_OBJECT
public:
    explicit AppIconView(AppIconArgs args, QWidget* parent = nullptr);
    ~AppIconView() override;

    // The letter of the tile: the first whole character of the trimmed name, "?" for none.
    static QString letterOf(const QString& name);

    const QString& url() const { return m_args.url; }
    bool hasPicture() const { return !m_bytes.isEmpty(); }
    // Another URL: the memory copy at once, else the letter tile until the load ends.
    void setUrl(const QString& url);
    void setOnAdd(std::function<void()> onAdd);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void cancel();

    AppIconArgs m_args;
    QByteArray m_bytes;
    QImage m_picture;
    std::optional<DownloadCancel> m_cancel;
    QWidget* m_add = nullptr;
};

}  // namespace zk
