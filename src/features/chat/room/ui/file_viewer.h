// The file viewer page of a chat message: a bar with a close button, the
// file's name and, once the bytes are here, the share (or save) button; the
// body shows the expired placeholder with retry, a notice or failure text,
// the file as selectable text, a card with the file's name, size and the
// share button, or the download ring.
//
// Object names: "file_viewer"; "file_viewer_close", "file_viewer_title",
// "file_viewer_share"; "im_media_expired" with "im_media_retry";
// "file_viewer_error"; "file_viewer_text"; "file_viewer_card" with
// "file_viewer_open"; "file_viewer_ring".
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class QToolButton;

namespace zk {

class FileViewerController;

class FileViewerView : public QWidget {
    Q_OBJECT
public:
    explicit FileViewerView(FileViewerController& controller, QWidget* parent = nullptr);
    ~FileViewerView() override;

    // Opens the viewer over the window; completes when it closes. The viewer owns the controller.
    static QCoro::Task<> open(std::unique_ptr<FileViewerController> controller);

private:
    void refresh();

    FileViewerController& m_c;
    QStackedWidget* m_body = nullptr;
    QLabel* m_error = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QProgressBar* m_ring = nullptr;
    QToolButton* m_share = nullptr;
    bool m_textSet = false;
};

}  // namespace zk
