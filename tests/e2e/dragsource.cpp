// SPDX-License-Identifier: GPL-3.0-or-later
// A drag source of the desktop tests' own, standing in for a file manager: a small window that,
// pressed with the mouse, drags the files named on its command line, offering them as file
// addresses and, as file managers do, as text. It tells on its output whether the drop was
// accepted.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cstdio>

namespace {

class DragSource : public QLabel {
public:
    explicit DragSource(QStringList paths)
        : QLabel(QStringLiteral("drag me"))
        , paths_(std::move(paths))
    {
        setWindowTitle(QStringLiteral("mosaro-e2e-drag-source"));
        setFixedSize(160, 120);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            pressedAt_ = event->position().toPoint();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - pressedAt_).manhattanLength() <
                QApplication::startDragDistance())
            return;
        auto* data = new QMimeData;
        QList<QUrl> urls;
        QStringList texts;
        for (const QString& path : paths_) {
            urls.append(QUrl::fromLocalFile(path));
            texts.append(urls.last().toString());
        }
        data->setUrls(urls);
        data->setText(texts.join(u'\n'));
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("drop %s\n", action == Qt::CopyAction ? "accepted" : "refused");
        std::fflush(stdout);
        // The target asks for the files only after the drop: like a file manager, the source
        // stays to answer, out of sight, until the tests end it.
        hide();
    }

private:
    QStringList paths_;
    QPoint pressedAt_;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QStringList paths = QApplication::arguments();
    paths.removeFirst();
    DragSource source(paths);
    source.move(0, 0);
    source.show();
    return QApplication::exec();
}
