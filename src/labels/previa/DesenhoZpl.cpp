#include "labels/previa/DesenhoZpl.h"

#include "labels/previa/Code128Zpl.h"
#include "labels/previa/SimboloZint.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace mirvo::labels::previa {

namespace {

// The printer's scalable font is a bold condensed grotesque whose em is the cell height; Nimbus Sans
// Narrow Bold is the distribution's nearest face. Its digits are a little narrower and its capitals a
// little wider than the printer's, so a slight stretch brings mixed label text to the printer's widths.
constexpr int kEsticamento = 103;

QFont fonteDe(const FonteZpl& f)
{
    QFont fonte(QStringLiteral("Nimbus Sans Narrow"));
    fonte.setBold(true);
    fonte.setPixelSize(std::max(4, f.altura));
    fonte.setStyleStrategy(QFont::NoAntialias);
    const int proporcao = f.largura > 0 && f.altura > 0 ? f.largura * 100 / f.altura : 100;
    fonte.setStretch(std::clamp(proporcao * kEsticamento / 100, 20, 400));
    return fonte;
}

// The baseline's distance from the top of a character cell: capitals fill the upper three quarters.
int linhaDeBase(const FonteZpl& f)
{
    return f.altura * 3 / 4;
}

// The lines of a field block: words wrapped at its width, "\&" a break, no more than its lines.
QStringList linhasDoBloco(const QString& texto, const BlocoZpl& bloco, const QFontMetrics& medida)
{
    QStringList linhas;
    for (const QString& paragrafo : texto.split(QStringLiteral("\\&"))) {
        QString linha;
        for (const QString& palavra : paragrafo.split(QLatin1Char(' '))) {
            const QString candidata = linha.isEmpty() ? palavra : linha + QLatin1Char(' ') + palavra;
            if (!linha.isEmpty() && bloco.largura > 0 &&
                medida.horizontalAdvance(candidata) > bloco.largura) {
                linhas << linha;
                linha = palavra;
            } else {
                linha = candidata;
            }
        }
        linhas << linha;
    }
    while (linhas.size() > bloco.linhas) {
        // Text beyond the block's last line overwrites that line, as the printer does.
        const QString excesso = linhas.takeLast();
        linhas.last() = excesso;
    }
    return linhas;
}

// Where a field's drawing starts and how large it is, before it is drawn (for reversing).
QRect desenhaTexto(QPainter& p, const CampoZpl& c)
{
    const QFont fonte = fonteDe(c.fonte);
    p.setFont(fonte);
    const QFontMetrics medida(fonte);
    const int base = linhaDeBase(c.fonte);
    const int topo = c.tipografico ? c.origem.y() - base : c.origem.y();
    if (!c.bloco) {
        p.drawText(QPoint(c.origem.x(), topo + base), c.dados);
        return QRect(c.origem.x(), topo, medida.horizontalAdvance(c.dados), std::max(1, c.fonte.altura));
    }
    const QStringList linhas = linhasDoBloco(c.dados, *c.bloco, medida);
    const int passo = std::max(1, c.fonte.altura + c.bloco->espaco);
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const int largura = medida.horizontalAdvance(linhas[i]);
        int x = c.origem.x();
        if (c.bloco->justificacao == QLatin1Char('C'))
            x += (c.bloco->largura - largura) / 2;
        else if (c.bloco->justificacao == QLatin1Char('R'))
            x += c.bloco->largura - largura;
        p.drawText(QPoint(x, topo + static_cast<int>(i) * passo + base), linhas[i]);
    }
    return QRect(c.origem.x(), topo, std::max(1, c.bloco->largura), static_cast<int>(linhas.size()) * passo);
}

QRect desenhaCaixa(QPainter& p, const CampoZpl& c)
{
    const QRect caixa(c.origem, QSize(c.largura, c.altura));
    const QColor cor = c.preto ? Qt::black : Qt::white;
    const int e = std::min({c.espessura, c.largura, c.altura});
    p.fillRect(QRect(caixa.left(), caixa.top(), caixa.width(), e), cor);
    p.fillRect(QRect(caixa.left(), caixa.bottom() - e + 1, caixa.width(), e), cor);
    p.fillRect(QRect(caixa.left(), caixa.top(), e, caixa.height()), cor);
    p.fillRect(QRect(caixa.right() - e + 1, caixa.top(), e, caixa.height()), cor);
    return caixa;
}

QRect desenhaBarras(QPainter& p, const CampoZpl& c)
{
    const Simbolo s = c.tipo == TipoCampo::Code128 ? simboloCode128(c.dados, c.modo)
                                                   : codifica(Simbologia::Code39, c.dados.toUtf8());
    if (s.linhas.empty())
        return {};
    const int topo = c.tipografico ? c.origem.y() - c.alturaBarras : c.origem.y();
    const std::vector<bool>& modulos = s.linhas.front();
    for (size_t i = 0; i < modulos.size(); ++i)
        if (modulos[i])
            p.fillRect(QRect(c.origem.x() + static_cast<int>(i) * c.modulo, topo, c.modulo, c.alturaBarras),
                       Qt::black);
    const int largura = s.largura() * c.modulo;
    QRect area(c.origem.x(), topo, largura, c.alturaBarras);
    if (c.legenda && !s.legenda.isEmpty()) {
        FonteZpl f;
        f.altura = std::max(12, 9 * c.modulo);
        const QFont fonte = fonteDe(f);
        p.setFont(fonte);
        const QFontMetrics medida(fonte);
        const int y =
            c.legendaAcima ? topo - 2 - medida.descent() : topo + c.alturaBarras + 2 + medida.ascent();
        p.drawText(QPoint(c.origem.x() + (largura - medida.horizontalAdvance(s.legenda)) / 2, y), s.legenda);
        area = area.united(QRect(c.origem.x(), y - medida.ascent(), largura, medida.height()));
    }
    return area;
}

