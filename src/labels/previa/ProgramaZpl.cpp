/*
 * Splits a ZPL program into commands and replays them into labels. interpretaZpl finds each ^ or
 * ~, takes a two-letter name (or "A" for the font command), asks fimDosParametros where the
 * parameters end, and hands them to aplica. aplica updates one Leitura, the state of the label
 * being read, which ^XA resets and ^XZ appends to the result. Fields open lazily through atual and
 * close on ^FS, ^FO, ^FT or ^XZ. Graphics downloaded by ~DG or ~DY sit in a map that outlives each
 * label, so ^XG and ^IM in later labels find them until ^ID erases them.
 */
#include "labels/previa/ProgramaZpl.h"

#include "labels/previa/GraficoZpl.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <map>

namespace mirvo::labels::previa {

namespace {

// Commands that change nothing a preview shows.
const QSet<QString>& semEfeitoNaPrevia()
{
    // Built once on first call; names are matched upper-cased, as interpretaZpl produces them.
    static const QSet<QString> comandos{
        QStringLiteral("FX"), QStringLiteral("MN"), QStringLiteral("MT"), QStringLiteral("MD"),
        QStringLiteral("PR"), QStringLiteral("MM"), QStringLiteral("PO"), QStringLiteral("LR"),
        QStringLiteral("JM"), QStringLiteral("PM"), QStringLiteral("LT"), QStringLiteral("LS"),
    };
    return comandos;
}

// Every number of a ZPL command is a dot count or a count the printer takes up to 32000.
int inteiro(const QStringList& p, qsizetype i, int padrao)
{
    bool ok = false;
    const int v = p.value(i).trimmed().toInt(&ok);
    // A missing or unparsable parameter gives padrao; spaces are trimmed, so " 12 " is 12, and
    // "40000" becomes 32000.
    return ok ? std::clamp(v, -32000, 32000) : padrao;
}

QChar letra(const QStringList& p, qsizetype i, QChar padrao)
{
    const QString t = p.value(i).trimmed();
    // Only the first character counts, upper-cased: "yes" reads as 'Y', and a missing or blank
    // parameter as padrao.
    return t.isEmpty() ? padrao : t.at(0).toUpper();
}

bool sim(const QStringList& p, qsizetype i, bool padrao)
{
    // Any letter but Y, not only N, reads as false; padrao applies only when the parameter is
    // missing or blank.
    const QChar c = letra(p, i, padrao ? QLatin1Char('Y') : QLatin1Char('N'));
    return c == QLatin1Char('Y');
}

// The reader's state within one label.
struct Leitura
{
    EtiquetaZpl etiqueta;
    // The field being built; empty after ^FS until a command needs a field again.
    std::optional<CampoZpl> campo;
    QPoint casa;          // ^LH
    FonteZpl fontePadrao; // ^CF
    int modulo = 2;       // ^BY
    double razao = 3.0;
    int alturaBarras = 10;
    bool utf8 = false;        // ^CI28
    std::optional<char> hexa; // ^FH of the open field
    // Names already added to etiqueta.naoDesenhados, so each is reported once per label.
    QSet<QString> vistos;

    // Opens a field on first use with the ^CF default font at the ^LH home, so a field with no ^FO
    // sits at the home.
    CampoZpl& atual()
    {
        if (!campo) {
            campo.emplace();
            campo->fonte = fontePadrao;
            campo->origem = casa;
        }
        return *campo;
    }

    void fechaCampo()
    {
        // Text fields without data are dropped, while boxes, barcodes and graphics are kept. The
        // ^FH escape belongs to one field, so it is cleared with it.
        if (campo && (campo->tipo != TipoCampo::Texto || !campo->dados.isEmpty()))
            etiqueta.campos.push_back(*campo);
        campo.reset();
        hexa.reset();
    }

    void naoDesenhado(const QString& comando)
    {
        if (!vistos.contains(comando)) {
            vistos.insert(comando);
            etiqueta.naoDesenhados << comando;
        }
    }

