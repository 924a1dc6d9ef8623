#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// The main window's central widget: the background picture behind the
// screens, stretched to the widget. The application screen shows the whole
// picture; the test-mode screen, whose Trim 2 panel sits where the picture of
// the board is, shows the sky alone. Each is rendered once per size and kept.
class BackgroundPicture : public QWidget
{
    Q_OBJECT

public:
    BackgroundPicture(const QString &file, QWidget *parent);

    // The whole picture, or the sky alone.
    void showBoard(bool board);
    // The picture as painted at the widget's present size.
    QPixmap picture();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_file;
    bool m_board = true;
    QPixmap m_pictures[2]; // the sky alone, the whole picture
};
