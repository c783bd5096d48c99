/*
 * Builds preview images from a print job's bytes. Bytes holding ^XA or ^xa are read as ZPL:
 * desenhaEtiqueta draws each label that interpretaZpl returns, and the preview keeps the label's
 * copies plus its undrawn fields and those camposCortados finds cut. Any other bytes are read as
 * plain text pages, which desenhaLinhas draws.
 */
#include "labels/previa/PreviaEtiquetas.h"

#include "labels/previa/DesenhoZpl.h"
#include "labels/previa/ProgramaZpl.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

namespace mirvo::labels::previa {

// Sizes the image for the longest line, at the advance of 'M' per column of a monospaced face,
// plus a 10-pixel margin on each side, capped at 4000 by 8000.
QImage desenhaLinhas(const QStringList& linhas)
{
    QFont fonte(QStringLiteral("DejaVu Sans Mono"));
    fonte.setPixelSize(20);
    fonte.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics medida(fonte);
    qsizetype colunas = 1;
    for (const QString& l : linhas)
        colunas = std::max(colunas, l.size());
    const int margem = 10;
    QImage imagem(
        QSize(std::min<int>(4000, static_cast<int>(colunas) * medida.horizontalAdvance(QLatin1Char('M')) +
                                      2 * margem),
              std::min<int>(8000,
                            static_cast<int>(std::max<qsizetype>(1, linhas.size())) * medida.lineSpacing() +
                                2 * margem)),
        QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setFont(fonte);
    p.setPen(Qt::black);
    for (qsizetype i = 0; i < linhas.size(); ++i)
        p.drawText(QPoint(margem, margem + static_cast<int>(i) * medida.lineSpacing() + medida.ascent()),
                   linhas[i]);
    return imagem;
}

std::vector<Previa> previaDosBytes(const QByteArray& bytes, int pontosPorMm)
{
    std::vector<Previa> previas;
    // Only these two spellings mark ZPL; mixed case such as ^Xa does not.
    if (bytes.contains("^XA") || bytes.contains("^xa")) {
        for (const EtiquetaZpl& etiqueta : interpretaZpl(bytes)) {
            Previa previa;
            previa.imagem = desenhaEtiqueta(etiqueta, pontosPorMm);
            previa.naoDesenhados = etiqueta.naoDesenhados + camposCortados(etiqueta);
            previa.copias = etiqueta.copias;
            previas.push_back(std::move(previa));
        }
        return previas;
    }
    // An export layout: text lines; a form feed starts the next label.
    for (const QByteArray& pagina : bytes.split('\f')) {
        // Each byte maps to one character, and CR LF or a lone CR becomes LF before splitting.
        QString texto = QString::fromLatin1(pagina);
        texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QStringList linhas = texto.split(QLatin1Char('\n'));
        // Trailing blank lines are dropped, and a page left with none gives no preview, so a final
        // form feed adds no empty label.
        while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty())
            linhas.removeLast();
        if (linhas.isEmpty())
            continue;
        Previa previa;
        previa.zpl = false;
        previa.linhas = linhas;
        previa.imagem = desenhaLinhas(linhas);
        previas.push_back(std::move(previa));
    }
    return previas;
}

} // namespace mirvo::labels::previa
