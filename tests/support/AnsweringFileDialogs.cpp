/*
 * Both dialog calls record the caption and return the preset answer, ignoring the parent and the
 * filter.
 */
#include "support/AnsweringFileDialogs.h"

QString AnsweringFileDialogs::openFileName(QWidget *, const QString &caption, const QString &)
{
    captions << caption;
    return answer;
}

QString AnsweringFileDialogs::saveFileName(QWidget *, const QString &caption, const QString &)
{
    captions << caption;
    return answer;
}
