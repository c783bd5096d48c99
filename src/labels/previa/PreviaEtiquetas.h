#pragma once

#include <QByteArray>
#include <QImage>
#include <QStringList>
#include <vector>

namespace mirvo::labels::previa {

// What a printer port received, shown as labels: each ZPL label drawn, or the fixed-width lines of an
// export layout in a monospaced picture.
struct Previa
{
    QImage imagem;
    bool zpl = true;
    QStringList linhas;        // export layouts: the lines as printed
    QStringList naoDesenhados; // ZPL commands the picture leaves out, graphics never loaded, fields cut
    int copias = 1;
};

std::vector<Previa> previaDosBytes(const QByteArray& bytes, int pontosPorMm = 8);

// Fixed-width lines in a monospaced font, one character cell per column.
QImage desenhaLinhas(const QStringList& linhas);

} // namespace mirvo::labels::previa
