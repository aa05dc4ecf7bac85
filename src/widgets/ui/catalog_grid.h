// The catalogue's width-adaptive grid and its tiles, used wherever services or
// mini-apps are listed to pick from: the services page, the home bar editor's
// add section, the public apps list.
//
// Object names: a CatalogTile takes the name its caller gives; its title is
// "catalog_title", its subtitle "catalog_subtitle".
#pragma once

#include "widgets/ui/tap_target.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace zk {

// A rounded tap target: the icon over its title on one 13-point line, with an
// optional muted subtitle and badge; dimmed, icon and title at 40 % opacity.
// Without a tap or long-press action it is inactive: drawn as given, but it
// takes no focus and shows no pointer or hover.
class CatalogTile : public TapTarget {
    Q_OBJECT
public:
    struct Args {
        QWidget* icon = nullptr;
        QString title;
        QString subtitle;
        QWidget* badge = nullptr;
        bool dimmed = false;
        // Lines the title wraps to; its grid then needs as many (setTitleLines). Titles of
        // more than one line keep their words whole and are drawn a little smaller before
        // they are cut.
        int titleLines = 1;
        std::function<void()> onTap;
        std::function<void()> onLongPress;
    };
    // A dimmed tile draws its icon and title at this opacity.
    static constexpr double kDimmedOpacity = 0.4;
    // The smallest share of its size a title of whole words is drawn at.
    static constexpr double kTitleMinScale = 0.8;
    explicit CatalogTile(Args args, QWidget* parent = nullptr);
    // The title's font in a tile under context.
    static QFont titleFont(const QWidget* context);
    // The narrowest tile under context whose title line holds the widest
    // word (the longest run a line may not break) of any of the titles.
    static int widthForWords(const QStringList& titles, const QWidget* context);
    bool dimmed() const { return m_dimmed; }
    bool active() const { return hasTap() || hasLongPress(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_dimmed;
};

// Catalogue tiles in as many columns as the width takes (colsFor at the text
// scale), 4 points apart inside a 4, 4, 4, 8 padding, sized to its content;
// never scrolls.
class CatalogGrid : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(int index, QWidget* parent)>;
    CatalogGrid(int count, Builder builder, bool subtitle, bool badge, QWidget* parent = nullptr);

    // Columns for the width inside the padding: about one per 100 points,
    // fewer only where very large text no longer fits a tile, never below 2
    // where 2 fit by width (1 for a width of 0 or less).
    static int colsFor(double textScale, double width);
    // A row: the 13-point title line and the icon, plus the subtitle and badge lines when asked.
    // Each further title line adds one line of the scaled title font.
    static int rowHeightFor(double textScale, bool subtitle, bool badge, int titleLines = 1);
    // Rows tall enough for tiles whose titles wrap to this many lines.
    void setTitleLines(int lines);

    int columns() const { return m_cols; }
    // At most this many columns (0: as many as fit), so a short row of tiles shares the width.
    void setMaxColumns(int cols);
    // Fewer columns (down to 2) rather than a tile too narrow for its whole title and badge:
    // a short set of labelled actions is cut only where even two columns leave no room.
    void setFitItems(bool fit);
    // Fewer columns (down to 2) rather than a tile too narrow for the widest
    // word of these titles at the present text size; grids given the same
    // titles keep the same columns. Empty: the columns follow the width alone.
    void setFitWords(const QStringList& titles);
    int rowHeight() const;
    QList<QWidget*> items() const { return m_items; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    int colsAt(int width) const;
    void place();
    QList<QWidget*> m_items;
    bool m_subtitle;
    bool m_badge;
    int m_cols = 1;
    int m_maxCols = 0;
    bool m_fitItems = false;
    QStringList m_fitWords;
    int m_titleLines = 1;
};

}  // namespace zk
