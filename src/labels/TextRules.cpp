/*
 * Small text helpers shared by the label code.
 */
#include "labels/TextRules.h"

#include <QLocale>

namespace mirvo::labels {

QString trimBlanksAndControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    // Returns the input itself when nothing is trimmed.
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

QString numeroLayout(double layout)
{
    // Fixed notation with the shortest exact digits: 100000 gives "100000", and 2.5 gives "2.5".
    return QString::number(layout, 'f', QLocale::FloatingPointShortest);
}

} // namespace mirvo::labels