// "^FDQA,data": error correction, input mode, then the data.
QRect desenhaQr(QPainter& p, const CampoZpl& c)
{
    QString dados = c.dados;
    QChar correcao = QLatin1Char('Q');
    const qsizetype virgula = dados.indexOf(QLatin1Char(','));
    if (virgula >= 0 && virgula <= 2) {
        if (virgula >= 1)
            correcao = dados.at(0);
        dados = dados.mid(virgula + 1);
    }
    const Simbolo s = codifica(Simbologia::QRCode, dados.toUtf8(), correcao);
    const int m = c.ampliacao;
    for (size_t y = 0; y < s.linhas.size(); ++y)
        for (size_t x = 0; x < s.linhas[y].size(); ++x)
            if (s.linhas[y][x])
                p.fillRect(QRect(c.origem.x() + static_cast<int>(x) * m,
                                 c.origem.y() + static_cast<int>(y) * m, m, m),
                           Qt::black);
    return QRect(c.origem, QSize(s.largura() * m, static_cast<int>(s.linhas.size()) * m));
}

// Only the black dots of a graphic print; its white ones leave what is below. Each dot becomes a block of
// the magnification's size.
QRect desenhaGrafico(QPainter& p, const CampoZpl& c)
{
    QImage pontos = c.grafico; // monochrome, index 1 black
    pontos.setColorTable({qRgba(255, 255, 255, 0), qRgb(0, 0, 0)});
    const QSize tamanho(pontos.width() * c.ampliacao, pontos.height() * c.ampliacaoY);
    const int topo = c.tipografico ? c.origem.y() - tamanho.height() : c.origem.y();
    const QRect area(QPoint(c.origem.x(), topo), tamanho);
    p.drawImage(area, pontos.convertToFormat(QImage::Format_ARGB32));
    return area;
}

QRect desenhaCampo(QPainter& p, const CampoZpl& c)
{
    switch (c.tipo) {
    case TipoCampo::Texto:
        return desenhaTexto(p, c);
    case TipoCampo::Caixa:
        return desenhaCaixa(p, c);
    case TipoCampo::Code128:
    case TipoCampo::Code39:
        return desenhaBarras(p, c);
    case TipoCampo::QRCode:
        return desenhaQr(p, c);
    case TipoCampo::Grafico:
        return desenhaGrafico(p, c);
    }
    return {};
}

// The furthest point a field reaches, for labels without ^PW or ^LL.
QRect alcance(const CampoZpl& c)
{
    QImage rascunho(1, 1, QImage::Format_RGB32);
    QPainter p(&rascunho);
    return desenhaCampo(p, c);
}

} // namespace

QStringList camposCortados(const EtiquetaZpl& etiqueta)
{
    QStringList cortados;
    const QSize tamanho = etiqueta.tamanho;
    for (const CampoZpl& c : etiqueta.campos) {
        const QRect area = alcance(c);
        if (area.isEmpty())
            continue;
        const QString campo = QStringLiteral("campo em %1,%2 cortado: ").arg(c.origem.x()).arg(c.origem.y());
        if (tamanho.width() > 0 && area.right() + 1 > tamanho.width())
            cortados
                << campo +
                       QStringLiteral("passa de ^PW%1 (até %2)").arg(tamanho.width()).arg(area.right() + 1);
        if (tamanho.height() > 0 && area.bottom() + 1 > tamanho.height())
            cortados
                << campo +
                       QStringLiteral("passa de ^LL%1 (até %2)").arg(tamanho.height()).arg(area.bottom() + 1);
    }
    return cortados;
}

QImage desenhaEtiqueta(const EtiquetaZpl& etiqueta, int pontosPorMm)
{
    QSize tamanho = etiqueta.tamanho;
    if (tamanho.width() <= 0 || tamanho.height() <= 0) {
        QRect tudo(0, 0, 1, 1);
        for (const CampoZpl& c : etiqueta.campos)
            tudo = tudo.united(alcance(c));
        // A margin past the furthest dot, as wide as a scanner's quiet zone needs.
        if (tamanho.width() <= 0)
            tamanho.setWidth(tudo.right() + 1 + 20);
        if (tamanho.height() <= 0)
            tamanho.setHeight(tudo.bottom() + 1 + 20);
    }
    // No printer takes more; a hostile program must not take the memory.
    tamanho = tamanho.boundedTo(QSize(4000, 8000));
    QImage imagem(tamanho, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    imagem.setDotsPerMeterX(pontosPorMm * 1000);
    imagem.setDotsPerMeterY(pontosPorMm * 1000);
    for (const CampoZpl& c : etiqueta.campos) {
        if (!c.reverso) {
            QPainter p(&imagem);
            p.setPen(Qt::black);
            desenhaCampo(p, c);
            continue;
        }
        // A reversed field turns what lies under its dark parts to the opposite colour.
        QImage mascara(tamanho, QImage::Format_RGB32);
        mascara.fill(Qt::white);
        QRect area;
        {
            QPainter p(&mascara);
            p.setPen(Qt::black);
            CampoZpl preto = c;
            preto.preto = true;
            // Only around the field: a glyph may reach past its advance, never past its height.
            const int folga = std::max(16, c.fonte.altura);
            area = desenhaCampo(p, preto).adjusted(-folga, -folga, folga, folga).intersected(imagem.rect());
        }
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QRgb* m = reinterpret_cast<const QRgb*>(mascara.constScanLine(y));
            QRgb* d = reinterpret_cast<QRgb*>(imagem.scanLine(y));
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(m[x]) < 128)
                    d[x] = qGray(d[x]) < 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
    return imagem;
}

} // namespace mirvo::labels::previa
