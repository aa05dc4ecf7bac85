// The one display of a chain address, a transaction hash or a safety code: a
// monospace text whose compared parts (walletAddressMarks, walletSafetyCodeMarks)
// are bold in the theme's danger colour, so a swapped address stands out.
// The text is shown unchanged; a hash is never marked. It may wrap between any
// two characters, and a selection copied from it reaches the clipboard bare.
#pragma once

#include <QHash>
#include <QLabel>

namespace zk {

enum class WalletAddressKind { address, hash, safety };
enum class WalletAddressTone { normal, muted };

struct WalletAddressTextArgs {
    QString text;
    WalletAddressKind kind = WalletAddressKind::address;
    qreal pointSize = 13;  // before the text scale
    WalletAddressTone tone = WalletAddressTone::normal;
    Qt::Alignment align = Qt::AlignLeft;
    bool selectable = false;
    QString key;  // objectName
};

class WalletAddressText : public QLabel {
    Q_OBJECT
public:
    explicit WalletAddressText(WalletAddressTextArgs args, QWidget* parent = nullptr);

    const QString& value() const { return m_args.text; }
    // The ranges drawn marked, as the flat start/end list.
    const QList<int>& marks() const { return m_marks; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* e) override;

private:
    void render();

    WalletAddressTextArgs m_args;
    QList<int> m_marks;
    // A text that may break anywhere is costly to lay out at trial widths (one
    // line per character at width 0); the layouts ask the same widths again and
    // again, so each width is laid out once per text and font.
    mutable QHash<int, int> m_heights;
    mutable int m_oneLine = -1;  // the label's own height of one line and of two
    mutable int m_twoLines = -1;
    int linesAt(int width) const;
    mutable QSize m_hint;
    mutable QSize m_minHint;
};

}  // namespace zk
