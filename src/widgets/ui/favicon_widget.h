// A web site's icon as a 52 × 52 tile with corners of 12: the icon the
// FaviconLoader finds (SVG drawn from its bytes, other pictures through the
// capped decoder), or a neutral globe tile while loading and when nothing is
// found or the icon does not draw. Loading starts the first time the tile is
// shown; a later host or scheme does not start it again.
//
// Object names: "favicon".
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

class QSvgRenderer;

namespace zk {

class FaviconLoader;

class FaviconWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 52;
    static constexpr qreal kRadius = 12;

    // host with its port when it has one; scheme "https" or "http". loader
    // (taken over) replaces the network loader (tests, the gallery).
    FaviconWidget(QString host, QString scheme, FaviconLoader* loader = nullptr, QWidget* parent = nullptr);
    ~FaviconWidget() override;

    FaviconLoader& loader() const { return *m_loader; }
    // True while the globe tile is drawn.
    bool showsFallback() const;
    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    QString m_host;
    QString m_scheme;
    FaviconLoader* m_loader;
    QImage m_picture;
    std::unique_ptr<QSvgRenderer> m_svg;
};

}  // namespace zk
