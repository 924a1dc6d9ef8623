#pragma once

#include <QWidget>

class QLabel;

// "About mz510x": description, version, date of the build, comments and
// copyright of the version record under a banner. OK hides it and keeps it;
// its close box discards it.
class frmAbout : public QWidget
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent);

private:
    void load();
    void AboutOK_Click();
    QLabel *label(const char *name, int left, int top, int width, int height, int pointSize = 0);

    QLabel *Description = nullptr;
    QLabel *RevisionLabel = nullptr;
    QLabel *badpathlabel = nullptr;
    QLabel *UpdateDate = nullptr;
    QLabel *Copyright = nullptr;
    QLabel *comments = nullptr;
};
