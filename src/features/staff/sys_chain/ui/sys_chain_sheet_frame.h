// What the node and token sheets share: a body drawn again from its editor on
// every change (the typed field keeps its focus and cursor across a drawing),
// its small texts and busy labels, and the bottom sheet it is shown in, whose
// close goes through the editor's leave.
#pragma once

#include "core/rx.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zk {

class AppFormSheet;

class SysChainSheetFrame : public QWidget {
    Q_OBJECT
public:
    SysChainSheetFrame(const QString& key, const Rx<quint64>& changes, QWidget* parent = nullptr);

protected:
    // The blocks of one drawing, made under host; a subclass draws once at the end of its constructor.
    virtual QList<QWidget*> build(QWidget* host) = 0;
    void redraw();

private:
    void schedule();

    QVBoxLayout* m_column;
    bool m_pending = false;
};

// A small line, grey or (danger) red, keyed when key is not empty.
QLabel* sysChainSmallText(const QString& text, const QString& key, bool danger, QWidget* parent);
// The label of a button, or a spinner in its place while busy.
void sysChainBusyLabel(QPushButton* button, const QString& label, bool busy);

// A form sheet whose close button calls onClose in place of closing.
AppFormSheet* sysChainGuardedSheet(const QString& title, QWidget* body, std::function<void()> onClose);
// Shows body in a bottom sheet over context's overlay whose every close (its
// button, Escape, a tap outside) calls leave; the sheet goes in sheetRef so
// that the editor's close can finish it.
void presentSysChainSheet(QWidget* context, const std::shared_ptr<QPointer<AppFormSheet>>& sheetRef, const QString& title,
                          QWidget* body, std::function<void()> leave);

}  // namespace zk