    QString decodifica(QByteArray dados) const
    {
        if (hexa) {
            QByteArray saida;
            saida.reserve(dados.size());
            for (qsizetype i = 0; i < dados.size(); ++i) {
                // Each escape character followed by two hex digits becomes that byte, e.g. with
                // '_' the data "_41B" gives "AB"; an escape without two digits after it is copied
                // unchanged. Unescaping happens before the character-set decode, so escaped UTF-8
                // bytes join into one character under ^CI28.
                if (dados[i] == *hexa && i + 2 < dados.size() && digitoHexa(dados[i + 1]) >= 0 &&
                    digitoHexa(dados[i + 2]) >= 0) {
                    saida.append(static_cast<char>(digitoHexa(dados[i + 1]) * 16 + digitoHexa(dados[i + 2])));
                    i += 2;
                } else {
                    saida.append(dados[i]);
                }
            }
            dados = saida;
        }
        return utf8 ? QString::fromUtf8(dados) : QString::fromLatin1(dados);
    }
};

// What the printer keeps from one label to the next: the graphics downloaded, by their stored names.
using Graficos = std::map<QString, QImage>;

// The bytes after the n-th comma of a command's parameters (its data), or nothing with fewer commas.
QByteArray depoisDaVirgula(const QByteArray& bruto, int n)
{
    // Starting at -1 makes the first search begin at index 0; e.g. "A,10,2,FF" with n = 3 gives
    // "FF", with n = 4 nothing.
    qsizetype i = -1;
    for (int k = 0; k < n; ++k) {
        i = bruto.indexOf(',', i + 1);
        if (i < 0)
            return {};
    }
    return bruto.mid(i + 1);
}

// "~DGR:LOGO.GRF,total,per row,data" and "~DYR:LOGO,format,extension,total,per row,data".
void baixa(Graficos& graficos, const QString& nome, const QByteArray& bruto)
{
    // Only the first 200 bytes are split to read the name and counts; the data itself is taken
    // whole by depoisDaVirgula.
    const QStringList p = QString::fromLatin1(bruto.left(200)).split(QLatin1Char(','));
    if (nome == QLatin1String("~DG")) {
        const QImage imagem = bitmapZpl(depoisDaVirgula(bruto, 3), inteiro(p, 1, 0), inteiro(p, 2, 0));
        if (!imagem.isNull())
            graficos[nomeDeGrafico(p.value(0))] = imagem;
        return;
    }
    const QChar formato = letra(p, 1, QLatin1Char('A'));
    const QChar extensao = letra(p, 2, QLatin1Char('G'));
    const QByteArray dados = depoisDaVirgula(bruto, 5);
    QImage imagem;
    if (extensao == QLatin1Char('P')) {
        // Format B takes the PNG bytes as they are, other formats go through arquivoZpl first; a
        // PNG larger than 4000 by 8000 is not stored.
        imagem = QImage::fromData(formato == QLatin1Char('B') ? dados : arquivoZpl(dados), "PNG");
        if (!imagem.isNull() && imagem.width() <= 4000 && imagem.height() <= 8000)
            graficos[nomeDeGrafico(p.value(0), QStringLiteral("PNG"))] = monocromatico(imagem);
    } else if (extensao == QLatin1Char('G')) {
        // Extension G is a bitmap, with parameters 3 and 4 as its counts; extensions other than P
        // and G store nothing.
        imagem = formato == QLatin1Char('B') ? bitmapBinario(dados, inteiro(p, 3, 0), inteiro(p, 4, 0))
                                             : bitmapZpl(dados, inteiro(p, 3, 0), inteiro(p, 4, 0));
        if (!imagem.isNull())
            graficos[nomeDeGrafico(p.value(0))] = imagem;
    }
}

// Where a command's parameters end. Binary data (~DY and ^GF in format B) is as long as its count says,
// whatever characters it holds; anything else ends at the next command.
qsizetype fimDosParametros(const QByteArray& programa, const QString& nome, qsizetype inicio)
{
    // Binary data ends at the byte after the 4th (^GF) or 5th (~DY) comma plus the count (^GF's
    // second parameter, ~DY's fourth), capped at the program's end. E.g. "^GFB,3,3,1,xyz" ends
    // three bytes after the fourth comma, even if those bytes hold ^ or ~.
    const bool dy = nome == QLatin1String("~DY");
    if (dy || nome == QLatin1String("GF")) {
        const QStringList p = QString::fromLatin1(programa.mid(inicio, 120)).split(QLatin1Char(','));
        const int indiceFormato = dy ? 1 : 0;
        const int virgulas = dy ? 5 : 4;
        if (p.size() > virgulas && letra(p, indiceFormato, QLatin1Char('A')) == QLatin1Char('B')) {
            qsizetype dados = inicio;
            for (int k = 0; k < virgulas; ++k)
                dados = programa.indexOf(',', dados) + 1;
            return std::min(programa.size(), dados + std::max(0, inteiro(p, dy ? 3 : 1, 0)));
        }
    }
    qsizetype fim = programa.indexOf('^', inicio);
    const qsizetype til = programa.indexOf('~', inicio);
    // A tilde ends the parameters only before the next caret and never in ^FD or ^FV, so field
    // data may contain '~'.
    if (til >= 0 && (fim < 0 || til < fim) && nome != QLatin1String("FD") && nome != QLatin1String("FV"))
        fim = til;
    return fim < 0 ? programa.size() : fim;
}

// Applies one command (its two-letter name, or "A" with the font as the first parameter character).
void aplica(Leitura& l, Graficos& graficos, const QString& nome, const QByteArray& bruto,
            std::vector<EtiquetaZpl>& etiquetas)
{
    // Line breaks are removed from the parsed text so parameters split over lines still read; ^FD
    // takes bruto instead.
    const QString texto = QString::fromLatin1(bruto).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const QStringList p = texto.split(QLatin1Char(','));
    if (nome == QLatin1String("XA")) {
        // A label left without ^XZ, and its open field, are discarded here.
        l = Leitura{};
    } else if (nome == QLatin1String("XZ")) {
        l.fechaCampo();
        // Resetting after the push means ^LH, ^CF, ^BY and ^CI never carry into the next label.
        etiquetas.push_back(l.etiqueta);
        l = Leitura{};
    } else if (nome == QLatin1String("FO") || nome == QLatin1String("FT")) {
        // A new origin always starts a new field, offset from the ^LH home.
        l.fechaCampo();
        CampoZpl& c = l.atual();
        c.origem = l.casa + QPoint(inteiro(p, 0, 0), inteiro(p, 1, 0));
        c.tipografico = nome == QLatin1String("FT");
    } else if (nome == QLatin1String("A")) {
        FonteZpl& f = l.atual().fonte;
        f.nome = texto.isEmpty() ? QLatin1Char('0') : texto.at(0);
        // "^A0N,30,25": the font, its orientation, then height and width.
        const QStringList medidas = texto.mid(1).split(QLatin1Char(','));
        // Height falls back to the ^CF height, width to 0 (proportional).
        f.altura = inteiro(medidas, 1, l.fontePadrao.altura);
        f.largura = inteiro(medidas, 2, 0);
        // Only font 0 is drawn; each other font letter is reported once.
        if (f.nome != QLatin1Char('0'))
            l.naoDesenhado(QStringLiteral("^A") + f.nome + QStringLiteral(" (desenhada como ^A0)"));
    } else if (nome == QLatin1String("CF")) {
        l.fontePadrao.nome = letra(p, 0, QLatin1Char('0'));
        l.fontePadrao.altura = inteiro(p, 1, l.fontePadrao.altura);
        l.fontePadrao.largura = inteiro(p, 2, 0);
    } else if (nome == QLatin1String("FD") || nome == QLatin1String("FV")) {
        // The data is everything up to the next command, commas included.
        QByteArray dados = bruto;
        while (dados.endsWith('\n') || dados.endsWith('\r'))
            dados.chop(1);
        l.atual().dados = l.decodifica(dados);
    } else if (nome == QLatin1String("FS")) {
        l.fechaCampo();
    } else if (nome == QLatin1String("FH")) {
        l.atual();
        // ^FH without a parameter uses '_'. It must precede ^FD, since the data is decoded when
        // ^FD is read.
        l.hexa = texto.isEmpty() ? '_' : texto.at(0).toLatin1();
    } else if (nome == QLatin1String("FB")) {
        BlocoZpl b;
        b.largura = inteiro(p, 0, 0);
        // At least one line, even for 0 or negative counts.
        b.linhas = std::max(1, inteiro(p, 1, 1));
        b.espaco = inteiro(p, 2, 0);
        b.justificacao = letra(p, 3, QLatin1Char('L'));
        l.atual().bloco = b;
    } else if (nome == QLatin1String("FR")) {
        l.atual().reverso = true;
    } else if (nome == QLatin1String("GB")) {
        CampoZpl& c = l.atual();
        c.tipo = TipoCampo::Caixa;
        // Thickness is at least 1 and width and height never fall below it; e.g. ^GB10,0,4 gives a
        // 10 by 4 box.
        c.espessura = std::max(1, inteiro(p, 2, 1));
        c.largura = std::max(c.espessura, inteiro(p, 0, 1));
        c.altura = std::max(c.espessura, inteiro(p, 1, 1));
        // Only W draws white; any other letter is black.
        c.preto = letra(p, 3, QLatin1Char('B')) != QLatin1Char('W');
    } else if (nome == QLatin1String("BY")) {
        // Module clamped to 1..10 and ratio to 2.0..3.0; unparsable values keep the previous ones,
        // which later barcodes copy.
        l.modulo = std::clamp(inteiro(p, 0, l.modulo), 1, 10);
        bool ok = false;
        const double r = p.value(1).trimmed().toDouble(&ok);
        l.razao = ok ? std::clamp(r, 2.0, 3.0) : l.razao;
        l.alturaBarras = std::max(1, inteiro(p, 2, l.alturaBarras));
    } else if (nome == QLatin1String("XG") || nome == QLatin1String("IM")) {
        // ^XGR:LOGO.GRF,2,2 (magnified); ^IMR:LOGO.PNG at its own size.
        const QString grafico = nomeDeGrafico(p.value(0));
        // Only graphics downloaded earlier in this same program are found.
        const auto guardado = graficos.find(grafico);
        if (guardado == graficos.end()) {
            l.naoDesenhado(QStringLiteral("gráfico %1 não carregado nesta impressão").arg(grafico));
        } else {
            CampoZpl& c = l.atual();
            c.tipo = TipoCampo::Grafico;
            c.grafico = guardado->second;
            const bool xg = nome == QLatin1String("XG");
            // ^XG magnifies x and y separately, clamped to 1..10; ^IM always draws at 1.
            c.ampliacao = xg ? std::clamp(inteiro(p, 1, 1), 1, 10) : 1;
            c.ampliacaoY = xg ? std::clamp(inteiro(p, 2, 1), 1, 10) : 1;
        }
    } else if (nome == QLatin1String("ID")) {
        // The stored name becomes a wildcard pattern, so a name with * erases every stored graphic
        // it matches.
        const QRegularExpression apaga(
            QRegularExpression::wildcardToRegularExpression(nomeDeGrafico(p.value(0))));
        std::erase_if(graficos, [&apaga](const auto& g) { return apaga.match(g.first).hasMatch(); });
    } else if (nome == QLatin1String("GF")) {
        // ^GFa,bytes,total,per row,data: a graphic of this field only.
        const QChar formato = letra(p, 0, QLatin1Char('A'));
        const QByteArray dados = depoisDaVirgula(bruto, 4);
        const QImage imagem =
            formato == QLatin1Char('A')   ? bitmapZpl(dados, inteiro(p, 2, 0), inteiro(p, 3, 0))
            : formato == QLatin1Char('B') ? bitmapBinario(dados, inteiro(p, 2, 0), inteiro(p, 3, 0))
                                          : QImage();
        // Formats other than A and B, or data that yields no image, report ^GF with its format
        // letter and leave the field unchanged.
        if (imagem.isNull()) {
            l.naoDesenhado(QStringLiteral("^GF") + formato);
        } else {
            CampoZpl& c = l.atual();
            c.tipo = TipoCampo::Grafico;
            c.grafico = imagem;
            c.ampliacao = 1;
            c.ampliacaoY = 1;
        }
    } else if (nome.startsWith(QLatin1Char('~'))) {
        // Other tilde commands are ignored without being reported.
        if (nome == QLatin1String("~DG") || nome == QLatin1String("~DY"))
            baixa(graficos, nome, bruto);
    } else if (nome == QLatin1String("BC") || nome == QLatin1String("B3")) {
        CampoZpl& c = l.atual();
        const bool code128 = nome == QLatin1String("BC");
        c.tipo = code128 ? TipoCampo::Code128 : TipoCampo::Code39;
        // ^BCo,h,f,g ; ^B3o,e,h,f,g
        const qsizetype h = code128 ? 1 : 2;
        c.modulo = l.modulo;
        c.razao = l.razao;
        // Bar height falls back to the ^BY value; the text line defaults to shown, below the bars.
        c.alturaBarras = std::max(1, inteiro(p, h, l.alturaBarras));
        c.legenda = sim(p, h + 1, true);
        c.legendaAcima = sim(p, h + 2, false);
        // ^BCo,h,f,g,e,m
        if (code128)
            c.modo = letra(p, 5, QLatin1Char('N'));
    } else if (nome == QLatin1String("BQ")) {
        CampoZpl& c = l.atual();
        c.tipo = TipoCampo::QRCode;
        // Magnification is the third parameter, 2 when missing; the error-correction letter is not
        // read, so the field keeps its default.
        c.ampliacao = std::clamp(inteiro(p, 2, 2), 1, 10);
    } else if (nome == QLatin1String("PQ")) {
        // At least one copy.
        l.etiqueta.copias = std::max(1, inteiro(p, 0, 1));
    } else if (nome == QLatin1String("LH")) {
        l.casa = QPoint(inteiro(p, 0, 0), inteiro(p, 1, 0));
    } else if (nome == QLatin1String("CI")) {
        // Only 28 selects UTF-8; any other value returns to Latin-1 for data read after it.
        l.utf8 = inteiro(p, 0, 0) == 28;
    } else if (nome == QLatin1String("PW")) {
        l.etiqueta.tamanho.setWidth(std::max(0, inteiro(p, 0, 0)));
    } else if (nome == QLatin1String("LL")) {
        l.etiqueta.tamanho.setHeight(std::max(0, inteiro(p, 0, 0)));
    } else if (!semEfeitoNaPrevia().contains(nome)) {
        // Unhandled commands are reported once per label with a caret before the name.
        l.naoDesenhado(QStringLiteral("^") + nome);
    }
}

} // namespace

std::vector<EtiquetaZpl> interpretaZpl(const QByteArray& programa)
{
    std::vector<EtiquetaZpl> etiquetas;
    Leitura leitura;
    Graficos graficos;
    // Position of the next ^ or ~ from de, whichever comes first, or -1 when neither appears.
    auto proximo = [&programa](qsizetype de) {
        const qsizetype circunflexo = programa.indexOf('^', de);
        const qsizetype til = programa.indexOf('~', de);
        return til >= 0 && (circunflexo < 0 || til < circunflexo) ? til : circunflexo;
    };
    qsizetype i = proximo(0);
    while (i >= 0 && i + 1 < programa.size()) {
        QString nome;
        qsizetype inicio = i + 1;
        const char primeiro = static_cast<char>(QChar::fromLatin1(programa[i + 1]).toUpper().toLatin1());
        // Tilde commands take two characters as their name. ^A followed by anything but '@' is the
        // font command with the font letter left in its parameters; ^A@ falls through to a
        // two-character name.
        if (programa[i] == '~') {
            nome = QLatin1Char('~') + QString::fromLatin1(programa.mid(i + 1, 2)).toUpper();
            inicio = i + 3;
        } else if (primeiro == 'A' && (i + 2 >= programa.size() || programa[i + 2] != '@')) {
            // "^A" takes its font as the first character of its parameters.
            nome = QStringLiteral("A");
            inicio = i + 2;
        } else {
            nome = QString::fromLatin1(programa.mid(i + 1, 2)).toUpper();
            inicio = i + 3;
        }
        // inicio can pass the end when a command is cut off; clamping keeps the search in range
        // and mid yields empty parameters.
        const qsizetype fim = fimDosParametros(programa, nome, std::min(inicio, programa.size()));
        aplica(leitura, graficos, nome, programa.mid(inicio, fim - inicio), etiquetas);
        // Scanning resumes after the parameters, so a ^ or ~ inside binary data is never read as a
        // command.
        i = fim < programa.size() ? proximo(fim) : -1;
    }
    // A final label without ^XZ is not returned.
    return etiquetas;
}

} // namespace mirvo::labels::previa
