// The title row of every bottom sheet and dialog: a bold centred title of at
// most maxLines lines, an optional muted subtitle, and, when the row stands
// inside an overlay entry (a sheet or dialog, not a full page), the close
// button at its right edge. The title keeps 48 points free on both sides while
// the button shows, so it stays centred and never runs under it.
//
// Object names: "app_sheet_title", its title "app_sheet_title_text", the
// subtitle "app_sheet_subtitle", the close button under closeKey
// (default "app_sheet_close").
#pragma once

#include <QString>
#include <QToolButton>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QSpacerItem;

namespace zk {

class ClampedLabel;

// A 48-point close button; a press closes the overlay entry it stands in, but
// only while that entry is the top one (a later sheet above it is left alone),
// and the way back does, so an entry that refuses back stays.
class SheetCloseButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kSize = 48;
    explicit SheetCloseButton(const QColor& color = {}, QWidget* parent = nullptr);
    // What a press does; true when an entry was closed.
    bool closeEntry();
};

struct AppSheetTitleArgs {
    QString title;
    QString subtitle{};
    int maxLines = 2;
    int topSpace = 20;
    int bottomSpace = 12;
    bool closable = true;
    QString closeKey = QStringLiteral("app_sheet_close");
};

class AppSheetTitle : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleIndent = 48;

    explicit AppSheetTitle(AppSheetTitleArgs args, QWidget* parent = nullptr);

    // The centred 13-point muted subtitle line ("app_sheet_subtitle").
    static QLabel* subtitleOf(const QString& text, QWidget* parent = nullptr);
    // True when w stands inside an overlay entry (sheets and dialogs).
    static bool inPopup(const QWidget* w);
    // The close button's top: topSpace − 14, limited to 0..topSpace.
    static int closeTop(int topSpace);

    const AppSheetTitleArgs& args() const { return m_args; }
    bool closeShown() const;
    SheetCloseButton* closeButton() const { return m_close; }
    ClampedLabel* titleLabel() const { return m_title; }

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void sync();

    AppSheetTitleArgs m_args;
    ClampedLabel* m_title = nullptr;
    SheetCloseButton* m_close = nullptr;
    QWidget* m_block = nullptr;
    QWidget* m_titleRow = nullptr;
    QHBoxLayout* m_titleBox = nullptr;
    QSpacerItem* m_strut = nullptr;
    bool m_popup = false;
};

}  // namespace zk
