// A post's text with its segments: mentions in the skin colour, links
// underlined and tappable, an optional muted prefix (the reply label), and a
// text longer than maxLines folded under a toggle ("ugc_expand" /
// "ugc_collapse", object name "ugc-fold"). Whether the user unfolded it
// survives new texts. Object name of the text body: "ugc_rich_body".
#pragma once

#include "models/content/ugc/ugc_post.h"
#include "services/content/ugc/ugc_rich_rules.h"

#include "platform/oauth/external_launchers.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QTextLayout;
class QToolButton;

namespace zk {

// Asks "ugc_link_open_title" showing the address; when confirmed, opens it in
// the system browser through launcher (the desktop when empty).
QCoro::Task<> ugcOpenLink(QString url, UrlLauncher launcher = {});

struct UgcRichTextArgs {
    QString text;
    QString prefix;
    QList<UgcRichSeg> rich;
    qreal fontSize = 14;
    int maxLines = 4;  // 0: never folded
    // What a link tap runs; ugcOpenLink over launcher when empty.
    std::function<void(const QString& url)> onLink;
    UrlLauncher launcher;
};

class UgcRichTextBody;

class UgcRichText : public QWidget {
    Q_OBJECT
public:
    explicit UgcRichText(UgcRichTextArgs args, QWidget* parent = nullptr);
    ~UgcRichText() override;

    // A new text for the same component; the fold state stays.
    void setContent(const QString& text, const QString& prefix, const QList<UgcRichSeg>& rich);

    bool unfolded() const { return m_unfolded; }
    // The text runs past maxLines at the present width.
    bool exceeds() const;
    QToolButton* foldToggle() const { return m_toggle; }
    UgcRichTextBody* body() const { return m_body; }
    const QList<UgcRichPiece>& pieces() const { return m_pieces; }
    // The muted text laid out before the pieces, the text's size in points and its fold limit.
    const QString& prefix() const { return m_args.prefix; }
    qreal fontSize() const { return m_args.fontSize; }
    int maxLines() const { return m_args.maxLines; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // The fold toggle's tap.
    void setUnfolded(bool unfolded);
    void rebuild();
    void syncToggle();
    void tapped(const QString& url);

    UgcRichTextArgs m_args;
    QList<UgcRichPiece> m_pieces;
    UgcRichTextBody* m_body = nullptr;
    QToolButton* m_toggle = nullptr;
    bool m_unfolded = false;
};

// The painted text: lays out the prefix and the pieces at its width, folded or
// not, and answers which link a point falls on.
class UgcRichTextBody : public QWidget {
    Q_OBJECT
public:
    explicit UgcRichTextBody(UgcRichText* owner);
    ~UgcRichTextBody() override;

    // Number of lines of the whole text at width w.
    int lineCountAt(int w) const;
    int heightAt(int w, bool folded) const;
    // The link address under p (body coordinates), "" for none.
    QString linkAt(const QPoint& p) const;
    // Where the first character of the link to url is drawn (body coordinates);
    // an invalid point when it is not on screen.
    QPoint pointOfLink(const QString& url) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // A press and release on the same link.
    void linkTapped(const QString& url);
    // The width changed, and with it whether the text runs past the limit.
    void resized();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Laid;
    struct LinkBox {
        qsizetype start;
        qsizetype end;
        QString url;
    };
    std::unique_ptr<Laid> layoutAt(int w, bool folded) const;
    QFont textFont() const;
    int lineStep() const;

    UgcRichText* m_owner;
    QString m_pressed;
};

}  // namespace zk
