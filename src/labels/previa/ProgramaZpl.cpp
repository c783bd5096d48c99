#include "labels/previa/ProgramaZpl.h"

#include <QSet>
#include <algorithm>

namespace mirvo::labels::previa {

namespace {

// Commands that change nothing a preview shows.
const QSet<QString>& semEfeitoNaPrevia()
{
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
    return ok ? std::clamp(v, -32000, 32000) : padrao;
}

QChar letra(const QStringList& p, qsizetype i, QChar padrao)
{
    const QString t = p.value(i).trimmed();
    return t.isEmpty() ? padrao : t.at(0).toUpper();
}

bool sim(const QStringList& p, qsizetype i, bool padrao)
{
    const QChar c = letra(p, i, padrao ? QLatin1Char('Y') : QLatin1Char('N'));
    return c == QLatin1Char('Y');
}

int digitoHexa(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The reader's state within one label.
struct Leitura
{
    EtiquetaZpl etiqueta;
    std::optional<CampoZpl> campo;
    QPoint casa;          // ^LH
    FonteZpl fontePadrao; // ^CF
    int modulo = 2;       // ^BY
    double razao = 3.0;
    int alturaBarras = 10;
    bool utf8 = false;        // ^CI28
    std::optional<char> hexa; // ^FH of the open field
    QSet<QString> vistos;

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

// Applies one command (its two-letter name, or "A" with the font as the first parameter character).
void aplica(Leitura& l, const QString& nome, const QByteArray& bruto, std::vector<EtiquetaZpl>& etiquetas)
{
    const QString texto = QString::fromLatin1(bruto).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const QStringList p = texto.split(QLatin1Char(','));
    if (nome == QLatin1String("XA")) {
        l = Leitura{};
    } else if (nome == QLatin1String("XZ")) {
        l.fechaCampo();
        etiquetas.push_back(l.etiqueta);
        l = Leitura{};
    } else if (nome == QLatin1String("FO") || nome == QLatin1String("FT")) {
        l.fechaCampo();
        CampoZpl& c = l.atual();
        c.origem = l.casa + QPoint(inteiro(p, 0, 0), inteiro(p, 1, 0));
        c.tipografico = nome == QLatin1String("FT");
    } else if (nome == QLatin1String("A")) {
        FonteZpl& f = l.atual().fonte;
        f.nome = texto.isEmpty() ? QLatin1Char('0') : texto.at(0);
        // "^A0N,30,25": the font, its orientation, then height and width.
        const QStringList medidas = texto.mid(1).split(QLatin1Char(','));
        f.altura = inteiro(medidas, 1, l.fontePadrao.altura);
        f.largura = inteiro(medidas, 2, 0);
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
        l.hexa = texto.isEmpty() ? '_' : texto.at(0).toLatin1();
    } else if (nome == QLatin1String("FB")) {
        BlocoZpl b;
        b.largura = inteiro(p, 0, 0);
        b.linhas = std::max(1, inteiro(p, 1, 1));
        b.espaco = inteiro(p, 2, 0);
        b.justificacao = letra(p, 3, QLatin1Char('L'));
        l.atual().bloco = b;
    } else if (nome == QLatin1String("FR")) {
        l.atual().reverso = true;
    } else if (nome == QLatin1String("GB")) {
        CampoZpl& c = l.atual();
        c.tipo = TipoCampo::Caixa;
        c.espessura = std::max(1, inteiro(p, 2, 1));
        c.largura = std::max(c.espessura, inteiro(p, 0, 1));
        c.altura = std::max(c.espessura, inteiro(p, 1, 1));
        c.preto = letra(p, 3, QLatin1Char('B')) != QLatin1Char('W');
    } else if (nome == QLatin1String("BY")) {
        l.modulo = std::clamp(inteiro(p, 0, l.modulo), 1, 10);
        bool ok = false;
        const double r = p.value(1).trimmed().toDouble(&ok);
        l.razao = ok ? std::clamp(r, 2.0, 3.0) : l.razao;
        l.alturaBarras = std::max(1, inteiro(p, 2, l.alturaBarras));
    } else if (nome == QLatin1String("BC") || nome == QLatin1String("B3")) {
        CampoZpl& c = l.atual();
        const bool code128 = nome == QLatin1String("BC");
        c.tipo = code128 ? TipoCampo::Code128 : TipoCampo::Code39;
        // ^BCo,h,f,g ; ^B3o,e,h,f,g
        const qsizetype h = code128 ? 1 : 2;
        c.modulo = l.modulo;
        c.razao = l.razao;
        c.alturaBarras = std::max(1, inteiro(p, h, l.alturaBarras));
        c.legenda = sim(p, h + 1, true);
        c.legendaAcima = sim(p, h + 2, false);
    } else if (nome == QLatin1String("BQ")) {
        CampoZpl& c = l.atual();
        c.tipo = TipoCampo::QRCode;
        c.ampliacao = std::clamp(inteiro(p, 2, 2), 1, 10);
    } else if (nome == QLatin1String("PQ")) {
        l.etiqueta.copias = std::max(1, inteiro(p, 0, 1));
    } else if (nome == QLatin1String("LH")) {
        l.casa = QPoint(inteiro(p, 0, 0), inteiro(p, 1, 0));
    } else if (nome == QLatin1String("CI")) {
        l.utf8 = inteiro(p, 0, 0) == 28;
    } else if (nome == QLatin1String("PW")) {
        l.etiqueta.tamanho.setWidth(std::max(0, inteiro(p, 0, 0)));
    } else if (nome == QLatin1String("LL")) {
        l.etiqueta.tamanho.setHeight(std::max(0, inteiro(p, 0, 0)));
    } else if (!semEfeitoNaPrevia().contains(nome)) {
        l.naoDesenhado(QStringLiteral("^") + nome);
    }
}

} // namespace

std::vector<EtiquetaZpl> interpretaZpl(const QByteArray& programa)
{
    std::vector<EtiquetaZpl> etiquetas;
    Leitura leitura;
    qsizetype i = programa.indexOf('^');
    while (i >= 0 && i + 1 < programa.size()) {
        QString nome;
        qsizetype inicio = i + 1;
        const char primeiro = static_cast<char>(QChar::fromLatin1(programa[i + 1]).toUpper().toLatin1());
        if (primeiro == 'A' && (i + 2 >= programa.size() || programa[i + 2] != '@')) {
            // "^A" takes its font as the first character of its parameters.
            nome = QStringLiteral("A");
            inicio = i + 2;
        } else {
            nome = QString::fromLatin1(programa.mid(i + 1, 2)).toUpper();
            inicio = i + 3;
        }
        qsizetype fim = programa.indexOf('^', inicio);
        const qsizetype til = programa.indexOf('~', inicio);
        if (til >= 0 && (fim < 0 || til < fim) && nome != QLatin1String("FD") && nome != QLatin1String("FV"))
            fim = til;
        const QByteArray parametros = programa.mid(inicio, fim < 0 ? -1 : fim - inicio);
        aplica(leitura, nome, parametros, etiquetas);
        i = fim;
    }
    return etiquetas;
}

} // namespace mirvo::labels::previa
